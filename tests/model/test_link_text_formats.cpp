// Link text display formats: the built-in list, user formats and their ids, and their round trip
// through the per-user settings.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "model/link_text_formats.h"
#include "model/preferences.h"
#include "platform/settings_store.h"

using kelvor::CMemorySettingsStore;

namespace {

// Flattens the six link positions into one array, in the order above tail, centre, head, then
// below tail, centre, head, so that one comparison covers the whole side and a failure prints
// every position.
std::array<int, kInfoPositionCount> LinkTypes(const CLinkTextDisplayFormat& f) {
  std::array<int, kInfoPositionCount> types{};
  for (int p = 0; p < kInfoPositionCount; ++p) types[static_cast<std::size_t>(p)] = f.GetLinkInfoDisplay().GetInfoType(p);
  return types;
}
// The same for the connector side. It is kept apart because the two sides number their items
// separately: an untouched position reads 0 on a link and 5 on a connector.
std::array<int, kInfoPositionCount> ConnectorTypes(const CLinkTextDisplayFormat& f) {
  std::array<int, kInfoPositionCount> types{};
  for (int p = 0; p < kInfoPositionCount; ++p)
    types[static_cast<std::size_t>(p)] = f.GetLinkConnectorInfoDisplay().GetInfoType(p);
  return types;
}

// The rows stand in list order as well as id order, because the iterator is stepped alongside
// them. Moving a built-in format therefore fails here even if its contents are unchanged.
TEST(LinkTextFormats, BuiltInFormatsAsTheProgramShipsThem) {
  struct Row {
    int id;
    const char* name;
    std::array<int, kInfoPositionCount> link;  // above tail, centre, head, below tail, centre, head
    int connectorAboveCentre;
  };
  const Row rows[] = {
      {0, "Link Numbers", {0, 1, 0, 0, 0, 0}, 3},
      {1, "Flows", {5, 3, 2, 0, 7, 6}, 0},
      {2, "Signal Timings - Green 1", {9, 17, 13, 10, 18, 14}, 1},
      {3, "Signal Timings - Green 2", {11, 19, 15, 12, 20, 16}, 1},
      {4, "Give Way Links", {23, 25, 21, 24, 26, 22}, 5},
      {5, "Capacity Results", {29, 28, 27, 32, 30, 31}, 5},
      {6, "Delay Results", {35, 34, 33, 38, 37, 36}, 5},
      {7, "P.I. Results", {43, 41, 39, 44, 42, 40}, 5},
      {8, "Results Summary", {45, 29, 37, 32, 42, 35}, 5},
      {9, "Blank", {0, 0, 0, 0, 0, 0}, 5},
  };
  CLinkTextDisplayFormats formats;
  formats.CreateBuiltInFormats();
  ASSERT_EQ(formats.GetCount(), 10);
  CLinkTextDisplayFormats::CFormatIter it(formats);
  const CLinkTextDisplayFormat* f = it.First();
  for (const Row& row : rows) {
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetId(), row.id);
    EXPECT_EQ(f->GetName(), row.name);
    EXPECT_EQ(LinkTypes(*f), row.link) << row.name;
    // Only the position above the centre of a connector varies between the built-ins. The other
    // five hold 5, the type that a new format has in each connector position.
    EXPECT_EQ(ConnectorTypes(*f), (std::array<int, kInfoPositionCount>{5, row.connectorAboveCentre, 5, 5, 5, 5}))
        << row.name;
    EXPECT_FALSE(CLinkTextDisplayFormats::IsUserFormatId(row.id));
    f = it.Next();
  }
  // The iterator gives null after the tenth format, so a format added beyond the table is noticed
  // too.
  EXPECT_EQ(f, nullptr);
  // Making the built-ins draws nothing from the user ids, so the first one drawn is still 1001.
  EXPECT_EQ(formats.NextId(), 1001);
}

