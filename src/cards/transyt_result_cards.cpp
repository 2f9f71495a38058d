/*
 * Converts TRANSYT results between the network model and fixed-column cards, one line per card.
 * Each card formats and parses the same columns, so the two halves of a card must change together.
 * Writing walks flow groups, link profiles and result sets in a fixed order; reading consumes the
 * stream in exactly that order, and the counts in the head cards are what tell it where each run
 * of cards ends. A separate pass removes node results and route totals that the card fields could
 * not carry on a later save.
 */
#include "cards/transyt_result_cards.h"

#include <set>

#include "cards/card_errors.h"
#include "cards/card_file_integrity.h"
#include "cards/card_output.h"
#include "cards/card_sink.h"
#include "cards/file_data_errors.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"

namespace {

// The line-break stand-ins of the stored print text; "\xC2\xAC" is the UTF-8 form of the byte
// 0xAC that the file holds.
constexpr std::string_view kStoredLf = "@\xC2\xACn";
constexpr std::string_view kStoredCr = "@\xC2\xACr";

// Makes one left-to-right pass and never rescans text it has inserted, so a replacement may
// contain the search string. `from` must not be empty: find would then match at the same place
// each time and the loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  for (std::size_t found; (found = text.find(from, at)) != std::string::npos; at = found + from.size()) {
    out.append(text, at, found - at);
    out.append(to);
  }
  // Copies the tail after the last match, which is the whole text when nothing matched.
  out.append(text, at, std::string::npos);
  return out;
}

// The twenty link-result values in card order.
void LinkValues(const CTransytLinkResult& l, int (&v)[20]) {
  // The index of a value here is its place on the TRNLR line. Values 0 to 15 go to ten-column
  // fields and 16 to 19, the green times, to five-column ones. The pointer table in
  // CCardTransytLinkResult::ApplyTo must list the members in the same order, or values come back
  // in the wrong member.
  const int values[20] = {l.linkNumber,     l.actualFlow,         l.sharedSatFlowLink, l.averageSatFlow,
                          l.degreeOfSaturation, l.meanCruiseTime, l.meanDelay,        l.uniformDelay,
                          l.randomOversatDelay, l.meanStops,      l.meanMaxQueue,     l.averageExcessQueue,
                          l.costOfDelay,    l.costOfStops,        l.performanceIndex, l.nodeNumber,
                          l.firstGreenStart, l.firstGreenEnd,     l.secondGreenStart, l.secondGreenEnd};
  for (int i = 0; i < 20; ++i) v[i] = values[i];
}

}  // namespace

// ---- TRANR ----

void CCardTransytResults::FormatRecords(CCardLineWriter& writer) const { writer.Begin("TRANR").Int(m_count, 5); }

void CCardTransytResults::ParseRecord(const CCardFields& fields) {
  // The tag fills columns 1 to 5, which is why the first field of each card starts at column 6.
  ExpectTag(fields, "TRANR");
  m_count = fields.Int(6, 5);
}

// ---- TRNRE ----

CCardTransytResult::CCardTransytResult(const CTransytResult& result, int flowGroupPosition)
    : m_flowGroupPosition(flowGroupPosition),
      m_runCycleTime(result.GetRunCycleTime()),
      m_runSteps(result.GetRunSteps()) {
  // Both conditions are needed. Otherwise the counts, flags and text keep their zero defaults, and
  // WriteResult relies on those zero counts to write nothing after this card.
  if (result.HasResults() && result.IsUpToDate()) {
    m_setCount = result.GetResultSetCount();
    m_profileCount = result.GetLinkFlowProfiles().GetCount();
    m_upToDate = m_hasResults = true;
    m_printText = result.GetPrtText();
  }
}

std::string CCardTransytResult::EncodePrintText(const std::string& text) {
  return ReplaceAll(ReplaceAll(text, "\n", kStoredLf), "\r", kStoredCr);
}

std::string CCardTransytResult::DecodePrintText(const std::string& stored) {
  return ReplaceAll(ReplaceAll(stored, kStoredLf, "\n"), kStoredCr, "\r");
}

