/*
 * Keeps routes as chains of link elements, most upstream first, and works out distances, cruise
 * times and connections along them. CTDRoutes owns the routes and holds them both in position
 * order and by id, so the two must change together. A route owns its elements and makes them
 * through the virtual CreateTDLink, which the network-backed class supplies. Elements are matched
 * by link number, so removals and renumberings have to be passed on to the routes.
 */
#include "model/td_routes.h"

#include <algorithm>
#include <stdexcept>

#include "model/kelvor_network.h"
#include "model/kelvor_link.h"
#include "model/link_connectors.h"
#include "model/model_common.h"
#include "model/nodes.h"

CTDRoute::~CTDRoute() {
  for (CTDLink* l : m_links) delete l;
}

bool CTDRoute::AddUpstreamLink(int linkNumber) {
  CTDLink* l = CreateTDLink(linkNumber);
  if (!l) return false;
  m_links.push_front(l);
  return true;
}

bool CTDRoute::AddDownstreamLink(int linkNumber) {
  CTDLink* l = CreateTDLink(linkNumber);
  if (!l) return false;
  m_links.push_back(l);
  return true;
}

// The element at index goes too: of four links, index 2 leaves the first two. A negative index
// empties the route.
void CTDRoute::DeleteLinksDownstreamFrom(int index) {
  if (index < 0) index = 0;
  while (static_cast<int>(m_links.size()) > index) {
    delete m_links.back();
    m_links.pop_back();
  }
}

// Also inclusive: of four links, index 1 leaves the last two. A negative index removes nothing.
void CTDRoute::DeleteLinksUpstreamTo(int index) {
  for (int i = 0; i <= index && !m_links.empty(); ++i) {
    delete m_links.front();
    m_links.pop_front();
  }
}

// A link may stand in the route more than once, so the walk goes on after a match.
void CTDRoute::RemoveLink(int linkNumber) {
  for (auto it = m_links.begin(); it != m_links.end();) {
    if ((*it)->GetLinkNumber() == linkNumber) {
      delete *it;
      it = m_links.erase(it);
    } else {
      ++it;
    }
  }
}

void CTDRoute::RenumberLink(int oldNumber, int newNumber) {
  for (CTDLink* l : m_links)
    if (l->GetLinkNumber() == oldNumber) l->SetLinkNumber(newNumber);
}

CTDLink* CTDRoute::GetLink(unsigned index) {
  if (index >= m_links.size()) throw std::out_of_range("invalid deque<T> subscript");
  return m_links[index];
}

const CTDLink* CTDRoute::GetLinkConst(unsigned index) const {
  if (index >= m_links.size()) throw std::out_of_range("invalid deque<T> subscript");
  return m_links[index];
}

// The first link marks distance 0 and its own length is left out. With lengths 100, 200 and 300,
// index 2 gives 200 + 300 = 500.
int CTDRoute::GetDistanceToLink(int index) const {
  if (index < 0) return 0;
  if (index >= GetCount()) throw std::out_of_range("invalid deque<T> subscript");
  int d = 0;
  for (int i = 1; i <= index; ++i) d += m_links[static_cast<std::size_t>(i)]->GetLength();
  return d;
}

int CTDRoute::GetTotalDistance() const { return m_links.empty() ? 0 : GetDistanceToLink(GetCount() - 1); }

// The spacing of two neighbours is the length of the downstream one. Fewer than two links give 0.
int CTDRoute::GetShortestLinkSpacing() const {
  int result = 0;
  for (int i = 0; i + 1 < GetCount(); ++i) {
    int spacing = GetDistanceToLink(i + 1) - GetDistanceToLink(i);
    if (result == 0 || spacing < result) result = spacing;
  }
  return result;
}

std::string CTDRoute::GetLinkListText() const {
  std::string text;
  for (const CTDLink* l : m_links) {
    if (!text.empty()) text += " - ";
    text += FormatMessage("%d", l->GetLinkNumber());
  }
  return text;
}

CTDRoutes::~CTDRoutes() { DeleteAllRoutes(); }

// On success the collection owns the route. Ids come from a counter that deletion does not wind
// back.
bool CTDRoutes::InsertRoute(CTDRoute* route, int position) {
  if (!route || !CanInsertAt(position, GetCount())) return false;
  route->m_id = m_nextId++;
  route->m_position = position;
  m_routes.insert(m_routes.begin() + (position - 1), route);
  m_byId[route->m_id] = route;
  // The new route sits at index position - 1, so the ones it pushed along begin at index position.
  for (std::size_t i = static_cast<std::size_t>(position); i < m_routes.size(); ++i) m_routes[i]->m_position += 1;
  // Named after the new count, not the position: a route put in front of three others becomes
  // Route 4.
  route->m_name = FormatMessage("Route %d", GetCount());
  return true;
}

