/*
 * Rebuilds a document from its card lines in one forward pass. A card object takes its data from
 * the stream as it is constructed, and ApplyTo then carries the values into the model, so the
 * order of construction is the file format itself. LoadApart drives the pass through a CLoad:
 * header, network, nodes with their links, links without a node, connectors, then the rest. The
 * schema and the flow group ids found early decide which cards are expected later. A card whose
 * content is refused but tolerated must still be consumed, or the cards after it would be read out
 * of step. Load swaps the finished content in, and the free functions wrap this for files and undo
 * snapshots.
 */
#include "cards/kelvor_card_loader.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>

#include "cards/card_environment.h"
#include "cards/card_errors.h"
#include "cards/card_file_integrity.h"
#include "cards/card_flow_group.h"
#include "cards/card_graph_page.h"
#include "cards/card_graph_settings.h"
#include "cards/card_kelvor_text.h"
#include "cards/card_label.h"
#include "cards/card_link.h"
#include "cards/card_link_data.h"
#include "cards/card_lists.h"
#include "cards/card_network.h"
#include "cards/card_network_graphics.h"
#include "cards/card_node.h"
#include "cards/card_print_page.h"
#include "cards/card_schema.h"
#include "cards/card_selection.h"
#include "cards/card_signal_model.h"
#include "cards/card_stream.h"
#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"
#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_controls.h"
#include "model/link_text_key_graphics.h"
#include "model/master_link.h"
#include "model/model_common.h"
#include "model/nodes.h"
#include "platform/file_system.h"
#include "platform/load_arena.h"
#include "printing/print_pages.h"

namespace {

// Ends the load from wherever it is called. Because it does not return, the code after a failed
// check may use the checked pointer or count without a further test.
[[noreturn]] void Corrupt(const std::string& message) { throw errCorruptCardData(message); }

std::string Format(const char* format, long long a) { return FormatMessage(format, a); }
std::string Format(const char* format, long long a, long long b) { return FormatMessage(format, a, b); }

// The line source of a load. The integrity card is written for other programs and not checked
// on reading (its modulus is ours, so every file written elsewhere would seem changed), so the
// lines are handed out as they are.
class CLoadStream : public CCardStream {
public:
  explicit CLoadStream(CCardStream& source) : m_source(source) {
    m_lines = LinesOf(source);  // the cards split the source's lines in line
    m_skipsChecksums = true;
  }
  // Gives the stored line's text from column 1 on, where ReadRecord gives the line as stored. At
  // the end of the source the result is false and the line is still assigned.
  bool ReadLine(std::string& line) override {
    std::string record;
    const bool produced = ReadRecord(record);
    line = CCardFields(record).Text(1);
    return produced;
  }
  bool ReadRecord(std::string& record) override { return m_source.ReadRecord(record); }
  bool ReadRecordView(std::string_view& record, std::string& buffer) override {
    return m_source.ReadRecordView(record, buffer);
  }
  void Rewind() override { m_source.Rewind(); }
  bool WantsChecksums() const override { return false; }
  // Reads one line (the report block and the integrity card read their lines whole).
  bool ReadNextRecord(std::string& record) { return m_source.ReadRecord(record); }

private:
  // Not owned: the source must outlive the load.
  CCardStream& m_source;
};

// Collects the ids in list order. Per-group cards carry their values in this order, so the
// returned vector also fixes which group a card belongs to.
std::vector<int> FlowGroupIds(const CKelvorNetwork& network) {
  std::vector<int> ids;
  CFlowGroups::CFlowGroupIter it(network.GetFlowGroups());
  for (CFlowGroup* group = it.First(); group; group = it.Next()) ids.push_back(group->GetId());
  return ids;
}

// Reads the report-definition block as stored lines: the REPDS count line, then per report its
// REPD line and per fragment a REPF line and the fragment's option line.
std::vector<std::string> ReadReportBlock(CLoadStream& stream) {
  // The lines are kept as text for the report block to interpret; only the two counts are read
  // here, to know where the block ends. Two reports with 1 and 3 fragments make 1 + (1 + 2) + (1 +
  // 6) = 11 lines.
  std::vector<std::string> records;
  // Takes one line, checks its tag and stores it; an empty tag accepts whatever line comes, as for
  // the option lines. The fields are built on the stored string and not on the local one, which
  // ends with the call. Callers read their count at once, before a later push_back can move the
  // strings.
  const auto next = [&](std::string_view tag, const char* what) {
    std::string record;
    if (!stream.ReadNextRecord(record))
      Corrupt(std::string("The report definitions of the file end before their ") + what + ".");
    if (!tag.empty() && record.compare(0, tag.size(), tag) != 0)
      Corrupt(std::string("The report definitions of the file are damaged: a ") + what + " is missing.");
    records.push_back(record);
    return CCardFields(records.back());
  };
  const int reports = next("REPDS", "count card").Int(6, 5);
  for (int report = 0; report < reports; ++report) {
    const int fragments = next("REPD ", "report card").Int(11, 5);
    for (int fragment = 0; fragment < fragments; ++fragment) {
      next("REPF ", "fragment card");
      next("", "fragment option card");
    }
  }
  return records;
}

}  // namespace