// The run status has no field of its own and is derived from the has-results flag. The two counts
// and the flow-group position are not applied either; the reader uses them to find the group and
// to size its loops.
void CCardTransytResult::ApplyTo(CTransytResult& result) const {
  result.SetRunCycleTime(m_runCycleTime);
  result.SetRunSteps(m_runSteps);
  result.SetUpToDate(m_upToDate);
  result.SetHasResults(m_hasResults);
  result.PrtText() = m_printText;
  result.SetRunStatus(m_hasResults ? CTransytResult::ResultsPresent : CTransytResult::NeverRun);
}

void CCardTransytResult::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("TRNRE").Int(m_setCount, 5).Int(m_profileCount, 5).Int(m_flowGroupPosition, 5);
  writer.ClampedInt(m_runCycleTime, 5).ClampedInt(m_runSteps, 5).Flag(m_upToDate).Flag(m_hasResults);
  // The text has no length field and runs to the end of the line, so it must stay last. Five
  // numbers and two flags of five columns fill 6 to 40, which puts it at column 41.
  writer.Text(EncodePrintText(m_printText));
}

void CCardTransytResult::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "TRNRE");
  m_setCount = fields.Int(6, 5);
  m_profileCount = fields.Int(11, 5);
  m_flowGroupPosition = fields.Int(16, 5);
  m_runCycleTime = fields.Int(21, 5);
  m_runSteps = fields.Int(26, 5);
  m_upToDate = fields.Flag(31, 5);
  m_hasResults = fields.Flag(36, 5);
  m_printText = DecodePrintText(fields.Text(41));
}

// ---- TRNLF and TRNFP ----

CCardTransytLinkFlowProfile::CCardTransytLinkFlowProfile(const CTransytLinkFlowProfile& profile)
    : m_linkNumber(profile.GetLinkNumber()),
      m_greens{profile.firstGreenStart, profile.firstGreenEnd, profile.secondGreenStart, profile.secondGreenEnd} {}

// The four greens are kept by position: first start, first end, second start, second end. The
// constructor fills them in the same order.
void CCardTransytLinkFlowProfile::ApplyTo(CTransytLinkFlowProfile& profile) const {
  profile.firstGreenStart = m_greens[0];
  profile.firstGreenEnd = m_greens[1];
  profile.secondGreenStart = m_greens[2];
  profile.secondGreenEnd = m_greens[3];
}

void CCardTransytLinkFlowProfile::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("TRNLF").Int(m_linkNumber, 5);
  // The link number is written with Int because the profile is filed under it on reading, while a
  // green time may be clamped without losing its place.
  for (int green : m_greens) writer.ClampedInt(green, 5);
}

void CCardTransytLinkFlowProfile::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "TRNLF");
  m_linkNumber = fields.Int(6, 5);
  // The fields start at columns 11, 16, 21 and 26.
  for (int i = 0; i < 4; ++i) m_greens[i] = fields.Int(11 + 5 * i, 5);
}

// Adds to whatever the profile already holds, so the target must be empty to reproduce the stored
// list. ReadTransytResultCards passes profiles it has just added.
void CCardTransytFlowProfile::ApplyTo(CTransytFlowProfile& profile) const {
  for (int value : m_values) profile.AddValue(value);
}

void CCardTransytFlowProfile::FormatRecords(CCardLineWriter& writer) const { Format(writer, m_values); }

void CCardTransytFlowProfile::Format(CCardLineWriter& writer, const std::vector<int>& values) {
  // The count comes first because the list has no end mark. Three values give a count of 3 in
  // columns 6 to 10 and values at 11, 16 and 21.
  writer.Begin("TRNFP").Int(static_cast<long long>(values.size()), 5).ClampedInts<5>(values.data(), values.size());
}

void CCardTransytFlowProfile::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "TRNFP");
  // The inner read takes the count from column 6 and the outer one reads that many values from
  // column 11. A count of 0 gives an empty list.
  m_values = fields.IntList(11, fields.Int(6, 5));
}

// ---- TRNRS and TRNTO ----

CCardTransytResultSet::CCardTransytResultSet(const CTransytResultSet& set)
    : m_linkCount(static_cast<int>(set.LinkResults().size())),
      m_nodeCount(static_cast<int>(set.NodeResults().size())),
      m_routeCount(static_cast<int>(set.RouteTotals().size())),
      m_number(set.GetNumber()),
      m_firstLine(set.GetFirstLine()),
      m_lastLine(set.GetLastLine()),
      m_name(set.GetName()) {}

