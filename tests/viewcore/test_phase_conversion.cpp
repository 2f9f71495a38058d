// The phase intergreen conversion tool without a display: the link intergreen that phases give,
// the conversion table's reading of typed phase names, the phase-count box's decision, the phase
// intergreen grid, and the preview's colours, its Apply rules and the Apply itself.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/phases.h"
#include "signal_fixture.h"
#include "viewcore/phase_conversion_providers.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 224, 0);
constexpr COLORREF kConsistent = RGB(200, 200, 200);
constexpr COLORREF kInconsistent = RGB(0, 200, 200);

// Signal-controlled links 11, 12 and 13 and phases A, B, C at one node; stage 1 runs 11,
// stage 2 runs 12 and 13, each run 30 s of a 60 s cycle.
class PhaseConversionTest : public SignalTest {
protected:
  CMasterLink *l11 = nullptr, *l12 = nullptr, *l13 = nullptr;
  CStage *s1 = nullptr, *s2 = nullptr;
  CPhaseIntergreenConversionData* data = nullptr;
  std::vector<std::string> messages;

  void SetUp() override {
    SignalTest::SetUp();
    l11 = SigLink(11);
    l12 = SigLink(12);
    l13 = SigLink(13);
    s1 = Stage(5);
    s2 = Stage(5);
    s1->AddLink(l11, false);
    s2->AddLink(l12, false);
    s2->AddLink(l13, false);
    Runs({s1, s2}, {30, 30});
    data = &control->GetPhaseConversionData();
    for (int n = 1; n <= 3; ++n) data->GetPhases().InsertPhase(n);
  }
  CPhase* P(int n) const { return data->GetPhases().GetPhase(n); }
  void Run(CKelvorLink* link, std::vector<int> phases) {
    PhaseSet set;
    for (int n : phases) set[P(n)->GetId()] = P(n);
    data->GetPhasesRunningLinks().SetLinkPhases(link, set, false);
  }
  void PhaseIg(int from, int to, int seconds) { data->GetPhaseIntergreens().SetIntergreen(P(from), P(to), seconds, false); }
  template <class Provider>
  void Attach(Provider& provider) {
    provider.SetNode(node);
    provider.SetNetwork(&net);
    provider.SetMessageBox([this](const std::string& text) { messages.push_back(text); });
    provider.m_bInitialised = true;
  }
};

}  // namespace

TEST_F(PhaseConversionTest, ConvertedLinkIntergreen) {
  Run(l11, {1, 2});
  Run(l12, {3});
  PhaseIg(1, 3, 4);
  PhaseIg(2, 3, 7);
  // The largest intergreen from a phase of the losing link to a phase of the gaining one.
  EXPECT_EQ(data->GetConvertedLinkIntergreen(l11, l12), 7);
  // No phase runs 13, and 12's phase has no intergreen towards 11's.
  EXPECT_EQ(data->GetConvertedLinkIntergreen(l11, l13), -1);
  EXPECT_EQ(data->GetConvertedLinkIntergreen(l13, l12), -1);
  EXPECT_EQ(data->GetConvertedLinkIntergreen(l12, l11), -1);
  // One missing pair is enough to give none.
  data->GetPhaseIntergreens().RemoveIntergreen(P(2), P(3));
  EXPECT_EQ(data->GetConvertedLinkIntergreen(l11, l12), -1);
  // A phase running both links has no intergreen to itself.
  PhaseIg(2, 3, 7);
  Run(l13, {3});
  EXPECT_EQ(data->GetConvertedLinkIntergreen(l12, l13), -1);
  Run(l13, {1, 3});
  PhaseIg(3, 1, 2);
  EXPECT_EQ(data->GetConvertedLinkIntergreen(l12, l13), -1);
}

