#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "model/keyed_table.h"

namespace {

std::int64_t MakeKey(int first, int second) {
  return (std::int64_t(first) << 32) | std::int64_t(std::uint32_t(second));
}

struct CItem {
  int key;
};

std::vector<int> Walk(const CKeyedTable<CItem>& table) {
  std::vector<int> keys;
  for (const auto& [key, item] : table) {
    EXPECT_EQ(item->key, key);
    keys.push_back(key);
  }
  return keys;
}

// The table against an ordered map under random adds and removals over keys that cross pages,
// leave pages empty and reach the ends: the same items, in the same order, the same neighbours.
TEST(KeyedTable, FollowsAnOrderedMapThroughRandomEdits) {
  std::mt19937 random(7);
  std::vector<CItem> items(700);
  for (int i = 0; i < 700; ++i) items[i].key = i;
  CKeyedTable<CItem> table;
  std::map<int, CItem*> expected;
  for (int step = 0; step < 20000; ++step) {
    const int key = int(random() % 700);
    if (random() % 3 != 0) {
      EXPECT_EQ(table.Insert(key, &items[key]), expected.emplace(key, &items[key]).second);
    } else {
      EXPECT_EQ(table.Erase(key), expected.erase(key) == 1);
    }
    ASSERT_EQ(table.size(), expected.size());
    const auto above = expected.upper_bound(key);
    EXPECT_EQ(table.After(key), above == expected.end() ? nullptr : above->second) << key;
    const auto below = expected.lower_bound(key);
    EXPECT_EQ(table.Before(key), below == expected.begin() ? nullptr : std::prev(below)->second) << key;
    EXPECT_EQ(table.LargestKey(), expected.empty() ? -1 : expected.rbegin()->first);
    if (step % 500 == 0) {
      std::vector<int> keys;
      for (const auto& [k, item] : expected) keys.push_back(k);
      ASSERT_EQ(Walk(table), keys);
    }
  }
  table.clear();
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.begin(), table.end());
  EXPECT_EQ(table.LargestKey(), -1);
}

TEST(KeyedTable, RefusesWhatItCannotHold) {
  CItem a{5};
  CItem b{5};
  CKeyedTable<CItem> table;
  EXPECT_TRUE(table.Insert(5, &a));
  EXPECT_FALSE(table.Insert(5, &b));
  EXPECT_EQ(table.Find(5), &a);
  EXPECT_FALSE(table.Insert(-1, &a));
  EXPECT_FALSE(table.Insert(CKeyedTable<CItem>::kLargestKey + 1, &a));
  EXPECT_FALSE(table.Insert(6, nullptr));
  EXPECT_FALSE(table.Erase(6));
  EXPECT_EQ(table.Find(-1), nullptr);
  EXPECT_EQ(table.Find(1 << 29), nullptr);
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.count(5), 1u);
  EXPECT_EQ(table.find(4), table.end());
}

// As over an ordered map: removing the items ahead of a walk, or adding some, while walking.
TEST(KeyedTable, AWalkOutlivesChangesAroundIt) {
  std::vector<CItem> items(100);
  for (int i = 0; i < 100; ++i) items[i].key = i;
  CKeyedTable<CItem> table;
  for (int key : {1, 2, 40, 41, 70}) table.Insert(key, &items[key]);
  std::vector<int> seen;
  for (auto it = table.begin(); it != table.end(); ++it) {
    seen.push_back(it->first);
    if (it->first == 2) {
      table.Erase(40);               // ahead: not met
      table.Erase(1);                // behind
      table.Insert(65, &items[65]);  // ahead, on a page of its own: met
      table.Insert(0, &items[0]);    // behind: not met
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 41, 65, 70}));
  EXPECT_EQ(Walk(table), (std::vector<int>{0, 2, 41, 65, 70}));
}

// The table by pairs against an ordered map of the same keys: pairs sharing a first number, firsts
// far apart, seconds at both ends of their range; a walk that removes the item it stands on after
// taking the next, as the removal of a link's connectors does.
TEST(PairKeyedTable, FollowsAnOrderedMapThroughRandomEdits) {
  using Entries = std::vector<std::pair<std::int64_t, CItem*>>;
  std::mt19937 random(11);
  std::vector<CItem> items(400);
  auto keyOf = [](int i) { return MakeKey(1001 + (i % 40) * 37, i % 3 == 0 ? -5 + i : 2000 + i); };
  CPairKeyedTable<CItem> table;
  std::map<std::int64_t, CItem*> expected;
  for (int step = 0; step < 20000; ++step) {
    const int i = int(random() % 400);
    const std::int64_t key = keyOf(i);
    if (random() % 3 != 0)
      EXPECT_EQ(table.Insert(key, &items[i]), expected.emplace(key, &items[i]).second);
    else
      EXPECT_EQ(table.Erase(key), expected.erase(key) == 1);
    ASSERT_EQ(table.size(), expected.size());
    EXPECT_EQ(table.Find(key), expected.count(key) ? expected[key] : nullptr);
    if (step % 500 == 0) {
      const Entries walked(table.begin(), table.end());
      ASSERT_EQ(walked, Entries(expected.begin(), expected.end()));
    }
  }
  for (auto it = table.begin(); it != table.end();) {
    const auto next = std::next(it);
    if (it->first % 2 == 0) {
      expected.erase(it->first);
      table.Erase(it->first);
    }
    it = next;
  }
  const Entries walked(table.begin(), table.end());
  EXPECT_EQ(walked, Entries(expected.begin(), expected.end()));
  EXPECT_FALSE(table.Insert(MakeKey(-1, 3), &items[0]));
  table.clear();
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.begin(), table.end());
}

// A walk that reads ahead hands every entry to its visitor once, in order, for tables shorter
// and longer than how far it reads ahead, also when the visitor deletes each item as it goes.
TEST(KeyedTable, AWalkReadingAheadVisitsEveryEntryOnceInOrder) {
  for (const int count : {0, 1, 3, 4, 5, 8, 9, 100}) {
    CKeyedTable<CItem> table;
    CPairKeyedTable<CItem> pairs;
    std::map<int, CItem*> map;
    std::vector<int> expected;
    for (int i = 0; i < count; ++i) {
      const int key = 3 + i * 29;  // across pages
      auto* item = new CItem{key};
      table.Insert(key, item);
      pairs.Insert(MakeKey(key, -i), item);
      map.emplace(key, item);
      expected.push_back(key);
    }
    std::vector<int> walked, walkedPairs, walkedMap;
    WalkAhead(map, [&](const auto& entry) { walkedMap.push_back(entry.second->key); });
    WalkAhead(pairs, [&](const auto& entry) {
      EXPECT_EQ(entry.first >> 32, entry.second->key);
      walkedPairs.push_back(entry.second->key);
    });
    WalkAhead(table, [&](const auto& entry) {
      EXPECT_EQ(entry.first, entry.second->key);
      walked.push_back(entry.first);
      delete entry.second;
    });
    EXPECT_EQ(walked, expected) << count;
    EXPECT_EQ(walkedPairs, expected) << count;
    EXPECT_EQ(walkedMap, expected) << count;
  }
}

}  // namespace
