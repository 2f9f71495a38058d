// Documents read through the reading scope's memory: every block goes back once
// the document is gone, whether the reading ended well, failed or replaced a
// document.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "cards/card_errors.h"
#include "cards/card_stream.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_file_writer.h"
#include "document_fixture.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/model_invariants.h"
#include "platform/load_arena.h"

namespace {

constexpr const char* kVersion = "2, 13, 0, 0";

std::size_t BlocksHeld() { return kelvor::LoadArenaStats().blocksHeld; }

// The first line where two documents' cards differ, or "" when they are the
// same.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::size_t line = 1, start = 0;
  for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
    if (expected[i] != actual[i])
      return "line " + std::to_string(line) + ": \"" + expected.substr(start, expected.find('\n', start) - start) +
             "\" against \"" + actual.substr(start, actual.find('\n', start) - start) + "\"";
    if (expected[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  return expected.size() == actual.size() ? "" : "lengths differ";
}

}  // namespace

TEST(LoadArenaDocuments, EveryBlockGoesBackWhenTheReadDocumentIsGone) {
  CKelvorDocContent doc;
  document_fixture::BuildLargeNetwork(doc, 40, 4);
  document_fixture::AddEveryCardKind(doc);
  std::string snapshot;
  // Once first, so that whatever the program keeps for good from a first
  // reading is in place (and the minor links' positions are worked out as
  // reading does).
  {
    CKelvorDocContent warm;
    RestoreKelvorSnapshot(WriteKelvorSnapshot(doc, kVersion), warm);
    snapshot = WriteKelvorSnapshot(warm, kVersion);
  }
  const std::size_t before = BlocksHeld();

  auto restored = std::make_unique<CKelvorDocContent>();
  RestoreKelvorSnapshot(snapshot, *restored);
  EXPECT_EQ(FirstDifference(snapshot, WriteKelvorSnapshot(*restored, kVersion)), "");
  ASSERT_FALSE(restored->GetNetwork().GetLinks()->ByNumber().empty());
  const CLink* link = restored->GetNetwork().GetLinks()->ByNumber().begin()->second;
  if (kelvor::LoadArenaStats().available) {
    EXPECT_TRUE(kelvor::IsLoadArenaMemory(link));
    EXPECT_GT(BlocksHeld(), before);
  }
  // Reading into a document that holds one replaces it: the old one's objects
  // are deleted.
  RestoreKelvorSnapshot(snapshot, *restored);
  EXPECT_EQ(FirstDifference(snapshot, WriteKelvorSnapshot(*restored, kVersion)), "");
  // A reading that fails leaves the document as it was and keeps nothing of its
  // own.
  const std::size_t beforeFailure = BlocksHeld();
  std::string damaged = snapshot;
  damaged.replace(damaged.find("STAGE"), 5, "STAGX");
  EXPECT_ANY_THROW(RestoreKelvorSnapshot(damaged, *restored));
  EXPECT_EQ(BlocksHeld(), beforeFailure);
  EXPECT_EQ(FirstDifference(snapshot, WriteKelvorSnapshot(*restored, kVersion)), "");
  // Edited after reading, then gone.
  restored->GetNetwork().GetLinks()->CreateMajorLink(30000);
  restored.reset();
  EXPECT_EQ(BlocksHeld(), before);
}

// More flow groups and connectors than a link keeps inside itself: a network of nine flow groups
// with one link entered from six others reads back card for card, with its invariants whole.
TEST(LoadArenaDocuments, ItemsWithMoreEntriesThanTheyHoldInsideReadBackUnchanged) {
  CKelvorDocContent doc;
  document_fixture::BuildLargeNetwork(doc, 12, 9);
  CKelvorNetwork& net = doc.GetNetwork();
  CKelvorLinks& links = *net.GetLinks();
  CKelvorLink* target = static_cast<CKelvorLink*>(links.ByNumber().begin()->second);
  int added = 0;
  for (const auto& [number, link] : links.ByNumber()) {
    if (added == 6 || link == target) continue;
    if (CKelvorLinkConnector* c = net.GetLinkConnectors()->AddConnector(static_cast<CKelvorLink*>(link), target)) {
      c->GetOrCreateFlowGroup(net.GetFlowGroups().GetFlowGroup(7)->GetId())->m_flow = 100 + number;
      ++added;
    }
  }
  ASSERT_GE(target->GetInflowCount(), 6);
  ASSERT_GT(target->GetFlowGroups().GetCount(), 4);
  // Read once first, as above: reading works out the positions a built network leaves open.
  std::string snapshot;
  {
    CKelvorDocContent warm;
    RestoreKelvorSnapshot(WriteKelvorSnapshot(doc, kVersion), warm);
    snapshot = WriteKelvorSnapshot(warm, kVersion);
  }
  CKelvorDocContent restored;
  RestoreKelvorSnapshot(snapshot, restored);
  EXPECT_EQ(FirstDifference(snapshot, WriteKelvorSnapshot(restored, kVersion)), "");
  EXPECT_EQ(CheckModelInvariants(restored.GetNetwork()), std::vector<std::string>{});
  const CKelvorLink* read = restored.GetNetwork().GetLinks()->FindLink(target->GetNumber());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetInflowCount(), target->GetInflowCount());
  EXPECT_EQ(read->GetFlowGroups().GetCount(), target->GetFlowGroups().GetCount());
}
