#include "cards/kelvor_file_writer.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <utility>

#include "cards/card_environment.h"
#include "cards/card_file_integrity.h"
#include "cards/card_flow_group.h"
#include "cards/card_graph_page.h"
#include "cards/card_graph_settings.h"
#include "cards/card_kelvor_text.h"
#include "cards/card_label.h"
#include "cards/card_link.h"
#include "cards/card_link_data.h"
#include "cards/card_long_text.h"
#include "cards/card_lists.h"
#include "cards/card_model_format.h"
#include "cards/card_network.h"
#include "cards/card_network_graphics.h"
#include "cards/card_node.h"
#include "cards/card_output.h"
#include "cards/card_print_page.h"
#include "cards/card_schema.h"
#include "cards/card_selection.h"
#include "cards/card_signal_model.h"
#include "cards/card_sink.h"
#include "cards/kelvor_doc_content.h"
#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_group_layout.h"
#include "model/link_controls.h"
#include "model/link_text_key_graphics.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "platform/file_system.h"
#include "platform/large_buffer.h"
#include "printing/print_pages.h"

std::string SchemaForSaveType(int saveType) {
  if (saveType == SaveTypeOlderDocument) return std::string(kOlderDocumentSchema);
  if (saveType == SaveTypeDocument) return std::string(kCurrentDocumentSchema);
  return {};
}

namespace {

std::vector<int> FlowGroupIds(const CKelvorNetwork& network) {
  std::vector<int> ids;
  CFlowGroups::CFlowGroupIter it(network.GetFlowGroups());
  for (CFlowGroup* group = it.First(); group; group = it.Next()) ids.push_back(group->GetId());
  return ids;
}

// Asks for the first `lines` cache lines of an object that will be read soon (a hint: nothing
// is read, a null pointer is harmless).
void PrefetchObject(const void* object, int lines) {
  const char* const bytes = static_cast<const char*>(object);
  for (int line = 0; line < lines; ++line) __builtin_prefetch(bytes + 64 * line);
}

// The place of each link in the order the loader makes them, which is the order their records
// are written (a major link, then its minor links): the loader holds the connectors, keyed by
// their links, in this order, so they are written in it too.
class CLoadOrder {
public:
  explicit CLoadOrder(const CKelvorLinks& links) : m_rankById(std::size_t(links.PeekNextId() - CLinks::kFirstId), 0) {}
  void Note(const CKelvorLink& link) { m_rankById[Index(link)] = ++m_made; }
  int Of(const CKelvorLink& link) const { return m_rankById[Index(link)]; }

private:
  static std::size_t Index(const CKelvorLink& link) { return std::size_t(link.GetId() - CLinks::kFirstId); }
  std::vector<int> m_rankById;
  int m_made = 0;
};

// The record of a major link with its description, flow groups, controls and minor links.
void WriteLinkRecord(CCardSink& sink, CMasterLink& link, const std::vector<int>& flowGroups, bool olderSchema,
                     CLoadOrder& loadOrder) {
  loadOrder.Note(link);
  // The records that only carry the model's values to the line are formatted straight from it.
  CCardLineWriter& lines = sink.Lines();
  FormatMajorLinkRecord(lines, link);
  sink.EndCard();
  CCardTaggedText::Format(lines, "KLKDS", link.GetDescription());
  sink.EndCard();
  for (int id : flowGroups) {
    CCardLinkFlowGroup::Format(lines, CCardLinkFlowGroup::ValuesOf(*link.GetFlowGroup(id)));
    sink.EndCard();
  }
  if (CPriorityLinkControl* priority = link.GetPriorityLinkControl()) {
    sink.Put(CCardLinkPriorityControl(*priority));
    for (int id : flowGroups) sink.Put(CCardPriorityLinkFlowGroup(*priority->GetFlowGroups().Get(id)));
  }
  if (CFlaredLinkControl* flare = link.GetFlareControl()) {
    const CFlaredLinkFlowGroup* first =
        flowGroups.empty() ? &CFlaredLinkFlowGroups::SharedDefault() : flare->GetFlowGroups().Get(flowGroups[0]);
    sink.Put(CCardLinkFlaredControl(*flare, *first));
    if (!olderSchema)
      for (int id : flowGroups) sink.Put(CCardFlaredLinkFlowGroup(*flare->GetFlowGroups().Get(id)));
  }
  if (SignalControlIsWritten(link)) sink.Put(CCardLinkSignalControl(*link.GetSignalControl()));
  // The loader lays the minor links out again from the major link's line as it reads it (whole
  // units, at most at the diagram's edge): their lines are written as it will make them.
  const CLinkGraphics& graphics = link.GetGraphics();
  CDiagramLine written;
  if (graphics.IsPositionSet()) {
    const CDiagramLine& own = graphics.GetLine();
    written = CDiagramLine(double(CCardLineWriter::WrittenCoordinate(own.startX)),
                           double(CCardLineWriter::WrittenCoordinate(own.startY)),
                           double(CCardLineWriter::WrittenCoordinate(own.endX)),
                           double(CCardLineWriter::WrittenCoordinate(own.endY)));
  }
  int position = 0;
  for (CChildLink* child : link.GetChildLinks().List()) {
    loadOrder.Note(*child);
    const CDiagramLine laidOut = graphics.IsPositionSet() ? SharedLinkLineOf(link, written, ++position) : CDiagramLine();
    FormatMinorLinkRecord(lines, *child, graphics.IsPositionSet() ? &laidOut : nullptr);
    sink.EndCard();
    CCardTaggedText::Format(lines, "KLKDS", child->GetDescription());
    sink.EndCard();
    for (int id : flowGroups) {
      CCardLinkFlowGroup::Format(lines, CCardLinkFlowGroup::ValuesOf(*child->GetFlowGroup(id)));
      sink.EndCard();
    }
  }
}

int CurrentFlowGroupPosition(const CKelvorNetwork& network) {
  const CFlowGroup* group = network.GetFlowGroups().FindFlowGroupById(network.GetCurrentFlowGroupId());
  return group ? group->GetPosition() : 0;
}

}  // namespace

