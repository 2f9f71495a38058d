#include "reportbuilder/kelvor_report_fragment_factory.h"

#include <array>

namespace {

using FragmentMaker = CReportFragment* (*)(CReportFragments* owner, int id, int position);

// The fragment class of every kind, by kind number; each kind's entry is filled when its
// fragment class is built.
constexpr std::array<FragmentMaker, kReportFragmentKindCount> kMakers{};

}  // namespace

CKelvorDoc* KelvorDocOfSource(CReportSourceDocument* source) {
  auto* kelvor = dynamic_cast<CKelvorReportSource*>(source);
  return kelvor ? &kelvor->GetDoc() : nullptr;
}

CReportFragment* CKelvorReportFragmentFactory::CreateFragment(int kind, CReportFragments* owner, int id, int position) {
  if (kind < 0 || kind >= kReportFragmentKindCount) return nullptr;
  const FragmentMaker make = kMakers[std::size_t(kind)];
  return make ? make(owner, id, position) : nullptr;
}

CKelvorReportFragmentFactory& KelvorReportFragmentFactory() {
  static CKelvorReportFragmentFactory factory;
  return factory;
}