// The state of one Load.
struct CKelvorCardLoader::CLoad {
  // The references are to objects owned by the loader, by LoadApart or by the new document, so a
  // CLoad must not outlive the call that made it. The last two members start empty: Header fills
  // the schema and Network the flow groups, and the other methods depend on both.
  CKelvorCardLoader& loader;
  CLoadStream& stream;
  CKelvorDocContent& doc;
  CKelvorNetwork& network;
  bool undoMode;
  CDocumentSchemaVersion schema;
  std::vector<int> flowGroups;

  // Tells whether the file's schema has a card introduced with the given version. A wrong answer
  // would not just lose that card: the reading would be out of step from there on.
  bool AtLeast(int major, int minor) const { return schema.IsAtLeast(major, minor); }

  void Header();
  void Network(int& nodeCount, int& connectorCount, int& linkCount, int& graphPageCount);
  int ReadMajorLinkRecord(CKelvorNode* node);
  void Connectors(int count);
  void Rest(int graphPageCount);
  void CheckIntegrity();
};

CKelvorCardLoader::CKelvorCardLoader(CKelvorDocContent& document) : m_document(document) {}

CKelvorCardLoader::~CKelvorCardLoader() = default;

// Moves the content out, so a second call returns null until another load has been swapped in.
std::unique_ptr<CKelvorDocContent> CKelvorCardLoader::TakePreviousContent() { return std::move(m_previous); }

void CKelvorCardLoader::AddFileDataError(const std::string& message, int cardNumber, int key) {
  m_errors.AddError(message, CFileDataError::Error, cardNumber, key);
}

// Must run first, since AtLeast answers from the schema parsed here. Both texts are stored before
// the check, so the message can name the version and the caller can still ask for them after the
// refusal.
void CKelvorCardLoader::CLoad::Header() {
  CCardSchema schemaCard(stream);
  CCardVersion versionCard(stream);
  loader.m_schema = schemaCard.GetSchema();
  loader.m_version = versionCard.GetVersion();
  schema = CDocumentSchemaVersion::Parse(loader.m_schema);
  if (schema.IsLaterThan(CDocumentSchemaVersion::Parse(kCurrentDocumentSchema)))
    throw errIncompatibleSchema("The file was created on version " + loader.m_version + " of Kelvor");
}

