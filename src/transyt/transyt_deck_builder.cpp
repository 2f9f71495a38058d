// The TRANSYT deck of one flow group, built from the model. The deck is the input of an outside
// program: every card number and field position below is fixed by TRANSYT.
#include "transyt/transyt_deck_builder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/kelvor_network.h"
#include "model/link_controls.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "platform/text_encoding.h"
#include "transyt/transyt_file_data.h"

namespace {

// Writes values into consecutive fields of cards of one number, starting a new card when the
// card's fields are used up (the fixed fields of each new card are written by `start`).
class CCardFiller {
public:
  // The last field, firstEnd + 5 * (perCard - 1), must not pass column 80: 10 with 15 values and
  // 15 with 14 values both end exactly there.
  CCardFiller(CDeckAppender& cards, int number, int firstEnd, int perCard)
      : m_append(cards), m_number(number), m_firstEnd(firstEnd), m_perCard(perCard) {}
  // No card is begun until the first value arrives, so a filler that gets no values leaves nothing
  // in the deck. Cards of other numbers may be added between two calls: the filler holds on to its
  // own card, which does not move in memory.
  CTransytCard* Add(int value) {
    if (!m_card || m_used == m_perCard) {
      m_card = m_append.Add(m_number);
      m_used = 0;
      // The key takes column 10, so a filler with a key must have its first value field at 15 or
      // later.
      if (m_key) m_card->SetFieldInt(10, *m_key);
    }
    m_card->SetFieldInt(m_firstEnd + 5 * m_used++, value);
    return m_card;
  }
  // Applies to cards begun after the call. m_key points into this object, so a copied filler would
  // still read the key of the one it was copied from.
  void SetKey(int key) { m_keyValue = key, m_key = &m_keyValue; }

private:
  CDeckAppender& m_append;
  int m_number;
  int m_firstEnd;
  int m_perCard;
  CTransytCard* m_card = nullptr;
  int m_used = 0;
  int m_keyValue = 0;
  const int* m_key = nullptr;
};

// The items of a list, each asked for from memory a few items ahead of its use: the deck walks the
// links and nodes many times over, and those of a large network are not in the cache.
template <class T>
class CAhead {
public:
  static constexpr std::ptrdiff_t kDistance = 4;
  class CIter {
  public:
    CIter(T* const* at, T* const* end) : m_at(at), m_end(end) {}
    T* operator*() const { return *m_at; }
    // The item is fetched only when more than kDistance items remain, which keeps m_at[kDistance]
    // inside the list. What is fetched is the object pointed to, not the pointer in the vector.
    CIter& operator++() {
      ++m_at;
      if (m_end - m_at > kDistance) __builtin_prefetch(m_at[kDistance]);
      return *this;
    }
    bool operator!=(const CIter& other) const { return m_at != other.m_at; }

  private:
    T* const* m_at;
    T* const* m_end;
  };
  // Keeps a reference, so the vector must outlive the walk and must not grow during it, since the
  // iterators are plain pointers into its storage.
  explicit CAhead(const std::vector<T*>& items) : m_items(items) {}
  CIter begin() const {
    for (std::size_t i = 0; i < std::size_t(kDistance) && i < m_items.size(); ++i) __builtin_prefetch(m_items[i]);
    return {m_items.data(), m_items.data() + m_items.size()};
  }
  CIter end() const { return {m_items.data() + m_items.size(), m_items.data() + m_items.size()}; }

private:
  const std::vector<T*>& m_items;
};

template <class T>
CAhead<T> Ahead(const std::vector<T*>& items) {
  return CAhead<T>(items);
}

// For a bus, speed and stop time share one number: speed 30 with a stop time of 20 gives 3020. The
// two can be told apart as long as the stop time stays below 100.
int CruiseValue(bool bus, int cruise, int busSpeed, int busStopTime) {
  return bus ? 100 * busSpeed + busStopTime : cruise;
}

}  // namespace

