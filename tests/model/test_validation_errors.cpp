/*
 * Checks validation errors and the lists that hold them: the texts built from category and item,
 * the comparisons used for sorting, the changed flag and the store of lists by flow group. Texts
 * and comparisons of link inflows look the connector up in the network, so those tests build links
 * first. The last test refills the same lists several times and then moves entries from one list
 * to another, checking fields, owner, kind and severity counts after each step.
 */
#include <algorithm>

#include "model/master_link.h"
#include "model_fixture.h"

TEST_F(ModelTest, ObjectTextsByCategory) {
  CNetworkValidationErrors list(&net);
  struct {
    int category;
    ValidationItem item;
    const char* text;
  } cases[] = {{2, 0, "Node (Unspecific)"},   {2, 12, "Node 12"},
               {3, -1, "Link (Unspecific)"},  {3, 7, "Link 7"},
               {1, 5, "Network Parameters "}, {5, 0, "Program Options "},
               {4, 99, "Link Inflow (Unspecific)"}, {9, 3, " "}};
  // Item 0 for a node, -1 for a link and a key that matches no connector all give the unspecific
  // text. Categories 1 and 5 ignore the item, and the unknown category 9 gives a single space.
  for (auto& c : cases) EXPECT_EQ(list.AddError("x", 0, c.category, 0, c.item)->GetObjectText(), c.text);
  CMasterLink* three = Major(3);
  CMasterLink* seven = Major(7);
  CKelvorLinkConnector* c = Connect(three, seven);
  EXPECT_EQ(list.AddError("x", 1, 4, 22, c->GetKey())->GetObjectText(), "Link Inflow from link 3 into link 7");
  // The fourth text is for severity 3, which is past the known ones and must give an empty text.
  const char* severities[] = {"Warning", "Cannot run TRANSYT", "Cannot create TRANSYT file", ""};
  for (int s = 0; s < 4; ++s) EXPECT_EQ(list.AddError("x", s, 1, 0, 0)->GetSeverityText(), severities[s]);
}

TEST_F(ModelTest, ComparisonsForSorting) {
  CNetworkValidationErrors list(&net);
  CMasterLink* l3 = Major(3);
  CMasterLink* l7 = Major(7);
  CMasterLink* l9 = Major(9);
  const auto k37 = Connect(l3, l7)->GetKey();
  const auto k39 = Connect(l3, l9)->GetKey();
  const auto k93 = Connect(l9, l3)->GetKey();
  CValidationError* e37 = list.AddError("b", 1, 4, 22, k37);
  CValidationError* e39 = list.AddError("a", 0, 4, 22, k39);
  CValidationError* e93 = list.AddError("c", 2, 4, 22, k93);
  // No connector has this key, so the entry acts like one whose connector was deleted after the
  // error was made.
  CValidationError* gone = list.AddError("d", 2, 4, 22, MakeIdPairKey(5000, 5001));
  // Inflows compare by the link they come from, then by the link they enter: 3 into 7, 3 into 9, 9
  // into 3.
  EXPECT_LT(e37->CompareObject(*e39), 0);
  EXPECT_LT(e39->CompareObject(*e93), 0);
  EXPECT_LT(gone->CompareObject(*e37), 0);  // a deleted connector sorts first
  EXPECT_GT(e37->CompareObject(*gone), 0);
  EXPECT_EQ(gone->CompareObject(*gone), 0);
  CValidationError* node5 = list.AddError("x", 0, 2, 0, 5);
  CValidationError* node12 = list.AddError("x", 0, 2, 0, 12);
  // As text "Node 12" would come before "Node 5".
  EXPECT_LT(node5->CompareObject(*node12), 0);  // by number, not by text
  CValidationError* link1 = list.AddError("x", 0, 3, 0, 1);
  // The link is category 3 and the node category 2, so ordering by category number would give the
  // opposite result.
  EXPECT_LT(link1->CompareObject(*node5), 0);  // "Link 1" < "Node 5"
  EXPECT_GT(e37->CompareText(*e39), 0);
  EXPECT_EQ(e37->CompareSeverity(*e39), 0);  // warnings and run-stopping errors sort together
  EXPECT_EQ(e93->CompareSeverity(*e37), 1);
  EXPECT_EQ(e39->CompareSeverity(*e93), -1);
  // The two are e93 and gone; the count keeps severities 0 and 1 apart even though they sort
  // together.
  EXPECT_EQ(list.CountBySeverity(2), 2);
}

TEST_F(ModelTest, ListFlagsAndStore) {
  CNetworkValidationErrors list(&net);
  EXPECT_FALSE(list.m_upToDate);
  EXPECT_TRUE(list.m_changed);
  EXPECT_EQ(list.CountBySeverity(2), 0);
  // The flag is reset before each call, so that AddError and Clear each have to set it themselves.
  list.m_changed = false;
  list.AddError("x", 0, 1, 0, 0);
  EXPECT_TRUE(list.m_changed);
  list.m_changed = false;
  list.Clear();
  EXPECT_TRUE(list.m_changed);
  EXPECT_EQ(list.GetCount(), 0);
  CNetworkValidationFlowGroupErrors& store = net.GetValidationErrors();
  EXPECT_FALSE(store.Has(42));
  // Despite its name this call creates the list when there is none, while Has only looks.
  // GetErrors then returns the same list, not a second one.
  CNetworkValidationErrors* created = store.GetErrorsConst(42);
  EXPECT_TRUE(store.Has(42));
  EXPECT_EQ(store.GetErrors(42), created);
  EXPECT_EQ(created->GetNetwork(), &net);
}