bool CKelvorFileWriterV1::Write(bool undoMode, bool embedResults, int saveType) {
  const bool olderSchema = saveType == SaveTypeOlderDocument;
  CKelvorDocContent& doc = m_document;
  CKelvorNetwork& network = doc.GetNetwork();
  const std::vector<int> flowGroups = FlowGroupIds(network);
  CIntegrityTotal integrity;
  CCardSink sink(m_output, integrity);

  sink.Put(CCardSchema(SchemaForSaveType(saveType)));
  sink.Put(CCardVersion(m_programVersion));
  sink.Put(CCardKelvorNetwork(network));
  sink.Put(CCardNetworkGraphics(network.GetNetworkGraphics()));
  for (const std::string* text : StoredInformationTexts(network.GetInformation())) sink.Put(CCardKelvorText(*text));

  CFlowGroups::CFlowGroupIter groups(network.GetFlowGroups());
  // The texts that may run to megabytes are formatted from the model's own strings, not copied
  // into cards first.
  for (CFlowGroup* group = groups.First(); group; group = groups.Next()) {
    CCardFlowGroup::Format(sink.Lines(), *group);
    sink.EndCard();
    CCardTaggedText::Format(sink.Lines(), "FLOGD", group->GetDescriptionText());
    sink.EndCard();
  }
  for (int id : flowGroups) sink.Put(CCardNetworkFlowGroup(*network.GetNetworkFlowGroup(id)));

  // Each node's links are walked once, for its record and its link records.
  CLoadOrder loadOrder(*network.GetLinks());
  std::vector<CKelvorLink*> atNode;
  std::size_t linksAtNodes = 0;
  CKelvorNodes::CNodeIter nodes(*network.GetNodes());
  for (CKelvorNode* node = nodes.First(); node; node = nodes.Next()) {
    atNode.clear();
    CKelvorLinksAtNode::CLinkIter links(*node->GetLinksAtNode());
    for (CKelvorLink* link = links.First(); link; link = links.Next()) {
      // The links lie scattered in memory: their first lines are asked for now, together, so
      // that formatting them does not wait for each in turn.
      PrefetchObject(link, 8);
      atNode.push_back(link);
    }
    linksAtNodes += atNode.size();
    FormatNodeRecord(sink.Lines(), *node, atNode, olderSchema);
    sink.EndCard();
    for (CKelvorLink* link : atNode)
      if (link->IsMajorLink()) WriteLinkRecord(sink, *link->AsMasterLink(), flowGroups, olderSchema, loadOrder);
    if (node->IsSignalled()) WriteSignalCards(sink, *node, flowGroups, olderSchema);
  }
  // Links without a node, when there are any: every link at a node stands in its node's index.
  if (linksAtNodes != std::size_t(network.GetLinks()->GetCount())) {
    CKelvorLinks::CLinkIter links(*network.GetLinks());
    for (CKelvorLink* link = links.First(); link; link = links.Next())
      if (!link->GetNode() && link->IsMajorLink())
        WriteLinkRecord(sink, *link->AsMasterLink(), flowGroups, olderSchema, loadOrder);
  }

  // The connectors, like the links, lie scattered: each is asked for a few connectors ahead of
  // its records, and its two links once it has arrived.
  std::vector<CKelvorLinkConnector*> connectorList;
  connectorList.reserve(std::size_t(network.GetLinkConnectors()->GetCount()));
  CKelvorLinkConnectors::CLinkConnectorIter connectors(*network.GetLinkConnectors());
  for (CKelvorLinkConnector* connector = connectors.First(); connector; connector = connectors.Next())
    connectorList.push_back(connector);
  const auto loadLess = [&loadOrder](const CKelvorLinkConnector* a, const CKelvorLinkConnector* b) {
    return std::pair(loadOrder.Of(*a->GetInLink()), loadOrder.Of(*a->GetOutLink())) <
           std::pair(loadOrder.Of(*b->GetInLink()), loadOrder.Of(*b->GetOutLink()));
  };
  if (!std::is_sorted(connectorList.begin(), connectorList.end(), loadLess))
    std::sort(connectorList.begin(), connectorList.end(), loadLess);
  constexpr std::size_t kConnectorsAhead = 8;
  for (std::size_t i = 0; i < connectorList.size(); ++i) {
    if (i + kConnectorsAhead < connectorList.size()) PrefetchObject(connectorList[i + kConnectorsAhead], 4);
    if (i + kConnectorsAhead / 2 < connectorList.size()) {
      const CKelvorLinkConnector* soon = connectorList[i + kConnectorsAhead / 2];
      PrefetchObject(soon->GetInLinkBase(), 2);
      PrefetchObject(soon->GetOutLinkBase(), 2);
    }
    CKelvorLinkConnector* const connector = connectorList[i];
    CCardLineWriter& lines = sink.Lines();
    CCardLinkConnector::Format(lines, connector->GetInLinkBase()->GetNumber(), connector->GetOutLinkBase()->GetNumber());
    sink.EndCard();
    for (int id : flowGroups) {
      CCardLinkConnectorFlowGroup::Format(lines,
                                          CCardLinkConnectorFlowGroup::ValuesOf(*connector->GetFlowGroup(id)));
      sink.EndCard();
    }
  }

  sink.Put(CCardNodeList(network.GetNodeList()));
  sink.Put(CCardHillClimbList(network.GetHillClimbList()));
  CGraphPlotPages::CGraphPlotPageIter pages(network.GetGraphPlotPages());
  for (CGraphPlotPage* page = pages.First(); page; page = pages.Next()) sink.Put(CCardGraphPage(*page));

  CGraphDisplaySettings& graphs = doc.GetGraphSettings();
  sink.Put(CCardGraphStepOffsets(graphs.stepOffsets));
  sink.Put(CCardGraphScales(graphs.scales));
  sink.Put(CCardGraphAutoScale(graphs.autoScale));
  sink.Put(CCardGraphUseEffectiveGreens(graphs.useEffectiveGreens));
  sink.Put(CCardGraphFlowProfiles(graphs.flowProfiles));

  sink.Put(CCardSelection(CurrentFlowGroupPosition(network), doc.Selection.nodeNumber, doc.Selection.linkNumber,
                          doc.SelectedResultSet));
  const bool storedResults = embedResults && !undoMode && m_results;
  sink.Put(CCardEnvironment(int(m_views.size()), doc.GetLabels().GetCount(), network.GetRoutes().GetCount(),
                            doc.GetPrintPages(), doc.ShowLinkTextKey, storedResults));
  CLabels::CLabelIter labels(doc.GetLabels());
  for (CLabel* label = labels.First(); label; label = labels.Next()) sink.Put(CCardLabel(*label));
  sink.Put(CCardLinkTextKeyGraphics(doc.GetLinkTextKey()));
  CTDRoutes::CTDRouteIter routes(network.GetRoutes());
  for (CTDRoute* route = routes.First(); route; route = routes.Next()) {
    CCardRoute::Format(sink.Lines(), *route);
    sink.EndCard();
  }
  CPrintPages::CPrintPageIter printPages(doc.GetPrintPages());
  for (CPrintPage* page = printPages.First(); page; page = printPages.Next()) sink.Put(CCardPrintPage(*page));

  // The report definitions take no part in the integrity value.
  sink.Flush();
  doc.GetReportBlock().Write(m_output, network);

  if (!undoMode)
    for (const CViewPlacement& view : m_views) sink.Put(CCardViewPosition(view));
  sink.Flush();
  if (storedResults) m_results->Write(m_output, network, integrity);

  m_integrity = integrity.Value();
  sink.Put(CCardFileIntegrity(m_integrity));
  sink.Flush();
  return true;
}

