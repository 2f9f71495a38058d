// Where the graphs of graph plot pages sit among the tiles, the travel times of the links that
// feed a plotted link, and the pane's units, block sizes and PCU counts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/link_connectors.h"
#include "model/master_link.h"
#include "model/transyt_results.h"
#include "viewcore/transyt_graph_view_logic.h"

namespace {

TEST(GraphTileLayout, RowsColumnsPagesAndSlots) {
  struct {
    int page, slot, row, column;
  } const cases[] = {{1, 0, 0, 0}, {1, 1, 0, 1}, {1, 2, 1, 0}, {1, 3, 1, 1}, {2, 0, 2, 0}, {2, 2, 3, 0}, {2, 3, 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " slot " << c.slot);
    EXPECT_EQ(GraphRowOf(c.page, c.slot), c.row);
    EXPECT_EQ(GraphColumnOf(c.slot), c.column);
    EXPECT_EQ(PageOfRow(c.row), c.page);
    EXPECT_EQ(SlotOfTile(c.row, c.column), c.slot);
  }
}

// Link 21 (400 m) fed by 11 (cruise), 12 (bus) and 13 (connector without data for the flow group).
struct CFeedingLinks {
  CFeedingLinks() {
    CFlowGroup* group = network.GetFlowGroups().InsertFlowGroup(1, -1, true);
    network.SetCurrentFlowGroup(group);
    id = group->GetId();
    CKelvorLinks* links = network.GetLinks();
    CKelvorLink* plotted = links->CreateMajorLink(21);
    plotted->SetLength(400, false);
    auto* cruise = network.GetLinkConnectors()->AddConnector(links->CreateMajorLink(11), plotted);
    cruise->SetCruiseSpeedOrTime(id, 48, false);
    auto* bus = network.GetLinkConnectors()->AddConnector(links->CreateMajorLink(12), plotted);
    bus->SetCruiseSpeedOrTime(id, 48, false)->m_bus = true;
    bus->SetBusSpeed(id, 20, false);
    network.GetLinkConnectors()->AddConnector(links->CreateMajorLink(13), plotted);
    // A connector out of the plotted link is not upstream of it.
    network.GetLinkConnectors()->AddConnector(plotted, links->CreateMajorLink(31));
  }
  CKelvorNetwork network{true};
  int id = 0;
};

TEST(GraphTileLayout, UpstreamTravelTimes) {
  CFeedingLinks f;
  f.network.SetCruiseTimesOrSpeeds(1, false);  // speeds, km/h
  // 400 m at 48 km/h: 30 s; by bus at 20 km/h: 72 s; no data (speed 0): 0, no division.
  EXPECT_EQ(FindUpstreamTravelTimes(f.network, 21, f.id), (std::map<int, int>{{11, 30}, {12, 72}, {13, 0}}));
  // Cruise times: the value itself; a bus connector still goes by its speed.
  f.network.SetCruiseTimesOrSpeeds(0, false);
  EXPECT_EQ(FindUpstreamTravelTimes(f.network, 21, f.id), (std::map<int, int>{{11, 48}, {12, 72}, {13, 0}}));
  // A bus with speed 0 and a flow group the connectors know nothing of.
  f.network.GetLinkConnectors()->FindConnectorBetween(f.network.GetLinks()->FindLink(12),
                                                      f.network.GetLinks()->FindLink(21))->SetBusSpeed(f.id, 0, false);
  EXPECT_EQ(FindUpstreamTravelTimes(f.network, 21, f.id).at(12), 0);
  f.network.SetCruiseTimesOrSpeeds(1, false);
  EXPECT_EQ(FindUpstreamTravelTimes(f.network, 21, 99), (std::map<int, int>{{11, 0}, {12, 0}, {13, 0}}));
  EXPECT_TRUE(FindUpstreamTravelTimes(f.network, 11, f.id).empty());
}

TEST(GraphTileLayout, DragsOnTheTimeAxis) {
  // Origin moved 5 steps right lowers the offset by 5, wrapping below 0.
  EXPECT_EQ(DraggedGraphOffset(12, 10, 15, 60), 7);
  EXPECT_EQ(DraggedGraphOffset(3, 10, 15, 60), 58);
  EXPECT_EQ(DraggedGraphOffset(3, 10, 15, 0), 0);
  // Highlight: right 10 -> 14 and left 14 -> 10 give 10..13; no move gives none; from data step
  // 0 leftwards up to the last step of the cycle.
  EXPECT_EQ(GraphHighlightRange(10, 10, 14, 14, 60), std::make_pair(10, 13));
  EXPECT_EQ(GraphHighlightRange(14, 14, 10, 10, 60), std::make_pair(10, 13));
  EXPECT_EQ(GraphHighlightRange(10, 10, 10, 10, 60), std::make_pair(-1, -1));
  EXPECT_EQ(GraphHighlightRange(0, 20, 55, 15, 60), std::make_pair(55, 59));
  EXPECT_EQ(GraphHighlightRange(0, 20, 0, 21, 0), std::make_pair(0, 0));
}

TEST(GraphScaleUnits, ScaleBoxesShowDisplayUnits) {
  EXPECT_EQ(ToDisplayScale(kGraphUniformQueue, 36000, 60, 60), 10);
  EXPECT_EQ(FromDisplayScale(kGraphUniformQueue, 10, 60, 60), 36000);
  EXPECT_EQ(FromDisplayScale(kGraphOffsetPI, 5, 60, 60), 50);
  EXPECT_EQ(ToDisplayScale(kGraphOffsetPI, 57, 60, 60), 5);
  EXPECT_EQ(ToDisplayScale(kGraphFlowProfile, 1800, 60, 60), 1800);
  EXPECT_EQ(FromDisplayScale(kGraphFlowProfile, 1800, 60, 60), 1800);
  // Without a result (no cycle or steps) nothing is converted, nothing divides by zero.
  EXPECT_EQ(ToDisplayScale(kGraphUniformQueue, 36000, 0, 0), 36000);
  EXPECT_EQ(FromDisplayScale(kGraphUniformQueue, 10, 60, 0), 10);
  // Huge entries saturate instead of overflowing.
  EXPECT_EQ(FromDisplayScale(kGraphUniformQueue, 2000000000, 1, 60), std::numeric_limits<int>::max());
}

TEST(GraphScaleUnits, CommonValuesOfAllGraphs) {
  EXPECT_EQ(CommonValue({100, 100, 100}), 100);
  EXPECT_EQ(CommonValue({100, 200}), std::nullopt);
  EXPECT_EQ(CommonValue({}), std::nullopt);
}

TEST(GraphScaleUnits, BlockSizes) {
  EXPECT_EQ(LimitBlockHeight(0.5), 1.0);
  EXPECT_EQ(LimitBlockHeight(std::nan("")), 1.0);
  EXPECT_EQ(LimitBlockHeight(250.0), 250.0);
  // 2 blocks per PCU at 1 s a step: 1800 PCU/h a block, and back.
  EXPECT_DOUBLE_EQ(BlockHeightFromBlocksPerPcu(2.0, 1.0), 1800.0);
  EXPECT_DOUBLE_EQ(BlocksPerPcu(1800.0, 1.0), 2.0);
  EXPECT_EQ(BlockHeightFromBlocksPerPcu(0.0, 1.0), 1.0);
  EXPECT_EQ(BlockHeightFromBlocksPerPcu(2.0, 0.0), 1.0);
  EXPECT_EQ(BlocksPerPcu(100.0, 0.0), 0.0);
}

TEST(GraphScaleUnits, SumsOfAHighlightedRange) {
  CTransytLinkFlowProfile profile(21);
  for (int s = 0; s < 6; ++s) {
    profile.GetInProfile().AddValue(s == 0 ? 3600 : 1800);
    profile.GetOutProfile().AddValue(s == 5 ? 7200 : 0);
  }
  // Steps 5 and 0 (wrapping), 2 s a step: step 0 arrives 3600 alone, step 5 arrives 1800 and leaves 7200.
  const CHighlightedPcus wrap = SumHighlightedPcus(profile, 5, 0, 6, 2.0);
  EXPECT_DOUBLE_EQ(wrap.in, 3600 * 2.0 / 3600);
  EXPECT_DOUBLE_EQ(wrap.out, 5400 * 2.0 / 3600);
  EXPECT_DOUBLE_EQ(wrap.inOut, 1800 * 2.0 / 3600);
  const CHighlightedPcus none = SumHighlightedPcus(profile, -1, -1, 6, 2.0);
  EXPECT_EQ(none.in + none.out + none.inOut, 0.0);
  // Two cycles shown: the profile repeats.
  EXPECT_DOUBLE_EQ(SumHighlightedPcus(profile, 1, 7, 12, 1.0).in, (1800 * 4 + 3600 + 1800) / 3600.0);
}

}  // namespace
