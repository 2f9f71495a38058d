// The link intergreens of a node as a grid: links in ascending number, the six colour rules in
// their order, read-only cells, texts, and SetCellText with its parsing, its refusals and the
// stage-minimum fit that puts the old value back.
#include "viewcore/link_intergreen_grid_data_provider.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "signal_fixture.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 224, 0);
constexpr COLORREF kGrey = RGB(200, 200, 200);

// Links 11, 12 and 13 with signal control and 14, a child of 11. Stage 1 runs 11 and 13,
// stage 2 runs 12; intergreens 11->12 5 s, 12->11 6 s, 13->12 4 s; runs of 30 s in a 60 s cycle.
class LinkIntergreenProviderTest : public SignalTest {
protected:
  CMasterLink *l11 = nullptr, *l12 = nullptr, *l13 = nullptr;
  CChildLink* l14 = nullptr;
  CLinkIntergreenGridDataProvider provider;
  std::vector<std::string> messages;

  void SetUp() override {
    SignalTest::SetUp();
    l13 = SigLink(13);
    l11 = SigLink(11);
    l12 = SigLink(12);
    l14 = Minor(14, l11);
    l12->SetDescription("North approach");
    CStage* s1 = Stage(7);
    CStage* s2 = Stage(7);
    s1->AddLink(l11, false);
    s1->AddLink(l13, false);
    s2->AddLink(l12, false);
    CLinkIntergreens& ig = control->GetLinkIntergreens();
    ig.SetIntergreen(l11, l12, 5, false);
    ig.SetIntergreen(l12, l11, 6, false);
    ig.SetIntergreen(l13, l12, 4, false);
    Runs({s1, s2}, {30, 30});
    provider.SetNode(node);
    provider.SetNetwork(&net);
    provider.SetMessageBox([this](const std::string& text) { messages.push_back(text); });
    provider.m_bInitialised = true;
  }
  int Ig(CKelvorLink* from, CKelvorLink* to) const {
    return control->GetLinkIntergreens().GetIntergreenValue(from, to);
  }
  // SetCellText of cell (row, column), the column going into x.
  bool Set(int row, int column, const std::string& text) { return provider.SetCellText(CPoint{column, row}, text); }
};

}  // namespace

TEST_F(LinkIntergreenProviderTest, RowsAndColumnsRunInAscendingLinkNumber) {
  EXPECT_EQ(provider.GetRowCount(), 4);
  EXPECT_EQ(provider.GetColumnCount(), 4);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(provider.GetRowHeading(n), std::to_string(10 + n));
    EXPECT_EQ(provider.GetColumnHeading(n), std::to_string(10 + n));
  }
  EXPECT_EQ(provider.GetRowHeadingDescription(2), "North approach");
  EXPECT_EQ(provider.GetColumnHeadingDescription(2), "North approach");
  EXPECT_EQ(provider.GetUndoDescription(1, 2), "Edit Link Intergreen");
  std::string message = "old";
  EXPECT_TRUE(provider.HasGridData(message));
  EXPECT_EQ(message, "");
}

TEST_F(LinkIntergreenProviderTest, ColourTextAndReadOnlyOfEveryCell) {
  struct Case {
    int row, column;
    COLORREF back;
    const char* text;
    bool readOnly;
  };
  const Case cases[] = {
      {0, 0, kBlack, "", true},   // rule 1 first (the grid paints the corner white)
      {0, 2, kWhite, "", true},   {2, 0, kWhite, "", true},   // headings
      {1, 1, kBlack, "", true},   {4, 4, kBlack, "", true},   // a link against itself
      {1, 4, kGrey, "-", true},   {4, 1, kGrey, "-", true},   // a child link: read through its master 11
      {4, 2, kGrey, "5", true},   {2, 4, kGrey, "6", true},
      {1, 3, kRed, "-", true},    {3, 1, kRed, "-", true},    // 11 and 13 run together in stage 1
      {1, 2, kWhite, "5", false}, {2, 1, kWhite, "6", false},
      {3, 2, kWhite, "4", false},
      {2, 3, kGreen, "-", false},  // none from 12 to 13, but one from 13 to 12
  };
  for (const Case& c : cases) {
    EXPECT_EQ(provider.GetCellBackColour(c.row, c.column), c.back) << c.row << "," << c.column;
    if (c.row > 0 && c.column > 0) {
      EXPECT_EQ(provider.GetCellText(c.row, c.column), c.text) << c.row << "," << c.column;
    }
    EXPECT_EQ(provider.IsCellReadOnly(c.row, c.column), c.readOnly) << c.row << "," << c.column;
  }
  // Headings of the current row and column are highlighted grey; data cells would stay white.
  EXPECT_EQ(provider.GetHighlightedHeadingBackColour(2, 0), RGB(210, 210, 210));
  EXPECT_EQ(provider.GetHighlightedHeadingBackColour(0, 3), RGB(210, 210, 210));
  EXPECT_EQ(provider.GetHighlightedHeadingBackColour(2, 3), kWhite);
  EXPECT_TRUE(provider.HighlightCurrentHeadings());
  provider.m_bHighlight = false;
  EXPECT_FALSE(provider.HighlightCurrentHeadings());
}