// Reads the network card, the information texts and the flow groups. The four counts are handed
// back because their cards come much later in the stream; the flow group count is used up here.
void CKelvorCardLoader::CLoad::Network(int& nodeCount, int& connectorCount, int& linkCount, int& graphPageCount) {
  CCardKelvorNetwork record(stream);
  record.ApplyTo(network);
  nodeCount = record.GetNodeCount();
  connectorCount = record.GetConnectorCount();
  linkCount = record.GetLinkCount();
  graphPageCount = record.GetValues().graphPageCount;
  const int flowGroupCount = record.GetValues().flowGroupCount;

  CNetworkInformation& info = network.GetInformation();
  const std::vector<std::string*> texts = StoredInformationTexts(info);
  // One text card stands for one entry of the stored texts, in the order of that list. Files
  // before 2.6 have no such cards: their other texts are emptied, while the title stays as it is
  // after the network card was applied.
  if (AtLeast(2, 6)) {
    CCardNetworkGraphics(stream).ApplyTo(network.GetNetworkGraphics());
    for (std::string* text : texts) *text = CCardKelvorText(stream).GetText();
  } else {
    for (std::string* text : texts)
      if (text != &info.m_title) text->clear();
  }

  // At least one group is needed because Rest must end with a current flow group. Both limits are
  // tested before a group card is read.
  if (flowGroupCount < 1) Corrupt("No Flow Groups are defined");
  if (flowGroupCount > kMaxFlowGroups)
    Corrupt(Format("The file holds %d Flow Groups; there can be no more than 99", flowGroupCount));
  CFlowGroups& groups = network.GetFlowGroups();
  for (int position = 1; position <= flowGroupCount; ++position) {
    CCardFlowGroup groupCard(stream);
    CFlowGroup* group = groups.InsertFlowGroup(position, 0, true);
    if (!group) Corrupt(Format("Flow Group %d cannot be created", position));
    groupCard.ApplyTo(*group);
    CCardFlowGroupDescription(stream).ApplyTo(*group);
  }
  // Taken only when the groups are all inserted. From here on groups are addressed by id, while
  // messages and the selection card use positions counted from 1.
  flowGroups = FlowGroupIds(network);
  // A second run over the groups: first come the cards that define them, then one card per group
  // with its network-wide values, matched by order alone.
  for (std::size_t i = 0; i < flowGroups.size(); ++i) {
    CNetworkFlowGroup& values = *network.GetOrCreateNetworkFlowGroup(flowGroups[i]);
    CCardNetworkFlowGroup(stream).ApplyTo(values);
    // A cycle too short for any stage sequence (0 or negative, which no runs can add up to) is
    // read as the least cycle time the program accepts; the writer clamps this field too.
    if (values.m_cycleTime < kMinimumCycleTime) {
      CFileDataError* warning = loader.m_errors.AddError(
          FormatMessage("The cycle time %d of Flow Group %d is shorter than the least cycle time and was read as %d "
                        "seconds.",
                        values.m_cycleTime, (long long)(i + 1), kMinimumCycleTime),
          CFileDataError::Warning);
      warning->Card = "NETFG";
      warning->Field = 6;
      // Replaced only after the message is built, so the warning shows the number the file holds.
      values.m_cycleTime = kMinimumCycleTime;
    }
  }
}

