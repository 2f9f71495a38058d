// The undo list's rules on a fake document whose whole state is a short text.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/document_with_undo.h"
#include "model/geometry_changes.h"

namespace {

class FakeDocument : public CDocumentWithUndo {
public:
  bool SaveState(std::string& snapshot) override {
    ++saves;
    roomOnEntry.push_back(snapshot.capacity());
    if (!snapshot.empty()) ++handedBytes;
    if (throwOnSave) {
      throwOnSave = false;
      snapshot = "half a docu";
      throw std::runtime_error("writer failed");
    }
    if (appendLikeTheWriter) {
      // As the card writer does: into the memory it is handed.
      snapshot.append(state);
      snapshot.append(padding);
    } else {
      snapshot = state + padding;
    }
    return true;
  }
  bool RestoreState(const std::string& snapshot, int stateTag) override {
    if (failRestore) {
      ++failures;  // the document says so itself
      return false;
    }
    // A compacted snapshot is the loose one behind a 'z'.
    const std::string loose = !snapshot.empty() && snapshot[0] == 'z' ? snapshot.substr(1) : snapshot;
    state = loose.substr(0, loose.size() - padding.size());
    restoredTags.push_back(stateTag);
    labelsDuringRestore.push_back(GetUndoDescription() + "|" + GetRedoDescription());
    return true;
  }
  int GetMaxCheckpoints() const override { return maxCheckpoints; }
  std::size_t GetMaxSnapshotBytes() const override { return maxBytes; }
  int GetStateTag() override { return tag; }
  void ReleaseStateTag(int stateTag) override { releasedTags.push_back(stateTag); }
  void OnUndoFailed() override { ++failures; }
  int GetLooseSnapshots() const override { return loose; }
  void CompactSnapshot(std::string& snapshot) override {
    ++compactions;
    snapshot = "z" + snapshot;
  }

  // One edit: the checkpoint, then the change.
  void Edit(const std::string& to) {
    AddCheckpoint("Set " + to);
    state = to;
  }

