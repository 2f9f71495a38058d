/*
 * Keeps the network's flow groups in order and carries each addition, copy and deletion through to
 * the records other parts of the network hold for them. A flow group has a position, which shifts
 * as others come, go or move, and an id, which stays the same and is the key of those records.
 * m_groups owns the groups in position order and m_byId finds the same objects by id, so both
 * change together. InsertFlowGroup registers the new id with the network before it copies from a
 * source; DeleteFlowGroup takes the id out again.
 */
#include "model/flow_groups.h"

#include "model/kelvor_network.h"
#include "model/link_controls.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"

// Only spaces and tabs count as blank, and an empty title is caught too, as the search finds
// nothing in it. An empty answer means the title is accepted.
std::string CFlowGroup::TitleError(const std::string& title) {
  return title.find_first_not_of(" \t") == std::string::npos ? "The Flow Group Title must not be empty" : std::string();
}

// Goes through the owner because the vector order and the stored positions have to change
// together.
bool CFlowGroup::SetPosition(int newPosition) { return m_owner->MoveFlowGroup(m_position, newPosition); }

// Frees the groups alone; unlike RemoveAll, it calls nothing on the network.
CFlowGroups::~CFlowGroups() {
  for (CFlowGroup* g : m_groups) delete g;
}

// Takes the count before the addition: 98 passes and allows the 99th, 99 throws.
void CFlowGroups::CheckCanAdd(int count) {
  if (count >= kMaxFlowGroups) ThrowRange(kTooManyFlowGroupsMessage);
}

CFlowGroup* CFlowGroups::InsertFlowGroup(int position, int copyFromPosition, bool copyFlows) {
  if (position < 1 || position > kMaxFlowGroups) return nullptr;
  // Throws before anything has changed. A gap below the position is then filled at the end of the
  // list: with two groups and position 5, the loop makes 3 and 4, each copied with flows from the
  // same source position, and the code below makes 5.
  CheckCanAdd(GetCount());
  while (GetCount() + 1 < position) InsertFlowGroup(GetCount() + 1, copyFromPosition, true);
  // Held as a pointer, since the insertion below may shift the source to another position.
  CFlowGroup* source = copyFromPosition >= 0 ? GetFlowGroup(copyFromPosition) : nullptr;
  // Chosen before the group joins the list: a new group starts with colour 0, which is also the
  // palette's black, and would make black look taken.
  const COLORREF colour = GetUnusedColour();
  auto* group = new CFlowGroup(this, m_nextId++, position);
  m_groups.insert(m_groups.begin() + (position - 1), group);
  m_byId[group->GetId()] = group;
  // The constructor gave the new group its position, so only the groups pushed along behind it
  // need new ones.
  IncrementPositionsFrom(position + 1);
  group->m_title = "<Unnamed>";
  group->m_colour = colour;
  const int id = group->GetId();
  if (m_network) {
    m_network->GetTransytResults().AddResult(id);
    if (CKelvorNodes* nodes = m_network->GetNodes())
      for (auto& [number, n] : nodes->ByNumber())
        if (CSignalNodeControl* control = static_cast<CKelvorNode*>(n)->GetSignalNodeControl())
          control->AddTimingData(id);
    m_network->GetCycleTimeOptCombinationsFlowGroups().Add(id);
  }
  if (source) {
    CopyFlowGroupData(group, source, copyFlows);
    group->m_title = "Copy of " + source->GetTitle();
    group->m_description = source->GetDescriptionText();
  }
  return group;
}

// Sets each position from its index instead of adding one, so it serves after an insertion, a
// deletion or a move.
void CFlowGroups::IncrementPositionsFrom(int position) {
  for (std::size_t i = static_cast<std::size_t>(position - 1); i < m_groups.size(); ++i)
    m_groups[i]->m_position = static_cast<int>(i) + 1;
}