// The returned card is owned by its run and later by the deck. The pointer stays good while runs
// and cards are added, because the vectors hold the cards through unique_ptr.
CTransytCard* CDeckAppender::Add(int cardNumber) {
  // Repeated calls for one number skip the search. The size test covers the state before the first
  // card and after Finish, when there are no runs.
  if (m_last >= m_runs.size() || m_runs[m_last].number != cardNumber) {
    // Finds the place that keeps the runs in rising order: with runs 1, 2 and 36, number 7 goes in
    // at index 2, before 36.
    const auto at = std::lower_bound(m_runs.begin(), m_runs.end(), cardNumber,
                                     [](const CRun& run, int number) { return run.number < number; });
    // The index is taken before the insertion, which may invalidate the iterator; a new run lands
    // at this same index.
    m_last = std::size_t(at - m_runs.begin());
    if (at == m_runs.end() || at->number != cardNumber) m_runs.insert(at, CRun{cardNumber, {}});
  }
  std::vector<std::unique_ptr<CTransytCard>>& cards = m_runs[m_last].cards;
  // The previous card of this number is closed here, so its fields must all be written before the
  // next one is begun. A card with columns 10 and 60 filled gets "0" in 15 to 55; columns after 60
  // stay blank.
  if (!cards.empty()) cards.back()->ZeroFillGaps();
  cards.push_back(std::make_unique<CTransytCard>());
  cards.back()->SetCardNumber(cardNumber);
  return cards.back().get();
}

// Add has already filled the gaps of all but the last card of each run. Until this runs the deck
// has none of the new cards, and afterwards the appender is empty and can be used again.
void CDeckAppender::Finish() {
  for (CRun& run : m_runs) {
    if (!run.cards.empty()) run.cards.back()->ZeroFillGaps();
    for (std::unique_ptr<CTransytCard>& card : run.cards) m_cards.Adopt(std::move(card));
  }
  m_runs.clear();
  m_last = 0;
}

// m_append is bound to m_cards, so m_cards must stay declared before it in the class. The builder
// keeps references into the deck and a plain pointer to the network; both must outlive it.
CTransytDeckBuilder::CTransytDeckBuilder(CKelvorNetwork* network, int flowGroupId, bool layoutCards,
                                         CTransytFileData& deck)
    : m_network(network),
      m_flowGroupId(flowGroupId),
      m_layout(layoutCards),
      m_deck(deck),
      m_cards(deck.GetCards()),
      m_append(m_cards) {}

// A flag marks the list as read, rather than the list being non-empty, so a network without links
// is not walked again. The pointers are not owned, and links added after the first call are not
// seen.
const std::vector<CKelvorLink*>& CTransytDeckBuilder::Links() const {
  if (!m_linksKnown) {
    m_links.reserve(std::size_t(m_network->GetLinks()->GetCount()));
    CKelvorLinks::CLinkIter it(*m_network->GetLinks());
    for (CKelvorLink* link = it.First(); link; link = it.Next()) m_links.push_back(link);
    m_linksKnown = true;
  }
  return m_links;
}

const std::vector<CKelvorNode*>& CTransytDeckBuilder::Nodes() const {
  if (!m_nodesKnown) {
    CKelvorNodes::CNodeIter it(*m_network->GetNodes());
    for (CKelvorNode* node = it.First(); node; node = it.Next()) m_nodes.push_back(node);
    m_nodesKnown = true;
  }
  return m_nodes;
}

// The answer is remembered by link number alone, which is enough because the flow group is fixed
// for the builder. A change to the link's ignored state during the build would not be noticed.
bool CTransytDeckBuilder::Ignored(CKelvorLink* link) const {
  const int number = link->GetNumber();
  // Numbers outside 1 to kMaxLinkNumber have no slot in the table, so the link is asked each time.
  if (number <= 0 || number > kMaxLinkNumber) return link->IsIgnoredInTransyt(m_flowGroupId);
  // One slot more than the highest number lets the link number be the index directly; slot 0 is
  // unused.
  if (m_ignored.empty()) m_ignored.assign(std::size_t(kMaxLinkNumber) + 1, -1);
  signed char& known = m_ignored[std::size_t(number)];
  if (known < 0) known = link->IsIgnoredInTransyt(m_flowGroupId) ? 1 : 0;
  return known != 0;
}

