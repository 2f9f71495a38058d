#pragma once
// Builds the TRANSYT deck of one flow group from the model (CTransytFileData's model constructor
// runs it). TRANSYT 10/11 and TRANSYT 12 decks differ in their node cards and route cards; the
// layout flag adds the layout cards 100 to 103 of an export with layout.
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

// Adds the deck's cards one after another. A card is finished when the next is begun (or the deck
// is): its blank fields before its last filled one become "0" then, while the card is still in the
// cache, rather than in a pass over the whole deck at the end. The builder writes each card before
// it begins the next and never comes back to it.
class CDeckAppender {
public:
  explicit CDeckAppender(CTransytCards& cards) : m_cards(cards) {}
  CTransytCard* Add(int cardNumber);
  void Finish();

private:
  CTransytCards& m_cards;
  CTransytCard* m_open = nullptr;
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
  void AddSharedStopLineCards();
  void AddNodeCardsTransyt11();
  void AddNodeCardsTransyt12();
  void AddPerformanceIndexCard();
  void AddGiveWayCards();
  void AddLinkDataCards();
  void AddGreenPeriods(CMasterLink* link, CTransytCard* card);
  void AddInflowCards();
  void AddFlareCards();
  void AddGraphPlotCards();
  void AddScalingCards();
  void AddFuelCard();
  void AddQueueLimitCards();
  void AddRouteCards();
  void AddLayoutCards();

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
};

// A route name as the pieces of card 41: five stored characters each, at most fourteen, the last
// padded with blanks.
std::vector<std::string> RouteNamePieces(const std::string& name);