// Reads one major link with all cards that belong to it, minor links included, and returns the
// number of minor links announced; callers add 1 for the major link itself. With schema 2.12, two
// flow groups, one minor link and no controls that is 1 + 1 + 2 cards for the major link and 1 + 1
// + 2 for the minor one, 8 in all. A null node means the link is attached to none, and the node
// number checks are skipped.
int CKelvorCardLoader::CLoad::ReadMajorLinkRecord(CKelvorNode* node) {
  CCardMasterLink record(stream);
  if (node && record.GetNodeNumber() != node->GetNumber()) Corrupt("Major link card has incorrect node number");
  CMasterLink* link = network.GetLinks()->CreateMajorLink(record.GetNumber());
  if (!link) Corrupt(Format("Link %d is defined more than once", record.GetNumber()));
  if (node && !node->GetLinksAtNode()->AddLink(link))
    Corrupt(Format("Link %d has already been added to node %d", link->GetNumber(), node->GetNumber()));
  record.ApplyTo(*link);
  record.GetVector().RecordClampedValues(loader.m_errors);
  if (AtLeast(2, 6)) CCardKelvorLinkDesc(stream).ApplyTo(*link);
  for (int id : flowGroups) CCardLinkFlowGroup(stream).ApplyTo(*link->GetOrCreateFlowGroup(id));

  // Which cards follow depends on the controls the link has once its record is applied: without a
  // priority control no priority card is taken. Before 2.6 the percentage stood once on the
  // control card, so that one value is given to all flow groups.
  if (CPriorityLinkControl* priority = link->GetPriorityLinkControl()) {
    CCardLinkPriorityControl control(stream);
    control.ApplyTo(*priority);
    for (int id : flowGroups) {
      if (AtLeast(2, 6))
        CCardPriorityLinkFlowGroup(stream).ApplyTo(*priority->GetFlowGroups().GetOrCreate(id));
      else
        priority->SetPercentGivingWayToFirst(id, control.GetValues().percentGivingWayToFirst, false);
    }
  }
  // Works like the priority control, with 2.12 as the dividing schema: in older files the three
  // flare lengths of the control card are copied to all flow groups.
  if (CFlaredLinkControl* flare = link->GetFlareControl()) {
    CCardLinkFlaredControl control(stream);
    control.ApplyTo(*flare);
    for (int id : flowGroups) {
      if (AtLeast(2, 12)) {
        CCardFlaredLinkFlowGroup(stream).ApplyTo(*flare->GetFlowGroups().GetOrCreate(id));
      } else {
        for (int f = 0; f < 3; ++f) flare->SetFlareLength(id, f, control.GetLengths()[std::size_t(f)], false);
      }
    }
  }
  // The card follows whenever the record announces signal control. Only a signalled node's link
  // takes it: the program once wrote it for a link whose node had stopped being signalled too.
  if (AtLeast(2, 2) && record.GetMasterValues().signal) {
    // Constructed before the link is asked for its control, so the card is consumed even when its
    // data cannot be used.
    CCardLinkSignalControl card(stream);
    if (CSignalLinkControl* signal = link->GetSignalControl())
      card.ApplyTo(*signal);
    else
      loader.m_errors.AddError(Format("The signal data of link %d was not read: its node is not signalled", link->GetNumber()),
                               CFileDataError::Warning);
  }

  const int childCount = record.GetMasterValues().childCount;
  for (int i = 0; i < childCount; ++i) {
    CCardChildLink childRecord(stream);
    if (childRecord.GetMasterNumber() != link->GetNumber())
      Corrupt(Format("Minor link %d has specifies an incorrect master link of %d", childRecord.GetNumber(),
                     childRecord.GetMasterNumber()));
    if (node && childRecord.GetNodeNumber() != node->GetNumber()) Corrupt("Minor link card has incorrect node number");
    CChildLink* child = network.GetLinks()->CreateMinorLink(childRecord.GetNumber());
    if (!child) {
      // A repeated minor link is tolerated, but its description and flow group cards are still in
      // the stream. They are read and dropped here so that the next record starts at the right
      // card. It still counts in the returned total, which the callers compare with the announced
      // link counts.
      loader.AddFileDataError(Format("Link %d has been specified as a minor link more than once", childRecord.GetNumber()),
                              CardCodeNone, 0);
      if (AtLeast(2, 6)) CCardKelvorLinkDesc skipped(stream);
      for (std::size_t g = 0; g < flowGroups.size(); ++g) CCardLinkFlowGroup skipped(stream);
      continue;
    }
    if (node) node->GetLinksAtNode()->AddLink(child);
    if (!link->GetChildLinks().AddChildLink(child))
      Corrupt(Format("Minor link %d has already been assigned to master link %d", child->GetNumber(), link->GetNumber()));
    childRecord.ApplyTo(*child);
    childRecord.GetVector().RecordClampedValues(loader.m_errors);
    if (AtLeast(2, 6)) CCardKelvorLinkDesc(stream).ApplyTo(*child);
    for (int id : flowGroups) CCardLinkFlowGroup(stream).ApplyTo(*child->GetOrCreateFlowGroup(id));
  }
  // The master position is a place in the list of minor links (0 to their count); the writer
  // refuses any other, so the reader does too. Minor links skipped above shorten the list.
  const int masterPosition = record.GetMasterValues().masterPosition;
  // This also refuses a negative count of minor links, since a position of 0 or more is then above
  // it. The returned count is therefore 0 or more, and the callers' tallies grow with each record.
  if (masterPosition < 0 || masterPosition > childCount)
    Corrupt(FormatMessage("Major link %d has master position %d, outside its %d minor links", link->GetNumber(),
                          masterPosition, childCount));
  // The position was checked against the announced count, but skipped minor links make the real
  // list shorter. With 3 announced, 1 skipped and position 3, the list holds 2 and the position
  // becomes 2.
  link->GetChildLinks().SetMasterPosition(std::min(masterPosition, link->GetChildLinks().GetCount()), false);
  if (link->GetGraphics().IsPositionSet()) link->GetGraphics().UpdateSharedLinkLines();
  return childCount;
}