// The order of the steps does not set the order of card numbers, as the appender sorts those. Two
// orders do matter: AddLinkCards collects the link places and lowest coordinates that
// AddLayoutCards uses, and Finish must come last to file the cards.
void CTransytDeckBuilder::Build() {
  // Cards the deck had before are filled as the new ones are.
  if (m_cards.GetCount() > 0) m_cards.ZeroFillAll();
  m_deck.SetTitle(m_network->GetInformation().m_title);
  m_deck.SetVersion(Preferences().TranVersion);
  AddControlCard();
  AddNodeListCards();
  AddHillClimbCards();
  // The form of the node cards follows the version held by the deck, set just above. A version
  // other than 0, 1 or 2 gets no node cards.
  const int version = m_deck.GetVersion();
  if (version == 0 || version == 1)
    AddNodeCardsTransyt11();
  else if (version == 2)
    AddNodeCardsTransyt12();
  AddPerformanceIndexCard();
  AddGraphPlotCards();
  AddFuelCard();
  if (version == 2) AddRouteCards();
  AddLinkCards();
  if (m_layout) AddLayoutCards();
  m_append.Finish();
}

void CTransytDeckBuilder::AddLinkCards() {
  // One filler serves the whole walk, so card 36 is packed with the values of several links. Each
  // link adds three values and a card takes 15, so a card holds five links and no link is split
  // over two cards.
  CCardFiller scaling(m_append, 36, 10, 15);
  for (CKelvorLink* link : Ahead(Links())) {
    AddSharedStopLineCard(link);
    AddGiveWayCard(link);
    AddLinkDataCard(link);
    AddInflowCard(link);
    AddFlareCard(link);
    if (!Ignored(link)) {
      const CLinkFlowGroup* flows = link->GetFlowGroup(m_flowGroupId);
      // A multiplier of 100 or 0 counts as no scaling. One special multiplier is enough to write
      // both: 100 and 120 are written as link number, 100, 120.
      auto special = [](int m) { return m != 100 && m != 0; };
      if (special(flows->m_flowMultiplier) || special(flows->m_cruiseMultiplier)) {
        scaling.Add(link->GetTransytLinkNumber());
        scaling.Add(flows->m_flowMultiplier);
        scaling.Add(flows->m_cruiseMultiplier);
      }
    }
    AddQueueLimitCard(link);
    if (m_layout) NoteLinkLayout(link);
  }
}

void CTransytDeckBuilder::AddControlCard() {
  const CKelvorNetwork& n = *m_network;
  const CNetworkFlowGroup* fg = n.GetNetworkFlowGroup(m_flowGroupId);
  CTransytCard* card = m_append.Add(1);
  // Listed in field order: the first value goes to column 10 and the fifteenth to column 80. The
  // two zeros hold columns 65 and 70, so removing one would shift the delay and stop values out of
  // 75 and 80.
  const int values[] = {fg->GetCycleTime(),
                        fg->GetNumberOfSteps(),
                        n.GetTimePeriod(),
                        n.GetStartDisplacement(),
                        n.GetEndDisplacement(),
                        n.GetEquisat(),
                        n.GetEqualDoubleCycling(),
                        n.GetFlowScaleFactor(),
                        n.GetSpeedTimeScaleFactor(),
                        n.GetCruiseTimesOrSpeeds(),
                        n.GetOptimisationType(),
                        0,
                        0,
                        n.GetValueOfDelay(),
                        n.GetValueOfStops()};
  for (int k = 0; k < 15; ++k) card->SetFieldInt(10 + 5 * k, values[k]);
}

void CTransytDeckBuilder::AddNodeListCards() {
  CNodeList& list = m_network->GetNodeList();
  // An empty list still gives a card 2, with nothing but its card number; the filler below would
  // give none.
  if (list.GetCount() == 0) {
    m_append.Add(2);
    return;
  }
  CCardFiller filler(m_append, 2, 10, 15);
  // A minus sign ties a node to the one after it: nodes 3 and 4 grouped, followed by 7 alone, are
  // written as -3, 4, 7.
  for (int i = 0; i < list.GetCount(); ++i)
    filler.Add(list.GetGroupWithNext(i) ? -list.GetNodeNumber(i) : list.GetNodeNumber(i));
}

void CTransytDeckBuilder::AddHillClimbCards() {
  CHillClimbList& list = m_network->GetHillClimbList();
  // Default increments drop both cards 4 and 6, whatever accuracies the list holds.
  if (list.UseDefaultIncrements || list.GetCount() == 0) return;
  CCardFiller increments(m_append, 4, 10, 15);
  for (int i = 0; i < list.GetCount(); ++i) increments.Add(list.GetIncrement(i));
  // Highest accuracy drops card 6 alone; the increments on card 4 are already written.
  if (list.UseHighestAccuracy) return;
  CCardFiller accuracies(m_append, 6, 10, 15);
  for (int i = 0; i < list.GetCount(); ++i) accuracies.Add(list.GetAccuracy(i));
}

