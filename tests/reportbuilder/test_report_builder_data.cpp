// The builder's shared data: kinds in registration order, the current report and fragment held
// as positions and found again (or not) in the document's definitions; and the program's
// fragment factory and source document.
#include <gtest/gtest.h>

#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reportbuilder/report_builder_data.h"

namespace {

// The smallest concrete fragment: it reports the kind it was built with and draws nothing, so a
// test can place any kind number in a report.
class CKindFragment : public CReportFragment {
public:
  CKindFragment(CReportFragments* owner, int id, int position, int kind) : CReportFragment(owner, id, position), m_kind(kind) {}
  int GetKind() const override { return m_kind; }
  void Render(CReportSourceDocument*, CReportBodiesOwner*, CReportDefinition*) override {}

private:
  int m_kind;
};

// Accepts every number as a kind, unlike the program's factory tested at the end, which gives null
// for -1 or 18.
class CKindFactory : public CReportFragmentAbstractFactory {
public:
  CReportFragment* CreateFragment(int kind, CReportFragments* owner, int id, int position) override {
    return new CKindFragment(owner, id, position, kind);
  }
};

}  // namespace

TEST(ReportBuilderData, KindsInRegistrationOrder) {
  CReportBuilderData data;
  // 0 is also a real kind, registered below, so this result alone does not tell an empty registry;
  // the empty list does.
  EXPECT_EQ(data.GetFirstKind(), 0);
  EXPECT_TRUE(data.GetKinds().empty());
  // The result is the count of registered kinds after the call, not the kind's place: 17 gives 1,
  // 0 gives 2, and 17 again still gives 2 although it stands first.
  EXPECT_EQ(data.RegisterKind(17, "Stages Diagram", nullptr), 1);
  EXPECT_EQ(data.RegisterKind(0, "Network Diagram", nullptr), 2);
  EXPECT_EQ(data.RegisterKind(17, "Again", nullptr), 2) << "a kind registered again keeps its first registration";
  EXPECT_EQ(data.GetFirstKind(), 17);
  const std::vector<ReportFragmentKind*> kinds = data.GetKinds();
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_EQ(kinds[0]->kind, 17);
  EXPECT_EQ(kinds[0]->name, "Stages Diagram");
  EXPECT_EQ(kinds[0]->optionsViewId, -1);
  EXPECT_EQ(kinds[1]->kind, 0);
  // The lookup gives the same object that the list holds, so the pointers compare equal.
  EXPECT_EQ(data.FindKind(0), kinds[1]);
  EXPECT_EQ(data.FindKind(5), nullptr);
}

TEST(ReportBuilderData, CurrentReportAndFragmentByPosition) {
  CKindFactory factory;
  CReportDefinitions definitions(&factory);
  CReportBuilderData data;
  // Positions count from 1 and may be set before there is anything to find; they are resolved at
  // each call.
  data.m_nCurrentReportPosition = 1;
  data.m_nCurrentFragmentPosition = 1;
  EXPECT_EQ(data.GetCurrentFragment(), nullptr) << "no definitions";
  data.m_pDefinitions = &definitions;
  EXPECT_EQ(data.GetCurrentReport(), nullptr) << "no reports";
  EXPECT_FALSE(data.HasFragmentOfKind(kFragmentHeader));

  CReportDefinition* first = definitions.CreateDefinition(1);
  CReportDefinition* second = definitions.CreateDefinition(2);
  EXPECT_EQ(data.GetCurrentFragments(), &first->m_fragments);
  EXPECT_EQ(data.GetCurrentFragment(), nullptr) << "no fragments";
  CReportFragment* header = second->m_fragments.CreateFragment(1, kFragmentHeader);
  CReportFragment* table = second->m_fragments.CreateFragment(2, kFragmentIntergreenTable);
  EXPECT_FALSE(data.HasFragmentOfKind(kFragmentHeader)) << "the header is in another report";

  // The fragment position is still 1, so changing the report alone makes the header current.
  data.m_nCurrentReportPosition = 2;
  EXPECT_TRUE(data.HasFragmentOfKind(kFragmentHeader));
  EXPECT_FALSE(data.HasFragmentOfKind(kFragmentFooter));
  EXPECT_EQ(data.GetCurrentFragment(), header);
  data.m_nCurrentFragmentPosition = 2;
  EXPECT_EQ(data.GetCurrentFragment(), table);
  // Positions, not pointers: a move shows the fragment now at the position.
  second->m_fragments.MoveToPosition(2, 1);
  // The table moved from 2 to 1 and pushed the header to 2, where the unchanged position now finds
  // it.
  EXPECT_EQ(data.GetCurrentFragment(), header);
  // One past the last of two fragments gives null, as does report position 3 of two below.
  data.m_nCurrentFragmentPosition = 3;
  EXPECT_EQ(data.GetCurrentFragment(), nullptr);
  data.m_nCurrentReportPosition = 3;
  EXPECT_EQ(data.GetCurrentFragments(), nullptr);
}

TEST(KelvorReportFragmentFactory, NumbersThatAreNoKindGiveNoFragment) {
  CReportDefinitions definitions(&KelvorReportFragmentFactory());
  CReportDefinition* report = definitions.CreateDefinition(1);
  // The values just outside the kinds 0 to 17, and one far beyond.
  for (int kind : {-1, 18, 1000}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(report->m_fragments.CreateFragment(1, kind), nullptr);
  }
  // A refused kind leaves the list as it was, so each pass tried position 1 of an empty list.
  EXPECT_EQ(report->m_fragments.GetCount(), 0);

  // A source that is not the program's document resolves to none.
  CReportSourceDocument other;
  EXPECT_EQ(KelvorDocOfSource(&other), nullptr);
  EXPECT_EQ(KelvorDocOfSource(nullptr), nullptr);
}