TEST(LinkTextFormats, CopiesTakeFreshUserIdsThatAreNeverGivenAgain) {
  CLinkTextDisplayFormats formats;
  formats.CreateBuiltInFormats();
  CLinkTextDisplayFormat* first = formats.CopyFormat(2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetId(), 1001);
  EXPECT_EQ(first->GetName(), "Signal Timings - Green 1");
  // The ids are 2 and 1001, yet the formats are equal: the comparison leaves the id out.
  EXPECT_TRUE(*first == *formats.FindFormat(2));
  // A user format can be the source of a copy just as a built-in can.
  CLinkTextDisplayFormat* second = formats.CopyFormat(1001);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetId(), 1002);
  EXPECT_TRUE(*second == *formats.FindFormat(2));
  // Changing the copy leaves the source alone.
  second->GetLinkInfoDisplay().SetAboveTailInfo(1);
  EXPECT_EQ(formats.FindFormat(2)->GetLinkInfoDisplay().GetAboveTailInfoType(), 9);

  EXPECT_TRUE(formats.DeleteFormat(1002));
  EXPECT_EQ(formats.FindFormat(1002), nullptr);
  EXPECT_FALSE(formats.DeleteFormat(1002));
  // 1002 was the highest id and has just been freed, but the counter does not go back, so the new
  // format gets 1003. An id kept elsewhere cannot come to mean a different format within this
  // list.
  CLinkTextDisplayFormat* fresh = formats.AddNewFormat();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetId(), 1003);
  EXPECT_EQ(LinkTypes(*fresh), (std::array<int, kInfoPositionCount>{}));
  EXPECT_EQ(ConnectorTypes(*fresh), (std::array<int, kInfoPositionCount>{5, 5, 5, 5, 5, 5}));

  // Without a source there is no copy and nothing is added: ten built-ins with 1001 and 1003 make
  // 12.
  EXPECT_EQ(formats.CopyFormat(77), nullptr);
  EXPECT_EQ(formats.GetCount(), 12);
}

TEST(LinkTextFormats, TakenIdsAreRefusedAndTheListIsUnchanged) {
  CLinkTextDisplayFormats formats;
  formats.CreateBuiltInFormats();
  // Built-in ids are as closed to CreateFormat and AddFormat as any other id in use. The refusal
  // shows as null from the one and false from the other, and the format already there keeps its
  // name and contents.
  EXPECT_EQ(formats.CreateFormat(3), nullptr);
  EXPECT_FALSE(formats.AddFormat(std::make_unique<CLinkTextDisplayFormat>(4)));
  EXPECT_EQ(formats.FindFormat(4)->GetName(), "Give Way Links");
  ASSERT_NE(formats.CreateFormat(1001), nullptr);  // a user id taken by hand
  // The counter does not look at the list. It hands out 1001, which was taken by hand, so the add
  // fails, but the id is used up and the next call succeeds with 1002. A caller must be ready for
  // null here.
  EXPECT_EQ(formats.AddNewFormat(), nullptr);
  EXPECT_EQ(formats.AddNewFormat()->GetId(), 1002);
  EXPECT_TRUE(formats.AddFormat(std::make_unique<CLinkTextDisplayFormat>(2000)));
  // Ten built-ins plus 1001, 1002 and 2000.
  EXPECT_EQ(formats.GetCount(), 13);
  formats.CreateBuiltInFormats();  // the built-ins are present already
  EXPECT_EQ(formats.GetCount(), 13);
}

TEST(LinkTextFormats, UserIdsStartAboveOneThousand) {
  EXPECT_FALSE(CLinkTextDisplayFormats::IsUserFormatId(0));
  EXPECT_FALSE(CLinkTextDisplayFormats::IsUserFormatId(9));
  // 1000 itself is on the built-in side of the boundary; the first user id is 1001.
  EXPECT_FALSE(CLinkTextDisplayFormats::IsUserFormatId(1000));
  EXPECT_TRUE(CLinkTextDisplayFormats::IsUserFormatId(1001));
}

