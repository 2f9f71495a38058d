// The reproducers of the fuzzing findings (corpus/<target>/kvr_*, prt_*, transyt_dat_*), each
// with the outcome it must now have: what is refused and with which message, what is clamped
// or left out and which problem is recorded. The corpus replay checks that every input is clean;
// this says which clean outcome is the right one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cards/card_stream.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"
#include "fuzz_targets.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/model_invariants.h"
#include "platform/file_system.h"

namespace {

std::string Corpus(const std::string& target, const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(kelvor::ReadWholeFile(std::string(KELVOR_FUZZ_CORPUS) + "/" + target + "/" + name, bytes)) << name;
  return bytes;
}

bool HasProblem(const kelvor_fuzz::COutcome& outcome, const std::string& text) {
  return std::find(outcome.problems.begin(), outcome.problems.end(), text) != outcome.problems.end();
}

TEST(FuzzReproducers, AStageNamingALinkOfAnotherNodeIsRecordedAndLeftOut) {
  const std::string bytes = Corpus("document_loader", "kvr_stage-foreign-link.kvr");
  const kelvor_fuzz::COutcome outcome = kelvor_fuzz::LoadDocument(bytes);
  ASSERT_TRUE(outcome.IsClean()) << outcome.Describe();
  EXPECT_TRUE(outcome.accepted);
  EXPECT_TRUE(HasProblem(outcome, "Stage 1 of node 2 refers to link 1 which belongs to another node")) << outcome.Describe();

  // What once read a freed link: the link deleted, the document snapshotted (Undo), restored
  // and closed. The sanitizer build watches.
  CKelvorDocContent doc;
  CCardStreamMemory stream(bytes);
  CKelvorFileReader reader(doc, stream);
  reader.Read(false);
  CKelvorNetwork& network = doc.GetNetwork();
  ASSERT_NE(network.GetLinks()->FindLink(1), nullptr);
  EXPECT_TRUE(network.DeleteLink(network.GetLinks()->FindLink(1)));
  EXPECT_EQ(CheckModelInvariants(network), std::vector<std::string>{});
  const std::string snapshot = WriteKelvorSnapshot(doc, "2, 13, 0, 0");
  RestoreKelvorSnapshot(snapshot, doc);
  EXPECT_EQ(CheckModelInvariants(doc.GetNetwork()), std::vector<std::string>{});
}

TEST(FuzzReproducers, ARefusedFileWithAForeignStageLinkCleansUp) {
  const kelvor_fuzz::COutcome outcome =
      kelvor_fuzz::LoadDocument(Corpus("document_loader", "kvr_stage-running-link-dangling.min"));
  ASSERT_TRUE(outcome.IsClean()) << outcome.Describe();
  EXPECT_FALSE(outcome.accepted);
  EXPECT_EQ(outcome.message, "Cannot find STAGE card");
  EXPECT_TRUE(HasProblem(outcome, "Stage 1 of node 2 refers to link 1 which belongs to another node"))
      << outcome.Describe();
}

TEST(FuzzReproducers, AMasterPositionOutsideTheMinorLinksIsRefused) {
  for (const char* name : {"kvr_masterpos_7.kvr", "kvr_masterpos_neg3.kvr"}) {
    const kelvor_fuzz::COutcome outcome = kelvor_fuzz::LoadDocument(Corpus("document_loader", name));
    ASSERT_TRUE(outcome.IsClean()) << outcome.Describe();
    EXPECT_FALSE(outcome.accepted) << name;
  }
  EXPECT_EQ(kelvor_fuzz::LoadDocument(Corpus("document_loader", "kvr_masterpos_7.kvr")).message,
            "Major link 10 has master position 7, outside its 2 minor links");
  EXPECT_EQ(kelvor_fuzz::LoadDocument(Corpus("document_loader", "kvr_masterpos_neg3.kvr")).message,
            "Major link 10 has master position -3, outside its 2 minor links");
}

TEST(FuzzReproducers, CoordinatesBeyondTheDiagramAreClampedWithAWarning) {
  const kelvor_fuzz::COutcome outcome =
      kelvor_fuzz::LoadDocument(Corpus("document_loader", "kvr_deck-layout-coordinate-overflow.kvr"));
  ASSERT_TRUE(outcome.IsClean()) << outcome.Describe();
  EXPECT_TRUE(outcome.accepted);
  EXPECT_TRUE(HasProblem(outcome, "The value 2147483647 in columns 16-25 of the VECT card lies outside the diagram and "
                                  "was read as 27767."))
      << outcome.Describe();
  EXPECT_TRUE(HasProblem(outcome, "The value -900000000 in columns 36-45 of the VECT card lies outside the diagram and "
                                  "was read as -27767."))
      << outcome.Describe();
}

TEST(FuzzReproducers, ACycleTimeTooShortIsReadAsTheLeastCycleTime) {
  const kelvor_fuzz::COutcome document = kelvor_fuzz::LoadDocument(Corpus("document_loader", "kvr_cycle_0.kvr"));
  ASSERT_TRUE(document.IsClean()) << document.Describe();
  EXPECT_TRUE(document.accepted);
  EXPECT_TRUE(HasProblem(document,
                         "The cycle time 0 of Flow Group 1 is shorter than the least cycle time and was read as 30 seconds."))
      << document.Describe();

  const kelvor_fuzz::COutcome imported =
      kelvor_fuzz::ImportTransytData(Corpus("transyt_data_import", "transyt_dat_import-invariant.min"));
  ASSERT_TRUE(imported.IsClean()) << imported.Describe();
  EXPECT_TRUE(imported.accepted);
  EXPECT_TRUE(HasProblem(imported,
                         "The cycle time 9 of Flow Group 1 is shorter than the least cycle time and was read as 30 seconds."))
      << imported.Describe();
}

TEST(FuzzReproducers, AmplifyingCountsMakeNoMoreValuesThanTheLinesHold) {
  // Memory is measured in test_fuzz_memory.cpp; here: the file opens, results and all.
  const kelvor_fuzz::COutcome outcome = kelvor_fuzz::LoadDocument(Corpus("document_loader", "kvr_amplified_50.kvr"));
  EXPECT_TRUE(outcome.IsClean()) << outcome.Describe();
}

TEST(FuzzReproducers, AStoredNodeOutsideTheNetworkIsLeftOutSoThatTheDocumentSavesWithItsResults) {
  // The print text gives a link the node 888888, which the TRNNR card cannot hold: the document
  // once opened but could not be saved with its results. (tests/transyt: saved and opened again.)
  const kelvor_fuzz::COutcome outcome =
      kelvor_fuzz::LoadDocument(Corpus("document_loader", "kvr_stored-results-node-888888.kvr"));
  EXPECT_TRUE(outcome.IsClean()) << outcome.Describe();
  EXPECT_TRUE(outcome.accepted);
  EXPECT_EQ(outcome.problems, std::vector<std::string>{"The stored TRANSYT results of Flow Group 1 name node 888888, "
                                                       "which is not in the network; its results were left out."})
      << outcome.Describe();
}

TEST(FuzzReproducers, NodeTotalsOfThePrintFileAreSummedWithoutOverflow) {
  const kelvor_fuzz::COutcome outcome = kelvor_fuzz::ParsePrintFile(Corpus("print_file", "prt_ub-node-sum-overflow.min"));
  EXPECT_TRUE(outcome.IsClean()) << outcome.Describe();
}

TEST(FuzzReproducers, WorkFileCountsAreBoundedAndQueueSumsSaturate) {
  // 20 profiles of 999999 values each announced in 900 bytes: refused as damage.
  const kelvor_fuzz::COutcome amplified = kelvor_fuzz::ParseWorkFile(Corpus("work_file", "wrk_amplified-counts.min"));
  EXPECT_TRUE(amplified.IsClean()) << amplified.Describe();
  EXPECT_FALSE(amplified.accepted);
  // 300 values of 99999999: the cumulative queue profiles stay within the int range.
  const kelvor_fuzz::COutcome sums = kelvor_fuzz::ParseWorkFile(Corpus("work_file", "wrk_queue-sum-overflow.min"));
  EXPECT_TRUE(sums.IsClean()) << sums.Describe();
  EXPECT_TRUE(sums.accepted);
}

}  // namespace