// Only the line range is set here. The name is handed to AddResultSet when the set is created, and
// the three counts steer the reading loops.
void CCardTransytResultSet::ApplyTo(CTransytResultSet& set) const {
  set.SetFirstLine(m_firstLine);
  set.SetLastLine(m_lastLine);
}

void CCardTransytResultSet::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("TRNRS").Int(m_linkCount, 5).Int(m_nodeCount, 5).Int(m_routeCount, 5).Int(m_number, 5);
  // Six five-column numbers end at column 35, so the name starts at 36 and takes the rest of the
  // line.
  writer.ClampedInt(m_firstLine, 5).ClampedInt(m_lastLine, 5).Text(m_name);
}

void CCardTransytResultSet::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "TRNRS");
  m_linkCount = fields.Int(6, 5);
  m_nodeCount = fields.Int(11, 5);
  m_routeCount = fields.Int(16, 5);
  m_number = fields.Int(21, 5);
  m_firstLine = fields.Int(26, 5);
  m_lastLine = fields.Int(31, 5);
  m_name = fields.Text(36);
}

void CCardTransytTotalsResult::FormatRecords(CCardLineWriter& writer) const {
  const CTransytTotalsResult& t = m_totals;
  writer.Begin("TRNTO");
  // Nine values of ten columns fill 6 to 95, leaving the valid flag at 96 and the route number at
  // 101. The pointer table in ParseRecord has to keep this order.
  for (int value : {t.distanceTravelled, t.timeSpent, t.meanJourneySpeed, t.uniformDelay, t.randomOversatDelay,
                    t.costOfDelay, t.costOfStops, t.excessQueuePenalty, t.performanceIndex})
    writer.ClampedInt(value, 10);
  writer.Flag(t.valid).Int(t.routeNumber, 5);
}

void CCardTransytTotalsResult::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "TRNTO");
  CTransytTotalsResult& t = m_totals;
  int* values[9] = {&t.distanceTravelled, &t.timeSpent,   &t.meanJourneySpeed,   &t.uniformDelay,    &t.randomOversatDelay,
                    &t.costOfDelay,       &t.costOfStops, &t.excessQueuePenalty, &t.performanceIndex};
  // The last of the nine, the performance index, is read from column 6 + 10 * 8 = 86.
  for (int i = 0; i < 9; ++i) *values[i] = fields.Int(6 + 10 * i, 10);
  t.valid = fields.Flag(96, 5);
  t.routeNumber = fields.Int(101, 5);
}

// ---- TRNLR and TRNNR ----

void CCardTransytLinkResult::ApplyTo(CTransytLinkResult& l) const {
  // Must match the order in LinkValues entry by entry. All members are int, so a swapped pair
  // would compile and silently exchange two results.
  int* fields[20] = {&l.linkNumber,        &l.actualFlow,      &l.sharedSatFlowLink, &l.averageSatFlow,
                     &l.degreeOfSaturation, &l.meanCruiseTime, &l.meanDelay,         &l.uniformDelay,
                     &l.randomOversatDelay, &l.meanStops,      &l.meanMaxQueue,      &l.averageExcessQueue,
                     &l.costOfDelay,        &l.costOfStops,    &l.performanceIndex,  &l.nodeNumber,
                     &l.firstGreenStart,    &l.firstGreenEnd,  &l.secondGreenStart,  &l.secondGreenEnd};
  for (int i = 0; i < 20; ++i) *fields[i] = m_values[i];
}

void CCardTransytLinkResult::FormatRecords(CCardLineWriter& writer) const { FormatValues(writer, m_values); }

// Lets the writer produce the line from the model's link result without building a card. It shares
// FormatValues with FormatRecords, so both routes give the same columns.
void CCardTransytLinkResult::Format(CCardLineWriter& writer, const CTransytLinkResult& link) {
  int values[20];
  LinkValues(link, values);
  FormatValues(writer, values);
}

void CCardTransytLinkResult::FormatValues(CCardLineWriter& writer, const int (&values)[20]) {
  // Value 0, the link number, uses Int and is refused if too wide; the other nineteen are clamped.
  // Sixteen fields of ten columns end at 165, so the green times start at 166.
  writer.Begin("TRNLR").Int(values[0], 10).ClampedInts<10>(values + 1, 15).ClampedInts<5>(values + 16, 4);
}

