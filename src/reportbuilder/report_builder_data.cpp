/*
 * Keeps the registry of fragment kinds and resolves the current report and fragment from stored
 * positions. Each lookup starts again from m_pDefinitions, going from the report to its fragments
 * to the fragment, and a missing step gives null to those after it.
 */
#include "reportbuilder/report_builder_data.h"

// The map finds a record by its number while m_order keeps the registration order; both grow
// together, so GetKinds meets no null. The records sit behind unique_ptr, so pointers handed out
// stay valid as further kinds are added.
int CReportBuilderData::RegisterKind(int kind, const std::string& name,
                                     ReportFragmentKind::OptionsViewMaker makeOptionsView) {
  if (!m_kinds.count(kind)) {
    auto record = std::make_unique<ReportFragmentKind>();
    record->kind = kind;
    record->name = name;
    record->makeOptionsView = std::move(makeOptionsView);
    m_kinds.emplace(kind, std::move(record));
    m_order.push_back(kind);
  }
  return int(m_order.size());
}

ReportFragmentKind* CReportBuilderData::FindKind(int kind) const {
  const auto it = m_kinds.find(kind);
  return it == m_kinds.end() ? nullptr : it->second.get();
}

std::vector<ReportFragmentKind*> CReportBuilderData::GetKinds() const {
  std::vector<ReportFragmentKind*> kinds;
  for (int kind : m_order) kinds.push_back(FindKind(kind));
  return kinds;
}

CReportDefinition* CReportBuilderData::GetCurrentReport() const {
  return m_pDefinitions ? m_pDefinitions->GetDefinition(m_nCurrentReportPosition) : nullptr;
}

CReportFragments* CReportBuilderData::GetCurrentFragments() const {
  CReportDefinition* report = GetCurrentReport();
  return report ? &report->m_fragments : nullptr;
}

CReportFragment* CReportBuilderData::GetCurrentFragment() const {
  CReportFragments* fragments = GetCurrentFragments();
  return fragments ? fragments->GetFragment(m_nCurrentFragmentPosition) : nullptr;
}

bool CReportBuilderData::HasFragmentOfKind(int kind) const {
  const CReportFragments* fragments = GetCurrentFragments();
  if (!fragments) return false;
  for (const CReportFragment* fragment : *fragments)
    if (fragment->GetKind() == kind) return true;
  return false;
}
