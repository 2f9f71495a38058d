#pragma once
// Builds the TRANSYT deck of one flow group from the model (CTransytFileData's model constructor
// runs it). TRANSYT 10/11 and TRANSYT 12 decks differ in their node cards and route cards; the
// layout flag adds the layout cards 100 to 103 of an export with layout.
#include <memory>
#include <string>
#include <vector>

class CKelvorNetwork;
class CKelvorNode;
class CKelvorLink;
class CMasterLink;
class CTDRoute;
class CTransytCard;
class CTransytCards;
class CTransytFileData;

// Takes the deck's cards as the builder makes them. One walk of the links makes cards of several
// numbers for each link, and the deck lists them by card number: each number's cards are kept
// apart, in the order they were made, and filed in the deck in card number order when the deck is
// finished, after any cards it held. A card is finished when the next card of its number is begun
// (or the deck is): its blank fields before its last filled one become "0" then.
class CDeckAppender {
public:
  explicit CDeckAppender(CTransytCards& cards) : m_cards(cards) {}
  CTransytCard* Add(int cardNumber);
  void Finish();

private:
  struct CRun {
    int number = 0;
    std::vector<std::unique_ptr<CTransytCard>> cards;
  };
  CTransytCards& m_cards;
  std::vector<CRun> m_runs;  // in rising card number
  std::size_t m_last = 0;    // the run of the latest card
};

class CTransytDeckBuilder {
public:
  CTransytDeckBuilder(CKelvorNetwork* network, int flowGroupId, bool layoutCards, CTransytFileData& deck);
  void Build();

private:
  // The network's links and nodes in number order, and whether a link is left out as ignored in
  // TRANSYT, each found once for the deck (its cards walk them many times).
  const std::vector<CKelvorLink*>& Links() const;
  const std::vector<CKelvorNode*>& Nodes() const;
  bool Ignored(CKelvorLink* link) const;
  int OpposingLinkNumber(int stored) const;
  std::vector<CKelvorLink*> RouteLinks(CTDRoute* route) const;

  void AddControlCard();
  void AddNodeListCards();
  void AddHillClimbCards();
  void AddNodeCardsTransyt11();
  void AddNodeCardsTransyt12();
  void AddPerformanceIndexCard();
  void AddGraphPlotCards();
  void AddFuelCard();
  void AddRouteCards();
  // Every card of a link in one walk of the links: the links of a large network do not stay in the
  // cache from one card number's walk to the next.
  void AddLinkCards();
  void AddSharedStopLineCard(CKelvorLink* link);
  void AddGiveWayCard(CKelvorLink* link);
  void AddLinkDataCard(CKelvorLink* link);
  void AddGreenPeriods(CMasterLink* link, CTransytCard* card);
  void AddInflowCard(CKelvorLink* link);
  void AddFlareCard(CKelvorLink* link);
  void AddQueueLimitCard(CKelvorLink* link);
  void NoteLinkLayout(CKelvorLink* link);
  void AddLayoutCards();

  // A link's place in the layout cards, noted in the walk of the links.
  struct CLinkLayout {
    int transytNumber;
    double startX, startY, endX, endY;
  };

  CKelvorNetwork* m_network;
  int m_flowGroupId;
  bool m_layout;
  CTransytFileData& m_deck;
  CTransytCards& m_cards;
  CDeckAppender m_append;
  mutable std::vector<CKelvorLink*> m_links;
  mutable std::vector<CKelvorNode*> m_nodes;
  mutable bool m_linksKnown = false, m_nodesKnown = false;
  mutable std::vector<signed char> m_ignored;  // by link number: -1 not yet known
  std::vector<CLinkLayout> m_linkLayout;       // the links not ignored, in number order
  double m_layoutMinX = 0, m_layoutMinY = 0;   // of every link's line and node's centre, at most 0
};

// A route name as the pieces of card 41: five stored characters each, at most fourteen, the last
// padded with blanks.
std::vector<std::string> RouteNamePieces(const std::string& name);