void CCardTransytLinkResult::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "TRNLR");
  for (int i = 0; i < 16; ++i) m_values[i] = fields.Int(6 + 10 * i, 10);
  // Index 16 reads column 166 and index 19 reads column 181.
  for (int i = 16; i < 20; ++i) m_values[i] = fields.Int(166 + 5 * (i - 16), 5);
}

// The node number is not applied here: the reader passes it to the CTransytNodeResult constructor.
// The times are appended, so the node should have none yet.
void CCardTransytNodeResult::ApplyTo(CTransytNodeResult& node) const {
  node.performanceIndex = m_performanceIndex;
  node.uniformDelay = m_uniformDelay;
  node.randomOversatDelay = m_randomOversatDelay;
  for (int time : m_times) node.AddStageChangeTime(time);
}

void CCardTransytNodeResult::FormatRecords(CCardLineWriter& writer) const {
  FormatValues(writer, m_nodeNumber, m_performanceIndex, m_uniformDelay, m_randomOversatDelay, m_times);
}

void CCardTransytNodeResult::Format(CCardLineWriter& writer, const CTransytNodeResult& node) {
  FormatValues(writer, node.GetNodeNumber(), node.performanceIndex, node.uniformDelay, node.randomOversatDelay,
               node.GetStageChangeTimes());
}

// Takes plain values so that a parsed card and a model node result go through one layout.
void CCardTransytNodeResult::FormatValues(CCardLineWriter& writer, int nodeNumber, int performanceIndex,
                                          int uniformDelay, int randomOversatDelay, const std::vector<int>& times) {
  const auto count = static_cast<long long>(times.size());
  writer.Begin("TRNNR").Int(nodeNumber, 5);
  writer.ClampedInt(performanceIndex, 10).ClampedInt(uniformDelay, 10).ClampedInt(randomOversatDelay, 10);
  // The count goes to columns 41 and 46, and the times follow from 51. ParseRecord reads only the
  // second copy, but the first must stay to keep the later columns in place.
  writer.Int(count, 5).Int(count, 5).ClampedInts<5>(times.data(), times.size());
}

void CCardTransytNodeResult::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "TRNNR");
  m_nodeNumber = fields.Int(6, 5);
  m_performanceIndex = fields.Int(11, 10);
  m_uniformDelay = fields.Int(21, 10);
  m_randomOversatDelay = fields.Int(31, 10);
  m_times = fields.IntList(51, fields.Int(46, 5));
}

// ---- writing and reading a network's results ----