bool CTDRoutes::DeleteRoute(int position) {
  if (position < 1 || position > GetCount()) return false;
  CTDRoute* route = m_routes[static_cast<std::size_t>(position - 1)];
  m_byId.erase(route->m_id);
  m_routes.erase(m_routes.begin() + (position - 1));
  delete route;
  // The erase has closed the gap, so the routes to move down begin at the deleted one's old index.
  for (std::size_t i = static_cast<std::size_t>(position - 1); i < m_routes.size(); ++i) m_routes[i]->m_position -= 1;
  return true;
}

void CTDRoutes::DeleteAllRoutes() {
  while (!m_routes.empty()) DeleteRoute(GetCount());
}

CTDRoute* CTDRoutes::FindRouteById(int id) const {
  auto it = m_byId.find(id);
  return it == m_byId.end() ? nullptr : it->second;
}

CTDRoute* CTDRoutes::GetRoute(int position) const {
  if (position < 1 || position > GetCount()) return nullptr;
  return m_routes[static_cast<std::size_t>(position - 1)];
}

void CTDRoutes::RemoveLinkFromRoutes(int linkNumber) {
  for (CTDRoute* r : m_routes) r->RemoveLink(linkNumber);
}

void CTDRoutes::RenumberLink(int oldNumber, int newNumber) {
  for (CTDRoute* r : m_routes) r->RenumberLink(oldNumber, newNumber);
}

CTDRoute* CKelvorTDRoutes::CreateRoute(int position) {
  // Tested before anything is allocated, so InsertRoute cannot refuse the new route and leave it
  // without an owner.
  if (!CanInsertAt(position, GetCount())) return nullptr;
  auto* route = new CKelvorTDRoute(m_network);
  InsertRoute(route, position);
  return route;
}

// The element is made even when FindLink returns null; its methods then answer 0 or false where
// they need the link.
CTDLink* CKelvorTDRoute::CreateTDLink(int linkNumber) {
  return new CKelvorTDLink(linkNumber, m_network->GetLinks()->FindLink(linkNumber), m_network, m_flowGroupId);
}

// An empty or single-link route has no pair to test and counts as connected.
bool CKelvorTDRoute::IsConnected() const {
  for (int i = 0; i + 1 < GetCount(); ++i) {
    CKelvorLink* a = m_network->GetLinks()->FindLink(m_links[static_cast<std::size_t>(i)]->GetLinkNumber());
    CKelvorLink* b = m_network->GetLinks()->FindLink(m_links[static_cast<std::size_t>(i + 1)]->GetLinkNumber());
    if (!a || !b || !m_network->GetLinkConnectors()->FindConnectorBetween(a, b)) return false;
  }
  return true;
}

int CKelvorTDLink::GetLength() const { return m_link ? m_link->GetLength() : 0; }

int CKelvorTDLink::GetCruiseTimeTo(const CTDLink* next) const {
  if (!next) return 0;
  CKelvorLinks* links = m_network->GetLinks();
  CKelvorLink* a = links->FindLink(m_linkNumber);
  CKelvorLink* b = links->FindLink(next->GetLinkNumber());
  if (!a || !b) return 0;
  CKelvorLinkConnector* c = m_network->GetLinkConnectors()->FindConnectorBetween(a, b);
  if (!c) return 0;
  const double length = next->GetLength();
  const CLinkConnectorFlowGroup* rec = c->GetFlowGroup(FlowGroupId());
  if (!rec) return 0;
  // 3.6 converts km/h to metres per second and the cast drops the fraction: 100 m at 50 km/h is
  // 7.2, returned as 7.
  if (rec->m_bus) return rec->m_busSpeed <= 0 ? 0 : static_cast<int>(length * 3.6 / rec->m_busSpeed);
  // With setting 1 m_cruise is a speed, converted like the bus speed; otherwise it is returned as
  // the time itself.
  if (m_network->GetCruiseTimesOrSpeeds() == 1)
    return rec->m_cruise <= 0 ? 0 : static_cast<int>(length * 3.6 / rec->m_cruise);
  return rec->m_cruise;
}

bool CKelvorTDLink::HasSignalControl() const { return m_link && m_link->HasSignalControl(); }

int CKelvorTDLink::GetNumberOfNode() const { return m_link && m_link->GetNode() ? m_link->GetNode()->GetNumber() : 0; }
