/*
 * Creates reports and fragments, swaps whole sets of reports, and holds the one installed fragment
 * factory. CreateFragment prefers the list's own factory and falls back on the installed one, so
 * one of the two must be there before a fragment can be made. Placing an item and renumbering the
 * later ones is left to the list template.
 */
#include "reports/report_definitions.h"

#include <iterator>

namespace {

// The names the report builder lists, as the kinds have always been called.
constexpr const char* kKindNames[] = {
    "Network Diagram",
    "Stage Sequence Diagram",
    "Header",
    "Footer",
    "Intergreen Table",
    "TRANSYT Cards",
    "PRT File",
    "Stage Timings Diagram",
    "Time Distance Diagram",
    "Flow Profile Graphs",
    "TRANSYT Node Results Summary",
    "TRANSYT Link Results Summary",
    "TRANSYT Results Summary",
    "Uniform Queue Graphs",
    "PI/Offset Graphs",
    "Phase Intergreen Table",
    "Phase Intergreen Converter Link Map",
    "Stages Diagram",
};
// A kind's number is its index here, so the names must stand in enum order; only their count is
// checked.
static_assert(std::size(kKindNames) == kReportFragmentKindCount, "every kind has its name");

CReportFragmentAbstractFactory*& InstalledFactory() {
  static CReportFragmentAbstractFactory* factory = nullptr;
  return factory;
}

}  // namespace

const char* GetReportFragmentKindName(int kind) {
  return kind >= 0 && kind < kReportFragmentKindCount ? kKindNames[kind] : nullptr;
}

void InstallReportFragmentFactory(CReportFragmentAbstractFactory* factory) { InstalledFactory() = factory; }

CReportFragmentAbstractFactory* GetInstalledReportFragmentFactory() { return InstalledFactory(); }

CReportFragment* CReportFragments::CreateFragment(int position, int kind) {
  const int id = NextId();
  if (!CanInsertAt(position, GetCount())) return nullptr;
  CReportFragmentAbstractFactory* factory = m_pFactory ? m_pFactory : GetInstalledReportFragmentFactory();
  if (!factory) return nullptr;
  std::unique_ptr<CReportFragment> fragment(factory->CreateFragment(kind, this, id, position));
  if (!fragment) return nullptr;
  // The list, not the factory, decides where the fragment stands and who owns it.
  fragment->m_nId = id;
  // Insert takes its index from m_nPosition and its map key from m_nId, so both are set before the
  // call.
  fragment->m_nPosition = position;
  fragment->m_pOwner = this;
  return Insert(std::move(fragment));
}

CReportDefinition* CReportDefinitions::CreateDefinition(int position) {
  // Checked before NextNumber, so a refused position spends no report number.
  if (!CanInsertAt(position, GetCount())) return nullptr;
  return Insert(std::make_unique<CReportDefinition>(this, NextNumber(), position, m_pFactory));
}

// Works from the last position, so no remaining report has to be renumbered.
void CReportDefinitions::DeleteAll() {
  while (GetCount() > 0) DeleteDefinition(GetCount());
}

void CReportDefinitions::SwapContents(CReportDefinitions& other) {
  SwapItems(other);
  // Only the reports' owner pointers need resetting: fragments point to the m_fragments inside
  // their report, which stays where it is in memory.
  for (CReportDefinition* report : *this) report->m_pOwner = this;
  for (CReportDefinition* report : other) report->m_pOwner = &other;
}

std::string ReportPictureWidthError(const std::string& what, int millimetres) {
  if (millimetres >= 1 && millimetres <= kWidestReportPictureMm) return {};
  return what + " must be in the range 1 to " + std::to_string(kWidestReportPictureMm) + "mm";
}