namespace {

// A generous guess at the size of the document's cards: growing a buffer of megabytes step by
// step costs more than writing the cards.
std::size_t EstimatedBytes(CKelvorDocContent& document) {
  CKelvorNetwork& network = document.GetNetwork();
  const std::size_t flowGroups = std::size_t(network.GetFlowGroups().GetCount());
  const std::size_t lines = 64 + std::size_t(network.GetLinks()->GetCount()) * (8 + flowGroups * 2) +
                            std::size_t(network.GetNodes()->GetCount()) * (12 + flowGroups) +
                            std::size_t(network.GetLinkConnectors()->GetCount()) * (1 + flowGroups);
  // The free texts that may run to megabytes, each written on one line: without them a buffer
  // of such a document would be copied over and over as it grows.
  std::size_t texts = 0;
  CFlowGroups::CFlowGroupIter groups(network.GetFlowGroups());
  for (const CFlowGroup* group = groups.First(); group; group = groups.Next())
    texts += LongTextWrittenBytes(group->GetTitleText()) + LongTextWrittenBytes(group->GetDescriptionText());
  CTDRoutes::CTDRouteIter routes(network.GetRoutes());
  for (const CTDRoute* route = routes.First(); route; route = routes.Next()) texts += LongTextWrittenBytes(route->GetNameText());
  for (const std::string* text : StoredInformationTexts(network.GetInformation())) texts += text->size();
  return lines * 48 + texts;
}

}  // namespace