  std::string state = "0";
  std::string padding;
  int maxCheckpoints = -1;
  std::size_t maxBytes = 0;
  int tag = 0;
  bool failRestore = false;
  bool throwOnSave = false;
  int saves = 0, failures = 0;
  int loose = 0, compactions = 0;
  bool appendLikeTheWriter = false;
  std::vector<std::size_t> roomOnEntry;  // the capacity of the memory each snapshot was handed
  int handedBytes = 0;                   // snapshots handed memory that was not empty
  std::vector<int> restoredTags, releasedTags;
  std::vector<std::string> labelsDuringRestore;  // what the restore's broadcast shows the views
};

// A script of steps, separated by spaces:
//   e<x>  edit to x (AddCheckpoint "Set x")    b<x>  BeginCheckpoint "Set x", then the change to x
//   c     CommitCheckpoint                     x     CancelCheckpoint (and the change taken back)
//   u<n>  Step(n)    r<n>  Step(-n)    F  the next restores fail    W  the next snapshot write throws
void RunScript(FakeDocument& doc, const std::string& script, const std::function<void()>& afterEach = {}) {
  std::istringstream in(script);
  std::string step, before;
  while (in >> step) {
    if (afterEach) afterEach();
    const std::string arg = step.substr(1);
    switch (step[0]) {
      case 'e': doc.Edit(arg); break;
      case 'b': before = doc.state; doc.BeginCheckpoint("Set " + arg); doc.state = arg; break;
      case 'c': doc.CommitCheckpoint(); break;
      case 'x': doc.CancelCheckpoint(); if (!before.empty()) doc.state = before; break;
      case 'u': doc.Step(std::stoi(arg)); break;
      case 'r': doc.Step(-std::stoi(arg)); break;
      case 'F': doc.failRestore = true; break;
      case 'W': doc.throwOnSave = true; break;
      default: FAIL() << "unknown step " << step;
    }
  }
}

struct ScriptCase {
  const char* name;
  const char* script;
  const char* state;      // the document afterwards
  int entries;            // checkpoints in the list
  int redoEntries;        // entries in front of current
  const char* undoLabel;  // empty: Undo disabled
  const char* redoLabel;  // empty: Redo disabled
};

const ScriptCase kScripts[] = {
    {"NoEdits", "", "0", 0, 0, "", ""},
    {"OneEdit", "e1", "1", 1, 0, "Set 1", ""},
    {"TwoEditsThenUndoKeepsThePresentState", "e1 e2 u1", "1", 3, 2, "Set 1", "Set 2"},
    {"SecondUndoRestoresBeforeTheFirstEdit", "e1 e2 u1 u1", "0", 3, 3, "", "Set 1"},
    {"ThirdUndoDoesNothing", "e1 e2 u1 u1 u1", "0", 3, 3, "", "Set 1"},
    {"UndoThenRedoReturnsThePresentState", "e1 e2 u1 r1", "2", 3, 1, "Set 2", ""},
    {"RedoAfterUndoingEverything", "e1 e2 u1 u1 r1", "1", 3, 2, "Set 1", "Set 2"},
    {"UndoRedoUndoRedo", "e1 e2 u1 r1 u1 r1", "2", 3, 1, "Set 2", ""},
    {"NewEditDropsTheRedoSide", "e1 e2 u1 e3", "3", 2, 0, "Set 3", ""},
    {"NewEditAfterUndoingEverything", "e1 e2 u2 e3", "3", 1, 0, "Set 3", ""},
    {"UndoSeveralStepsAtOnce", "e1 e2 e3 u3", "0", 4, 4, "", "Set 1"},
    {"UndoMoreStepsThanHeldDoesNothing", "e1 e2 e3 u4", "3", 3, 0, "Set 3", ""},
    {"RedoSeveralStepsAtOnce", "e1 e2 e3 u3 r2", "2", 4, 2, "Set 2", "Set 3"},
    {"RedoEverything", "e1 e2 e3 u3 r3", "3", 4, 1, "Set 3", ""},
    {"RedoMoreStepsThanHeldDoesNothing", "e1 e2 e3 u3 r9", "0", 4, 4, "", "Set 1"},
    {"BeginCommitIsOneStep", "e1 b2 c", "2", 2, 0, "Set 2", ""},
    {"BeginCancelChangesNothing", "e1 b2 x", "1", 1, 0, "Set 1", ""},
    {"BeginCancelAfterUndoKeepsRedo", "e1 e2 u1 b3 x", "1", 3, 2, "Set 1", "Set 2"},
    {"CommitWithoutBegin", "e1 c", "1", 1, 0, "Set 1", ""},
    {"CommitTwiceIsOneStep", "e1 b2 c c", "2", 2, 0, "Set 2", ""},
    {"BeginReplacesThePendingOne", "e1 b2 b3 c", "3", 2, 0, "Set 3", ""},
    {"AddWhilePendingLeavesItPending", "b1 e2 c", "2", 2, 0, "Set 1", ""},
    {"FailedFirstUndoKeepsTheList", "e1 e2 F u1", "2", 2, 0, "Set 2", ""},
    {"FailedUndoKeepsThePosition", "e1 e2 u1 F u1", "1", 3, 2, "Set 1", "Set 2"},
    {"FailedRedoKeepsThePosition", "e1 e2 u2 F r1", "0", 3, 3, "", "Set 1"},
    {"WriterFailureNeverReachesTheEdit", "e1 W e2", "2", 2, 0, "Set 2", ""},
    {"UndoOfAnUnwrittenSnapshotIsRefused", "e1 W e2 u1", "2", 2, 0, "Set 2", ""},
    {"UnwrittenPresentStateRefusesTheUndo", "e1 e2 W u1", "2", 2, 0, "Set 2", ""},
};

class UndoScript : public testing::TestWithParam<ScriptCase> {};

TEST_P(UndoScript, ListFollowsTheRules) {
  const ScriptCase& c = GetParam();
  FakeDocument doc;
  RunScript(doc, c.script);
  EXPECT_EQ(doc.state, c.state);
  EXPECT_EQ(static_cast<int>(doc.GetCheckpoints().size()), c.entries);
  EXPECT_EQ(doc.CountRedoEntries(), c.redoEntries);
  EXPECT_EQ(doc.CountUndoSteps(), c.entries - c.redoEntries);
  EXPECT_EQ(doc.CanUndo(), *c.undoLabel != '\0');
  EXPECT_EQ(doc.CanRedo(), *c.redoLabel != '\0');
  EXPECT_EQ(doc.GetUndoDescription(), c.undoLabel);
  EXPECT_EQ(doc.GetRedoDescription(), c.redoLabel);
  EXPECT_FALSE(doc.HasPendingCheckpoint());
}

INSTANTIATE_TEST_SUITE_P(UndoCheckpoints, UndoScript, testing::ValuesIn(kScripts),
                         [](const testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

TEST(UndoCheckpoints, FailedUndoIsReportedOnceAndLeavesTheDocument) {
  FakeDocument doc;
  RunScript(doc, "e1 e2 e3 u1");
  doc.failRestore = true;
  EXPECT_FALSE(doc.Step(1));
  EXPECT_FALSE(doc.Step(-1));
  EXPECT_EQ(doc.failures, 2);
  EXPECT_EQ(doc.state, "2");
  doc.failRestore = false;
  EXPECT_TRUE(doc.Step(1));
  EXPECT_EQ(doc.state, "1");

  // A snapshot never written is refused without reaching the restore.
  RunScript(doc, "W e4 u1");
  EXPECT_EQ(doc.failures, 3);
  EXPECT_EQ(doc.state, "4");
}

TEST(UndoCheckpoints, RestoreBroadcastSeesTheListAsItWillBe) {
  FakeDocument doc;
  RunScript(doc, "e1 e2 u1 u1 r1");
  EXPECT_EQ(doc.labelsDuringRestore, (std::vector<std::string>{"Set 1|Set 2", "|Set 1", "Set 1|Set 2"}));
}

TEST(UndoCheckpoints, AtTheLimitTheOldestGoFirst) {
  FakeDocument doc;
  doc.maxCheckpoints = 100;
  for (int i = 1; i <= 100; ++i) doc.Edit(std::to_string(i));
  ASSERT_EQ(doc.GetCheckpoints().size(), 100u);
  EXPECT_EQ(doc.GetCheckpoints().back()->GetDescription(), "Set 1");

  doc.Edit("101");  // drops "Set 1"
  EXPECT_EQ(doc.GetCheckpoints().size(), 100u);
  EXPECT_EQ(doc.GetCheckpoints().back()->GetDescription(), "Set 2");

  doc.Step(1);  // the present state joins and "Set 2" goes
  EXPECT_EQ(doc.GetCheckpoints().size(), 100u);
  EXPECT_TRUE(doc.GetCheckpoints().front()->GetDescription().empty());
  EXPECT_EQ(doc.GetCheckpoints().back()->GetDescription(), "Set 3");
  EXPECT_EQ(doc.state, "100");
  EXPECT_EQ(doc.CountUndoSteps(), 98);
  EXPECT_TRUE(doc.Step(98));
  EXPECT_EQ(doc.state, "2");
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_TRUE(doc.Step(-99));
  EXPECT_EQ(doc.state, "101");
}

// A document whose state is a short text and a long one it shares with its snapshots, as the
// program's document shares its long texts.
class SharingDocument : public FakeDocument {
public:
  bool SaveStateKeeping(std::string& snapshot, kelvor::CSharedTexts& texts) override {
    texts.push_back(longText);
    return SaveState(snapshot);
  }
  bool RestoreStateWithTexts(const std::string& snapshot, const kelvor::CSharedTexts& texts, int stateTag,
                             const std::vector<CGeometryChange>*) override {
    if (texts.size() != 1) return false;
    longText = texts.front();
    return RestoreState(snapshot, stateTag);
  }
  kelvor::CSharedText longText;
};

TEST(UndoCheckpoints, TextsKeptByReferenceComeBackAndCountOnceInTheBudget) {
  SharingDocument doc;
  doc.padding = std::string(99, '.');  // 100 bytes a snapshot
  doc.longText = std::string(10000, 'a');
  const kelvor::CSharedText first = doc.longText;
  // Counted once for all the snapshots that keep it: five edits stay within 12,000 bytes.
  doc.maxBytes = 12000;
  for (int i = 1; i <= 5; ++i) doc.Edit(std::to_string(i));
  EXPECT_EQ(doc.GetCheckpoints().size(), 5u);
  EXPECT_EQ(doc.GetSnapshotBytes(), 10000u + 5 * 100);
  for (const auto& checkpoint : doc.GetCheckpoints()) {
    ASSERT_EQ(checkpoint->GetSnapshotTexts().size(), 1u);
    EXPECT_TRUE(checkpoint->GetSnapshotTexts().front().SharesWith(first));
  }

  // A new long text is a second text to count; the oldest snapshots go until both fit.
  doc.AddCheckpoint("Edit Text");
  doc.longText = std::string(10000, 'b');
  doc.Edit("6");
  EXPECT_LE(doc.GetSnapshotBytes(), 12000u);
  EXPECT_EQ(doc.GetCheckpoints().size(), 1u);
  EXPECT_EQ(doc.GetCheckpoints().front()->GetDescription(), "Set 6");

  // What an Undo gives back is the very text kept, not a copy.
  SharingDocument again;
  again.longText = first;
  again.Edit("1");
  again.longText = std::string(5000, 'c');
  again.Edit("2");
  ASSERT_TRUE(again.Step(2));
  EXPECT_EQ(again.state, "0");
  EXPECT_TRUE(again.longText.SharesWith(first));
  ASSERT_TRUE(again.Step(-2));
  EXPECT_EQ(again.longText.str(), std::string(5000, 'c'));
}

TEST(UndoCheckpoints, ByteBudgetDropsTheOldestButNeverTheNewestOrThePresent) {
  FakeDocument doc;
  doc.padding = std::string(999, '.');  // 1,000 bytes a snapshot
  doc.maxBytes = 3500;
  for (int i = 1; i <= 6; ++i) doc.Edit(std::to_string(i));
  EXPECT_EQ(doc.GetCheckpoints().size(), 3u);
  EXPECT_LE(doc.GetSnapshotBytes(), 3500u);
  EXPECT_EQ(doc.GetCheckpoints().back()->GetDescription(), "Set 4");

  // A budget smaller than one snapshot still keeps the newest edit and, on Undo, the present.
  doc.maxBytes = 10;
  doc.Edit("7");
  ASSERT_EQ(doc.GetCheckpoints().size(), 1u);
  EXPECT_TRUE(doc.Step(1));
  EXPECT_EQ(doc.state, "6");
  EXPECT_EQ(doc.GetCheckpoints().size(), 2u);
  EXPECT_TRUE(doc.Step(-1));
  EXPECT_EQ(doc.state, "7");
}

TEST(UndoCheckpoints, StateTagsTravelWithTheirSnapshotsAndAreReleased) {
  FakeDocument doc;
  doc.tag = 1;
  doc.Edit("1");  // taken with results
  doc.tag = 0;
  doc.Edit("2");
  doc.Step(1);
  doc.Step(1);
  EXPECT_EQ(doc.restoredTags, (std::vector<int>{0, 1}));
  doc.Edit("3");  // drops the redo side, oldest first: "Set 1", "Set 2", the present state
  EXPECT_EQ(doc.releasedTags, (std::vector<int>{1, 0, 0}));
  doc.BeginCheckpoint("a");
  doc.tag = 7;
  doc.BeginCheckpoint("b");  // releases "a"
  doc.CancelCheckpoint();    // releases "b"
  EXPECT_EQ(doc.releasedTags, (std::vector<int>{1, 0, 0, 0, 7}));
}

TEST(UndoCheckpoints, IterationWalksTheRedoSideThenCurrent) {
  FakeDocument doc;
  RunScript(doc, "e1 e2 e3 u1");
  // [present, Set 3, Set 2, Set 1], current at "Set 2".
  std::vector<std::string> redo;
  for (auto* c = doc.GetFirstRedoCheckpoint(); c; c = doc.GetNextRedoCheckpoint(c)) redo.push_back(c->GetDescription());
  EXPECT_EQ(redo, (std::vector<std::string>{"", "Set 3"}));
  ASSERT_NE(doc.GetCurrentCheckpoint(), nullptr);
  EXPECT_EQ(doc.GetCurrentCheckpoint()->GetDescription(), "Set 2");

  RunScript(doc, "r1");
  ASSERT_NE(doc.GetFirstRedoCheckpoint(), nullptr);
  EXPECT_EQ(doc.GetNextRedoCheckpoint(doc.GetFirstRedoCheckpoint()), nullptr);
  RunScript(doc, "u3");
  EXPECT_EQ(doc.GetCurrentCheckpoint(), nullptr);
  RunScript(doc, "e4");
  EXPECT_EQ(doc.GetFirstRedoCheckpoint(), nullptr);
}

}  // namespace

// The newest snapshots stay as written; each older one is compacted once, and Undo and Redo
// read both forms.
TEST(UndoCheckpoints, OlderSnapshotsAreCompactedOnceAndStillRestore) {
  FakeDocument doc;
  doc.loose = 2;
  for (int i = 1; i <= 5; ++i) doc.Edit(std::to_string(i));
  std::vector<bool> compacted;
  for (const auto& c : doc.GetCheckpoints()) compacted.push_back(c->GetSnapshot()[0] == 'z');
  EXPECT_EQ(compacted, (std::vector<bool>{false, false, true, true, true}));
  EXPECT_EQ(doc.compactions, 3);
  doc.Edit("6");
  EXPECT_EQ(doc.compactions, 4);  // only the one that fell behind the newest two
  EXPECT_TRUE(doc.Step(5));
  EXPECT_EQ(doc.state, "1");
  EXPECT_TRUE(doc.Step(-5));
  EXPECT_EQ(doc.state, "6");
  EXPECT_EQ(doc.compactions, 4);  // Undo and Redo compact nothing
}

namespace {

// A document of a few numbered items that notes every item it changes, as the network notes what
// moved; a restore reads the items into new notes that take over the old ones with the items it
// was told differ, as the program's document does.
class NotingDocument : public CDocumentWithUndo {
public:
  bool SaveState(std::string& snapshot) override {
    std::ostringstream out;
    for (const auto& [item, value] : items) out << item << ' ' << value << ' ';
    snapshot = out.str();
    return true;
  }
  bool RestoreState(const std::string&, int) override { return false; }
  bool RestoreStateWithChanges(const std::string& snapshot, int, const std::vector<CGeometryChange>* changes) override {
    items.clear();
    std::istringstream in(snapshot);
    for (int item = 0, value = 0; in >> item >> value;) items[item] = value;
    auto restored = std::make_unique<CGeometryChanges>();
    handed.emplace_back();
    if (changes) {
      std::vector<int> ids;
      for (const CGeometryChange& c : *changes) ids.push_back(int(c.id));
      std::sort(ids.begin(), ids.end());
      ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
      handed.back() = ids;
      restored->Continue(*notes, *changes);
    }
    notes = std::move(restored);
    return true;
  }
  std::optional<CChangeMark> GetChangeMark() const override { return CChangeMark{notes->Serial(), notes->End()}; }
  bool GetChangesSince(const CChangeMark& mark, std::vector<CGeometryChange>& changes) const override {
    const CGeometryChange* first = nullptr;
    std::size_t count = 0;
    if (mark.serial != notes->Serial() || !notes->Since(mark.place, first, count)) return false;
    changes.insert(changes.end(), first, first + count);
    return true;
  }
  void Set(int item, int value) {
    items[item] = value;
    notes->Note(CGeometryChange::Node, item);
  }
  void Edit(std::initializer_list<int> changed, int value) {
    AddCheckpoint("Move");
    for (int item : changed) Set(item, value);
  }

  std::map<int, int> items;
  std::unique_ptr<CGeometryChanges> notes = std::make_unique<CGeometryChanges>();
  std::vector<std::optional<std::vector<int>>> handed;  // what each restore was told, sorted
};

using Ids = std::optional<std::vector<int>>;
Ids Told(std::vector<int> ids) { return ids; }

}  // namespace

// Each restore is told the items that differ between the state it leaves and the one it brings
// back: one edit's for a step, several edits' for several steps, a change made without a
// checkpoint too, and nothing when the notes no longer reach back.
TEST(UndoCheckpoints, RestoresAreToldTheItemsThatDiffer) {
  NotingDocument doc;
  doc.Edit({1}, 10);
  doc.Edit({2}, 20);
  doc.Edit({3, 4, 3}, 30);
  ASSERT_TRUE(doc.Step(1));
  EXPECT_EQ(doc.handed.back(), Told({3, 4}));
  ASSERT_TRUE(doc.Step(1));
  EXPECT_EQ(doc.handed.back(), Told({2}));
  ASSERT_TRUE(doc.Step(-1));
  EXPECT_EQ(doc.handed.back(), Told({2}));
  ASSERT_TRUE(doc.Step(-1));
  EXPECT_EQ(doc.handed.back(), Told({3, 4}));
  EXPECT_EQ(doc.items[3], 30);
  ASSERT_TRUE(doc.Step(3));
  EXPECT_EQ(doc.handed.back(), Told({1, 2, 3, 4}));
  EXPECT_TRUE(doc.items.empty());
  ASSERT_TRUE(doc.Step(-2));
  EXPECT_EQ(doc.handed.back(), Told({1, 2}));
  // Changed with no checkpoint before it: counted with the step that leaves that state.
  doc.Set(7, 70);
  ASSERT_TRUE(doc.Step(1));
  EXPECT_EQ(doc.handed.back(), Told({2, 7}));

  // More notes than are kept: not told.
  NotingDocument big;
  big.Edit({1}, 1);
  big.AddCheckpoint("Lay Out Everything");
  for (int i = 0; i <= int(CGeometryChanges::kKept); ++i) big.Set(100 + i, i);
  ASSERT_TRUE(big.Step(1));
  EXPECT_EQ(big.handed.back(), Ids());
  // The network read then names its items afresh: what the earlier edit noted on the one that
  // went is not told either; an edit made on the new one is.
  ASSERT_TRUE(big.Step(1));
  EXPECT_EQ(big.handed.back(), Ids());
  big.Edit({5}, 50);
  ASSERT_TRUE(big.Step(1));
  EXPECT_EQ(big.handed.back(), Told({5}));
  ASSERT_TRUE(big.Step(-1));
  EXPECT_EQ(big.handed.back(), Told({5}));
}

// Steps made ready ahead: the same fake document, whose snapshots are also read ahead on the
// list's thread and whose present state is written there from what a restore replaced.
namespace {

// Holds a reading at its start until the test lets it go.
struct Gate {
  std::mutex lock;
  std::condition_variable changed;
  bool closed = false, entered = false;
  void Pass() {
    std::unique_lock<std::mutex> hold(lock);
    entered = true;
    changed.notify_all();
    changed.wait(hold, [this] { return !closed; });
  }
  void Close() {
    std::lock_guard<std::mutex> hold(lock);
    closed = true;
    entered = false;
  }
  void Open() {
    std::lock_guard<std::mutex> hold(lock);
    closed = false;
    changed.notify_all();
  }
  void WaitUntilEntered() {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [this] { return entered; });
  }
};

std::atomic<int> g_liveStates{0};

struct FakeState : CDocumentWithUndo::CPreparedState {
  FakeState(std::string value, std::string padding, bool failWrite)
      : value(std::move(value)), padding(std::move(padding)), failWrite(failWrite) {
    ++g_liveStates;
  }
  ~FakeState() override { --g_liveStates; }
  bool WriteSnapshot(std::string& snapshot) override {
    if (failWrite) return false;
    snapshot = value + padding;
    return true;
  }
  std::string value, padding;
  bool failWrite;
  bool kept = false;
};

class PreparingDocument : public FakeDocument {
public:
  ~PreparingDocument() override { StopPreparing(); }
  Preparation MakePreparation() override {
    return [gate = gate, padding = padding, reads = reads](const std::string& snapshot, const kelvor::CSharedTexts&) -> PreparedState {
      gate->Pass();
      ++*reads;
      const std::string loose = !snapshot.empty() && snapshot[0] == 'z' ? snapshot.substr(1) : snapshot;
      return std::make_unique<FakeState>(loose.substr(0, loose.size() - padding.size()), padding, false);
    };
  }
  bool RestorePreparedState(PreparedState& prepared, int stateTag, const std::vector<CGeometryChange>*) override {
    auto* s = dynamic_cast<FakeState*>(prepared.get());
    if (failRestore || refusePrepared || !s) return false;
    replaced = state;
    state = s->value;
    (s->kept ? keptRestores : preparedRestores)++;
    restoredTags.push_back(stateTag);
    labelsDuringRestore.push_back(GetUndoDescription() + "|" + GetRedoDescription());
    return true;
  }
  bool RestoreState(const std::string& snapshot, int stateTag) override {
    const std::string before = state;
    if (!FakeDocument::RestoreState(snapshot, stateTag)) return false;
    replaced = before;
    ++snapshotRestores;
    return true;
  }
  bool WritesStateAside() const override { return true; }
  PreparedState TakeReplacedState() override {
    auto s = std::make_unique<FakeState>(replaced, padding, std::exchange(throwOnSave, false));
    s->kept = true;
    return s;
  }
  void OnAwaitingPreparation() override {
    ++waits;
    if (onAwaiting) onAwaiting();
  }

  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
  std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
  std::function<void()> onAwaiting;
  std::string replaced;
  bool refusePrepared = false;
  int preparedRestores = 0, keptRestores = 0, snapshotRestores = 0, waits = 0;
};

// Every script gives what it gives without preparation, whether the thread is ahead of the steps
// (waited for after each) or not (the steps wait or read themselves). The present state's
// writing failure is the thread's, not the step's: its own test below.
class PreparedUndoScript : public testing::TestWithParam<std::tuple<ScriptCase, bool>> {};

TEST_P(PreparedUndoScript, ListFollowsTheSameRules) {
  const auto& [c, waitAhead] = GetParam();
  PreparingDocument doc;
  // Every step is read ahead when it goes one entry and the thread is ahead.
  bool readAhead = waitAhead;
  std::istringstream in(c.script);
  std::string step;
  while (in >> step) {
    if (step == "F" || ((step[0] == 'u' || step[0] == 'r') && step != "u1" && step != "r1")) readAhead = false;
  }
  RunScript(doc, c.script, [&] {
    if (waitAhead) doc.WaitForPreparations();
  });
  EXPECT_EQ(doc.state, c.state);
  EXPECT_EQ(static_cast<int>(doc.GetCheckpoints().size()), c.entries);
  EXPECT_EQ(doc.CountRedoEntries(), c.redoEntries);
  EXPECT_EQ(doc.GetUndoDescription(), c.undoLabel);
  EXPECT_EQ(doc.GetRedoDescription(), c.redoLabel);
  if (readAhead) {
    EXPECT_EQ(doc.snapshotRestores, 0);
  }
}

std::vector<ScriptCase> ScriptsWithoutPresentWriteFailures() {
  std::vector<ScriptCase> cases;
  for (const ScriptCase& c : kScripts)
    if (std::string(c.name) != "UnwrittenPresentStateRefusesTheUndo") cases.push_back(c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(UndoCheckpoints, PreparedUndoScript,
                         testing::Combine(testing::ValuesIn(ScriptsWithoutPresentWriteFailures()), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<ScriptCase, bool>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_ThreadAhead" : "_StepsAtOnce");
                         });

// An Undo pressed while its entry is being read waits for that reading and takes it; the Redo
// after it takes the present state the thread wrote and read.
TEST(PreparedUndo, StepDuringItsPreparationWaitsAndTakesIt) {
  PreparingDocument doc;
  doc.gate->Close();
  doc.Edit("1");
  doc.gate->WaitUntilEntered();  // "Set 1" (state "0") is being read
  doc.onAwaiting = [&] { doc.gate->Open(); };
  EXPECT_TRUE(doc.Step(1));
  EXPECT_EQ(doc.state, "0");
  EXPECT_EQ(doc.waits, 1);
  EXPECT_EQ(doc.preparedRestores, 1);
  EXPECT_EQ(doc.snapshotRestores, 0);
  EXPECT_EQ(doc.saves, 1);  // the present state was not written at the step
  EXPECT_TRUE(doc.Step(-1));
  EXPECT_EQ(doc.state, "1");
  EXPECT_EQ(doc.preparedRestores, 2);
  EXPECT_EQ(doc.snapshotRestores, 0);
}

// A checkpoint taken while the thread reads for the step before it: what was being read is never
// taken (the next Undo takes the new edit's entry) and is freed; at most the next Undo's and Redo's
// entries stay read.
TEST(PreparedUndo, CheckpointDuringAPreparationThrowsItAway) {
  {
    PreparingDocument doc;
    doc.Edit("1");
    doc.WaitForPreparations();
    doc.gate->Close();
    doc.Edit("2");
    doc.gate->WaitUntilEntered();  // "Set 2" being read
    doc.Edit("3");                 // cancels it
    doc.gate->Open();
    doc.WaitForPreparations();
    EXPECT_TRUE(doc.GetCheckpoints().front()->IsPrepared());
    EXPECT_EQ(g_liveStates.load(), 1);
    EXPECT_TRUE(doc.Step(1));
    EXPECT_EQ(doc.state, "2");
    EXPECT_EQ(doc.preparedRestores, 1);
    doc.WaitForPreparations();
    // Read ahead: "Set 2" for Undo and the present state for Redo; nothing else.
    EXPECT_EQ(g_liveStates.load(), 2);
    doc.Edit("4");  // drops the redo side
    doc.WaitForPreparations();
    EXPECT_EQ(g_liveStates.load(), 1);
  }
  EXPECT_EQ(g_liveStates.load(), 0);
}

// A prepared state the document refuses (it no longer fits) is read again from the snapshot.
TEST(PreparedUndo, RefusedPreparationIsReadFromTheSnapshot) {
  PreparingDocument doc;
  RunScript(doc, "e1 e2");
  doc.WaitForPreparations();
  doc.refusePrepared = true;
  EXPECT_TRUE(doc.Step(1));
  EXPECT_EQ(doc.state, "1");
  EXPECT_EQ(doc.snapshotRestores, 1);
  EXPECT_EQ(doc.preparedRestores, 0);
}

// The present state that cannot be written on the thread is kept whole, and Redo restores it; it
// is written once a later step replaces it again.
TEST(PreparedUndo, PresentStateThatCannotBeWrittenIsKeptForRedo) {
  PreparingDocument doc;
  RunScript(doc, "e1 e2 W u1");
  doc.WaitForPreparations();
  EXPECT_EQ(doc.state, "1");
  EXPECT_FALSE(doc.GetCheckpoints().front()->IsWritten());
  EXPECT_TRUE(doc.Step(-1));
  EXPECT_EQ(doc.state, "2");
  EXPECT_EQ(doc.keptRestores, 1);
  EXPECT_TRUE(doc.Step(1));
  doc.WaitForPreparations();
  EXPECT_TRUE(doc.GetCheckpoints().front()->IsWritten());
  EXPECT_EQ(doc.GetCheckpoints().front()->GetSnapshot(), "2");
  EXPECT_TRUE(doc.Step(-1));
  EXPECT_EQ(doc.state, "2");
}

// Closing while the thread reads: the close waits for the reading under way, which touches
// nothing of the document, and frees what it made.
TEST(PreparedUndo, CloseDuringAPreparationIsSafe) {
  auto doc = std::make_unique<PreparingDocument>();
  auto gate = doc->gate;
  gate->Close();
  doc->Edit("1");
  gate->WaitUntilEntered();
  std::thread opener([gate] { gate->Open(); });
  doc.reset();
  opener.join();
  EXPECT_EQ(g_liveStates.load(), 0);
}

// The memory of a snapshot the list lets go of is handed to the next snapshot, empty, whether the
// window's thread lets go of it last (the entry dropped) or the preparation thread (still reading
// it when it was dropped); the states given back are exactly those written.
TEST(PreparedUndo, SnapshotMemoryLetGoOfServesTheNextSnapshot) {
  constexpr std::size_t kPadding = std::size_t(1) << 20;
  for (const bool readingWhenDropped : {false, true}) {
    SCOPED_TRACE(readingWhenDropped ? "the thread lets go last" : "the list lets go last");
    PreparingDocument doc;
    doc.padding.assign(kPadding, 'p');
    doc.maxCheckpoints = 2;
    doc.appendLikeTheWriter = true;
    if (readingWhenDropped) doc.gate->Close();
    doc.Edit("1");
    if (readingWhenDropped) doc.gate->WaitUntilEntered();  // entry "0" is being read
    doc.Edit("2");
    doc.Edit("3");  // entry "0" goes
    doc.gate->Open();
    doc.WaitForPreparations();
    doc.Edit("4");
    ASSERT_EQ(doc.roomOnEntry.size(), 4u);
    EXPECT_LT(doc.roomOnEntry[0], kPadding);
    EXPECT_GE(doc.roomOnEntry[3], kPadding);
    EXPECT_EQ(doc.handedBytes, 0);
    ASSERT_TRUE(doc.Step(1));
    EXPECT_EQ(doc.state, "3");
    doc.WaitForPreparations();
    ASSERT_TRUE(doc.Step(-1));
    EXPECT_EQ(doc.state, "4");
    EXPECT_EQ(doc.handedBytes, 0);
  }
}

// A burst of Undo: each step has the next one's entry read behind it, down to the oldest.
TEST(PreparedUndo, BurstOfUndoTakesPreparedStatesAllTheWay) {
  PreparingDocument doc;
  doc.loose = 2;
  for (int i = 1; i <= 6; ++i) doc.Edit(std::to_string(i));
  for (int i = 5; i >= 0; --i) {
    doc.WaitForPreparations();
    ASSERT_TRUE(doc.Step(1));
    EXPECT_EQ(doc.state, std::to_string(i));
  }
  EXPECT_EQ(doc.preparedRestores, 6);
  EXPECT_EQ(doc.snapshotRestores, 0);
  for (int i = 1; i <= 6; ++i) {
    doc.WaitForPreparations();
    ASSERT_TRUE(doc.Step(-1));
    EXPECT_EQ(doc.state, std::to_string(i));
  }
  EXPECT_EQ(doc.snapshotRestores, 0);
}

}  // namespace