// Runs when all links have been read, because a connector names both its ends by number and may
// refer to links of different nodes. A connector that cannot be made is recorded and the load goes
// on.
void CKelvorCardLoader::CLoad::Connectors(int count) {
  CKelvorLinks& links = *network.GetLinks();
  for (int i = 0; i < count; ++i) {
    CCardLinkConnector card(stream);
    const int up = card.GetUpstreamLink();
    const int down = card.GetDownstreamLink();
    CKelvorLink* upstream = links.FindLink(up);
    CKelvorLink* downstream = links.FindLink(down);
    // Pedestrian is a property asked of the master link; a link that yields no master counts as
    // not pedestrian.
    const auto pedestrian = [](CKelvorLink* link) {
      CMasterLink* master = link->GetMasterLink();
      return master && master->IsPedestrian();
    };
    CKelvorLinkConnector* connector = nullptr;
    // The order matters: both ends are known to exist before the pedestrian test uses them, and
    // AddConnector is tried only when the other tests pass. One connector gives at most one
    // problem, so if both links are unknown only the downstream one is named.
    if (!downstream)
      loader.AddFileDataError(Format("Inflows specified for unknown link %d", down), CardCodeLinkInflow, down);
    else if (!upstream)
      loader.AddFileDataError(Format("Inflows specified for link %d from unknown link %d", down, up), CardCodeLinkInflow,
                              down);
    else if (pedestrian(upstream) || pedestrian(downstream))
      loader.AddFileDataError(Format("Pedestrian inflows specified for link %d from link %d", down, up),
                              CardCodeLinkInflow, down);
    else if (!(connector = network.GetLinkConnectors()->AddConnector(upstream, downstream)))
      loader.AddFileDataError(Format("Multiple inflows specified for link %d from link %d", down, up),
                              CardCodeLinkInflow, down);
    // The flow group cards are taken even when no connector was made; their values are then
    // dropped.
    for (int id : flowGroups) {
      CCardLinkConnectorFlowGroup record(stream);
      if (connector) record.ApplyTo(*connector->GetOrCreateFlowGroup(id));
    }
  }
}

