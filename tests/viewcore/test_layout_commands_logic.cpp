// The layout view's context menu choice as a table of right clicks, the key's first place and a
// placed print zone's centring.
#include <gtest/gtest.h>

#include "platform/diagram_line.h"
#include "viewcore/layout_commands_logic.h"

namespace {

// One row of the table: a click's context and the menu it must give. The text in what is printed
// when the row fails, so a wrong choice can be traced to its case.
struct PopupCase {
  const char* what;
  CLayoutPopupContext context;
  ELayoutPopup expected;
};

// Sets the mode alone and leaves the other fields at their defaults. The rows rely on this: "major
// link" never sets linkIsMajor, so it passes only while that defaults to true.
CLayoutPopupContext Ctx(int mode) {
  CLayoutPopupContext c;
  c.mode = mode;
  return c;
}

std::vector<PopupCase> PopupCases() {
  std::vector<PopupCase> cases;
  // Each row starts from a fresh context that its lambda then changes, so no flag carries over
  // from one row to the next.
  const auto add = [&](const char* what, int mode, auto set, ELayoutPopup expected) {
    CLayoutPopupContext c = Ctx(mode);
    set(c);
    cases.push_back({what, c, expected});
  };
  using C = CLayoutPopupContext;
  add("nothing", 0, [](C&) {}, PopupNoSelection);
  add("node", 0, [](C& c) { c.nodeSelected = c.nodeHit = true; }, PopupNode);
  add("major link", 0, [](C& c) { c.linkSelected = c.linkHit = true; }, PopupMasterLink);
  add("minor link", 0, [](C& c) { c.linkSelected = c.linkHit = true; c.linkIsMajor = false; }, PopupChildLink);
  add("connector", 1, [](C& c) { c.connectorSelected = c.connectorHit = true; }, PopupConnector);
  add("label", 0, [](C& c) { c.labelSelected = c.labelHit = true; }, PopupLabel);
  add("key", 0, [](C& c) { c.keyHit = true; }, PopupLinkTextKey);
  // A selection the click did not hit (it stayed from before) offers nothing of its own.
  add("selected node missed", 0, [](C& c) { c.nodeSelected = true; }, PopupNoSelection);
  add("selected link missed, key hit", 2, [](C& c) { c.linkSelected = true; c.keyHit = true; }, PopupLinkTextKey);
  // The object hit decides over the key under it.
  add("node over the key", 3, [](C& c) { c.nodeSelected = c.nodeHit = true; c.keyHit = true; }, PopupNode);
  // Print Layout mode.
  add("zone", 4, [](C& c) { c.printPageCurrent = c.printZoneHit = true; }, PopupPrint);
  add("zone over the key", 4, [](C& c) { c.printPageCurrent = c.printZoneHit = true; c.keyHit = true; }, PopupPrint);
  add("print key", 4, [](C& c) { c.printPageCurrent = true; c.keyHit = true; }, PopupLinkTextKey);
  add("print nothing", 4, [](C& c) { c.printPageCurrent = true; }, PopupPrintNoSelection);
  // Neither printPageCurrent nor printZoneHit is set here, yet the print menu is expected: in mode
  // 4 a selected and hit node gives PopupPrint, where mode 0 gives PopupNode.
  add("print selected node", 4, [](C& c) { c.nodeSelected = c.nodeHit = true; }, PopupPrint);
  return cases;
}

TEST(LayoutPopupChoice, EveryCase) {
  for (const PopupCase& c : PopupCases()) EXPECT_EQ(ChooseLayoutPopup(c.context), c.expected) << c.what;
}

TEST(LayoutKeyPlace, LowerLeftQuarterOfTheVisibleArea) {
  // Either way up; integer quarters.
  for (const CRect visible : {CRect{-403, 100, 1603, 1102}, CRect{1603, 1102, -403, 100}}) {
    const CRect key = KeyRectInLowerLeftQuarter(visible);
    EXPECT_EQ(key.left, -403);
    // 2006 / 4 drops the half and gives 501, so right is 98; likewise 1002 / 4 gives 250 and top
    // is 852. Y grows downwards, so the lower edge is the larger value.
    EXPECT_EQ(key.right, -403 + 2006 / 4);
    EXPECT_EQ(key.bottom, 1102);
    EXPECT_EQ(key.top, 1102 - 1002 / 4);
  }
}

TEST(PlacedPrintZone, CentredAtThePointAndInsideTheExtent) {
  const CRect zone = ZoneCentredAt({603, 1182, 1398, 1690}, {0, 0});
  EXPECT_EQ(zone.Width(), 795);
  EXPECT_EQ(zone.Height(), 508);
  // The width 795 is odd, so the two sides cannot be equally far from 0. Their sum may be 1 or -1,
  // which the integer division turns into 0.
  EXPECT_EQ((zone.left + zone.right) / 2, 0);
  EXPECT_EQ((zone.top + zone.bottom) / 2, 0);
  EXPECT_TRUE(IsZoneInsideExtent(zone));
  // Half the width, about 397, reaches past the 100 units left before the limit.
  EXPECT_FALSE(IsZoneInsideExtent(ZoneCentredAt(zone, {kDiagramExtent - 100, 0})));
  // A left side exactly on the limit already counts as outside.
  EXPECT_FALSE(IsZoneInsideExtent({-kDiagramExtent, 0, 10, 10}));
}

}  // namespace