// The card is made from the major link's side, so calling this for a child link adds nothing.
// Ignored children do not use up one of the four places, and a master left with no children gets
// no card.
void CTransytDeckBuilder::AddSharedStopLineCard(CKelvorLink* link) {
  CMasterLink* master = link->IsMajorLink() ? link->AsMasterLink() : nullptr;
  if (!master || Ignored(master)) return;
  int children[4];
  std::size_t count = 0;
  for (CChildLink* child : master->GetChildLinks().List())
    if (!Ignored(child) && count < 4) children[count++] = child->GetTransytLinkNumber();
  if (count == 0) return;
  CTransytCard* card = m_append.Add(7);
  card->SetFieldInt(10, master->GetTransytLinkNumber());
  for (std::size_t k = 0; k < count; ++k) card->SetFieldInt(15 + 5 * int(k), children[k]);
}

void CTransytDeckBuilder::AddPerformanceIndexCard() {
  const CKelvorNetwork& n = *m_network;
  // This combination would put 0 in all three fields, because A and B are written inverted and C
  // as it is. The card is therefore written when at least one field is 1.
  if (n.m_piOptionA && n.m_piOptionB && !n.m_piOptionC) return;
  CTransytCard* card = m_append.Add(29);
  card->SetFieldInt(10, n.m_piOptionA ? 0 : 1);
  card->SetFieldInt(15, n.m_piOptionB ? 0 : 1);
  card->SetFieldInt(20, n.m_piOptionC ? 1 : 0);
}

// Turns a link number stored in the model into the number TRANSYT knows the link by. Zero stands
// both for no link and for a number that is not in the network.
int CTransytDeckBuilder::OpposingLinkNumber(int stored) const {
  if (stored <= 0) return 0;
  CKelvorLink* link = m_network->GetLinks()->FindLink(stored);
  return link ? link->GetTransytLinkNumber() : 0;
}

void CTransytDeckBuilder::AddGiveWayCard(CKelvorLink* link) {
  CPriorityLinkControl* control = link->GetPriorityControl();
  if (!control || Ignored(link)) return;
  CTransytCard* card = m_append.Add(30);
  card->SetFieldInt(10, link->GetTransytLinkNumber());
  // For a link that is not a major link, columns 15 to 35 are left blank here and become "0" when
  // the card is closed, since later fields are filled.
  if (link->IsMajorLink()) {
    card->SetFieldInt(15, OpposingLinkNumber(control->GetFirstOpposingLink()));
    card->SetFieldInt(20, OpposingLinkNumber(control->GetSecondOpposingLink()));
    card->SetFieldInt(25, control->GetFlowGroup(m_flowGroupId)->m_percentGivingWayToFirst);
    card->SetFieldInt(30, control->GetCoefficientA1());
    card->SetFieldInt(35, control->GetCoefficientA2());
  }
  card->SetFieldInt(60, link->GetLength());
  card->SetFieldInt(65, link->GetStopWeight());
  card->SetFieldInt(70, control->GetMaxOpposedFlow());
  card->SetFieldInt(75, link->GetDelayWeight());
  card->SetFieldInt(80, link->GetPlatoonDispersionFactor());
}

void CTransytDeckBuilder::AddLinkDataCard(CKelvorLink* link) {
  CMasterLink* master = link->GetMasterLink();
  if (!master || Ignored(link)) return;
  // Links pass if their master is a bottleneck, or has signal control and a node. Child links are
  // judged by their master and get a card of their own.
  if (!master->IsBottleneck() && !(master->HasSignalControl() && master->GetNode())) return;
  CTransytCard* card = m_append.Add(31);
  card->SetFieldInt(10, link->GetTransytLinkNumber());
  if (link->IsMajorLink()) {
    // Node 0 marks a link without timed greens: a bottleneck without signals, or a link that runs
    // all cycle. For a timed link AddGreenPeriods fills columns 20 to 55, at most two periods of
    // four fields.
    const bool timed = master->HasSignalControl() && master->GetNode() && !master->RunsAllCycle(m_flowGroupId);
    card->SetFieldInt(15, timed ? master->GetNode()->GetNumber() : 0);
    if (timed) AddGreenPeriods(master, card);
  }
  card->SetFieldInt(60, link->GetLength());
  card->SetFieldInt(65, link->GetStopWeight());
  if (link->IsMajorLink()) card->SetFieldInt(70, master->GetSaturationFlow());
  card->SetFieldInt(75, link->GetDelayWeight());
  card->SetFieldInt(80, link->GetPlatoonDispersionFactor());
}