// Reads what follows the connectors. The lists, pages and routes name nodes and links by number,
// so these must be in the network by now. The environment card read midway holds the counts of
// labels, routes, print pages and views, and whether results are stored.
void CKelvorCardLoader::CLoad::Rest(int graphPageCount) {
  CCardNodeList nodeList(stream);
  if (nodeList.GetCount() != int(nodeList.GetEntries().size()))
    Corrupt("Number of nodes in node list card does not equal the number specified");
  for (const CCardNodeList::Entry& entry : nodeList.GetEntries()) {
    // The range_error is caught per entry because it is a runtime_error: left alone, it would pass
    // through LoadApart unchanged and end the whole load over one list entry.
    try {
      // The list keeps a node that stopped being signalled after it was listed (the network's
      // validation names it), so a file holds one too and it reads back in its place; a node the
      // file does not hold is refused.
      const bool held = network.GetNodes()->FindNode(entry.nodeNumber) != nullptr;
      network.GetNodeList().AddNode(entry.nodeNumber, entry.groupWithNext, !held);
    } catch (const std::range_error& refused) {
      loader.AddFileDataError(std::string("Node list error: ") + refused.what(), CardCodeNodeList, 0);
    }
  }
  CCardHillClimbList hillClimb(stream);
  if (hillClimb.GetCount() != int(hillClimb.GetSteps().size()))
    Corrupt("Number of increments in hill climb list card does not equal the number specified");
  CHillClimbList& steps = network.GetHillClimbList();
  for (const CCardHillClimbList::Step& step : hillClimb.GetSteps()) steps.AddIncrement(step.increment, step.accuracy, false);
  steps.UseDefaultIncrements = hillClimb.GetUseDefaultIncrements();
  steps.UseHighestAccuracy = hillClimb.GetUseHighestAccuracy();

  for (int i = 0; i < graphPageCount; ++i) {
    CCardGraphPage card(stream);
    CGraphPlotPage* page = network.GetGraphPlotPages().AddPage();
    for (int place = 0; place < 4; ++place) {
      const int number = card.GetLinkNumbers()[std::size_t(place)];
      // Number 0 marks an empty place. An unknown link leaves its place unset, but the page itself
      // is kept.
      if (number == 0) continue;
      if (CKelvorLink* link = network.GetLinks()->FindLink(number))
        page->SetPlotLink(place, link);
      else
        loader.AddFileDataError(Format("Graph pages contains unknown link %d", number), CardCodeGraphPage, 0);
    }
  }

  CGraphDisplaySettings& graphs = doc.GetGraphSettings();
  // For files before 2.5 the graph settings stay as the new document was created with.
  if (AtLeast(2, 5)) {
    CCardGraphStepOffsets(stream).ApplyTo(graphs.stepOffsets);
    CCardGraphScales(stream).ApplyTo(graphs.scales);
    CCardGraphAutoScale(stream).ApplyTo(graphs.autoScale);
    CCardGraphUseEffectiveGreens(stream).ApplyTo(graphs.useEffectiveGreens);
    CCardGraphFlowProfiles(stream).ApplyTo(graphs.flowProfiles);
  }

  CCardSelection selection(stream);
  if (selection.HasSelection()) {
    // The selection pair is node, then link, with -1 for none. The node is tested last and so
    // wins: if link 12 and node 3 both exist, the result is node 3 alone. The flow group below is
    // restored in undo mode too.
    if (!undoMode) {
      if (network.GetLinks()->FindLink(selection.GetLinkNumber())) doc.Selection = {-1, selection.GetLinkNumber()};
      if (network.GetNodes()->FindNode(selection.GetNodeNumber())) doc.Selection = {selection.GetNodeNumber(), -1};
    }
    if (CFlowGroup* group = network.GetFlowGroups().GetFlowGroup(selection.GetFlowGroupPosition()))
      network.SetCurrentFlowGroup(group);
  }
  // The current group id may belong to none of the groups read, as when the file has no selection
  // or names a position that does not exist. The first group is then made current.
  if (!network.GetFlowGroups().FindFlowGroupById(network.GetCurrentFlowGroupId())) {
    CFlowGroup* first = network.GetFlowGroups().GetFlowGroup(1);
    if (!first) Corrupt("A Flow Group cannot be selected");
    network.SetCurrentFlowGroup(first);
  }

  CCardEnvironment environment(stream);
  doc.ShowLinkTextKey = environment.GetShowLinkTextKey();

  const int labelCount = environment.GetLabelCount();
  if (labelCount > 99) Corrupt(Format("The file holds %d labels; a document can have no more than 99", labelCount));
  for (int position = 1; position <= labelCount; ++position) {
    CCardLabel card(stream);
    CLabel* label = doc.GetLabels().InsertLabel(position);
    if (!label) Corrupt(Format("Label %d cannot be created", position));
    card.ApplyTo(*label);
    card.RecordClampedValues(loader.m_errors);
  }
  if (AtLeast(2, 6)) CCardLinkTextKeyGraphics(stream).ApplyTo(doc.GetLinkTextKey());

  for (int i = 0; i < environment.GetRouteCount(); ++i) {
    CCardRoute card(stream);
    // The links of a route are fatal when unknown, unlike those of a graph page, which are
    // recorded and left out.
    if (card.GetCount() > int(card.GetLinkNumbers().size()))
      Corrupt(Format("Number of links in route card %d does not equal the number specified", card.GetPosition()));
    CTDRoute* route = network.GetRoutes().CreateRoute(card.GetPosition());
    if (!route) Corrupt(Format("Route %d cannot be placed: there is no such route position", card.GetPosition()));
    route->SetName(card.GetNameText());
    for (int number : card.GetLinkNumbers()) {
      if (!network.GetLinks()->FindLink(number)) Corrupt(Format("Route %d contains unknown link%d", card.GetPosition(), number));
      route->AddDownstreamLink(number);
    }
  }

  if (AtLeast(2, 3)) {
    const int pageCount = environment.GetPrintPageCount();
    if (pageCount > CPrintPages::MaxPages)
      Corrupt(Format("The file holds %d print pages; a document can have no more than 100", pageCount));
    const auto& sizes = environment.GetTitleBlockSizes();
    for (int position = 1; position <= pageCount; ++position) {
      CCardPrintPage card(stream);
      CPrintPage* page = doc.GetPrintPages().AddPage(position);
      if (!page) Corrupt(Format("Print page %d cannot be created", position));
      card.ApplyTo(*page);
      // The sizes are matched to pages by position and set after the page card, so they have the
      // last word. With 3 pages and 2 sizes, page 3 keeps the size it already has.
      if (std::size_t(position) <= sizes.size()) {
        page->SetTitleBlockWidth(sizes[std::size_t(position - 1)].first);
        page->SetTitleBlockHeight(sizes[std::size_t(position - 1)].second);
      }
    }
  }

  // In files before 2.2 the first test fails and no line is taken for the report block. SetRecords
  // gets the network as well, so it comes after the nodes, links and routes are read.
  if (AtLeast(2, 2) && !doc.GetReportBlock().SetRecords(ReadReportBlock(stream), network))
    Corrupt("The report definitions of the file are damaged: a fragment is of no known kind.");

  if (!undoMode)
    for (int i = 0; i < environment.GetViewCount(); ++i) loader.m_views.push_back(CCardViewPosition(stream).GetPlacement());

  if (environment.GetStoredResults() && !undoMode) {
    // The early return also skips the integrity check, which would meet a line of results where it
    // expects its card and give a false warning.
    if (!loader.m_results) {
      // Without a reader for them the results stay unread; the integrity card stands after them.
      loader.m_errors.AddError("The TRANSYT results stored in the file were not read.", CFileDataError::Warning);
      return;
    }
    loader.m_results->Read(stream, network, loader.m_errors);
    // Set only after the results are read, since the selected set is one of them.
    if (selection.HasSelection()) doc.SelectedResultSet = selection.GetResultSet();
  }
  CheckIntegrity();
}