namespace {

void WriteCard(const CCard& card, CCardSink& sink) { sink.Put(card); }

// Writes one result in the order ReadTransytResultCards and ReadResultSets consume it. No card
// says what follows it, so adding, dropping or moving one here needs the same change there.
void WriteResult(const CTransytResult& result, int position, CCardSink& sink) {
  CCardTransytResult head(result, position);
  WriteCard(head, sink);
  // Tests the card's counts and not the result's own. An out-of-date result may still hold sets,
  // but its card says 0 and the reader would take any further lines for the next result.
  if (head.GetResultSetCount() == 0 && head.GetProfileCount() == 0) return;
  for (const auto& [link, profile] : result.GetLinkFlowProfiles().Profiles()) {
    CCardTransytLinkFlowProfile card(*profile);
    WriteCard(card, sink);
    // The records that only carry the results' values to the line are formatted straight from
    // them.
    for (const CTransytFlowProfile* values :
         {&profile->GetInProfile(), &profile->GetOutProfile(), &profile->GetPIOffsetProfile(),
          &profile->GetQueuedDepartures(), &profile->GetQueuedArrivals()}) {
      // Format fills the sink's current line and EndCard finishes it, the pair taking the place of
      // Put. The five lists carry no label, so their order alone tells the reader which is which.
      CCardTransytFlowProfile::Format(sink.Lines(), values->Values());
      sink.EndCard();
    }
  }
  for (const auto& set : result.ResultSets()) {
    CCardTransytResultSet setCard(*set);
    WriteCard(setCard, sink);
    // The three totals are told apart only by order: bus, non-bus, all links.
    for (const CTransytTotalsResult* totals : {&set->GetBusLinkTotals(), &set->GetNonBusLinkTotals(), &set->GetAllLinkTotals()}) {
      CCardTransytTotalsResult card(*totals);
      WriteCard(card, sink);
    }
    for (const auto& [route, totals] : set->RouteTotals()) {
      // Works on a copy because the result is const. The reader files the totals under the number
      // on the card, so that number has to be the map key even if the stored member differs.
      CTransytTotalsResult stored = *totals;
      stored.routeNumber = route;  // the key the set files it under
      CCardTransytTotalsResult card(stored);
      WriteCard(card, sink);
    }
    for (const auto& [link, values] : set->LinkResults()) {
      CCardTransytLinkResult::Format(sink.Lines(), *values);
      sink.EndCard();
    }
    for (const auto& [node, values] : set->NodeResults()) {
      CCardTransytNodeResult::Format(sink.Lines(), *values);
      sink.EndCard();
    }
  }
}

// Each card constructor taking the stream reads one line, so the order of construction is the
// order of reading. The loops follow the counts of the TRNRS card: routes, then links, then nodes.
void ReadResultSets(CCardStream& stream, CTransytResult& result, int count) {
  for (int s = 0; s < count; ++s) {
    CCardTransytResultSet setCard(stream);
    CTransytResultSet* set = result.AddResultSet(setCard.GetName());
    setCard.ApplyTo(*set);
    for (CTransytTotalsResult* totals : {&set->GetBusLinkTotals(), &set->GetNonBusLinkTotals(), &set->GetAllLinkTotals()})
      CCardTransytTotalsResult(stream).ApplyTo(*totals);
    // A key met twice keeps its first record; the sets are rebuilt from the print text anyway.
    for (int i = 0; i < setCard.GetRouteTotalsCount(); ++i) {
      // The card is read before the set decides whether to keep it, so a repeated route still uses
      // up its line and the following cards stay aligned.
      CCardTransytTotalsResult card(stream);
      auto totals = std::make_unique<CTransytTotalsResult>();
      card.ApplyTo(*totals);
      set->AddRouteTotals(card.GetRouteNumber(), std::move(totals));
    }
    for (int i = 0; i < setCard.GetLinkResultCount(); ++i) {
      auto link = std::make_unique<CTransytLinkResult>();
      CCardTransytLinkResult(stream).ApplyTo(*link);
      set->AddLinkResult(std::move(link));
    }
    for (int i = 0; i < setCard.GetNodeResultCount(); ++i) {
      CCardTransytNodeResult card(stream);
      // The number goes in through the constructor, since ApplyTo fills only the sums and the
      // times.
      auto node = std::make_unique<CTransytNodeResult>(card.GetNodeNumber());
      card.ApplyTo(*node);
      set->AddNodeResult(std::move(node));
    }
  }
}

}  // namespace

void WriteTransytResultCards(const CKelvorNetwork& network, CCardOutput& output, CIntegrityTotal& total) {
  // The count is that of the results written, so that it always matches what follows.
  const CFlowGroups& groups = network.GetFlowGroups();
  const CTransytResults& results = network.GetTransytResults();
  // Collected before anything is written because TRANR, the first card, needs the count. Flow
  // groups without a result record are skipped, and the position is kept since the cards name
  // groups by position, not by id.
  std::vector<std::pair<const CTransytResult*, int>> written;
  CFlowGroups::CFlowGroupIter it(groups);
  for (CFlowGroup* g = it.First(); g; g = it.Next())
    if (const CTransytResult* result = results.FindResult(g->GetId())) written.emplace_back(result, g->GetPosition());
  CCardSink sink(output, total);
  WriteCard(CCardTransytResults(static_cast<int>(written.size())), sink);
  for (const auto& [result, position] : written) WriteResult(*result, position, sink);
  sink.Flush();
}

