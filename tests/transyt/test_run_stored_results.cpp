// Results embedded in a document: the print and work files of a run are read into a network,
// written as result cards and read back into a second network as a document load does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "cards/card_file_integrity.h"
#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"
#include "cards/file_data_errors.h"
#include "cards/transyt_result_cards.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "platform/file_system.h"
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
  CTransytResult& result = *saved.GetTransytResults().FindResult(first);
  CKelvorNetworkTransytTarget target(saved);
  ASSERT_EQ(ReadTransytOutputFiles(result, &target, TransytFixture("transyt12.prt"), TransytFixture("transyt.wrk"), 2,
                                   60, 3),
            TransytOutputStatus::Read);
  result.SetRunCycleTime(60);
  result.SetRunSteps(12);
  result.SetRunStatus(CTransytResult::ResultsPresent);
  saved.GetTransytResults().FindResult(FlowGroupId(saved, 2))->SetRunCycleTime(90);
  const std::string bytes = WriteCards(saved);

  CKelvorNetwork loaded(true);
  BuildNetwork(loaded);
  CCardStreamMemory stream(bytes);
  ReadStoredTransytResults(stream, loaded);

  const CTransytResult& back = *loaded.GetTransytResults().FindResult(FlowGroupId(loaded, 1));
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
  const CTransytResult& second = *loaded.GetTransytResults().FindResult(FlowGroupId(loaded, 2));
  EXPECT_EQ(second.GetRunCycleTime(), 90);
  EXPECT_EQ(second.GetResultSetCount(), 0);
  EXPECT_EQ(WriteCards(loaded), bytes);
}

TEST(RunStoredResults, DocumentSavedWithEmbeddedResultsOpensWithThem) {
  CKelvorDocContent document;
  CKelvorNetwork& network = document.GetNetwork();
  BuildNetwork(network);
  network.SetCurrentFlowGroup(network.GetFlowGroups().GetFlowGroup(1));
  CTransytResult& result = *network.GetTransytResults().FindResult(FlowGroupId(network, 1));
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
  const CTransytResult& back = *opened.GetNetwork().GetTransytResults().FindResult(FlowGroupId(opened.GetNetwork(), 1));
  EXPECT_EQ(back.GetPrtText(), result.GetPrtText());
  ASSERT_EQ(back.GetResultSetCount(), 2);
  EXPECT_EQ(back.GetFinalResultSet()->FindNodeResult(1)->GetStageChangeTimes(),
            result.GetFinalResultSet()->FindNodeResult(1)->GetStageChangeTimes());
  EXPECT_EQ(back.GetLinkFlowProfiles().GetCount(), result.GetLinkFlowProfiles().GetCount());
  EXPECT_NE(opened.GetNetwork().GetTransytResults().FindResult(FlowGroupId(opened.GetNetwork(), 2)), nullptr);

  // An undo snapshot carries no results.
  const std::string snapshot = WriteKelvorSnapshot(document, "2,0,0,1");
  EXPECT_EQ(snapshot.find("TRANR"), std::string::npos);
  std::remove(path.c_str());
}

