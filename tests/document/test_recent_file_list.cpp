/*
 * Checks that the list keeps its newest file first and comes back in the same order from a
 * settings store, where the first entry is written as File1.
 */
#include "document/recent_file_list.h"

#include <gtest/gtest.h>

#include "platform/settings_store.h"

TEST(RecentFileList, NewestFirstWithoutRepeatsAndAtMostFour) {
  CRecentFileList list;
  for (const char* f : {"/a.kvr", "/b.kvr", "/c.kvr", "/d.kvr", "/b.kvr", "/e.kvr"}) list.Add(f);
  // Adding /b.kvr again moves it to the front; /e.kvr then pushes out /a.kvr, the oldest.
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/e.kvr", "/b.kvr", "/d.kvr", "/c.kvr"}));
  list.Remove(1);
  // Index 9 is past the end and is ignored.
  list.Remove(9);
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/e.kvr", "/d.kvr", "/c.kvr"}));
}

TEST(RecentFileList, StoredUnderItsSection) {
  kelvor::CMemorySettingsStore store;
  store.Write("Recent File List", "File4", "/stale.kvr");
  CRecentFileList list;
  list.Add("/x, y.kvr");
  list.Add("/z.kvr");
  list.Save(store);
  EXPECT_EQ(store.ReadString("Recent File List", "File1"), "/z.kvr");
  // Saving two entries must also erase the leftover File4.
  EXPECT_FALSE(store.Has("Recent File List", "File4"));
  CRecentFileList again;
  again.Load(store);
  EXPECT_EQ(again.Entries(), list.Entries());
}