// Two formats are equal when their link and connector items agree; neither id nor name counts.
// Here one format has id 1001 and the other has none, and the names differ.
TEST(LinkTextFormats, EqualityComparesItemsOnly) {
  CLinkTextDisplayFormat a(1001);
  a.SetName("Mine");
  a.GetLinkInfoDisplay().SetBelowCentreInfo(44);
  CLinkTextDisplayFormat b;
  b.SetName("Theirs");
  b.GetLinkInfoDisplay().SetBelowCentreInfo(44);
  EXPECT_TRUE(a == b);
  // A new format has 5 at this position, so writing 0 is a real difference, and one connector item
  // is enough to make the formats unequal.
  b.GetLinkConnectorInfoDisplay().SetBelowCentreInfo(0);
  EXPECT_FALSE(a == b);

  CLinkTextDisplayFormat copy(a);
  EXPECT_EQ(copy.GetId(), 1001);
  EXPECT_EQ(copy.GetName(), "Mine");
  EXPECT_TRUE(copy == a);
  // Assignment takes over the id and the name as well as the items, so the copy's 1001 becomes
  // kNoId. Assigning to a format that a list finds by id would change that id.
  copy = b;
  EXPECT_EQ(copy.GetId(), CLinkTextDisplayFormat::kNoId);
  EXPECT_EQ(copy.GetName(), "Theirs");
  EXPECT_TRUE(copy == b);
}

// The diagram holds its format by id: a format deleted while it is shown gives way to the first.
TEST(LinkTextFormats, AMissingIdFindsTheFirstFormat) {
  CLinkTextDisplayFormats formats;
  // An empty list has no first format to fall back on, so null is still possible and the built-ins
  // must be made before the result is used.
  EXPECT_EQ(formats.FindFormatOrFirst(0), nullptr);
  formats.CreateBuiltInFormats();
  const int shown = formats.AddNewFormat()->GetId();
  EXPECT_EQ(formats.FindFormatOrFirst(shown)->GetId(), shown);
  formats.DeleteFormat(shown);
  EXPECT_EQ(formats.FindFormatOrFirst(shown)->GetId(), 0);
}

// --- Settings ---

// The program's list as the application makes it at start: built-ins, then the stored formats.
struct LoadedFormats {
  CLinkTextDisplayFormats formats;
  int selected = 0;
  explicit LoadedFormats(CMemorySettingsStore& store) {
    formats.CreateBuiltInFormats();
    // No format has the id -1, so this picks the first one, id 0, as the selection to use when the
    // store names none. The built-ins must already exist, or the call would give null.
    selected = LoadLinkTextFormats(store, formats, formats.FindFormatOrFirst(-1)->GetId());
  }
};

TEST(LinkTextFormatSettings, UserFormatsAndTheSelectionSurviveSaveAndLoad) {
  CMemorySettingsStore store;
  int selectedId = 0;
  {
    CLinkTextDisplayFormats formats;
    formats.CreateBuiltInFormats();
    // Uses up 1001 and 1002, so the two formats below get 1003 and 1004 while the loading list
    // starts again at 1001. Without this the saved and loaded ids would match by chance.
    formats.NextId();  // ids 1001, 1002 gone: the saved ids are not what comes back
    formats.NextId();
    CLinkTextDisplayFormat* flows = formats.CopyFormat(1);
    flows->SetName("My flows");
    flows->GetLinkInfoDisplay().SetAboveTailInfo(63);
    flows->GetLinkConnectorInfoDisplay().SetBelowHeadInfo(4);
    CLinkTextDisplayFormat* numbers = formats.AddNewFormat();
    numbers->SetName("Numbers only");
    numbers->GetLinkInfoDisplay().SetBelowTailInfo(1);
    selectedId = numbers->GetId();
    SaveLinkTextFormats(store, formats, selectedId);
  }
  // The selection is stored as a flag in the section of the format, not as one id for the list.
  // Built-ins get a section for that flag alone, without a name, since their contents come from
  // the program.
  EXPECT_EQ(store.ReadString("LinkDisplayFormats/1004", "Selected"), "1");
  EXPECT_EQ(store.ReadString("LinkDisplayFormats/0", "Selected"), "0");
  EXPECT_FALSE(store.Has("LinkDisplayFormats/0", "Name"));

  LoadedFormats loaded(store);
  ASSERT_EQ(loaded.formats.GetCount(), 12);
  const CLinkTextDisplayFormat* flows = loaded.formats.FindFormat(1001);
  const CLinkTextDisplayFormat* numbers = loaded.formats.FindFormat(1002);
  ASSERT_NE(flows, nullptr);
  ASSERT_NE(numbers, nullptr);
  EXPECT_EQ(flows->GetName(), "My flows");
  // Flows is {5, 3, 2, 0, 7, 6}; only the 5 above the tail was replaced, by 63.
  EXPECT_EQ(LinkTypes(*flows), (std::array<int, kInfoPositionCount>{63, 3, 2, 0, 7, 6}));
  EXPECT_EQ(ConnectorTypes(*flows), (std::array<int, kInfoPositionCount>{5, 0, 5, 5, 5, 4}));
  EXPECT_EQ(numbers->GetName(), "Numbers only");
  EXPECT_EQ(LinkTypes(*numbers), (std::array<int, kInfoPositionCount>{0, 0, 0, 1, 0, 0}));
  // Saved as 1004 and loaded as 1002: the selection follows the format to its new id.
  EXPECT_EQ(loaded.selected, 1002);
  EXPECT_EQ(loaded.formats.NextId(), 1003);
}

