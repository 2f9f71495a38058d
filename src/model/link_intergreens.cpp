/*
 * Keeps the intergreens of one signalled node in a map with one entry for each ordered pair of
 * links, so A to B and B to A are separate values. Range checking stands apart from storing: a
 * caller may store unchecked, and Validate later reports a bad value with the same message.
 */
#include "model/link_intergreens.h"

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"

// -1 passes as "none"; 0 and 30 pass, while -2 and 31 give the message.
std::string CLinkIntergreens::ValueError(int seconds) {
  if (seconds != -1 && (seconds < 0 || seconds > kMaxIntergreen))
    return FormatMessage("Link intergreen must be in the range 0 to %d", kMaxIntergreen);
  return {};
}
void CLinkIntergreens::CheckValue(int seconds) { RefuseIf(ValueError(seconds)); }

// Replaces the pair's whole entry, so a pointer got earlier from FindIntergreen is dead
// afterwards. Storing -1 still makes an entry, which GetCount counts.
void CLinkIntergreens::SetIntergreen(CKelvorLink* from, CKelvorLink* to, int seconds, bool validate) {
  if (validate) CheckValue(seconds);
  m_map[MakeKey(from->GetId(), to->GetId())] = std::make_unique<CLinkIntergreen>(m_owner, from, to, seconds);
}

// A missing entry and a stored -1 give the same answer.
int CLinkIntergreens::GetIntergreenValue(const CKelvorLink* from, const CKelvorLink* to) const {
  const CLinkIntergreen* ig = FindIntergreen(from->GetId(), to->GetId());
  return ig ? ig->GetValue() : -1;
}

CLinkIntergreen* CLinkIntergreens::FindIntergreen(int fromLinkId, int toLinkId) const {
  auto it = m_map.find(MakeKey(fromLinkId, toLinkId));
  return it == m_map.end() ? nullptr : it->second.get();
}

void CLinkIntergreens::RemoveIntergreen(const CKelvorLink* from, const CKelvorLink* to) {
  m_map.erase(MakeKey(from->GetId(), to->GetId()));
}

void CLinkIntergreens::RemoveIntergreensOfLink(const CKelvorLink* link) {
  const int id = link->GetId();
  // Keys sort by from-link, so entries leading to the link lie scattered and the whole map is
  // scanned.
  std::erase_if(m_map, [&](const auto& e) { return IdPairKeyFirst(e.first) == id || IdPairKeySecond(e.first) == id; });
}

void CLinkIntergreens::Validate(int flowGroupId, CNetworkValidationErrors* errors) const {
  // The links' ids are in the keys: a link already known in this validation is not visited again.
  CKelvorNetwork* network = m_owner && m_owner->GetNode() ? m_owner->GetNode()->GetNetwork() : nullptr;
  const CKelvorLinks* links = network ? network->GetLinks() : nullptr;
  auto ignored = [&](int id, CKelvorLink* link) {
    return links ? links->IsIgnoredInPass(id, link, flowGroupId) : link->IsIgnoredInTransyt(flowGroupId);
  };
  for (auto& [key, ig] : m_map) {
    if (ignored(IdPairKeyFirst(key), ig->GetFromLink()) || ignored(IdPairKeySecond(key), ig->GetToLink())) continue;
    if (std::string message = ValueError(ig->GetValue()); !message.empty())
      AddValidationError(errors, std::move(message), SeverityCannotRunTransyt, CategoryNode, 12, m_owner->GetNode()->GetNumber());
  }
}
