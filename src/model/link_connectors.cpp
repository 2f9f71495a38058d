/*
 * Keeps the movements between links in step in three places: the network's map, which holds the
 * connectors by link ids, and the outflow and inflow lists of the two links, which only point to
 * them by link numbers. Adding goes into the map first and then into the lists; deleting takes the
 * connector out of the lists before freeing it. Because the lists are sorted by number, a
 * renumbered link needs RenumberLink on them, while the map's keys stay as they are. Flow group
 * values are checked either when set or later in validation, both through the same ...Error
 * functions.
 */
#include "model/link_connectors.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"

// The order of the ends matters: a connector from link A to link B and one from B to A have
// different keys, so both can exist at once.
LinkConnectorKey CLinkConnector::MakeKey(const CLink* in, const CLink* out) {
  return MakeIdPairKey(in->GetId(), out->GetId());
}

LinkConnectorKey CLinkConnector::GetKey() const { return MakeKey(m_in, m_out); }

// The graphics part receives this pointer while the connector is still being built; its
// constructor only stores it.
CKelvorLinkConnector::CKelvorLinkConnector(CLink* in, CLink* out, CLinkConnectors* owner)
    : CLinkConnector(in, out, owner), m_graphics(this) {}

// The cast is not tested at run time, so both ends given to the constructor must be CKelvorLink
// objects.
CKelvorLink* CKelvorLinkConnector::GetInLink() const { return static_cast<CKelvorLink*>(m_in); }
CKelvorLink* CKelvorLinkConnector::GetOutLink() const { return static_cast<CKelvorLink*>(m_out); }

std::string CKelvorLinkConnector::FlowError(int value) {
  return RangeMessage(value, 10, 15000, "Flow must be in the range 10 to 15000");
}
void CKelvorLinkConnector::CheckFlow(int value) { RefuseIf(FlowError(value)); }
std::string CKelvorLinkConnector::CruiseSpeedOrTimeError(int value) {
  return RangeMessage(value, 1, 150, "Cruise speed or time must be in the range 1 to 150");
}
void CKelvorLinkConnector::CheckCruiseSpeedOrTime(int value) { RefuseIf(CruiseSpeedOrTimeError(value)); }
std::string CKelvorLinkConnector::BusSpeedError(int value) {
  return RangeMessage(value, 15, 50, "Average free-running speed of buses must be in the range 15 to 50 km/h");
}
void CKelvorLinkConnector::CheckBusSpeed(int value) { RefuseIf(BusSpeedError(value)); }
std::string CKelvorLinkConnector::BusStopTimeError(int value) {
  return RangeMessage(value, 0, 99, "Average time stationary at bus stops must be in the range 0 to 99");
}
void CKelvorLinkConnector::CheckBusStopTime(int value) { RefuseIf(BusStopTimeError(value)); }

// The check runs before GetOrCreateFlowGroup, so a refused value neither changes a record nor
// creates one. With check false the value is stored as it is, and ValidateValues reports it later
// if it is out of range. The three setters below work the same way.
CLinkConnectorFlowGroup* CKelvorLinkConnector::SetFlow(int flowGroupId, int value, bool check) {
  if (check) CheckFlow(value);
  CLinkConnectorFlowGroup* r = GetOrCreateFlowGroup(flowGroupId);
  r->m_flow = value;
  return r;
}
CLinkConnectorFlowGroup* CKelvorLinkConnector::SetCruiseSpeedOrTime(int flowGroupId, int value, bool check) {
  if (check) CheckCruiseSpeedOrTime(value);
  CLinkConnectorFlowGroup* r = GetOrCreateFlowGroup(flowGroupId);
  r->m_cruise = value;
  return r;
}
CLinkConnectorFlowGroup* CKelvorLinkConnector::SetBusSpeed(int flowGroupId, int value, bool check) {
  if (check) CheckBusSpeed(value);
  CLinkConnectorFlowGroup* r = GetOrCreateFlowGroup(flowGroupId);
  r->m_busSpeed = value;
  return r;
}
CLinkConnectorFlowGroup* CKelvorLinkConnector::SetBusStopTime(int flowGroupId, int value, bool check) {
  if (check) CheckBusStopTime(value);
  CLinkConnectorFlowGroup* r = GetOrCreateFlowGroup(flowGroupId);
  r->m_busStopTime = value;
  return r;
}