TEST_F(LinkIntergreenProviderTest, NothingToShowWithoutASignalledNodeOrLinks) {
  std::string message;
  provider.SetNode(nullptr);
  EXPECT_FALSE(provider.HasGridData(message));
  EXPECT_EQ(message, "No signalled node selected to display.");
  EXPECT_EQ(provider.GetRowCount(), 0);
  provider.SetNode(Node(2, NodeTypeNotSignalled));
  EXPECT_FALSE(provider.HasGridData(message));
  EXPECT_EQ(message, "No signalled node selected to display.");
  EXPECT_EQ(provider.GetRowCount(), 0);
  CKelvorNode* bare = Node(3);
  provider.SetNode(bare);
  EXPECT_FALSE(provider.HasGridData(message));
  EXPECT_EQ(message, "There are currently no links at this node.");

  // One signal-controlled link: a 1 x 1 grid whose only cell is black, empty and read-only.
  CMasterLink* only = Major(31, bare);
  only->SetControlType(ControlSignal, false);
  EXPECT_TRUE(provider.HasGridData(message));
  EXPECT_EQ(provider.GetRowCount(), 1);
  EXPECT_EQ(provider.GetCellBackColour(1, 1), kBlack);
  EXPECT_EQ(provider.GetCellText(1, 1), "");
  EXPECT_TRUE(provider.IsCellReadOnly(1, 1));
}

TEST_F(LinkIntergreenProviderTest, TypedTextSetsOrRemovesTheIntergreenOfRowToColumn) {
  struct Case {
    const char* text;
    bool changed;
    int value;  // 12 -> 13 afterwards
  };
  const Case cases[] = {
      {" 7 ", true, 7},  {"7", false, 7},  {"-7", false, 7},  // the sign is dropped
      {"+9", true, 9},   {"-", true, -1},  {"", false, -1},   {"   ", false, -1},
      {"0", true, 0},    {" - ", true, -1}, {"45", true, 45},  // no range check here
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Set(2, 3, c.text), c.changed) << '"' << c.text << '"';
    EXPECT_EQ(Ig(l12, l13), c.value) << '"' << c.text << '"';
    EXPECT_EQ(Ig(l13, l12), 4) << "the mirrored cell stays";
  }
  EXPECT_TRUE(messages.empty());
  // Cells outside the grid answer false and change nothing.
  EXPECT_FALSE(Set(0, 2, "3"));
  EXPECT_FALSE(Set(2, 5, "3"));
  EXPECT_FALSE(Set(5, 2, "3"));
  EXPECT_EQ(control->GetLinkIntergreens().GetCount(), 4);
}

// The refusal names the cell and the range TRANSYT takes, and how to say none.
TEST_F(LinkIntergreenProviderTest, TextThatIsNoWholeNumberIsRefused) {
  for (const char* text : {"abc", "7abc", "1.5", "--3", "- 3", "99999999999", "+", "5,5", "1e2"}) {
    try {
      Set(1, 2, text);
      ADD_FAILURE() << '"' << text << "\" was taken";
    } catch (const std::range_error& e) {
      EXPECT_STREQ(e.what(), "Link Intergreen must be a whole number in the range 0 to 30, or - for none");
    }
    EXPECT_EQ(Ig(l11, l12), 5) << text;
  }
}

TEST_F(LinkIntergreenProviderTest, ValueTheCyclesCannotHoldIsPutBack) {
  // The run of stage 2 would need more than the 60 s cycle leaves it.
  EXPECT_FALSE(Set(1, 2, "58"));
  EXPECT_EQ(Ig(l11, l12), 5);
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "The intergreen value cannot be set because the cycle time is not long enough in one or "
                          "more Flow Groups"}));
  EXPECT_EQ(Lengths(), (std::vector<int>{30, 30}));
  EXPECT_TRUE(Set(1, 2, "30"));  // this one fits

  // In a cycle already too short every change is refused; none stays none, not an entry of -1.
  net.SetCycleTime(fg, 20, false);
  messages.clear();
  EXPECT_FALSE(Set(3, 2, "-"));
  EXPECT_EQ(Ig(l13, l12), 4);
  EXPECT_FALSE(Set(2, 3, "3"));
  EXPECT_EQ(control->GetLinkIntergreens().FindIntergreen(l12->GetId(), l13->GetId()), nullptr);
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "The intergreen cannot be deleted because the cycle time is not long enough in one or more "
                          "Flow Groups",
                          "The intergreen value cannot be set because the cycle time is not long enough in one or "
                          "more Flow Groups"}));
}