void ReadTransytResultCards(CCardStream& stream, CKelvorNetwork& network,
                            const std::function<void(CTransytResult&)>& reparse) {
  CTransytResults& results = network.GetTransytResults();
  // Must come before the loop: AddResult returns null for a flow group that already has a result,
  // so a leftover record would be reported as a duplicate in the file.
  results.RemoveAll();
  const CCardTransytResults head(stream);
  for (int r = 0; r < head.GetCount(); ++r) {
    const CCardTransytResult card(stream);
    // Translates the stored position into a group, whose id is the key the results are held under.
    const CFlowGroup* group = network.GetFlowGroups().GetFlowGroup(card.GetFlowGroupPosition());
    if (!group)
      throw errCorruptCardData("The stored TRANSYT results name Flow Group " +
                               std::to_string(card.GetFlowGroupPosition()) + ", which does not exist");
    CTransytResult* result = results.AddResult(group->GetId());
    if (!result)
      throw errCorruptCardData("The stored TRANSYT results hold Flow Group " +
                               std::to_string(card.GetFlowGroupPosition()) + " twice");
    // Run before the rest because it puts the print text into the result, which reparse needs
    // later.
    card.ApplyTo(*result);
    for (int p = 0; p < card.GetProfileCount(); ++p) {
      const CCardTransytLinkFlowProfile profileCard(stream);
      CTransytLinkFlowProfile* profile = result->GetLinkFlowProfiles().AddProfile(profileCard.GetLinkNumber());
      if (!profile)
        throw errCorruptCardData("The stored TRANSYT results hold the flow profiles of link " +
                                 std::to_string(profileCard.GetLinkNumber()) + " twice");
      profileCard.ApplyTo(*profile);
      // Each pass reads one TRNFP line, so this list must keep the order of the one in
      // WriteResult.
      for (CTransytFlowProfile* values : {&profile->GetInProfile(), &profile->GetOutProfile(), &profile->GetPIOffsetProfile(),
                                          &profile->GetQueuedDepartures(), &profile->GetQueuedArrivals()})
        CCardTransytFlowProfile(stream).ApplyTo(*values);
    }
    ReadResultSets(stream, *result, card.GetResultSetCount());
    // Called last for each result, when all of its cards have been consumed and its sets exist. An
    // empty function is allowed and leaves the sets as read from the cards.
    if (reparse) reparse(*result);
  }
  // A flow group whose result was not stored still has its (empty) record, as one made with it.
  CFlowGroups::CFlowGroupIter it(network.GetFlowGroups());
  for (CFlowGroup* g = it.First(); g; g = it.Next()) results.GetOrAddResult(g->GetId());
}

// Removal does not depend on `problems`: with null, the same results go, only without warnings.
// The position in the messages is 0 when the result's flow group is not found.
void LeaveOutUnwritableResults(CTransytResult& result, const CKelvorNetwork& network, CFileDataErrors* problems) {
  const CFlowGroup* group = network.GetFlowGroups().FindFlowGroupById(result.GetFlowGroup());
  const std::string owner =
      "The stored TRANSYT results of Flow Group " + std::to_string(group ? group->GetPosition() : 0);
  // Each number is reported once, though both sets of a result usually name it.
  std::set<int> nodesReported, routesReported;
  const auto report = [problems](std::set<int>& reported, int number, const std::string& message) {
    // insert returns false in `second` for a number already in the set, so a node named in two
    // sets gives one warning, with the reason met first. It is still removed from both.
    if (problems && reported.insert(number).second) problems->AddError(message, CFileDataError::Warning);
  };
  const CKelvorNodes* nodes = network.GetNodes();
  for (const auto& set : result.ResultSets()) {
    // Numbers are gathered first and removed after the loops, because erasing from a map while
    // ranging over it would invalidate the iterator in use.
    std::vector<int> leftOutNodes, leftOutRoutes;
    for (const auto& [number, node] : set->NodeResults()) {
      // Without a node list no node can be matched, so every node result is left out. This test
      // comes before the one on the times, so an unknown node with too many times is reported as
      // unknown.
      if (!nodes || !nodes->FindNode(number)) {
        report(nodesReported, number,
               owner + " name node " + std::to_string(number) + ", which is not in the network; its results were "
                                                                  "left out.");
        leftOutNodes.push_back(number);
      } else if (!CCardLineWriter::FieldHolds(node->GetStageChangeCount(), 5)) {
        report(nodesReported, number,
               owner + " hold " + std::to_string(node->GetStageChangeCount()) + " stage change times for node " +
                   std::to_string(number) + ", more than the file can hold; its results were left out.");
        leftOutNodes.push_back(number);
      }
    }
    // Route totals are checked only for the width of their key. Route 123456 has six digits,
    // cannot fit the five columns from 101, and is left out.
    for (const auto& [number, totals] : set->RouteTotals())
      if (!CCardLineWriter::FieldHolds(number, 5)) {
        report(routesReported, number,
               owner + " name route " + std::to_string(number) +
                   ", whose number does not fit the file; its totals were left out.");
        leftOutRoutes.push_back(number);
      }
    for (int number : leftOutNodes) set->RemoveNodeResult(number);
    for (int number : leftOutRoutes) set->RemoveRouteTotals(number);
  }
}