bool WriteCardFileAtomically(const std::string& path, const std::function<void(CCardOutput& output)>& write) {
  return kelvor::WriteFileAtomicallyFrom(path, [&](int fd) {
    CCardOutputDescriptor output(fd);
    try {
      write(output);
    } catch (const CCardOutputWriteError& failure) {
      errno = failure.Error();
      return false;
    }
    return true;
  });
}

void SaveKelvorFile(const std::string& path, CKelvorDocContent& document, std::string_view programVersion,
                    int saveType, const std::vector<CViewPlacement>& views, bool embedResults,
                    CStoredResultCards* results, CFileDataErrors* warnings) {
  const bool written = WriteCardFileAtomically(path, [&](CCardOutput& output) {
    output.Warnings = warnings;
    CKelvorFileWriterV1 writer(document, output, std::string(programVersion));
    writer.SetViews(views);
    writer.SetStoredResults(results);
    writer.Write(false, embedResults && saveType == SaveTypeDocument, saveType);
  });
  if (!written) throw std::runtime_error("The file could not be written.");
}

std::string WriteKelvorSnapshot(CKelvorDocContent& document, std::string_view programVersion) {
  std::string bytes;
  AppendKelvorSnapshot(document, programVersion, bytes);
  return bytes;
}

void AppendKelvorSnapshot(CKelvorDocContent& document, std::string_view programVersion, std::string& bytes) {
  bytes.reserve(bytes.size() + EstimatedBytes(document));
  kelvor::AdviseLargeBuffer(bytes.data(), bytes.capacity());
  CCardOutputMemory output(bytes);
  CKelvorFileWriterV1 writer(document, output, std::string(programVersion));
  writer.Write(true, false, SaveTypeDocument);
}