namespace {

// The document the document_loader fuzz target found: its stored print text gives link 1 of the
// initial settings the node 888888 (columns 107-112 of the link line), a node the network does not
// have and the TRNNR card cannot hold.
std::string NodeOutsideTheNetworkDocument() {
  std::string bytes;
  EXPECT_TRUE(kelvor::ReadWholeFile(
      std::string(KELVOR_TEST_DATA) + "/../fuzz/corpus/document_loader/kvr_stored-results-node-888888.kvr", bytes));
  return bytes;
}

// The document with one more line of its stored print text changed: the line that begins with
// `start` gets `text` at 0-based column `column`.
std::string WithPrintLine(std::string bytes, const std::string& start, std::size_t column, const std::string& text) {
  const std::string lineBreak = "@\xACn";  // as the TRNRE card stores it
  const std::size_t at = bytes.find(lineBreak + start);
  EXPECT_NE(at, std::string::npos) << start;
  if (at != std::string::npos) bytes.replace(at + lineBreak.size() + column, text.size(), text);
  return bytes;
}

struct CReadResults {
  std::vector<std::string> problems;
  std::vector<std::set<int>> nodes, links, routes;  // per set
  std::vector<std::vector<int>> nodeTimes;          // per set, every node's times in node order
};

CReadResults Open(const std::string& path, CKelvorDocContent& document) {
  CTransytStoredResultCards cards;
  CFileDataErrors problems;
  OpenKelvorFile(path, document, &problems, nullptr, &cards);
  CReadResults read;
  for (int i = 0; i < problems.GetCount(); ++i) read.problems.push_back(problems.GetAt(i)->Message);
  const CKelvorNetwork& network = document.GetNetwork();
  const CTransytResult& result = *network.GetTransytResults().FindResult(network.GetFlowGroups().GetFlowGroup(1)->GetId());
  for (const auto& set : result.ResultSets()) {
    read.nodes.emplace_back();
    read.links.emplace_back();
    read.routes.emplace_back();
    read.nodeTimes.emplace_back();
    for (const auto& [number, node] : set->NodeResults()) {
      read.nodes.back().insert(number);
      read.nodeTimes.back().insert(read.nodeTimes.back().end(), node->GetStageChangeTimes().begin(),
                                   node->GetStageChangeTimes().end());
    }
    for (const auto& [number, link] : set->LinkResults()) read.links.back().insert(number);
    for (const auto& [number, totals] : set->RouteTotals()) read.routes.back().insert(number);
  }
  return read;
}

}  // namespace

// A stored print text may name what the file cannot hold again: such a node result or route
// total is left out on opening with the problem listed, and the document saves with its results
// and opens again with the same results.
TEST(RunStoredResults, WhatTheFileCannotHoldIsLeftOutSoThatTheDocumentSavesWithItsResults) {
  struct CCase {
    const char* what;
    std::string bytes;
    std::string problem;
    std::vector<std::set<int>> nodes, routes;
  };
  const std::string found = NodeOutsideTheNetworkDocument();
  const CCase cases[] = {
      {"a node outside the network", found,
       "The stored TRANSYT results of Flow Group 1 name node 888888, which is not in the network; its results were "
       "left out.",
       {{1, 2}, {1, 2}},
       {{1, 2}, {}}},
      {"a route number wider than its field",
       WithPrintLine(found, "     40.0           1.5       26.7", 110, "1234567"),
       "The stored TRANSYT results of Flow Group 1 name route 1234567, whose number does not fit the file; its "
       "totals were left out.",
       {{1, 2}, {1, 2}},
       {{2}, {}}},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string original = ::testing::TempDir() + "/kelvor_stored_unwritable.kvr";
    const std::string saved = ::testing::TempDir() + "/kelvor_stored_unwritable_saved.kvr";
    ASSERT_TRUE(kelvor::WriteFileAtomically(original, c.bytes));

    CKelvorDocContent opened;
    const CReadResults first = Open(original, opened);
    EXPECT_NE(std::find(first.problems.begin(), first.problems.end(), c.problem), first.problems.end())
        << ::testing::PrintToString(first.problems);
    EXPECT_EQ(first.nodes, c.nodes);
    EXPECT_EQ(first.routes, c.routes);
    EXPECT_EQ(first.links, (std::vector<std::set<int>>{{1, 2, 3}, {1}}));

    CTransytStoredResultCards cards;
    ASSERT_NO_THROW(SaveKelvorFile(saved, opened, "2, 13, 0, 0", SaveTypeDocument, {}, true, &cards));
    CKelvorDocContent again;
    const CReadResults second = Open(saved, again);
    EXPECT_EQ(second.problems, first.problems) << "the stored print text still names it";
    EXPECT_EQ(second.nodes, first.nodes);
    EXPECT_EQ(second.nodeTimes, first.nodeTimes);
    EXPECT_EQ(second.links, first.links);
    EXPECT_EQ(second.routes, first.routes);
    std::remove(original.c_str());
    std::remove(saved.c_str());
  }
}