TEST_F(PhaseConversionTest, PhaseConversionProvider) {
  CPhaseIntergreenConversionGridDataProvider provider;
  Attach(provider);
  std::string message;
  ASSERT_TRUE(provider.HasGridData(message));
  EXPECT_EQ(provider.GetRowCount(), 3);
  EXPECT_EQ(provider.GetRowHeading(1), "11");
  EXPECT_EQ(provider.GetRowHeading(3), "13");
  EXPECT_EQ(provider.GetColumnHeading(1), "Phases");
  EXPECT_EQ(provider.GetCornerText(), "Link");
  EXPECT_TRUE(provider.IsEditUpperCase());

  // Lower case reaches the provider in upper case: the editor turns it.
  for (const char* text : {"A,C", "A C", "A;C", " C , A ", "A,A,C"}) {
    Run(l12, {});
    EXPECT_TRUE(provider.SetCellText(CPoint{1, 2}, text)) << text;
    EXPECT_EQ(provider.GetCellText(2, 1), "A,C") << text;
  }
  EXPECT_FALSE(provider.SetCellText(CPoint{1, 2}, "C,A")) << "the same phases change nothing";
  // "AC" is one name, phase 29: not at this node.
  try {
    provider.SetCellText(CPoint{1, 2}, "AC");
    ADD_FAILURE() << "AC accepted";
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "The phase name not valid for this node.");
  }
  for (int n = 4; n <= 29; ++n) data->GetPhases().InsertPhase(n);
  EXPECT_TRUE(provider.SetCellText(CPoint{1, 2}, "AC"));
  EXPECT_EQ(provider.GetCellText(2, 1), "AC");
  while (data->GetPhases().GetCount() > 3) data->GetPhases().DeletePhase(data->GetPhases().GetCount());

  Run(l12, {1});
  EXPECT_THROW(provider.SetCellText(CPoint{1, 2}, "A,X"), std::range_error);
  try {
    provider.SetCellText(CPoint{1, 2}, "X,Y");
    ADD_FAILURE() << "X,Y accepted";
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "One or more phase names are not valid for this node");
  }
  EXPECT_EQ(provider.GetCellText(2, 1), "A") << "a refused text changes nothing";
  // A text that names no phase at all is refused with its reason, not taken as none.
  for (const char* text : {"1", " 1 ", "5,5", "-"}) {
    try {
      provider.SetCellText(CPoint{1, 2}, text);
      ADD_FAILURE() << text << " accepted";
    } catch (const std::range_error& e) {
      EXPECT_NE(std::string(e.what()).find("names no phase"), std::string::npos) << e.what();
    }
    EXPECT_EQ(provider.GetCellText(2, 1), "A") << text;
  }
  // Only an empty cell runs the link in none.
  EXPECT_TRUE(provider.SetCellText(CPoint{1, 2}, "  "));
  EXPECT_EQ(provider.GetCellText(2, 1), "");
  Run(l12, {1});
  EXPECT_TRUE(provider.SetCellText(CPoint{1, 2}, ""));
  EXPECT_EQ(provider.GetCellText(2, 1), "");
  EXPECT_FALSE(provider.SetCellText(CPoint{2, 2}, "A"));
  EXPECT_FALSE(provider.SetCellText(CPoint{1, 4}, "A"));

  // Phases are listed in creation order; deleting A renames B to A.
  Run(l11, {2, 3});
  data->GetPhases().DeletePhase(1);
  EXPECT_EQ(provider.GetCellText(1, 1), "A,B");

  // The messages in place of the table.
  while (data->GetPhases().GetCount() > 0) data->GetPhases().DeletePhase(1);
  EXPECT_FALSE(provider.HasGridData(message));
  EXPECT_EQ(message, "There are currently no phases at this node.");
  EXPECT_EQ(provider.GetRowCount(), 0);
  provider.SetNode(nullptr);
  EXPECT_FALSE(provider.HasGridData(message));
  EXPECT_EQ(message, "No signalled node selected to display.");
}

TEST(PhaseCountEntry, PlansAddDeleteOrNothing) {
  using A = CPhaseCountPlan::EAction;
  struct Case {
    const char* text;
    int count;
    A action;
    int target;
    std::string question;
  } cases[] = {
      {"C", 5, A::Delete, 3, "Phases D to E will be deleted.\nDo you want to delete these phases."},
      {"D", 5, A::Delete, 4, "Phase E will be deleted.\nDo you want to delete this phase."},
      {"E", 3, A::Add, 5, ""},
      {"C", 3, A::None, 0, ""},
      {"", 3, A::None, 0, ""},
      {"3", 3, A::None, 0, ""},
      {"ABC", 3, A::None, 0, ""},
      {"AB", 3, A::Add, 28, ""},
      {"A", 28, A::Delete, 1, "Phases B to AB will be deleted.\nDo you want to delete these phases."},
  };
  for (const Case& c : cases) {
    const CPhaseCountPlan plan = PlanPhaseCount(c.text, c.count);
    EXPECT_EQ(plan.action, c.action) << c.text << " with " << c.count;
    if (c.action != A::None) {
      EXPECT_EQ(plan.target, c.target) << c.text;
    }
    EXPECT_EQ(plan.question, c.question) << c.text;
  }
}

