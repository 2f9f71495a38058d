/*
 * Turns a TRANSYT deck into the card lines of a document, kept in memory and handed out one at a
 * time. A conversion first checks the deck and notes the cards to be passed over, then builds the
 * sections one by one into separate lists and joins them in document order. The builders share the
 * sets of nodes and links already built, so their order matters: nodes come before links without a
 * node, links before routes, and the network record last because it carries the counts. Problems
 * are recorded and the conversion goes on.
 */
#include "transyt/transyt_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "cards/card_environment.h"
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
#include "cards/card_schema.h"
#include "cards/card_selection.h"
#include "cards/card_signal.h"
#include "cards/file_data_errors.h"
#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/model_common.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "platform/text_encoding.h"
#include "transyt/transyt_field_readings.h"
#include "transyt/transyt_file_data.h"

#ifndef KELVOR_PRODUCT_VERSION
#define KELVOR_PRODUCT_VERSION "0, 0, 0, 0"
#endif

std::string ProgramVersionText() { return KELVOR_PRODUCT_VERSION; }

namespace {

// A card has no field past column 80: such a field reads 0.
int Value(const CTransytCard* card, int endColumn) {
  // A null card reads 0 as well, so the result of a lookup that found nothing can be passed
  // straight in. The caller cannot tell a missing card from a field that holds 0.
  if (!card || endColumn < 5 || endColumn > 80) return 0;
  return card->GetFieldIntOrZero(endColumn);
}

bool InRange(int stage, int count) { return stage >= 1 && stage <= count; }

// Stage before the given one, going round: stage 1 of 4 gives (1 - 2) % 4 = -1, then 3, then stage
// 4. The count must not be 0, because it is the divisor.
int PreviousStage(int stage, int count) {
  int r = (stage - 2) % count;
  if (r < 0) r += count;
  return r + 1;
}

// Does a green period from stage s to stage e cover stage i of n?
bool Covers(int s, int e, int i, int n) {
  // The end stage itself is not covered: from 4 to 2 of 5 covers 4, 5 and 1. Equal stages cover
  // the whole cycle, and a period coded 0 is out of range and covers nothing.
  if (!InRange(s, n) || !InRange(e, n)) return false;
  if (s == e) return true;
  if (s < e) return s <= i && i < e;
  return i >= s || i < e;
}

// A cruise value of TRANSYT: below 100 a cruise time or speed, otherwise 100 x bus speed + stop time.
struct Cruise {
  bool bus = false;
  int cruise = 0;
  int busSpeed = 0;
  int busStopTime = 0;
};
// 4520 gives bus speed 45 and stop time 20, while 80 stays a cruise value of 80. A negative value
// is below 100 too and passes through unchanged.
Cruise DecodeCruise(int value) {
  if (value < 100) return {false, value, 0, 0};
  return {true, 0, value / 100, value % 100};
}

void Append(const CCard& card, std::vector<std::string>& out) { card.GetLines(out); }

// Lays out two fields of five columns: a count of 0 gives "REPDS" followed by four blanks and the
// digit.
std::string ReportCountLine(int count) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%5s%5d", "REPDS", count);
  return buffer;
}

constexpr const char* kMessageInvalidCard = "Invalid card number %d";
constexpr const char* kMessageNodeTwice = "Node %d is defined more than once.";
constexpr const char* kMessageLinkTwice = "Link %d is defined more than once.";
constexpr const char* kMessageNoControlCard = "Control Card (Type 1) does not exist.";
constexpr const char* kMessageMajorAndMinor = "Link %d is specified as both a major and a minor link";
constexpr const char* kMessageNoMinor = "Major link %d has minor link %d which doesn't exist";
constexpr const char* kMessageNoNode = "Link %d specifies a node number that does not exist.";
constexpr const char* kMessageNoStage = "Link %d specifies stage number %d that does not exist.";
constexpr const char* kMessageStartingLag =
    "Link %d runs in every stage but has a starting lag. This is incompatible with common signal practice.  "
    "Please recode with an additional stage.";
constexpr const char* kMessageInvalidLink = "Invalid link number %d";
constexpr const char* kMessageUnplacedLink = "Link %d cannot be placed in the network and has not been imported.";
constexpr const char* kMessageRouteLink = "Route %d contains unknown link%d";
constexpr const char* kMessageAccuracies = "There are more hill climb accuracies than increments.";

// A card 7 holds three groups of five fields, a major link followed by up to four minor ones:
// major at 10 with minors at 15 to 30, major at 35 with 40 to 55, major at 60 with 65 to 80. The
// two tables must stay in step with MinorLinksOf.
constexpr int kMinorFields[] = {15, 20, 25, 30, 40, 45, 50, 55, 65, 70, 75, 80};
constexpr int kMajorFields[] = {10, 35, 60};

}  // namespace

struct CCardStreamTransytFileData::MajorLinkCards {
  const CTransytCard* card30 = nullptr;
  const CTransytCard* card31 = nullptr;
};

// Deck and errors are kept by pointer and used again by every later Convert, so both must outlive
// this object. The errors may be null, in which case the conversion runs without recording
// anything.
CCardStreamTransytFileData::CCardStreamTransytFileData(const CTransytFileData* deck, CFileDataErrors* errors)
    : m_deck(deck), m_errors(errors) {
  Convert();
}

bool CCardStreamTransytFileData::ReadLine(std::string& line) {
  if (m_position >= m_lines.size()) {
    line.clear();
    return false;
  }
  line = m_lines[m_position++];
  return true;
}

void CCardStreamTransytFileData::AddError(const std::string& message, int kind, int cardNumber, int key) {
  if (m_errors) m_errors->AddError(message, kind, cardNumber, key);
}