void CTransytDeckBuilder::AddInflowCard(CKelvorLink* link) {
  if (Ignored(link)) return;
  const CLinkFlowGroup* flows = link->GetFlowGroup(m_flowGroupId);
  CTransytCard* card = m_append.Add(32);
  card->SetFieldInt(10, link->GetTransytLinkNumber());
  card->SetFieldInt(15, flows->m_totalFlow);
  card->SetFieldInt(20, flows->m_uniformFlow);
  // Counts the connectors written, not those visited, so ignored upstream links leave no hole.
  // Each takes three fields, from 25, 40, 55 and 70, and the fourth ends at column 80.
  int written = 0;
  CKelvorLinkConnectorList::CLinkConnectorIter it(*link->GetInflowConnectors());
  for (CKelvorLinkConnector* c = it.First(); c && written < 4; c = it.Next()) {
    CKelvorLink* upstream = c->GetInLink();
    if (!upstream || Ignored(upstream)) continue;
    const CLinkConnectorFlowGroup* cf = c->GetFlowGroup(m_flowGroupId);
    const int end = 25 + 15 * written++;
    card->SetFieldInt(end, upstream->GetTransytLinkNumber());
    card->SetFieldInt(end + 5, cf->m_flow);
    card->SetFieldInt(end + 10, CruiseValue(cf->m_bus, cf->m_cruise, cf->m_busSpeed, cf->m_busStopTime));
  }
  // With no upstream link to name, the cruise value comes from the link's own flow data instead of
  // a connector's.
  if (written == 0) {
    card->SetFieldInt(25, 0);
    card->SetFieldInt(30, 0);
    card->SetFieldInt(35, CruiseValue(flows->m_bus, flows->m_cruise, flows->m_busSpeed, flows->m_busStopTime));
  }
}

void CTransytDeckBuilder::AddFlareCard(CKelvorLink* link) {
  CMasterLink* master = link->IsMajorLink() ? link->AsMasterLink() : nullptr;
  if (!master || !master->IsFlared() || Ignored(master) || master->RunsAllCycle(m_flowGroupId)) return;
  CFlaredLinkControl* flares = master->GetFlareControl();
  const CFlaredLinkFlowGroup* lengths = flares->GetFlowGroup(m_flowGroupId);
  CTransytCard* card = m_append.Add(33);
  card->SetFieldInt(10, master->GetTransytLinkNumber());
  // Each flare has a fixed pair of columns: 15 and 20, 25 and 30, 35 and 40. A flare lacking a
  // flow or a length is skipped without moving the later ones up, and its pair reads "0" if a
  // later flare is written.
  for (int k = 1; k <= 3; ++k) {
    const int satFlow = flares->GetFlareSatFlow(k - 1), length = lengths->GetFlareLength(k - 1);
    if (satFlow == 0 || length == 0) continue;
    card->SetFieldInt(5 + 10 * k, satFlow);
    card->SetFieldInt(10 + 10 * k, length);
  }
}

void CTransytDeckBuilder::AddGraphPlotCards() {
  CGraphPlotPages& pages = m_network->GetGraphPlotPages();
  for (int position = 1; position <= pages.GetCount(); ++position) {
    CGraphPlotPage* page = pages.GetPage(position);
    if (!page || page->IsEmpty()) continue;
    CTransytCard* card = m_append.Add(35);
    for (int place = 0; place < 4; ++place) {
      CKelvorLink* link = page->GetPlotLink(place);
      // An empty place or an ignored link is written as 0, so the other links of the page keep
      // their columns.
      card->SetFieldInt(10 + 5 * place, link && !Ignored(link) ? link->GetTransytLinkNumber() : 0);
    }
  }
}