void CKelvorCardLoader::CLoad::CheckIntegrity() {
  // Only its presence is checked: a file without it may have been cut short. Its value is for
  // other programs and not compared (see CLoadStream).
  std::string record;
  // At the end of the stream the record stays empty, so the comparison fails and the warning
  // covers a missing line as well as a different one.
  stream.ReadNextRecord(record);
  if (record.compare(0, 5, "FITGR") != 0)
    loader.m_errors.AddError("The file has no integrity card after its last card; it may be incomplete.",
                             CFileDataError::Warning);
}

// Everything that can fail while reading happens in LoadApart, before the swap. The old content is
// kept rather than freed; content still kept from an earlier load is freed when it is replaced
// here.
void CKelvorCardLoader::Load(CCardStream* source, bool undoMode) {
  std::unique_ptr<CKelvorDocContent> made = LoadApart(source, undoMode);
  m_document.SwapContent(*made);
  // `made` now holds what the document held before.
  m_previous = std::move(made);
}

std::unique_ptr<CKelvorDocContent> CKelvorCardLoader::LoadApart(CCardStream* source, bool undoMode) {
  // The new document's objects are handed out in the order they are read.
  kelvor::CLoadArenaScope arena;
  // Views are appended while reading, so those of an earlier load must go first.
  m_views.clear();
  auto made = std::make_unique<CKelvorDocContent>(m_document.GetPrintPages().GetOwner());
  CKelvorDocContent& fresh = *made;
  // The report block must be of the right kind before Rest fills it.
  fresh.MatchReportBlock(m_document);
  m_document.PrepareNewNetwork(fresh.GetNetwork());
  // Rest does not set the selection in undo mode, so the one the user has now is carried over
  // here.
  if (undoMode) fresh.Selection = m_document.Selection;
  CLoadStream stream(*source);
  CLoad load{*this, stream, fresh, fresh.GetNetwork(), undoMode, {}, {}};
  // Fields a file holds that read as another number than they show are named with the problems
  // (a snapshot of our own holds none).
  std::optional<CCardReadNotes> readNotes;
  // Exists only for the time of the reading and is passed on after the try block, so a load that
  // throws adds no such notes.
  if (!undoMode) readNotes.emplace();
  try {
    load.Header();
    int nodeCount = 0, connectorCount = 0, linkCount = 0, graphPageCount = 0;
    load.Network(nodeCount, connectorCount, linkCount, graphPageCount);
    CKelvorNetwork& network = fresh.GetNetwork();

    // Counts major and minor links together, as the network card's link count does.
    int linksRead = 0;
    for (int i = 0; i < nodeCount; ++i) {
      CCardKelvorNode record(stream);
      const CNodeRecordCounts& counts = record.GetCounts();
      CKelvorNode* node =
          network.GetNodes()->AddNode(record.GetNumber(), counts.signalled ? NodeTypeSignalled : NodeTypeNotSignalled);
      if (!node) {
        // A repeated node is recorded, and its links and signal cards are still read with a null
        // node. The links therefore enter the network without being attached to the first node of
        // that number.
        AddFileDataError(Format("Node %d has been defined more than once", record.GetNumber()), CardCodeSignal,
                         record.GetNumber());
      } else {
        record.GetPoint().RecordClampedValues(m_errors);
        node->GetGraphics().SetDiameter(counts.diameter, false);
        if (record.GetPoint().IsPositionSet())
          node->GetGraphics().SetCentre(record.GetPoint().GetX(), record.GetPoint().GetY());
      }
      // The node's link count includes minor links. With a count of 5, a major link with 2 minor
      // links brings the tally to 3 and the next with 1 brings it to 5, which ends the loop.
      int tally = 0;
      while (tally < record.GetLinkCount()) tally += 1 + load.ReadMajorLinkRecord(node);
      linksRead += tally;
      // The signal cards come after the node's links because they refer to them.
      if (counts.signalled)
        ReadSignalCards(stream, network, node, record.GetNumber(), counts, load.flowGroups, m_errors);
    }
    // Doubling that was deferred while reading the stage sequences is in the runs now.
    network.SetEqualDoubleCycling(1, false);
    // What the nodes did not account for are links without a node. With 10 announced and 8 read at
    // nodes, the loop goes on until the other 2 are read.
    if (linksRead > linkCount) Corrupt("More links have been found than were specified for the network");
    while (linksRead < linkCount) linksRead += 1 + load.ReadMajorLinkRecord(nullptr);

    load.Connectors(connectorCount);
    load.Rest(graphPageCount);
  } catch (const std::runtime_error&) {
    // This clause must stand first: the loader's own errors derive from runtime_error and have to
    // keep their type, so that a caller can tell a later schema from damaged data. The clauses
    // below turn the rest, such as a std::out_of_range, into errCorruptCardData.
    throw;
  } catch (const std::bad_alloc&) {
    throw errCorruptCardData("The file holds more data than can be loaded.");
  } catch (const std::exception& error) {
    throw errCorruptCardData(error.what());
  }
  if (readNotes) readNotes->RecordInto(m_errors);
  return made;
}