bool CFlowGroups::DeleteFlowGroup(int position) {
  if (position <= 0 || position > GetCount()) return false;
  CFlowGroup* group = m_groups[static_cast<std::size_t>(position - 1)];
  // Kept aside because the group is deleted before the stores are cleared by its id.
  const int id = group->GetId();
  m_byId.erase(id);
  m_groups.erase(m_groups.begin() + (position - 1));
  delete group;
  if (m_network && !m_bLinksGoToo) {
    if (CKelvorLinks* links = m_network->GetLinks()) {
      for (auto& [number, l] : links->ByNumber()) {
        auto* link = static_cast<CKelvorLink*>(l);
        link->GetFlowGroups().Remove(id);
        // The give-way and flare records of the flow group go with it too.
        if (CMasterLink* master = link->IsMajorLink() ? link->AsMasterLink() : nullptr) {
          if (master->GetPriorityLinkControl()) master->GetPriorityLinkControl()->GetFlowGroups().Remove(id);
          if (master->GetFlareControl()) master->GetFlareControl()->GetFlowGroups().Remove(id);
        }
      }
    }
    if (CKelvorLinkConnectors* connectors = m_network->GetLinkConnectors())
      for (auto& [key, c] : connectors->Entries()) static_cast<CKelvorLinkConnector*>(c)->GetFlowGroups().Remove(id);
  }
  if (m_network) {
    m_network->GetNetworkFlowGroups().Remove(id);
    m_network->GetCycleTimeOptCombinationsFlowGroups().Remove(id);
    // Every signalled node forgets the flow group's timings, so no record can point at stages
    // deleted later (nodes going straight after take theirs with them).
    if (CKelvorNodes* nodes = m_bLinksGoToo ? nullptr : m_network->GetNodes())
      for (auto& [number, n] : nodes->ByNumber())
        if (CSignalNodeControl* control = static_cast<CKelvorNode*>(n)->GetSignalNodeControl())
          control->RemoveTimingData(id);
  }
  // The erase moved the next group into this slot, so numbering restarts here: deleting 2 of 4
  // turns 3 and 4 into 2 and 3.
  IncrementPositionsFrom(position);
  if (m_network) {
    m_network->GetTransytResults().RemoveResult(id);
    m_network->GetValidationErrors().Remove(id);
  }
  return true;
}

bool CFlowGroups::MoveFlowGroup(int from, int to) {
  if (from < 1 || from > GetCount() || to < 1 || to > GetCount()) return false;
  CFlowGroup* group = m_groups[static_cast<std::size_t>(from - 1)];
  m_groups.erase(m_groups.begin() + (from - 1));
  // Index to - 1 is right in both directions once the group is out: moving 1 to 3 in A B C D
  // leaves B C D, then gives B C A D.
  m_groups.insert(m_groups.begin() + (to - 1), group);
  IncrementPositionsFrom(1);
  return true;
}

CFlowGroup* CFlowGroups::GetFlowGroup(int position) const {
  if (position < 1 || position > GetCount()) return nullptr;
  return m_groups[static_cast<std::size_t>(position - 1)];
}

CFlowGroup* CFlowGroups::FindFlowGroupById(int id) const {
  auto it = m_byId.find(id);
  return it == m_byId.end() ? nullptr : it->second;
}

// Works from the end, so no remaining group has to be renumbered.
void CFlowGroups::RemoveAll() {
  while (!m_groups.empty()) DeleteFlowGroup(GetCount());
}

void CFlowGroups::RemoveAllBeforeLinks() {
  m_bLinksGoToo = true;
  RemoveAll();
  // Left set, the flag would make later deletions leave their records in links, connectors and
  // nodes.
  m_bLinksGoToo = false;
}

bool CFlowGroups::IsColourUsed(COLORREF colour) const {
  for (const CFlowGroup* g : m_groups)
    if (g->GetColour() == colour) return true;
  return false;
}

// White is not in the palette, so several groups can share it once the 15 colours are taken.
COLORREF CFlowGroups::GetUnusedColour() const {
  for (COLORREF c : kFlowGroupPalette)
    if (!IsColourUsed(c)) return c;
  return kFlowGroupWhite;
}

// Without copyFlows the link and connector records stay as they are, but signal timings and the
// network's own record are still copied.
void CFlowGroups::CopyFlowGroupData(CFlowGroup* target, CFlowGroup* source, bool copyFlows) {
  if (!m_network || !target || !source) return;
  const int t = target->GetId(), s = source->GetId();
  if (copyFlows) {
    for (auto& [number, l] : m_network->GetLinks()->ByNumber()) {
      auto* link = static_cast<CKelvorLink*>(l);
      // Both look-ups may create a record, which is harmless within one statement because records
      // never move.
      link->GetFlowGroups().GetOrCreate(t)->CopyFrom(*link->GetFlowGroups().GetOrCreate(s));
      if (CMasterLink* master = link->IsMajorLink() ? link->AsMasterLink() : nullptr) {
        if (CPriorityLinkControl* p = master->GetPriorityLinkControl())
          p->GetFlowGroups().GetOrCreate(t)->CopyFrom(*p->GetFlowGroups().GetOrCreate(s));
        if (CFlaredLinkControl* f = master->GetFlareControl())
          f->GetFlowGroups().GetOrCreate(t)->CopyFrom(*f->GetFlowGroups().GetOrCreate(s));
      }
    }
    for (auto& [key, c] : m_network->GetLinkConnectors()->Entries()) {
      auto* connector = static_cast<CKelvorLinkConnector*>(c);
      connector->GetFlowGroups().GetOrCreate(t)->CopyFrom(*connector->GetFlowGroups().GetOrCreate(s));
    }
  }
  for (auto& [number, n] : m_network->GetNodes()->ByNumber())
    if (CSignalNodeControl* control = static_cast<CKelvorNode*>(n)->GetSignalNodeControl())
      control->CopyTimingData(t, s);
  m_network->GetOrCreateNetworkFlowGroup(t)->CopyFrom(*m_network->GetOrCreateNetworkFlowGroup(s));
}