// May be called again after the deck was edited, so everything gathered by the previous run is
// dropped first. That includes problems a load has added to the same collection, which leaves only
// what the new run finds.
void CCardStreamTransytFileData::Convert() {
  if (m_errors) m_errors->RemoveAll();
  m_lines.clear();
  m_rejectedNodeCards.clear();
  m_rejectedLinkCards.clear();
  m_builtNodes.clear();
  m_builtLinks.clear();
  m_builtLinkSet.clear();
  m_reportedLinks.clear();
  m_nodeLinks.clear();
  m_linkDelayCount = 0;
  m_connectorCount = 0;
  m_graphPageCount = 0;

  // The two duplicate checks must run before the builders, which ask IsRejected for the cards to
  // pass over.
  CheckCardNumbers();
  CheckDuplicateNodes();
  CheckDuplicateLinks();
  // Read before any section is built, as the stage lengths are worked out from the cycle time.
  m_cycleTime = m_deck->GetCycleTime();
  m_steps = m_deck->GetNumberOfSteps();
  // Without a card 1 the conversion still runs to its end, with cycle time and steps 0 and every
  // stage length 0.
  if (CardsOf(1).empty()) AddError(kMessageNoControlCard, CFileDataError::Error, -1, 0);

  Lines header, flowGroup, nodes, layoutNodes, freeLinks, connectors, nodeList, hillClimb, graphs, selection,
      environment, routes, reports, network;
  Append(CCardSchema(std::string(kCurrentDocumentSchema)), header);
  Append(CCardVersion(ProgramVersionText()), header);
  Append(CCardFlowGroup(kImportFlowGroupTitle, 0xFF0000), flowGroup);
  Append(CCardFlowGroupDescription(""), flowGroup);
  Append(CCardNetworkFlowGroup(m_cycleTime, m_steps), flowGroup);
  // The next five calls depend on each other: the node builders fill m_builtNodes, which
  // BuildLinksWithoutNode consults, and ReportUnplacedLinks can judge what is left over once the
  // link builders are done.
  BuildSignalledNodes(nodes);
  BuildLayoutOnlyNodes(layoutNodes);
  BuildLinksWithoutNode(freeLinks);
  BuildConnectors(connectors);
  ReportUnplacedLinks();
  BuildNodeList(nodeList);
  BuildHillClimbList(hillClimb);
  BuildGraphPages(graphs);
  Append(CCardSelection(1, -1, -1, 0), selection);
  int routeCount = 0;
  BuildRoutes(routes, routeCount);
  Append(CCardEnvironment(0, 0, routeCount, 0, false, false), environment);
  Append(CCardLinkTextKeyGraphics(CRect{0, 0, 0, 0}), environment);
  reports.push_back(ReportCountLine(0));
  // Built after the others because it states how many nodes, links, connectors and graph pages
  // they made, although its lines go in directly behind the header.
  BuildNetworkRecord(network);
  // Warnings after the conversion's errors, which are the ones to mend first.
  if (m_errors) RecordFieldsReadDifferently(*m_deck, *m_errors);

  for (Lines* part : {&header, &network, &flowGroup, &nodes, &layoutNodes, &freeLinks, &connectors, &nodeList,
                      &hillClimb, &graphs, &selection, &environment, &routes})
    m_lines.insert(m_lines.end(), part->begin(), part->end());
  // The integrity card that closes every document, so that the load finds the lines complete;
  // the report definitions are not counted in it.
  long long sum = 0;
  // Summed over the Windows-1252 bytes, not the UTF-8 held in memory: an accented letter is one
  // byte in the first and two in the second, so the sums would not agree.
  for (const std::string& line : m_lines) sum += CCard::LineChecksum(kelvor::Utf8ToCp1252(line));
  m_lines.insert(m_lines.end(), reports.begin(), reports.end());
  Append(CCardFileIntegrity(CCard::ReduceChecksum(sum)), m_lines);
  Rewind();
}

// ---------------------------------------------------------------------------------------------
// Checks

bool CCardStreamTransytFileData::IsAcceptedCardNumber(int n) const {
  // Numbers 10, 18 and 40 to 42 are known in a TRANSYT 12 deck and reported in the others.
  if (n == 1 || n == 2 || n == 4 || n == 6 || n == 7) return true;
  if ((n >= 11 && n <= 17) || (n >= 21 && n <= 23) || (n >= 28 && n <= 33) || (n >= 35 && n <= 38)) return true;
  if (n >= 100 && n <= 103) return true;
  return m_deck->IsVersion12() && (n == 10 || n == 18 || (n >= 40 && n <= 42));
}

// Records the problem and no more: a card with an unknown number stays in the deck for correction.
void CCardStreamTransytFileData::CheckCardNumbers() {
  CTransytCards::CCardIter it(m_deck->GetCards());
  for (const CTransytCard* card = it.First(); card; card = it.Next()) {
    const int number = card->GetCardNumber();
    if (!IsAcceptedCardNumber(number))
      AddError(FormatMessage(kMessageInvalidCard, number), CFileDataError::Error, number, 0);
  }
}

// The first timing card of a node stands and later ones are rejected. In a TRANSYT 10/11 deck the
// timing cards are taken together, so a node on a card 12 and again on a card 22 counts as defined
// twice.
void CCardStreamTransytFileData::CheckDuplicateNodes() {
  std::set<int> seen;
  for (const CTransytCard* card : TimingCards()) {
    const int node = Value(card, 10);
    if (seen.insert(node).second) continue;
    m_rejectedNodeCards.insert(card);
    AddError(FormatMessage(kMessageNodeTwice, node), CFileDataError::Error, card->GetCardNumber(), node);
  }
}