TEST(LinkTextFormatSettings, ABuiltInSelectionSurvives) {
  CMemorySettingsStore store;
  CLinkTextDisplayFormats formats;
  formats.CreateBuiltInFormats();
  SaveLinkTextFormats(store, formats, 6);
  EXPECT_EQ(LoadedFormats(store).selected, 6);
  // A current format that has gone is saved as the one the diagram shows: the first.
  SaveLinkTextFormats(store, formats, 1500);
  EXPECT_EQ(store.ReadString("LinkDisplayFormats/0", "Selected"), "1");
  EXPECT_EQ(LoadedFormats(store).selected, 0);
}

// A hand-edited file: item numbers the program does not know and a selected format that does not
// exist. Every position still holds an item, and a format is current.
TEST(LinkTextFormatSettings, UnknownItemsAndAMissingSelectionAreIgnored) {
  CMemorySettingsStore store;
  store.Write("LinkDisplayFormats/1001", "Name", "Edited");
  // Neither 99 nor -3 is a link item, so these two positions keep the 0 of a new format, while the
  // 8 below the tail is accepted.
  store.Write("LinkDisplayFormats/1001", "LinkAboveCentre", "99");
  store.Write("LinkDisplayFormats/1001", "LinkBelowHead", "-3");
  store.Write("LinkDisplayFormats/1001", "LinkBelowTail", "8");
  // 17 is a valid item for links, but connectors have their own, shorter range, so this position
  // stays at 5. The 2 below the tail is accepted.
  store.Write("LinkDisplayFormats/1001", "LinkConnectorAboveTail", "17");
  store.Write("LinkDisplayFormats/1001", "LinkConnectorBelowTail", "2");
  // 42 is neither a built-in nor in the user range. The section creates no format and its flag is
  // dropped, which leaves the first format selected.
  store.Write("LinkDisplayFormats/42", "Selected", "1");
  LoadedFormats loaded(store);
  const CLinkTextDisplayFormat* edited = loaded.formats.FindFormat(1001);
  ASSERT_NE(edited, nullptr);
  for (int p = 0; p < kInfoPositionCount; ++p) {
    EXPECT_NE(edited->GetLinkInfoDisplay().GetItem(p), nullptr) << p;
    EXPECT_NE(edited->GetLinkConnectorInfoDisplay().GetItem(p), nullptr) << p;
  }
  EXPECT_EQ(LinkTypes(*edited), (std::array<int, kInfoPositionCount>{0, 0, 0, 8, 0, 0}));
  EXPECT_EQ(ConnectorTypes(*edited), (std::array<int, kInfoPositionCount>{5, 5, 5, 2, 5, 5}));
  EXPECT_EQ(loaded.formats.FindFormat(42), nullptr);
  EXPECT_EQ(loaded.selected, 0);
  EXPECT_NE(loaded.formats.FindFormat(loaded.selected), nullptr);
}

}  // namespace