TEST_F(PhaseConversionTest, PhaseIntergreenGrid) {
  CPhaseIntergreenGridDataProvider provider;
  Attach(provider);
  provider.SetTopOffset(60);
  EXPECT_EQ(provider.GetTopOffset(), 60);
  EXPECT_EQ(provider.GetRowCount(), 3);
  EXPECT_EQ(provider.GetColumnHeading(2), "B");
  // No intergreens: "-" everywhere but the black, empty diagonal.
  EXPECT_EQ(provider.GetCellText(1, 2), "-");
  EXPECT_EQ(provider.GetCellText(2, 2), "");
  EXPECT_EQ(provider.GetCellBackColour(2, 2), kBlack);
  EXPECT_TRUE(provider.IsCellReadOnly(2, 2));
  EXPECT_FALSE(provider.IsCellReadOnly(1, 2));

  EXPECT_TRUE(provider.SetCellText(CPoint{2, 1}, " -6 "));
  EXPECT_EQ(provider.GetCellText(1, 2), "6");
  EXPECT_EQ(provider.GetCellBackColour(1, 2), kWhite);
  EXPECT_EQ(provider.GetCellBackColour(2, 1), kGreen) << "only A -> B has an intergreen";
  EXPECT_FALSE(provider.SetCellText(CPoint{2, 1}, "6"));
  try {
    provider.SetCellText(CPoint{2, 1}, "six");
    ADD_FAILURE() << "six was taken";
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "Phase Intergreen must be a whole number in the range 0 to 30, or - for none");
  }
  EXPECT_EQ(provider.GetReadOnlyReason(2, 2), "A phase has no intergreen to itself.");
  EXPECT_EQ(provider.GetCellText(1, 2), "6");
  EXPECT_TRUE(provider.SetCellText(CPoint{2, 1}, "-"));
  EXPECT_EQ(provider.GetCellText(1, 2), "-");
  EXPECT_FALSE(provider.SetCellText(CPoint{1, 1}, "3")) << "no intergreen from a phase to itself";
  EXPECT_FALSE(provider.SetCellText(CPoint{4, 1}, "3"));
  EXPECT_TRUE(messages.empty());

  std::string message;
  while (data->GetPhases().GetCount() > 0) data->GetPhases().DeletePhase(1);
  EXPECT_FALSE(provider.HasGridData(message));
  EXPECT_EQ(message, "There are currently no phases at this node.");
}

TEST_F(PhaseConversionTest, ConvertedPreviewProvider) {
  CPhaseIntergreenConversionPreviewLinkIntergreenGridDataProvider preview;
  Attach(preview);
  Run(l11, {1});
  Run(l12, {2});
  Run(l13, {3});
  PhaseIg(1, 2, 5);
  PhaseIg(2, 1, 6);
  PhaseIg(1, 3, 4);
  PhaseIg(3, 1, 3);
  EXPECT_EQ(preview.GetCellText(1, 2), "5");
  EXPECT_EQ(preview.GetCellText(2, 1), "6");
  EXPECT_EQ(preview.GetCellText(2, 3), "-");
  EXPECT_EQ(preview.GetCellText(1, 1), "-");
  EXPECT_EQ(preview.GetCellBackColour(1, 1), kBlack);
  EXPECT_EQ(preview.GetCellBackColour(0, 2), kWhite);
  EXPECT_EQ(preview.GetCellBackColour(1, 2), kConsistent);
  EXPECT_TRUE(preview.IsCellReadOnly(1, 2));
  EXPECT_TRUE(preview.CanApply());

  // 12 and 13 run together in stage 2: an intergreen between them is inconsistent.
  PhaseIg(2, 3, 2);
  PhaseIg(3, 2, 2);
  EXPECT_EQ(preview.GetCellBackColour(2, 3), kInconsistent);
  EXPECT_FALSE(preview.CanApply());
  data->GetPhaseIntergreens().RemoveIntergreen(P(2), P(3));
  data->GetPhaseIntergreens().RemoveIntergreen(P(3), P(2));
  ASSERT_TRUE(preview.CanApply());

  // A one-sided phase pair keeps Apply off, whichever links its phases run.
  PhaseIg(2, 3, 2);
  EXPECT_FALSE(preview.CanApply());
  Run(l13, {});
  EXPECT_FALSE(preview.CanApply());
  preview.SetNode(nullptr);
  EXPECT_FALSE(preview.CanApply());
}

TEST_F(PhaseConversionTest, ApplyReplacesLinkIntergreensOrPutsThemBack) {
  CPhaseIntergreenConversionPreviewLinkIntergreenGridDataProvider preview;
  Attach(preview);
  CLinkIntergreens& ig = control->GetLinkIntergreens();
  ig.SetIntergreen(l12, l13, 9, false);  // not given by the conversion: it goes
  Run(l11, {1});
  Run(l12, {2});
  PhaseIg(1, 2, 5);
  PhaseIg(2, 1, 6);
  ASSERT_TRUE(preview.ApplyConvertedIntergreens());
  EXPECT_EQ(ig.GetIntergreenValue(l11, l12), 5);
  EXPECT_EQ(ig.GetIntergreenValue(l12, l11), 6);
  EXPECT_EQ(ig.GetIntergreenValue(l12, l13), -1);

  // An intergreen the cycle cannot hold: 58 s before stage 2 and its minimum of 5 s.
  PhaseIg(1, 2, 58);
  EXPECT_FALSE(preview.ApplyConvertedIntergreens());
  EXPECT_EQ(ig.GetIntergreenValue(l11, l12), 5);
  EXPECT_EQ(ig.GetIntergreenValue(l12, l11), 6);
}
