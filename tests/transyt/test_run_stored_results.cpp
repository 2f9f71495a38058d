// Results embedded in a document: the print and work files of a run are read into a network,
// written as result cards and read back into a second network as a document load does.
#include <gtest/gtest.h>

#include <cstdio>

#include "cards/card_file_integrity.h"
#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"
#include "cards/transyt_result_cards.h"
#include "model/kelvor_network.h"
#include "model/signal_node_control.h"
#include "test_print_file_network.h"
#include "transyt/transyt_run_network.h"
#include "transyt/transyt_runner.h"

namespace {

// Two flow groups; links 1 and 2 at node 1, link 3 at node 2.
void BuildNetwork(CKelvorNetwork& network) {
  network.GetFlowGroups().InsertFlowGroup(1, -1, true);
  network.GetFlowGroups().InsertFlowGroup(2, -1, true);
  CKelvorNode* one = network.GetNodes()->AddNode(1, NodeTypeSignalled);
  CKelvorNode* two = network.GetNodes()->AddNode(2, NodeTypeSignalled);
  for (int number : {1, 2, 3})
    (number < 3 ? one : two)->GetLinksAtNode()->AddLink(network.GetLinks()->CreateMajorLink(number));
}

int FlowGroupId(CKelvorNetwork& network, int position) { return network.GetFlowGroups().GetFlowGroup(position)->GetId(); }

std::string WriteCards(const CKelvorNetwork& network) {
  std::string bytes;
  CCardOutputMemory output(bytes);
  CIntegrityTotal total;
  WriteTransytResultCards(network, output, total);
  return bytes;
}

}  // namespace

TEST(RunStoredResults, EmbeddedResultsSurviveSaveAndLoad) {
  CKelvorNetwork saved(true);
  BuildNetwork(saved);
  const int first = FlowGroupId(saved, 1);
  CTransytResult& result = *saved.GetTransytResults()->FindResult(first);
  CKelvorNetworkTransytTarget target(saved);
  ASSERT_EQ(ReadTransytOutputFiles(result, &target, TransytFixture("transyt12.prt"), TransytFixture("transyt.wrk"), 2,
                                   60, 3),
            TransytOutputStatus::Read);
  result.SetRunCycleTime(60);
  result.SetRunSteps(12);
  result.SetRunStatus(CTransytResult::ResultsPresent);
  saved.GetTransytResults()->FindResult(FlowGroupId(saved, 2))->SetRunCycleTime(90);
  const std::string bytes = WriteCards(saved);

  CKelvorNetwork loaded(true);
  BuildNetwork(loaded);
  CCardStreamMemory stream(bytes);
  ReadStoredTransytResults(stream, loaded);

  const CTransytResult& back = *loaded.GetTransytResults()->FindResult(FlowGroupId(loaded, 1));
  EXPECT_EQ(back.GetPrtText(), result.GetPrtText());
  EXPECT_EQ(back.GetRunCycleTime(), 60);
  EXPECT_EQ(back.GetRunSteps(), 12);
  EXPECT_EQ(back.GetRunStatus(), CTransytResult::ResultsPresent);
  EXPECT_TRUE(back.HasResults() && back.IsUpToDate());
  EXPECT_EQ(back.GetTransytVersion(), CTransytResult::Transyt12) << "found again from the print text's banner";
  EXPECT_EQ(back.Markers().size(), result.Markers().size());

  // The sets come from the print text again, with their links to print lines and node sums.
  ASSERT_EQ(back.GetResultSetCount(), 2);
  for (int s = 1; s <= 2; ++s) {
    const CTransytResultSet& a = *result.GetResultSet(s);
    const CTransytResultSet& b = *back.GetResultSet(s);
    EXPECT_EQ(b.GetName(), a.GetName());
    EXPECT_EQ(b.GetFirstLine(), a.GetFirstLine());
    EXPECT_EQ(b.GetLastLine(), a.GetLastLine());
    EXPECT_EQ(b.GetAllLinkTotals().performanceIndex, a.GetAllLinkTotals().performanceIndex);
    ASSERT_EQ(b.LinkResults().size(), a.LinkResults().size());
    for (const auto& [link, values] : a.LinkResults()) {
      EXPECT_EQ(b.FindLinkResult(link)->performanceIndex, values->performanceIndex);
      EXPECT_EQ(b.FindLinkResult(link)->printLine, values->printLine);
      EXPECT_EQ(b.FindLinkResult(link)->owner, &back);
    }
    for (const auto& [node, values] : a.NodeResults()) {
      EXPECT_EQ(b.FindNodeResult(node)->GetStageChangeTimes(), values->GetStageChangeTimes());
      EXPECT_EQ(b.FindNodeResult(node)->performanceIndex, values->performanceIndex);
    }
  }
  EXPECT_GT(back.GetResultSet(1)->FindNodeResult(1)->performanceIndex, 0) << "node sums need the network's links";

  // Flow profiles come only from their cards.
  ASSERT_EQ(back.GetLinkFlowProfiles().GetCount(), result.GetLinkFlowProfiles().GetCount());
  for (const auto& [link, profile] : result.GetLinkFlowProfiles().Profiles()) {
    const CTransytLinkFlowProfile* other = back.GetLinkFlowProfiles().FindLinkProfile(link);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetInProfile().Values(), profile->GetInProfile().Values());
    EXPECT_EQ(other->GetQueuedArrivals().Values(), profile->GetQueuedArrivals().Values());
    EXPECT_EQ(other->firstGreenEnd, profile->firstGreenEnd);
  }

  // The out-of-date result keeps its run data only, and saving again writes the same cards.
  const CTransytResult& second = *loaded.GetTransytResults()->FindResult(FlowGroupId(loaded, 2));
  EXPECT_EQ(second.GetRunCycleTime(), 90);
  EXPECT_EQ(second.GetResultSetCount(), 0);
  EXPECT_EQ(WriteCards(loaded), bytes);
}

