// The per-flow-group record store of links, connectors and the network: the first records live
// in the store itself, more go to the heap; records never move while others come and go.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/kelvor_link.h"

namespace {
std::vector<int> Ids(const CLinkFlowGroups& store) {
  std::vector<int> ids;
  for (const auto& [id, record] : store.Records()) ids.push_back(id);
  return ids;
}
}  // namespace

TEST(FlowGroupStore, RecordsStayPutInFlowGroupOrderWhileOthersComeAndGo) {
  CLinkFlowGroups store;
  // Out of order, and more than the store holds in itself.
  const int ids[] = {1005, 1001, 1003, 1002, 1007, 1004, 1006};
  std::vector<CLinkFlowGroup*> records;
  for (int id : ids) {
    CLinkFlowGroup* record = store.GetOrCreate(id);
    record->m_totalFlow = id;
    records.push_back(record);
  }
  EXPECT_EQ(store.GetCount(), 7);
  EXPECT_EQ(Ids(store), (std::vector<int>{1001, 1002, 1003, 1004, 1005, 1006, 1007}));
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(store.GetOrCreate(ids[i]), records[i]) << ids[i];  // no second record
    EXPECT_EQ(store.Find(ids[i]), records[i]) << ids[i];
    EXPECT_EQ(records[i]->m_totalFlow, ids[i]);
  }
  EXPECT_EQ(store.Create(1003), nullptr);

  // Removing a record held in the store and one on the heap leaves the others where they are;
  // a freed place takes the next new record.
  EXPECT_TRUE(store.Remove(1005));
  EXPECT_TRUE(store.Remove(1006));
  EXPECT_FALSE(store.Remove(1005));
  EXPECT_EQ(store.Find(1005), nullptr);
  EXPECT_EQ(store.Get(1005), &CLinkFlowGroups::SharedDefault());
  EXPECT_EQ(store.Get(1005)->m_flowMultiplier, 100);
  EXPECT_EQ(Ids(store), (std::vector<int>{1001, 1002, 1003, 1004, 1007}));
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (ids[i] == 1005 || ids[i] == 1006) continue;
    EXPECT_EQ(store.Find(ids[i]), records[i]) << ids[i];
    EXPECT_EQ(records[i]->m_totalFlow, ids[i]);
  }
  CLinkFlowGroup* again = store.Create(1005);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->m_totalFlow, 0);  // a new record, not the old values
  EXPECT_EQ(Ids(store), (std::vector<int>{1001, 1002, 1003, 1004, 1005, 1007}));

  store.RemoveAll();
  EXPECT_EQ(store.GetCount(), 0);
  EXPECT_EQ(store.Find(1001), nullptr);
  EXPECT_NE(store.GetOrCreate(1001), nullptr);  // usable again
}

// Entries move out of the store when it fills and stay correct in order as the count crosses
// back and forth over what the store holds itself, record by record.
TEST(FlowGroupStore, OrderHoldsAcrossTheStoresOwnRoomEitherWay) {
  CLinkFlowGroups store;
  std::vector<int> expected;
  for (int round = 0; round < 3; ++round) {
    for (int id : {9, 3, 7, 1, 5, 8, 2}) {
      store.GetOrCreate(id)->m_totalFlow = id;
      expected.insert(std::lower_bound(expected.begin(), expected.end(), id), id);
      ASSERT_EQ(Ids(store), expected) << "adding " << id;
    }
    for (int id : {1, 9, 5, 3, 2, 8, 7}) {
      ASSERT_TRUE(store.Remove(id));
      expected.erase(std::find(expected.begin(), expected.end(), id));
      ASSERT_EQ(Ids(store), expected) << "removing " << id;
      for (int left : expected) ASSERT_EQ(store.Find(left)->m_totalFlow, left);
    }
    EXPECT_EQ(store.GetCount(), 0);
  }
}