// A list is emptied and filled again at every validation; what it holds after is exactly what was
// added since, field for field and of the list's own kind, with fewer and with more entries than
// before.
TEST_F(ModelTest, AListFilledAgainAfterClearingHoldsOnlyTheNewEntries) {
  struct CEntry {
    std::string text;
    int severity, category, pageCode;
    ValidationItem item;
  };
  const auto fill = [](CValidationErrors& list, const std::vector<CEntry>& entries) {
    list.Clear();
    for (const CEntry& e : entries) list.AddError(e.text, e.severity, e.category, e.pageCode, e.item);
  };
  const auto expectHolds = [](const CValidationErrors& list, const std::vector<CEntry>& entries, bool networkKind) {
    // A wrong count ends this lambda at once, which keeps the loop below from indexing past the
    // end of entries.
    ASSERT_EQ(list.GetCount(), int(entries.size()));
    for (int i = 0; i < list.GetCount(); ++i) {
      const CValidationError* e = list.GetError(i);
      EXPECT_EQ(e->GetText(), entries[i].text) << i;
      EXPECT_EQ(e->GetSeverity(), entries[i].severity) << i;
      EXPECT_EQ(e->GetCategory(), entries[i].category) << i;
      EXPECT_EQ(e->GetPageCode(), entries[i].pageCode) << i;
      EXPECT_EQ(e->GetItem(), entries[i].item) << i;
      EXPECT_EQ(e->GetOwner(), &list) << i;
      EXPECT_EQ(dynamic_cast<const CNetworkValidationError*>(e) != nullptr, networkKind) << i;
    }
    // No entry has severity 3, so that count must come out as 0.
    for (int severity = 0; severity <= 3; ++severity)
      EXPECT_EQ(list.CountBySeverity(severity),
                std::count_if(entries.begin(), entries.end(), [&](const CEntry& e) { return e.severity == severity; }))
          << "severity " << severity;
  };
  // The sizes 4, 2, 0 and 6 make the same list shrink, become empty and then grow past its first
  // size.
  const std::vector<std::vector<CEntry>> fills = {
      {{"Link 3 will be ignored in the TRANSYT file.", 0, 3, 16, 3},
       {"Cruise speed or time must be in the range 1 to 250", 1, 3, 14, 4},
       {"a message longer than any kept inside a string object, to be sure it is not", 2, 2, 9, 12},
       {"short", 1, 4, 22, MakeIdPairKey(1000, 1001)}},
      {{"x", 2, 1, 1, 0}, {"Node 5 has no stages", 0, 2, 3, 5}},
      {},
      {{"one", 0, 3, 15, 1}, {"two", 1, 3, 15, 2}, {"three", 2, 3, 15, 3}, {"four", 0, 3, 15, 4},
       {"five, with a text long enough to need room of its own", 1, 3, 15, 5}, {"six", 2, 5, 0, 0}}};
  CNetworkValidationErrors networkList(&net);
  CValidationErrors plainList;
  for (const auto& entries : fills) {
    fill(networkList, entries);
    expectHolds(networkList, entries, true);
    fill(plainList, entries);
    expectHolds(plainList, entries, false);
  }
  // Entries made as a list's own and kept aside in another list meanwhile (as the network's
  // validation keeps the nodes' and links' entries) go to its end with their counts.
  struct CAside : CValidationErrors {
    // Must be set before the first AddError, because CreateError goes through it. Entries are thus
    // made by the owner, with its kind and as its own, while this list only keeps them.
    CValidationErrors* owner = nullptr;
    CValidationError* CreateError(std::string text, int severity, int category, int pageCode,
                                  ValidationItem item) override {
      return owner->CreateError(std::move(text), severity, category, pageCode, item);
    }
  } aside;
  aside.owner = &networkList;
  // The loop above left six entries in the list. After this it holds just one, so the moved
  // entries have to land behind it without replacing it.
  networkList.Clear();
  networkList.AddError("first", 2, 1, 1, 0);
  std::vector<CEntry> moved = {{"first", 2, 1, 1, 0}};
  for (const CEntry& e : fills[3]) {
    aside.AddError(e.text, e.severity, e.category, e.pageCode, e.item);
    moved.push_back(e);
  }
  // These are "three" and "six"; "first" is also severity 2 but counts in networkList, which has
  // three of them after the move.
  EXPECT_EQ(aside.CountBySeverity(2), 2);
  aside.MoveEntriesTo(networkList);
  EXPECT_EQ(aside.GetCount(), 0);
  for (int severity = 0; severity < 3; ++severity) EXPECT_EQ(aside.CountBySeverity(severity), 0);
  expectHolds(networkList, moved, true);
}