TEST(RunStoredResults, DocumentSavedWithEmbeddedResultsOpensWithThem) {
  CKelvorDocContent document;
  CKelvorNetwork& network = document.GetNetwork();
  BuildNetwork(network);
  network.SetCurrentFlowGroup(network.GetFlowGroups().GetFlowGroup(1));
  CTransytResult& result = *network.GetTransytResults()->FindResult(FlowGroupId(network, 1));
  CKelvorNetworkTransytTarget target(network);
  ASSERT_EQ(ReadTransytOutputFiles(result, &target, TransytFixture("transyt11.prt"), TransytFixture("transyt.wrk"), 1,
                                   60, 3),
            TransytOutputStatus::Read);
  document.SelectedResultSet = 2;

  const std::string path = ::testing::TempDir() + "/kelvor_embedded_results.kvr";
  CTransytStoredResultCards cards;
  SaveKelvorFile(path, document, "2,0,0,1", SaveTypeDocument, {}, true, &cards);

  CKelvorDocContent opened;
  CFileDataErrors problems;
  OpenKelvorFile(path, opened, &problems, nullptr, &cards);
  EXPECT_EQ(problems.GetCount(), 0);
  EXPECT_EQ(opened.SelectedResultSet, 2);
  const CTransytResult& back = *opened.GetNetwork().GetTransytResults()->FindResult(FlowGroupId(opened.GetNetwork(), 1));
  EXPECT_EQ(back.GetPrtText(), result.GetPrtText());
  ASSERT_EQ(back.GetResultSetCount(), 2);
  EXPECT_EQ(back.GetFinalResultSet()->FindNodeResult(1)->GetStageChangeTimes(),
            result.GetFinalResultSet()->FindNodeResult(1)->GetStageChangeTimes());
  EXPECT_EQ(back.GetLinkFlowProfiles().GetCount(), result.GetLinkFlowProfiles().GetCount());
  EXPECT_NE(opened.GetNetwork().GetTransytResults()->FindResult(FlowGroupId(opened.GetNetwork(), 2)), nullptr);

  // An undo snapshot carries no results.
  const std::string snapshot = WriteKelvorSnapshot(document, "2,0,0,1");
  EXPECT_EQ(snapshot.find("TRANR"), std::string::npos);
  std::remove(path.c_str());
}