// The problems and views are copied out because they end with the local reader. If the read
// throws, neither output is touched. The document's former content is freed with the reader on
// return.
void OpenKelvorFile(const std::string& path, CKelvorDocContent& document, CFileDataErrors* problems,
                    std::vector<CViewPlacement>* views, CStoredResultCards* results) {
  std::string bytes;
  if (!kelvor::ReadWholeFile(path, bytes)) throw std::runtime_error("This file could not be opened");
  CCardStreamMemory stream(bytes);
  CKelvorFileReader reader(document, stream);
  reader.SetStoredResults(results);
  reader.Read(false);
  if (problems) {
    const CFileDataErrors& found = reader.GetFileDataErrors();
    for (int i = 0; i < found.GetCount(); ++i) {
      const CFileDataError* e = found.GetAt(i);
      // AddError takes only four of the values, so the card tag and the field are set on the
      // returned record. A new member of CFileDataError needs a line here too, or it is lost on
      // the way to the caller.
      CFileDataError* copy = problems->AddError(e->Message, e->Kind, e->CardNumber, e->Key);
      copy->Card = e->Card;
      copy->Field = e->Field;
    }
  }
  if (views) *views = reader.GetViewPlacements();
}

// The returned content is dropped, so the old document is torn down before this call returns.
void RestoreKelvorSnapshot(std::string_view snapshot, CKelvorDocContent& document) {
  RestoreKelvorSnapshotKeepingPrevious(snapshot, document);
}

// The former content is moved out before the reader ends, which would otherwise free it. Problems
// tolerated during the restore go with the reader.
std::unique_ptr<CKelvorDocContent> RestoreKelvorSnapshotKeepingPrevious(std::string_view snapshot,
                                                                         CKelvorDocContent& document) {
  CCardStreamMemory stream(snapshot);
  CKelvorFileReader reader(document, stream);
  reader.Read(true);
  return reader.TakePreviousContent();
}

// The local model only tells LoadApart how to set up the new content: no owner for the print
// pages, a report block kept as lines, and its own untouched selection. Nothing is swapped into
// it, and it ends with the call.
std::unique_ptr<CKelvorDocContent> ReadKelvorSnapshotApart(std::string_view snapshot) {
  CKelvorDocContent model(nullptr, CKelvorDocContent::ReportsAsLines{});
  CCardStreamMemory stream(snapshot);
  CKelvorCardLoader reader(model);
  return reader.LoadApart(&stream, true);
}
