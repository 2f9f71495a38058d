/*
 * Adds, finds and removes the entries of one list, held in a map under three ids. Searches rebuild
 * the key from the objects passed in and compare ids, not addresses. Whether an entry may exist is
 * tested only when it is added, from what the link does between the two stages; the bulk removals
 * share one sweep over the keys.
 */
#include "model/link_delays.h"

#include "model/kelvor_link.h"
#include "model/signal_node_control.h"
#include "model/stages.h"

bool CLinkDelay::IsLinkEnding() const {
  // Asked afresh on each call and not stored with the entry, so the answer follows later changes
  // to the stages.
  return CSignalNodeControl::GetLinkChangeState(m_from, m_to, m_link) == LinkLoses;
}

CLinkDelayKey CLinkDelays::MakeKey(const CStage* from, const CStage* to, const CKelvorLink* link) {
  return {from->GetId(), to->GetId(), link->GetId()};
}

CLinkDelay* CLinkDelays::AddDelay(CStage* from, CStage* to, CKelvorLink* link) {
  const CLinkDelayKey key = MakeKey(from, to, link);
  if (m_map.count(key)) throw errLinkDelayAlreadyExists();
  const int state = CSignalNodeControl::GetLinkChangeState(from, to, link);
  // Both refusals come before anything is created, so a throw leaves the list as it was.
  if (state == LinkRunsThrough || state == LinkNotRunning) throw errLinkDoesNotStartOrEndInInterstage();
  auto delay = std::make_unique<CLinkDelay>(m_owner, key, from, to, link, 0);
  // Taken before the move, because delay is null afterwards; the map owns the object.
  CLinkDelay* result = delay.get();
  m_map.emplace(key, std::move(delay));
  return result;
}

CLinkDelay* CLinkDelays::FindDelay(const CStage* from, const CStage* to, const CKelvorLink* link) const {
  // MakeKey dereferences all three pointers, so a null has to be caught first.
  if (!from || !to || !link) return nullptr;
  return FindDelayByKey(MakeKey(from, to, link));
}

CLinkDelay* CLinkDelays::FindDelayByKey(const CLinkDelayKey& key) const {
  auto it = m_map.find(key);
  return it == m_map.end() ? nullptr : it->second.get();
}

int CLinkDelays::GetDelayValue(const CStage* from, const CStage* to, const CKelvorLink* link) const {
  const CLinkDelay* d = FindDelay(from, to, link);
  // A missing entry reads as 0, the same as an entry whose value is 0; use FindDelay to tell them
  // apart.
  return d ? d->GetValue() : 0;
}

template <class Pred>
int CLinkDelays::RemoveIf(Pred pred) {
  // Returns how many entries were erased, each destroyed with its value.
  return static_cast<int>(std::erase_if(m_map, [&](const auto& entry) { return pred(entry.first); }));
}

int CLinkDelays::RemoveDelaysOfLink(int linkId) {
  return RemoveIf([&](const CLinkDelayKey& k) { return k.linkId == linkId; });
}

int CLinkDelays::RemoveDelaysOfStage(int stageId) {
  // Matches the stage on either side of the change: removing stage 2 drops (1,2,5) and (2,3,5) but
  // keeps (1,3,5).
  return RemoveIf([&](const CLinkDelayKey& k) { return k.fromStageId == stageId || k.toStageId == stageId; });
}

int CLinkDelays::RemoveDelaysOfLinkAtStage(const CKelvorLink* link, const CStage* stage) {
  const int linkId = link->GetId(), stageId = stage->GetId();
  return RemoveIf([&](const CLinkDelayKey& k) {
    return k.linkId == linkId && (k.fromStageId == stageId || k.toStageId == stageId);
  });
}