// The length used is that of the out link, the one the traffic moves into. A flow group without a
// record gets one here.
void CKelvorLinkConnector::ConvertCruiseTimeSpeed(int flowGroupId) {
  CLinkConnectorFlowGroup* r = GetOrCreateFlowGroup(flowGroupId);
  r->m_cruise = ConvertCruiseValue(r->m_cruise, GetOutLink()->GetLength());
}

void CKelvorLinkConnector::Validate(int flowGroupId, CValidationErrors* errors) {
  if (GetInLink()->IsIgnoredInTransyt(flowGroupId) || GetOutLink()->IsIgnoredInTransyt(flowGroupId)) return;
  ValidateValues(flowGroupId, errors, GetKey());
}

// Reads the record without creating one. The bus flag chooses the rules: with it set, bus speed
// and stop time are checked and m_cruise is not, so a cruise value of 0 goes unreported; without
// it only m_cruise is. The flow is checked in both cases.
void CKelvorLinkConnector::ValidateValues(int flowGroupId, CValidationErrors* errors, LinkConnectorKey key) const {
  const CLinkConnectorFlowGroup* r = GetFlowGroup(flowGroupId);
  auto run = [&](std::string (*rule)(int), int value) {
    if (std::string message = rule(value); !message.empty())
      AddValidationError(errors, std::move(message), SeverityCannotRunTransyt, CategoryLinkInflow, 22, key);
  };
  if (r->m_bus) {
    run(&BusSpeedError, r->m_busSpeed);
    run(&BusStopTimeError, r->m_busStopTime);
  } else {
    run(&CruiseSpeedOrTimeError, r->m_cruise);
  }
  run(&FlowError, r->m_flow);
}

// Reads the links' numbers as they are now, so after a renumbering the result can differ from the
// pair an entry is stored under.
CLinkConnectorList::Pair CLinkConnectorList::PairOf(const CLinkConnector* c) {
  return {c->GetInLinkBase()->GetNumber(), c->GetOutLinkBase()->GetNumber()};
}

namespace {
bool PairLess(const std::pair<CLinkConnectorList::Pair, CLinkConnector*>& entry, const CLinkConnectorList::Pair& pair) {
  return entry.first < pair;
}
}  // namespace

// Turns the const search's result into a mutable iterator by its distance from the start. A pair
// not found gives a distance equal to the size, which becomes end().
CLinkConnectorList::Map::iterator CLinkConnectorList::Find(const Pair& pair) {
  return m_map.begin() + (std::as_const(*this).Find(pair) - m_map.cbegin());
}

CLinkConnectorList::Map::const_iterator CLinkConnectorList::Find(const Pair& pair) const {
  // lower_bound gives the first entry not less than the pair, which may be a different one: with
  // (1,5) and (3,2) stored, a search for (2,9) lands on (3,2), and the equality test turns that
  // into end().
  auto it = std::lower_bound(m_map.begin(), m_map.end(), pair, PairLess);
  return it != m_map.end() && it->first == pair ? it : m_map.end();
}

void CLinkConnectorList::Assign(const Pair& pair, CLinkConnector* connector) {
  auto it = std::lower_bound(m_map.begin(), m_map.end(), pair, PairLess);
  if (it != m_map.end() && it->first == pair) {
    it->second = connector;
    return;
  }
  // Inserting at the lower bound keeps the vector sorted, which every binary search here depends
  // on.
  m_map.emplace(it, pair, connector);
}

// Unlike Assign, leaves an entry already stored under the pair in place.
void CLinkConnectorList::AddConnector(CLinkConnector* connector) {
  const Pair pair = PairOf(connector);
  if (Find(pair) == m_map.end()) Assign(pair, connector);
}

void CLinkConnectorList::RemoveConnector(CLinkConnector* connector) {
  auto it = Find(PairOf(connector));
  // The pointer is compared too, so that another connector stored under the same pair is not
  // removed by mistake.
  if (it != m_map.end() && it->second == connector) {
    m_map.erase(it);
    return;
  }
  // Fall back on a search, so a connector is never left behind under a stale pair.
  for (auto i = m_map.begin(); i != m_map.end(); ++i)
    if (i->second == connector) {
      m_map.erase(i);
      return;
    }
}

bool CLinkConnectorList::Contains(const CLinkConnector* connector) const {
  auto it = Find(PairOf(connector));
  return it != m_map.end() && it->second == connector;
}