// The set starts afresh for each card number, since one link may rightly have both a card 30 and a
// card 31. Numbers are compared with their sign here; 12 and -12 on two cards are told to be the
// same link later, by CanEmitLink.
void CCardStreamTransytFileData::CheckDuplicateLinks() {
  for (int number : {30, 31}) {
    std::set<int> seen;
    for (const CTransytCard* card : CardsOf(number)) {
      const int link = Value(card, 10);
      if (seen.insert(link).second) continue;
      m_rejectedLinkCards.insert(card);
      AddError(FormatMessage(kMessageLinkTwice, link), CFileDataError::Error, number, link);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Deck queries

std::vector<const CTransytCard*> CCardStreamTransytFileData::CardsOf(int number) const {
  // The pointers lead into the deck and stay in deck order. Lookups that take the first match rely
  // on that order.
  std::vector<const CTransytCard*> cards;
  CTransytCards::CCardIter it(m_deck->GetCards());
  for (const CTransytCard* card = it.FindFirst(number); card; card = it.NextOfType(number)) cards.push_back(card);
  return cards;
}

// The cards that make a node signalled. TRANSYT 12 has a single card type for this; before it the
// card number itself gives the number of stages, so nodes come out by card number first and deck
// order second.
std::vector<const CTransytCard*> CCardStreamTransytFileData::TimingCards() const {
  if (m_deck->IsVersion12()) return CardsOf(12);
  std::vector<const CTransytCard*> cards;
  for (int number = 11; number <= 23; ++number) {
    std::vector<const CTransytCard*> some = CardsOf(number);
    cards.insert(cards.end(), some.begin(), some.end());
  }
  return cards;
}

bool CCardStreamTransytFileData::IsRejected(const CTransytCard* card) const {
  return m_rejectedNodeCards.count(card) || m_rejectedLinkCards.count(card);
}

// Passes over rejected duplicates and compares the signed number, so a link carded as -12 is not
// found under 12. Null when there is none.
const CTransytCard* CCardStreamTransytFileData::CardOfLink(int number, int link) const {
  for (const CTransytCard* card : CardsOf(number))
    if (!IsRejected(card) && Value(card, 10) == link) return card;
  return nullptr;
}

// Unlike CardOfLink this does not look at rejections; it simply takes the first card in deck
// order.
const CTransytCard* CCardStreamTransytFileData::FirstCardWithKey(int number, int key) const {
  for (const CTransytCard* card : CardsOf(number))
    if (Value(card, 10) == key) return card;
  return nullptr;
}

// Node of the first card 103 that lists the link, or -1 when none does. EmitMajorLink writes that
// -1 into the record of a link that belongs to no node.
int CCardStreamTransytFileData::Card103Node(int link) const {
  for (const CTransytCard* card : CardsOf(103))
    for (int end = 15; end <= 80; end += 5)
      if (Value(card, end) == link) return Value(card, 10);
  return -1;
}

// Not a plain query: a link that stands in both roles is reported here as well. Such a link counts
// as minor, so it is not emitted as a major link in its own right.
bool CCardStreamTransytFileData::IsMinorLink(int link) {
  bool minor = false, major = false;
  for (const CTransytCard* card : CardsOf(7)) {
    for (int end : kMinorFields) minor = minor || Value(card, end) == link;
    for (int end : kMajorFields) major = major || Value(card, end) == link;
  }
  if (minor && major) AddError(FormatMessage(kMessageMajorAndMinor, link), CFileDataError::Error, 7, 0);
  return minor;
}

std::vector<int> CCardStreamTransytFileData::MinorLinksOf(int link) const {
  for (const CTransytCard* card : CardsOf(7))
    for (int end : kMajorFields)
      if (Value(card, end) == link) {
        // The four fields after the major link hold its minors: a major at 35 has them at 40, 45,
        // 50 and 55. Empty places are skipped, and the first group found for the link is the one
        // used.
        std::vector<int> minors;
        for (int k = 1; k <= 4; ++k)
          if (int m = Value(card, end + 5 * k)) minors.push_back(m);
        return minors;
      }
  return {};
}

int CCardStreamTransytFileData::StageCount(const CTransytCard* timing) const {
  if (!m_deck->IsVersion12()) {
    const int number = timing->GetCardNumber();
    // Card 14 means four stages, card 23 three stages double cycled.
    return number < 20 ? number - 10 : number - 20;
  }
  // TRANSYT 12 does not state the count. It is the highest stage with a field filled in on the
  // node's cards 10, 11 or 12, stage 1 standing in field 20 and stage 10 in field 65. A typed 0 is
  // not blank, so it counts as a stage.
  const int node = Value(timing, 10);
  int count = 0;
  for (int number : {10, 11, 12})
    for (const CTransytCard* card : CardsOf(number)) {
      if (Value(card, 10) != node) continue;
      for (int i = 1; i <= 10; ++i)
        if (!card->IsFieldBlank(15 + 5 * i)) count = std::max(count, i);
    }
  return count;
}

bool CCardStreamTransytFileData::IsDoubleCycled(const CTransytCard* timing) const {
  if (m_deck->IsVersion12()) return Value(timing, 15) == 2;
  return timing->GetCardNumber() >= 20;
}

// ---------------------------------------------------------------------------------------------
// Nodes

void CCardStreamTransytFileData::EmitNodeRecord(int node, int stageCount, int linkDelayCount, bool signalled,
                                                Lines& out) {
  // A node without a card 100 gets the position 0, 0 and a point whose first value is false.
  const CTransytCard* layout = FirstCardWithKey(100, node);
  CCardPoint point(layout != nullptr, Value(layout, 15), Value(layout, 20));
  CNodeRecordCounts counts;
  counts.stageCount = stageCount;
  counts.linkDelayCount = linkDelayCount;
  counts.signalled = signalled;
  counts.diameter = Preferences().DefNodeDiameter;
  // m_nodeLinks must already hold this node's links, so the links are built before the record that
  // precedes them in the output.
  Append(CCardKelvorNode(node, int(m_nodeLinks.size()), m_nodeLinks, counts, point), out);
}

// The body is gathered apart because the node record comes first in the document but carries the
// list of links and the number of link delays, which are known only once the body is built.
void CCardStreamTransytFileData::BuildSignalledNodes(Lines& out) {
  for (const CTransytCard* timing : TimingCards()) {
    if (IsRejected(timing)) continue;
    const int node = Value(timing, 10);
    const int n = StageCount(timing);
    // Both are running totals for one node; left standing, they would put the previous node's
    // links and delays into this record.
    m_nodeLinks.clear();
    m_linkDelayCount = 0;
    Lines body;
    EmitLinksOfNode(node, body);
    EmitStages(node, timing, n, body);
    EmitLinkDelays(node, n, body);
    EmitStageSequence(node, timing, n, body);
    m_builtNodes.insert(node);
    EmitNodeRecord(node, n, m_linkDelayCount, true, out);
    out.insert(out.end(), body.begin(), body.end());
  }
}

// Nodes that have a card 100 but no timing card: no stages and no delays, though links may still
// belong to them, for example through a card 103.
void CCardStreamTransytFileData::BuildLayoutOnlyNodes(Lines& out) {
  std::set<int> timingNodes;
  for (const CTransytCard* timing : TimingCards()) timingNodes.insert(Value(timing, 10));
  for (const CTransytCard* card : CardsOf(100)) {
    const int node = Value(card, 10);
    // A node with a timing card already has its record, and EmitNodeRecord took the position from
    // this card.
    if (timingNodes.count(node)) continue;
    // A second layout card of the same node would give the loader two node records.
    if (m_builtNodes.count(node)) {
      AddError(FormatMessage(kMessageNodeTwice, node), CFileDataError::Error, 100, node);
      continue;
    }
    m_nodeLinks.clear();
    Lines body;
    EmitLinksOfNode(node, body);
    m_builtNodes.insert(node);
    EmitNodeRecord(node, 0, 0, false, out);
    out.insert(out.end(), body.begin(), body.end());
  }
}

// Emits the major links of one node, found from card 31. Minor links are passed over because
// EmitMajorLink writes them behind their major.
void CCardStreamTransytFileData::EmitLinksOfNode(int node, Lines& out) {
  for (const CTransytCard* card : CardsOf(31)) {
    if (IsRejected(card)) continue;
    const int link = Value(card, 10);
    // The node on the link's own card comes first; a 0 there sends the search to the cards 103.
    const int linkNode = Value(card, 15) != 0 ? Value(card, 15) : Card103Node(link);
    if (linkNode != node || IsMinorLink(link)) continue;
    EmitMajorLink(link, CardOfLink(30, link), card, out);
  }
}

void CCardStreamTransytFileData::EmitStages(int node, const CTransytCard* timing, int n, Lines& out) {
  const bool v12 = m_deck->IsVersion12();
  const CTransytCard* card10 = v12 ? FirstCardWithKey(10, node) : nullptr;
  const CTransytCard* card11 = v12 ? FirstCardWithKey(11, node) : nullptr;
  for (int i = 1; i <= n; ++i) {
    // TRANSYT 12 keeps two parts of the minimum on cards 10 and 11, which are added: stage 1 is in
    // field 20 of both. The older timing card has change time and minimum side by side, so stage 1
    // has its minimum in field 20 and stage 2 in field 30.
    const int minimum = v12 ? Value(card10, 15 + 5 * i) + Value(card11, 15 + 5 * i) : Value(timing, 10 * i + 10);
    std::vector<int> running;
    for (const CTransytCard* card : CardsOf(31)) {
      if (IsRejected(card) || Value(card, 15) != node) continue;
      const int link = Value(card, 10);
      if (IsMinorLink(link)) continue;
      // A link can have two green periods. The first has its start and end stage in fields 20 and
      // 30, the second in 40 and 50, with the lag of each in the field after it.
      const int s1 = Value(card, 20), e1 = Value(card, 30), s2 = Value(card, 40), e2 = Value(card, 50);
      // Checked on the first pass of the stage loop alone, so that a wrong stage is reported once
      // and not again for every stage. A period with a 0 at either end is taken as unused.
      if (i == 1) {
        for (auto [s, e] : {std::pair{s1, e1}, std::pair{s2, e2}}) {
          if (s == 0 || e == 0) continue;
          for (int stage : {s, e})
            if (!InRange(stage, n))
              AddError(FormatMessage(kMessageNoStage, link, stage), CFileDataError::Error, 31, link);
        }
      }
      if (!Covers(s1, e1, i, n) && !Covers(s2, e2, i, n)) continue;
      // Equal start and end stages mean green throughout. A start lag greater than the end lag,
      // say 7 against 3, draws the warning and leaves the link out of this stage's list; as one
      // stage alone equals s1, it is given once for the link.
      if (s1 == i && e1 == i && Value(card, 25) - Value(card, 35) > 0) {
        AddError(FormatMessage(kMessageStartingLag, link), CFileDataError::Warning, 31, link);
        continue;
      }
      // The document uses positive link numbers; a minus sign in the deck becomes the
      // ignoreInTotals value of the link record.
      running.push_back(std::abs(link));
    }
    Append(CCardStage(i, node, minimum, int(running.size()), running), out);
  }
}

void CCardStreamTransytFileData::EmitLinkDelays(int node, int n, Lines& out) {
  for (const CTransytCard* card : CardsOf(31)) {
    if (IsRejected(card) || Value(card, 15) != node) continue;
    const int link = Value(card, 10);
    if (IsMinorLink(link)) continue;
    const int s1 = Value(card, 20), lag1 = Value(card, 25), e1 = Value(card, 30), end1 = Value(card, 35);
    const int s2 = Value(card, 40), lag2 = Value(card, 45), e2 = Value(card, 50), end2 = Value(card, 55);
    // A link green throughout has no stage change at which a lag could apply, so none of its lags
    // is written. This also passes over a first period coded 0 to 0.
    if (s1 == e1) continue;
    const bool first = InRange(s1, n) && InRange(e1, n), second = InRange(s2, n) && InRange(e2, n);
    // A lag belongs to the change into a stage: a start in stage 1 of 3 with lag 4 gives a delay
    // of 4 from stage 3 to stage 1. The validity test comes first, so PreviousStage never sees a
    // count of 0.
    auto emit = [&](bool valid, int stage, int value) {
      if (!valid || value == 0) return;
      Append(CCardLinkDelay(node, PreviousStage(stage, n), stage, std::abs(link), value), out);
      ++m_linkDelayCount;
    };
    emit(first, s1, lag1);
    emit(first, e1, end1);
    emit(second, s2, lag2);
    emit(second, e2, end2);
  }
}

void CCardStreamTransytFileData::EmitStageSequence(int node, const CTransytCard* timing, int n, Lines& out) {
  const bool v12 = m_deck->IsVersion12();
  std::vector<int> times(std::size_t(std::max(n, 0)));
  // Change times stand in fields 20, 25, 30 and so on in TRANSYT 12, and in 15, 25, 35 before it,
  // where the minimums lie between them.
  for (int i = 1; i <= n; ++i) times[std::size_t(i - 1)] = Value(timing, v12 ? 5 * i + 15 : 10 * i + 5);
  bool hasOffset = false;
  int offset = 0;
  // A card 28 holds seven pairs of node and offset, the nodes in fields 10 to 70. The loops do not
  // stop at a match, so the last pair for a node wins.
  for (const CTransytCard* card : CardsOf(28))
    for (int end = 10; end <= 70; end += 10)
      if (Value(card, end) == node) {
        hasOffset = true;
        offset = Value(card, end + 5);
      }
  // The offset and the first change time are one and the same value: a card 28 overrides the time,
  // otherwise the time serves as the offset. Without stages there is no first time to set.
  if (n > 0) {
    if (hasOffset)
      times[0] = offset;
    else
      offset = times[0];
  }
  const bool doubled = IsDoubleCycled(timing);
  // A double cycled node runs its stages twice in a cycle, so their lengths are taken within half
  // of it.
  const int cycle = doubled ? m_cycleTime / 2 : m_cycleTime;
  // Brings a difference into 0 to cycle - 1, as a stage may run over the end of the cycle. Without
  // a cycle time the answer is 0, which also avoids dividing by 0.
  auto length = [cycle](int difference) {
    if (cycle <= 0) return 0;
    int r = difference % cycle;
    return r < 0 ? r + cycle : r;
  };
  std::vector<CCardStageSequence::Run> runs;
  // Each stage lasts until the next one begins, and the last until the offset comes round again.
  // With cycle 90 and times 10, 40 and 70 the lengths are 30, 30 and (10 - 70) + 90 = 30.
  for (int i = 1; i <= n; ++i) {
    const int next = i < n ? times[std::size_t(i)] : offset;
    runs.push_back({i, length(next - times[std::size_t(i - 1)])});
  }
  Append(CCardStageSequence(node, doubled, offset, runs), out);
}

// ---------------------------------------------------------------------------------------------
// Links

bool CCardStreamTransytFileData::CanEmitLink(int link, int cardNumber) {
  // Tested without the sign, since the document knows a link by its positive number. A number out
  // of range is also noted as reported, so that ReportUnplacedLinks does not bring it up a second
  // time.
  const int number = std::abs(link);
  if (number < 1 || number > kMaxLinkNumber) {
    AddError(FormatMessage(kMessageInvalidLink, link), CFileDataError::Error, cardNumber, link);
    m_reportedLinks.insert(number);
    return false;
  }
  if (m_builtLinkSet.count(number)) {
    // Two records of one link would end the load; the first one stands.
    AddError(FormatMessage(kMessageLinkTwice, number), CFileDataError::Error, cardNumber, link);
    return false;
  }
  return true;
}

namespace {

struct LinkValues {
  CLinkRecordValues record;
  CLinkFlowGroupValues flows;
  // Stands for a link that has no card 101; the first value turns true when a card gives the
  // position.
  CCardVector vector{false, {500, 500}, {600, 600}};
};

}  // namespace

// Writes a major link and, behind it, its minor ones. Either card may be null, but not both: the
// callers pass the one they found. Nothing is written when CanEmitLink refuses the number.
void CCardStreamTransytFileData::EmitMajorLink(int link, const CTransytCard* card30, const CTransytCard* card31,
                                               Lines& out) {
  if (!CanEmitLink(link, card31 ? 31 : 30)) return;
  const int node = card31 && Value(card31, 15) != 0 ? Value(card31, 15) : Card103Node(link);

  // Values shared by major and minor links (card 31 preferred to card 30).
  auto valuesOf = [this](int number, const CTransytCard* c30, const CTransytCard* c31) {
    LinkValues v;
    // Cards 30 and 31 have these four values in the same fields, so the choice of card does not
    // change the columns.
    const CTransytCard* source = c31 ? c31 : c30;
    v.record.length = Value(source, 60);
    v.record.stopWeight = Value(source, 65);
    v.record.delayWeight = Value(source, 75);
    v.record.platoonDispersion = Value(source, 80);
    // A card 38 holds five sets of link, limit and penalty, starting in fields 10, 25, 40, 55 and
    // 70. The first match in the deck is used.
    for (const CTransytCard* card : CardsOf(38)) {
      bool found = false;
      for (int end = 10; end <= 70 && !found; end += 15)
        if (Value(card, end) == number) {
          v.record.queueLimit = Value(card, end + 5);
          v.record.queuePenalty = Value(card, end + 10);
          found = true;
        }
      if (found) break;
    }
    v.record.ignoreInTotals = number < 0;
    if (const CTransytCard* card32 = CardOfLink(32, number)) {
      v.flows.totalFlow = Value(card32, 15);
      v.flows.uniformFlow = Value(card32, 20);
      // Field 25 is the first upstream link. With one there, the cruise value in field 35 belongs
      // to the connector and BuildConnectors writes it; with a 0 it is kept on the link itself.
      if (Value(card32, 25) == 0) {
        const Cruise c = DecodeCruise(Value(card32, 35));
        v.flows.bus = c.bus;
        v.flows.cruise = c.cruise;
        v.flows.busSpeed = c.busSpeed;
        v.flows.busStopTime = c.busStopTime;
      }
    }
    // Laid out like card 38, but without a stop at the first match, so a later entry for the link
    // replaces an earlier one.
    for (const CTransytCard* card : CardsOf(36))
      for (int end = 10; end <= 70; end += 15)
        if (Value(card, end) == number) {
          v.flows.flowMultiplier = Value(card, end + 5);
          v.flows.cruiseMultiplier = Value(card, end + 10);
        }
    if (const CTransytCard* card101 = FirstCardWithKey(101, number)) {
      const double hx = Value(card101, 15), hy = Value(card101, 20);
      // The angle is in tenths of a degree, 900 being a right angle. From 100, 100 with length 50,
      // angle 0 puts the second point at 100, 150 and angle 900 puts it at 50, 100.
      const double theta = Value(card101, 25) * 0.1 * 3.1415926535 / 180.0;
      const double d = Value(card101, 30);
      v.vector = CCardVector(true, {hx, hy}, {hx - d * std::sin(theta), hy + d * std::cos(theta)});
    }
    return v;
  };

  const LinkValues major = valuesOf(link, card30, card31);
  m_builtLinks.push_back(std::abs(link));
  m_builtLinkSet.insert(std::abs(link));
  m_nodeLinks.push_back(std::abs(link));

  // Held back until the major link's record is out, because that record states how many minor
  // links follow.
  Lines minors;
  int minorCount = 0;
  for (int minor : MinorLinksOf(link)) {
    const CTransytCard* m30 = CardOfLink(30, minor);
    const CTransytCard* m31 = CardOfLink(31, minor);
    if (!m30 && !m31) {
      AddError(FormatMessage(kMessageNoMinor, link, minor), CFileDataError::Error, 7, 0);
      // Noted so that ReportUnplacedLinks does not report the same number again.
      m_reportedLinks.insert(std::abs(minor));
      continue;
    }
    if (!CanEmitLink(minor, 7)) continue;
    const LinkValues v = valuesOf(minor, m30, m31);
    m_builtLinks.push_back(std::abs(minor));
    m_builtLinkSet.insert(std::abs(minor));
    m_nodeLinks.push_back(std::abs(minor));
    // A minor link takes over its major's node and names the major as its parent; its own cards
    // give the remaining values.
    Append(CCardChildLink(std::abs(minor), node, v.vector, v.record, std::abs(link)), minors);
    Append(CCardKelvorLinkDesc(""), minors);
    Append(CCardLinkFlowGroup(v.flows), minors);
    ++minorCount;
  }

  CMasterLinkValues master;
  // Field 70 has two meanings: on card 31 it is the saturation flow, on card 30 the maximum
  // opposed flow read below. A link with a card 30 alone therefore gets 0 here.
  master.saturationFlow = Value(card31, 70);
  master.childCount = minorCount;
  master.giveWay = card30 != nullptr;
  const CTransytCard* card33 = CardOfLink(33, link);
  master.flared = card33 != nullptr;
  // Field 15 of card 31 decides: a node makes the link signalled, a 0 makes it a bottleneck. With
  // a card 30 alone it is neither, while a link with both cards can be signalled and give way.
  master.signal = card31 && Value(card31, 15) != 0;
  master.bottleneck = card31 && Value(card31, 15) == 0;
  Append(CCardMasterLink(std::abs(link), node, major.vector, major.record, master), out);
  Append(CCardKelvorLinkDesc(""), out);
  Append(CCardLinkFlowGroup(major.flows), out);
  // Field 25 is missing from this record because it goes into the flow group record that follows
  // it.
  if (card30) {
    CPriorityControlValues p;
    p.firstOpposingLink = std::abs(Value(card30, 15));
    p.secondOpposingLink = std::abs(Value(card30, 20));
    p.percentGivingWayToFirst = 0;
    p.coefficientA1 = Value(card30, 30);
    p.coefficientA2 = Value(card30, 35);
    p.maximumOpposedFlow = Value(card30, 70);
    Append(CCardLinkPriorityControl(p), out);
    Append(CCardPriorityLinkFlowGroup(Value(card30, 25)), out);
  }
  // Card 33 holds three pairs in fields 15 to 40. The first value of each pair goes into the
  // control record and the second into the flow group record.
  if (card33) {
    Append(CCardLinkFlaredControl({Value(card33, 15), Value(card33, 25), Value(card33, 35)}, {0, 0, 0}), out);
    Append(CCardFlaredLinkFlowGroup({Value(card33, 20), Value(card33, 30), Value(card33, 40)}), out);
  }
  if (master.signal) Append(CCardLinkSignalControl(0, true), out);
  out.insert(out.end(), minors.begin(), minors.end());
}

// Needs both node builders to have run. What it emits are links with no node of their own; a link
// whose node was built has been written there already, and one whose node is absent is reported.
void CCardStreamTransytFileData::BuildLinksWithoutNode(Lines& out) {
  m_nodeLinks.clear();
  for (const CTransytCard* card : CardsOf(31)) {
    if (IsRejected(card)) continue;
    const int link = Value(card, 10);
    const int node = Value(card, 15);
    if (node != 0) {
      if (!m_builtNodes.count(node)) {
        AddError(FormatMessage(kMessageNoNode, link), CFileDataError::Error, 31, link);
        m_reportedLinks.insert(std::abs(link));
      }
      continue;
    }
    const int listedAt = Card103Node(link);
    if (listedAt != -1) {
      // Listed on the card 103 of a node that was never built: nowhere to put the link.
      if (!m_builtNodes.count(listedAt) && !IsMinorLink(link)) {
        AddError(FormatMessage(kMessageNoNode, link), CFileDataError::Error, 103, listedAt);
        m_reportedLinks.insert(std::abs(link));
      }
      continue;
    }
    if (IsMinorLink(link)) continue;
    EmitMajorLink(link, CardOfLink(30, link), card, out);
  }
  for (const CTransytCard* card : CardsOf(30)) {
    if (IsRejected(card)) continue;
    const int link = Value(card, 10);
    // A link that also has a card 31 was dealt with in the loop above, where its card 30 was
    // passed along.
    if (CardOfLink(31, link) || IsMinorLink(link)) continue;
    EmitMajorLink(link, card, nullptr, out);
  }
}

// Catches links that slipped through every builder, such as a minor link whose major was never
// emitted. Links already built or reported are left out, and the set keeps a link on both card
// types to one message.
void CCardStreamTransytFileData::ReportUnplacedLinks() {
  std::set<int> checked;
  for (int number : {31, 30})
    for (const CTransytCard* card : CardsOf(number)) {
      if (IsRejected(card)) continue;
      const int link = std::abs(Value(card, 10));
      if (m_builtLinkSet.count(link) || m_reportedLinks.count(link) || !checked.insert(link).second) continue;
      AddError(FormatMessage(kMessageUnplacedLink, link), CFileDataError::Error, number, Value(card, 10));
    }
}

void CCardStreamTransytFileData::BuildConnectors(Lines& out) {
  for (const CTransytCard* card : CardsOf(32)) {
    const int downstream = std::abs(Value(card, 10));
    // Up to four upstream links stand in fields 25, 40, 55 and 70, each followed by its flow and
    // its cruise value; the last set ends at field 80.
    for (int end = 25; end <= 70; end += 15) {
      const int upstream = Value(card, end);
      if (upstream == 0) continue;
      const Cruise c = DecodeCruise(Value(card, end + 10));
      Append(CCardLinkConnector(std::abs(upstream), downstream), out);
      Append(CCardLinkConnectorFlowGroup({c.bus, c.cruise, c.busSpeed, c.busStopTime, Value(card, end + 5)}), out);
      ++m_connectorCount;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Lists, graphs, routes and the network record

void CCardStreamTransytFileData::BuildNodeList(Lines& out) const {
  // A negative number sets the entry's second value: -7 becomes node 7 with true. Zero fields are
  // dropped, so the entries close up.
  std::vector<CCardNodeList::Entry> entries;
  for (const CTransytCard* card : CardsOf(2))
    for (int end = 10; end <= 80; end += 5)
      if (int value = Value(card, end)) entries.push_back({std::abs(value), value < 0});
  Append(CCardNodeList(entries), out);
}

void CCardStreamTransytFileData::BuildHillClimbList(Lines& out) {
  // Increments must be collected first, as the accuracies are matched to them by position. Zeros
  // are skipped on both cards, so an accuracy card beginning 0, 2 gives the 2 to the first
  // increment.
  std::vector<CCardHillClimbList::Step> steps;
  for (const CTransytCard* card : CardsOf(4))
    for (int end = 10; end <= 80; end += 5)
      if (int value = Value(card, end)) steps.push_back({value, 0});
  std::size_t accuracies = 0;
  bool tooMany = false;
  for (const CTransytCard* card : CardsOf(6))
    for (int end = 10; end <= 80; end += 5)
      if (int value = Value(card, end)) {
        if (accuracies < steps.size())
          steps[accuracies].accuracy = value;
        else
          tooMany = true;
        // Counts surplus accuracies too, so that the next one is also seen to be beyond the
        // increments.
        ++accuracies;
      }
  // An accuracy without its increment is shown for correction rather than ending the import.
  if (tooMany) AddError(kMessageAccuracies, CFileDataError::Error, 6, 0);
  Append(CCardHillClimbList(steps, steps.empty(), accuracies == 0), out);
}

void CCardStreamTransytFileData::BuildGraphPages(Lines& out) {
  // One card 35 can make two pages, from fields 10 to 25 and 30 to 45. A half with no link makes
  // no page, but a gap within a half stays as 0 so that the other links keep their places.
  for (const CTransytCard* card : CardsOf(35))
    for (int first : {10, 30}) {
      CCardGraphPage::Places links{};
      bool any = false;
      for (int k = 0; k < 4; ++k) {
        links[std::size_t(k)] = std::abs(Value(card, first + 5 * k));
        any = any || links[std::size_t(k)] != 0;
      }
      if (!any) continue;
      Append(CCardGraphPage(links), out);
      ++m_graphPageCount;
    }
  Append(CCardGraphStepOffsets(), out);
  Append(CCardGraphScales(), out);
  Append(CCardGraphAutoScale(), out);
  Append(CCardGraphUseEffectiveGreens(), out);
  Append(CCardGraphFlowProfiles(), out);
}

std::vector<int> CCardStreamTransytFileData::RouteLinksKnown(std::vector<int> links, int cardNumber,
                                                            int routeNumber) {
  // The loader refuses a route naming a link that does not exist; such a link is shown for
  // correction and left out so that the rest of the deck still loads.
  std::vector<int> known;
  // Judged by the links really built, so routes must come after all link builders. Order and
  // repeats are kept.
  for (int link : links) {
    if (m_builtLinkSet.count(link))
      known.push_back(link);
    else
      AddError(FormatMessage(kMessageRouteLink, routeNumber, link), CFileDataError::Error, cardNumber, routeNumber);
  }
  return known;
}

void CCardStreamTransytFileData::BuildRoutes(Lines& out, int& routeCount) {
  int position = 0;
  CTransytCards::CCardIter it(m_deck->GetCards());
  // Cards 102 are taken from the last to the first, so the last one in the deck becomes route 1.
  for (const CTransytCard* card = it.FindLast(102); card; card = it.PrevOfType(102)) {
    const int route = Value(card, 10);
    std::vector<int> links;
    for (int end = 15; end <= 80; end += 5)
      if (int value = Value(card, end)) links.push_back(std::abs(value));
    Append(CCardRoute(++position, FormatMessage("Route %d", route), RouteLinksKnown(links, 102, route)), out);
  }
  if (m_deck->IsVersion12()) {
    // Numbering goes on from the cards 102. Card 41 names the route, and every card 42 with the
    // same route number adds its links in deck order.
    for (const CTransytCard* card : CardsOf(41)) {
      const int route = Value(card, 10);
      std::string name;
      for (int end = 15; end <= 80; end += 5) name += card->GetFieldText(end);
      while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
      std::vector<int> links;
      for (const CTransytCard* card42 : CardsOf(42)) {
        if (Value(card42, 10) != route) continue;
        for (int end = 15; end <= 80; end += 5)
          if (int value = Value(card42, end)) links.push_back(value);
      }
      Append(CCardRoute(++position, name, RouteLinksKnown(links, 42, route)), out);
    }
  }
  routeCount = position;
}

void CCardStreamTransytFileData::BuildNetworkRecord(Lines& out) const {
  const CPreferences& prefs = Preferences();
  std::vector<const CTransytCard*> card1s = CardsOf(1);
  // Of cards 1, 29 and 37 the first in the deck counts. Without a card 1 the values read from it
  // come out as 0.
  const CTransytCard* c1 = card1s.empty() ? nullptr : card1s.front();
  std::vector<const CTransytCard*> card29s = CardsOf(29);
  std::vector<const CTransytCard*> card37s = CardsOf(37);
  CNetworkParameterValues v;
  v.flowGroupCount = 1;
  v.timePeriod = Value(c1, 20);
  v.startDisplacement = Value(c1, 25);
  v.endDisplacement = Value(c1, 30);
  v.equisat = Value(c1, 35);
  v.equalDoubleCycling = Value(c1, 40);
  v.flowScaleFactor = Value(c1, 45);
  v.speedTimeScaleFactor = Value(c1, 50);
  v.cruiseAsSpeeds = Value(c1, 55);
  v.optimisationType = Value(c1, 60);
  v.valueOfDelay = Value(c1, 75);
  v.valueOfStops = Value(c1, 80);
  // Options A and B are set by a 0 in their field, option C by a 1. Without a card 29 the defaults
  // of the record stand.
  if (!card29s.empty()) {
    v.piOptionA = Value(card29s.front(), 10) == 0;
    v.piOptionB = Value(card29s.front(), 15) == 0;
    v.piOptionC = Value(card29s.front(), 20) == 1;
  }
  if (!card37s.empty())
    for (int k = 0; k < 5; ++k) v.fuelCoefficients[k] = Value(card37s.front(), 10 + 5 * k);
  v.graphPageCount = m_graphPageCount;
  v.pcuLength = prefs.DefPCULengthx100;
  v.standardLaneSaturationFlow = prefs.DefStandardLaneSatFlow;
  // The totals are those gathered by the builders, minor links included.
  Append(CCardKelvorNetwork(int(m_builtNodes.size()), m_connectorCount, int(m_builtLinks.size()), v), out);
  CNetworkGraphicsValues g;
  g.sharedLinkSeparation = prefs.DefSharedLinkSeparation;
  g.linkTextHeight = prefs.DefLinkTextHeight;
  g.gridSize = prefs.DefGridSize;
  g.linkBandwidthSize = prefs.DefLinkBandwidthSize;
  g.linkConnectorBandwidthSize = prefs.DefLinkConnectorBandwidthSize;
  g.mmqBandwidthThickness = prefs.DefLinkMMQThickness;
  g.queueBandwidthThickness = prefs.DefLinkQueueThickness;
  Append(CCardNetworkGraphics(g), out);
  // The deck's title, and the program options' author, company and address, as a new network has.
  CNetworkInformation info;
  info.m_title = m_deck->GetTitle();
  for (const std::string* text : StoredInformationTexts(info)) Append(CCardKelvorText(*text), out);
}