void CTransytDeckBuilder::AddFuelCard() {
  const CKelvorNetwork& n = *m_network;
  const int values[5] = {n.GetFuelCoefficientA(), n.GetFuelCoefficientB(), n.GetFuelCoefficientC(),
                         n.GetFuelCoefficientD(), n.GetFuelCoefficientE()};
  // One non-zero coefficient is enough for the card, which then carries all five, zeros included.
  if (std::all_of(values, values + 5, [](int v) { return v == 0; })) return;
  CTransytCard* card = m_append.Add(37);
  for (int k = 0; k < 5; ++k) card->SetFieldInt(10 + 5 * k, values[k]);
}

void CTransytDeckBuilder::AddQueueLimitCard(CKelvorLink* link) {
  // The penalty decides: a queue limit with no penalty is not written.
  if (Ignored(link) || link->GetQueuePenalty() == 0) return;
  CTransytCard* card = m_append.Add(38);
  card->SetFieldInt(10, link->GetTransytLinkNumber());
  card->SetFieldInt(15, link->GetQueueLimit());
  card->SetFieldInt(20, link->GetQueuePenalty());
}

// Keeps the route's order and any repeats. Elements whose link is missing or ignored drop out, so
// the result may be shorter than the route, or empty.
std::vector<CKelvorLink*> CTransytDeckBuilder::RouteLinks(CTDRoute* route) const {
  std::vector<CKelvorLink*> links;
  for (int i = 0; i < route->GetCount(); ++i) {
    const CTDLink* element = route->GetLinkConst(unsigned(i));
    CKelvorLink* link = element ? m_network->GetLinks()->FindLink(element->GetLinkNumber()) : nullptr;
    if (link && !Ignored(link)) links.push_back(link);
  }
  return links;
}

// "High Street" gives "High ", "Stree" and "t" with four blanks; an empty name gives no pieces.
// Cutting is done on the stored bytes, one per character, because a cut in UTF-8 could split a
// character and would miscount the field width.
std::vector<std::string> RouteNamePieces(const std::string& name) {
  // Pieces of five characters as stored (Windows-1252), at most fourteen; the last is padded.
  std::string stored = kelvor::Utf8ToCp1252(name);
  for (char& c : stored)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  // 70 bytes are fourteen pieces of five, which fill columns 15 to 80 of card 41.
  stored = stored.substr(0, 70);
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < stored.size(); at += 5) {
    std::string piece = stored.substr(at, 5);
    piece.resize(5, ' ');
    pieces.push_back(kelvor::Cp1252ToUtf8(piece));
  }
  return pieces;
}

void CTransytDeckBuilder::AddRouteCards() {
  CKelvorTDRoutes& routes = m_network->GetRoutes();
  std::vector<std::pair<int, std::vector<CKelvorLink*>>> kept;
  CTDRoutes::CTDRouteIter it(routes);
  for (CTDRoute* route = it.First(); route; route = it.Next()) {
    std::vector<CKelvorLink*> links = RouteLinks(route);
    // A route with no usable links gets neither a name card nor link cards.
    if (links.empty()) continue;
    CTransytCard* card = m_append.Add(41);
    card->SetFieldInt(10, route->GetPosition());
    const std::vector<std::string> pieces = RouteNamePieces(route->GetName());
    for (std::size_t k = 0; k < pieces.size(); ++k) card->SetFieldText(15 + 5 * int(k), pieces[k]);
    kept.emplace_back(route->GetPosition(), std::move(links));
  }
  for (const auto& [number, links] : kept) {
    // A new filler for each route makes it begin on a fresh card. The key repeats the route's
    // number on every continuation: 20 links give one card with 14 and one with 6, both keyed in
    // column 10.
    CCardFiller filler(m_append, 42, 15, 14);
    filler.SetKey(number);
    for (CKelvorLink* link : links) filler.Add(link->GetNumber());
  }
}

void CTransytDeckBuilder::NoteLinkLayout(CKelvorLink* link) {
  const CDiagramLine& line = link->GetGraphics().GetLine();
  // Ignored links count towards the lowest coordinates although they get no card 101, so the shift
  // of the drawing does not depend on which links are ignored.
  m_layoutMinX = std::min({m_layoutMinX, line.startX, line.endX});
  m_layoutMinY = std::min({m_layoutMinY, line.startY, line.endY});
  if (!Ignored(link))
    m_linkLayout.push_back({link->GetTransytLinkNumber(), line.startX, line.startY, line.endX, line.endY});
}