// Works from the stored pairs and not from the links, so it does not matter whether the link
// already has its new number. Renumbering 5 to 9 in (5,7), (5,8) gives (5,8), (9,7) after one pass
// and (9,7), (9,8) after the next; a further pass finds nothing and ends the loop.
void CLinkConnectorList::RenumberLink(int oldNumber, int newNumber) {
  // With equal numbers each pass would find the same entry again and the loop would not end.
  if (oldNumber == newNumber) return;
  bool changed = true;
  while (changed) {
    changed = false;
    for (auto it = m_map.begin(); it != m_map.end(); ++it) {
      Pair p = it->first;
      if (p.first != oldNumber && p.second != oldNumber) continue;
      if (p.first == oldNumber) p.first = newNumber;
      if (p.second == oldNumber) p.second = newNumber;
      CLinkConnector* c = it->second;
      m_map.erase(it);
      Assign(p, c);
      changed = true;
      // Erasing and inserting shift the vector and invalidate the iterator, so the scan starts
      // again from the beginning.
      break;
    }
  }
}

// Next means next in order of in-link number, then out-link number. Null after the last entry, and
// also when the connector's current pair is not in the list.
CLinkConnector* CLinkConnectorList::GetNextConnector(CLinkConnector* connector) const {
  auto it = Find(PairOf(connector));
  if (it == m_map.end()) return nullptr;
  ++it;
  return it == m_map.end() ? nullptr : it->second;
}

CLinkConnector* CLinkConnectorList::GetPreviousConnector(CLinkConnector* connector) const {
  auto it = Find(PairOf(connector));
  if (it == m_map.end() || it == m_map.begin()) return nullptr;
  return std::prev(it)->second;
}

bool CLinkConnectors::AddConnector(CLinkConnector* connector) {
  const LinkConnectorKey key = connector->GetKey();
  // The map decides first: a key already present returns false before either list is touched, and
  // the caller still owns the connector.
  if (!m_map.Insert(key, connector)) return false;
  if (connector->GetInLinkBase()->GetOutflowList())
    connector->GetInLinkBase()->GetOutflowList()->AddConnector(connector);
  if (connector->GetOutLinkBase()->GetInflowList())
    connector->GetOutLinkBase()->GetInflowList()->AddConnector(connector);
  if (m_network) m_network->NoteGeometryChange(CGeometryChange::Connector, key);
  return true;
}

void CLinkConnectors::DeleteConnector(CLink* upstream, CLink* downstream) {
  const LinkConnectorKey key = CLinkConnector::MakeKey(upstream, downstream);
  CLinkConnector* c = m_map.Find(key);
  if (!c) return;
  // The lists come first because RemoveConnector reads the link numbers through the connector,
  // which must still exist.
  if (upstream->GetOutflowList()) upstream->GetOutflowList()->RemoveConnector(c);
  if (downstream->GetInflowList()) downstream->GetInflowList()->RemoveConnector(c);
  delete c;
  if (m_network) m_network->NoteGeometryChange(CGeometryChange::Connector, key);
  m_map.Erase(key);
}

CLinkConnector* CLinkConnectors::FindConnector(LinkConnectorKey key) const { return m_map.Find(key); }

CLinkConnector* CLinkConnectors::FindConnectorBetween(const CLink* upstream, const CLink* downstream) const {
  // MakeKey reads the id of both links, so a null end has to be answered here.
  if (!upstream || !downstream) return nullptr;
  return FindConnector(CLinkConnector::MakeKey(upstream, downstream));
}

namespace {

// The links at the ends of the connectors in a link's own list: a link's connectors are found
// there rather than by a search of every connector of the network (deleting every link of a
// large network, as closing or undoing does, would otherwise take time in the square of its size).
std::vector<std::pair<CLink*, CLink*>> EndsOf(const CLinkConnectorList& list) {
  std::vector<std::pair<CLink*, CLink*>> ends;
  ends.reserve(list.Entries().size());
  for (const auto& [pair, c] : list.Entries()) ends.emplace_back(c->GetInLinkBase(), c->GetOutLinkBase());
  return ends;
}

}  // namespace

void CLinkConnectors::RemoveConnectorsFromLink(CLink* link) {
  // Every connector of the network leaving the link is in the link's outflow list.
  if (const CLinkConnectorList* outflows = link->GetOutflowList()) {
    // Walks a copy of the ends, because DeleteConnector takes entries out of the very list being
    // read.
    for (const auto& [in, out] : EndsOf(*outflows))
      if (in == link) DeleteConnector(in, out);
    return;
  }
  // Without an outflow list the whole network map is searched. The next position is taken before
  // the deletion, which erases the current entry.
  for (auto it = m_map.begin(); it != m_map.end();) {
    auto next = std::next(it);
    CLinkConnector* c = it->second;
    if (c->GetInLinkBase() == link) DeleteConnector(c->GetInLinkBase(), c->GetOutLinkBase());
    it = next;
  }
}

