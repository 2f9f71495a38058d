/*
 * Keeps a numbered list of phases, the intergreens between pairs of them and the phases each link
 * runs in, and derives link intergreens from these. Phases are addressed by position, which shifts
 * on insert and delete, while the intergreens and running links use ids that stay fixed.
 * Destroying a phase calls back through its owner to drop its entries from both maps, so those
 * must still be alive then.
 */
#include "model/phases.h"

#include <algorithm>
#include <cctype>

#include "model/kelvor_link.h"

// 26 gives Z, 27 gives AA (26 / 26 + 64 and 26 % 26 + 65 are both 65) and 52 gives AZ; working
// from n - 1 keeps multiples of 26 on Z.
std::string FormatPhaseName(int n) {
  if (n <= 0) return {};
  if (n <= 26) return std::string(1, static_cast<char>(n + 64));
  return {static_cast<char>((n - 1) / 26 + 64), static_cast<char>((n - 1) % 26 + 65)};
}

// Case and surrounding spaces are ignored; 0 means the text is no phase name.
int ParsePhaseName(const std::string& text) {
  std::string s;
  for (char c : text) s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  s = s.substr(first, s.find_last_not_of(' ') - first + 1);
  auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
  if (s.size() == 1 && letter(s[0])) return s[0] - 64;
  // 1728 is 64 * 26 + 64, so AA gives 65 * 26 + 65 - 1728 = 27.
  if (s.size() == 2 && letter(s[0]) && letter(s[1])) return s[0] * 26 + s[1] - 1728;
  return 0;
}

CPhase::~CPhase() {
  if (!m_owner || !m_owner->GetOwner()) return;
  m_owner->GetOwner()->GetPhasesRunningLinks().RemovePhaseFromAll(this);
  m_owner->GetOwner()->GetPhaseIntergreens().RemoveIntergreensOfPhase(this);
}

// Deletes from the end, so no remaining phase changes its number on the way.
CPhases::~CPhases() {
  while (!m_phases.empty()) DeletePhase(GetCount());
}

// Missing positions are filled first: number 5 on an empty list also makes phases 1 to 4. The
// limits are tested before anything changes.
CPhase* CPhases::InsertPhase(int number) {
  if (number < 1 || number > 2000) return nullptr;
  if (number > kMaxPhases || GetCount() >= kMaxPhases) ThrowRange(kTooManyPhasesMessage);
  while (GetCount() + 1 < number) InsertPhase(GetCount() + 1);
  auto* phase = new CPhase(this, m_nextId++, number);
  m_phases.insert(m_phases.begin() + (number - 1), phase);
  m_byId.Insert(phase->m_id, phase);
  for (std::size_t i = 0; i < m_phases.size(); ++i) m_phases[i]->m_number = static_cast<int>(i) + 1;
  return phase;
}

bool CPhases::DeletePhase(int number) {
  if (number < 1 || number > GetCount()) return false;
  CPhase* phase = m_phases[static_cast<std::size_t>(number - 1)];
  m_byId.Erase(phase->m_id);
  m_phases.erase(m_phases.begin() + (number - 1));
  delete phase;
  for (std::size_t i = 0; i < m_phases.size(); ++i) m_phases[i]->m_number = static_cast<int>(i) + 1;
  return true;
}

CPhase* CPhases::GetPhase(int number) const {
  if (number < 1 || number > GetCount()) return nullptr;
  return m_phases[static_cast<std::size_t>(number - 1)];
}

// -1, which stands for no intergreen, passes as well as 0 to 30.
void CPhaseIntergreens::CheckValue(int seconds) {
  if (seconds != -1 && (seconds < 0 || seconds > 30))
    ThrowRange(FormatMessage("Phase intergreen must be in the range 0 to %d", 30));
}

// Replaces an earlier entry for the pair. A stored -1 still counts as an entry, though
// GetIntergreenValue gives the same answer as for a missing one.
void CPhaseIntergreens::SetIntergreen(CPhase* from, CPhase* to, int seconds, bool validate) {
  if (validate) CheckValue(seconds);
  m_map[MakeIdPairKey(from->GetId(), to->GetId())] = std::make_unique<CPhaseIntergreen>(m_owner, from, to, seconds);
}

int CPhaseIntergreens::GetIntergreenValue(const CPhase* from, const CPhase* to) const {
  const CPhaseIntergreen* ig = FindIntergreen(from->GetId(), to->GetId());
  return ig ? ig->GetValue() : -1;
}

CPhaseIntergreen* CPhaseIntergreens::FindIntergreen(int fromPhaseId, int toPhaseId) const {
  auto it = m_map.find(MakeIdPairKey(fromPhaseId, toPhaseId));
  return it == m_map.end() ? nullptr : it->second.get();
}

void CPhaseIntergreens::RemoveIntergreen(const CPhase* from, const CPhase* to) {
  m_map.erase(MakeIdPairKey(from->GetId(), to->GetId()));
}

int CPhaseIntergreens::RemoveIntergreensOfPhase(const CPhase* phase) {
  const int id = phase->GetId();
  return static_cast<int>(
      std::erase_if(m_map, [&](const auto& e) { return IdPairKeyFirst(e.first) == id || IdPairKeySecond(e.first) == id; }));
}

void CPhasesRunningLink::RemovePhase(const CPhase* phase) { m_phases.erase(phase->GetId()); }

void CPhasesRunningLinks::SetLinkPhases(CKelvorLink* link, const PhaseSet& phases, bool) {
  auto& entry = m_map[link->GetId()];
  if (!entry) entry = std::make_unique<CPhasesRunningLink>(link);
  entry->GetPhases() = phases;
}

// The static empty set gives a link without an entry something lasting to refer to.
const PhaseSet& CPhasesRunningLinks::GetLinkPhases(const CKelvorLink* link) const {
  static const PhaseSet empty;
  const CPhasesRunningLink* entry = FindByLinkId(link->GetId());
  return entry ? entry->GetPhases() : empty;
}

CPhasesRunningLink* CPhasesRunningLinks::FindByLinkId(int linkId) const {
  auto it = m_map.find(linkId);
  return it == m_map.end() ? nullptr : it->second.get();
}

void CPhasesRunningLinks::RemoveLink(const CKelvorLink* link) { m_map.erase(link->GetId()); }

void CPhasesRunningLinks::RemovePhaseFromAll(const CPhase* phase) {
  for (auto& [id, entry] : m_map) entry->RemovePhase(phase);
}

int CPhaseIntergreenConversionData::GetConvertedLinkIntergreen(const CKelvorLink* from, const CKelvorLink* to) const {
  const PhaseSet& toPhases = m_phasesRunningLinks.GetLinkPhases(to);
  if (toPhases.empty()) return -1;
  const PhaseSet& fromPhases = m_phasesRunningLinks.GetLinkPhases(from);
  int result = -1;
  for (const auto& [toId, toPhase] : toPhases)
    for (const auto& [fromId, fromPhase] : fromPhases) {
      const int value = m_phaseIntergreens.GetIntergreenValue(fromPhase, toPhase);
      // One missing pair settles the answer: values 5 and 7 give 7, but 5 and -1 give -1.
      if (value == -1) return -1;
      result = std::max(result, value);
    }
  return result;
}