void CTransytDeckBuilder::AddLayoutCards() {
  // The nodes in one walk: their places are noted for card 100, which waits for the lowest
  // coordinate of every node and link; card 103 does not.
  struct CNodeLayout {
    int number;
    double x, y;
    int diameter;
  };
  std::vector<CNodeLayout> nodes;
  nodes.reserve(Nodes().size());
  for (CKelvorNode* node : Ahead(Nodes())) {
    const CDblPoint centre = node->GetGraphics().GetCentre();
    m_layoutMinX = std::min(m_layoutMinX, centre.x);
    m_layoutMinY = std::min(m_layoutMinY, centre.y);
    nodes.push_back({node->GetNumber(), centre.x, centre.y, node->GetGraphics().GetDiameter()});
    CKelvorLinksAtNode* atNode = node->GetLinksAtNode();
    // Card 103 lists links without signal control, so a node whose links are all signal links is
    // passed over.
    if (!atNode || atNode->GetCount() == atNode->GetSignalLinkCount()) continue;
    CTransytCard* card = m_append.Add(103);
    card->SetFieldInt(10, node->GetNumber());
    int written = 0;
    CKelvorLinksAtNode::CLinkIter it(*atNode);
    // Fourteen links fill columns 15 to 80; further ones are left off.
    for (CKelvorLink* link = it.First(); link && written < 14; link = it.Next())
      if (!link->HasSignalControl()) card->SetFieldInt(15 + 5 * written++, link->GetTransytLinkNumber());
  }
  // The minima are final only here, after the walk of the links and the node loop above. Placing a
  // node or link earlier could use too small a shift.
  const double mx = m_layoutMinX, my = m_layoutMinY;
  // The drawing is moved only when it reaches below zero: a lowest x of -120 gives a shift of 120,
  // so x = 30 is written as 150. A drawing wholly at or above zero keeps its coordinates.
  const double ox = mx < 0 ? -mx : 0, oy = my < 0 ? -my : 0;
  auto truncated = [](double v) { return int(std::trunc(v)); };

  for (const CNodeLayout& node : nodes) {
    CTransytCard* card = m_append.Add(100);
    card->SetFieldInt(10, node.number);
    card->SetFieldInt(15, truncated(node.x + ox));
    card->SetFieldInt(20, truncated(node.y + oy));
    card->SetFieldInt(25, node.diameter);
  }
  for (const CLinkLayout& line : m_linkLayout) {
    // The angle is that of the vector from the line's end back to its start, turned by 90 degrees.
    // A line from (0, 0) to (10, 0) gives 180 + 90 = 270, written below in tenths as 2700, with
    // length 10.
    double bearing = std::atan2(line.startY - line.endY, line.startX - line.endX) * 180.0 / 3.1415926535 + 90.0;
    while (bearing < 0) bearing += 360.0;
    while (bearing >= 360.0) bearing -= 360.0;
    CTransytCard* card = m_append.Add(101);
    card->SetFieldInt(10, line.transytNumber);
    card->SetFieldInt(15, truncated(line.startX + ox));
    card->SetFieldInt(20, truncated(line.startY + oy));
    card->SetFieldInt(25, truncated(bearing * 10.0));
    card->SetFieldInt(30, truncated(std::hypot(line.startX - line.endX, line.startY - line.endY)));
  }
  CKelvorTDRoutes& routes = m_network->GetRoutes();
  // The walk runs from the last route to the first, and the appender keeps that order within card
  // 102.
  for (int position = routes.GetCount(); position >= 1; --position) {
    CTDRoute* route = routes.GetRoute(position);
    if (!route || !route->IsConnected()) continue;
    CTransytCard* card = m_append.Add(102);
    card->SetFieldInt(10, route->GetPosition());
    // The list may be empty even for a connected route, if its links are ignored; the card then
    // carries the route's position alone. Links past the fourteenth are left off.
    const std::vector<CKelvorLink*> links = RouteLinks(route);
    for (std::size_t k = 0; k < links.size() && k < 14; ++k)
      card->SetFieldInt(15 + 5 * int(k), links[k]->GetTransytLinkNumber());
  }
}

CTransytFileData::CTransytFileData(CKelvorNetwork* network, int flowGroupId, bool layoutCards)
    : m_version(Preferences().TranVersion) {
  // The deck passes itself on from the constructor body, when its members are already initialised.
  // The builder lasts for this one statement, so its remembered links, nodes and ignored states
  // end with it.
  CTransytDeckBuilder(network, flowGroupId, layoutCards, *this).Build();
}