void CLinkConnectors::RemoveConnectorsToLink(CLink* link) {
  // Every connector of the network entering the link is in the link's inflow list.
  if (const CLinkConnectorList* inflows = link->GetInflowList()) {
    for (const auto& [in, out] : EndsOf(*inflows))
      if (out == link) DeleteConnector(in, out);
    return;
  }
  for (auto it = m_map.begin(); it != m_map.end();) {
    auto next = std::next(it);
    CLinkConnector* c = it->second;
    if (c->GetOutLinkBase() == link) DeleteConnector(c->GetInLinkBase(), c->GetOutLinkBase());
    it = next;
  }
}

void CLinkConnectors::RemoveConnectorsOfLink(CLink* link) {
  // A connector from the link to itself is gone from both lists after the first call, and the
  // second copies the inflow list only then, so it is not met twice.
  RemoveConnectorsFromLink(link);
  RemoveConnectorsToLink(link);
}

// No notes: the network is going, and whatever follows it will take it for another. When the
// links go too (IsGoingAway) their lists are left as they are: the links neither read them nor
// take connectors out of them again, and each list goes with its link.
void CLinkConnectors::DeleteAllConnectors() {
  if (!m_network || !m_network->IsGoingAway()) {
    // The lists are reached through the connectors, so they are emptied while the connectors still
    // exist. A link with several connectors has its list cleared repeatedly, which does no harm.
    for (const auto& [key, c] : m_map) {
      if (CLinkConnectorList* outflows = c->GetInLinkBase()->GetOutflowList()) outflows->Clear();
      if (CLinkConnectorList* inflows = c->GetOutLinkBase()->GetInflowList()) inflows->Clear();
    }
  }
  for (const auto& [key, c] : m_map) delete c;
  m_map.clear();
}

CKelvorLinkConnectors::CKelvorLinkConnectors(CKelvorNetwork* network) : CLinkConnectors(network) {}

// The constructor accepts only a CKelvorNetwork, which makes this cast valid.
CKelvorNetwork* CKelvorLinkConnectors::GetNetwork() const { return static_cast<CKelvorNetwork*>(m_network); }

CKelvorLinkConnector* CKelvorLinkConnectors::AddConnector(CLink* upstream, CLink* downstream) {
  if (!upstream || !downstream) return nullptr;
  auto* c = new CKelvorLinkConnector(upstream, downstream, this);
  if (CLinkConnectors::AddConnector(c)) return c;
  // The map did not take the connector, so nothing else owns it.
  delete c;
  return nullptr;
}

std::string CKelvorLinkConnectors::NewConnectorError(const CLink* upstream, const CLink* downstream) const {
  if (!upstream || !downstream) return {};
  if (upstream == downstream) return "A link connector cannot join a link to itself";
  if (FindConnectorBetween(upstream, downstream))
    return "Link " + std::to_string(upstream->GetNumber()) + " already flows into link " +
           std::to_string(downstream->GetNumber());
  return {};
}

void CKelvorLinkConnectors::Validate(int flowGroupId, CValidationErrors* errors) {
  // Whether a connector's links are ignored is read by the ids in its key, as the links' own
  // checks left it in this validation, rather than from the links, visited long before.
  const CValidationPass pass;
  const CKelvorNetwork* network = GetNetwork();
  const CKelvorLinks* links = network ? network->GetLinks() : nullptr;
  WalkAhead(m_map, [&](const auto& entry) {
    auto* c = static_cast<CKelvorLinkConnector*>(entry.second);
    const LinkConnectorKey key = entry.first;
    // Without a links collection, each connector's two links are asked directly. One ignored end
    // is enough to skip the connector.
    const bool ignored =
        links ? links->IsIgnoredInPass(IdPairKeyFirst(key), c->GetInLink(), flowGroupId) ||
                    links->IsIgnoredInPass(IdPairKeySecond(key), c->GetOutLink(), flowGroupId)
              : c->GetInLink()->IsIgnoredInTransyt(flowGroupId) || c->GetOutLink()->IsIgnoredInTransyt(flowGroupId);
    // Calls ValidateValues and not Validate, which would ask the links again whether they are
    // ignored.
    if (!ignored) c->ValidateValues(flowGroupId, errors, key);
  });
}
