// The import loop: load, review, convert again after corrections, accept or give up.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "cards/card_errors.h"
#include "cards/card_network.h"
#include "test_import_decks.h"
#include "transyt/card_error_review.h"
#include "transyt/transyt_file_reader.h"

using namespace import_test;

namespace {

// Stands in for the card loader: keeps the lines of each load and can add a problem of its own.
class CRecordingTarget : public CTransytImportTarget {
public:
  // Drains the stream into a new entry of loads, so the number of entries is the number of load
  // attempts. The loader's own problem is added on each load, so a re-check cannot clear it.
  void Load(CCardStream& stream, CFileDataErrors& errors) override {
    loads.emplace_back();
    std::string line;
    while (stream.ReadLine(line)) loads.back().push_back(line);
    if (loaderProblem) errors.AddError("Inflow from link 9 which doesn't exist", 0, 32, 4);
  }
  // Only counts: the lines of earlier loads stay, so that a test can compare them with later ones.
  void ResetForReload() override { ++resets; }
  std::vector<std::vector<std::string>> loads;
  int resets = 0;
  bool loaderProblem = false;
};

// Each number fills five columns, the first being the card number. The last card is laid out like
// the link card above it but numbered 9; changing that number to 31 is enough to make it the card
// of link 9, which its second number already names.
const std::string kDeckWithMisnumberedCard =
    "Import test\r\n"
    "    1   60   60\r\n"
    "   31    8    0    0    0    0    0    0    0    0    0  120\r\n"
    "    9    9    0    0    0    0    0    0    0    0    0  100\r\n";

}  // namespace

TEST(TransytImportReader, DeckWithoutProblemsLoadsOnce) {
  std::istringstream file("Import test\n    1   60   60\n   31    8    0\n");
  CRecordingTarget target;
  CScriptedReviewer reviewer;
  CTransytImport reader(target, file, true, &reviewer);
  reader.Load();
  EXPECT_EQ(target.loads.size(), 1u);
  EXPECT_TRUE(reviewer.seen.empty());
  EXPECT_TRUE(Contains(target.loads[0], CCardNetwork(0, 0, 1)));
}

TEST(TransytImportReader, ReviewRenumbersACardAndTheLoadIsRepeated) {
  std::istringstream file(kDeckWithMisnumberedCard);
  CRecordingTarget target;
  CScriptedReviewer reviewer({
      [](CTransytFileData& deck, const CFileDataErrors& errors) {
        CCardErrorReview review(deck, errors);
        review.SelectError(0);
        const int row = review.FindFirstMatchingRow();
        CValueEditor renumber(31);
        EXPECT_TRUE(review.EditField(row, 0, renumber));
        // The errors are those of the last conversion, so the edit alone does not clear them; that
        // takes a re-check.
        EXPECT_FALSE(review.CanAccept());
        return int(ReviewReCheck);
      },
  });
  CTransytImport reader(target, file, true, &reviewer);
  reader.Load();
  ASSERT_EQ(reviewer.seen.size(), 1u);
  EXPECT_EQ(reviewer.seen[0], (std::vector<Record>{{"Invalid card number 9", 0, 9, 0}}));
  ASSERT_EQ(target.loads.size(), 2u);
  // One reset for two loads: the target is cleared for the repeat, not for the first load.
  EXPECT_EQ(target.resets, 1);
  // The renumbered card is converted as the link card it now is.
  EXPECT_TRUE(Contains(target.loads[0], CCardNetwork(0, 0, 1)));
  EXPECT_TRUE(Contains(target.loads[1], CCardNetwork(0, 0, 2)));
  // The list holds the last pass only, so the error of the first one is gone.
  EXPECT_EQ(reader.GetErrors().GetCount(), 0);
}

// Neither step edits the deck, so the second review must show the same two records, neither
// doubled nor lost.
TEST(TransytImportReader, ProblemsOfTheLoadAreReviewedWithTheConversionsAndReCheckShowsThemAgain) {
  std::istringstream file(kDeckWithMisnumberedCard);
  CRecordingTarget target;
  target.loaderProblem = true;
  auto recheck = [](CTransytFileData&, const CFileDataErrors&) { return int(ReviewReCheck); };
  auto cancel = [](CTransytFileData&, const CFileDataErrors&) { return int(ReviewCancel); };
  CScriptedReviewer reviewer({recheck, cancel});
  CTransytImport reader(target, file, true, &reviewer);
  try {
    reader.Load();
    FAIL() << "cancelling must fail the import";
  } catch (const errCorruptCardData& e) {
    // Giving up in the review throws with an empty text, not with the message of one of the
    // errors.
    EXPECT_STREQ(e.what(), "");
  }
  ASSERT_EQ(reviewer.seen.size(), 2u);
  // Errors of the conversion stand before those the load adds.
  const std::vector<Record> expected{{"Invalid card number 9", 0, 9, 0},
                                     {"Inflow from link 9 which doesn't exist", 0, 32, 4}};
  EXPECT_EQ(reviewer.seen[0], expected);
  EXPECT_EQ(reviewer.seen[1], expected);
}

TEST(TransytImportReader, AcceptKeepsALoadWithWarningsOnly) {
  std::istringstream file(
      "Import test\n    1   60   60\n   12    3    0    0   30    0\n   31    8    3    2    3    2    0\n");
  CRecordingTarget target;
  CScriptedReviewer reviewer({[](CTransytFileData& deck, const CFileDataErrors& errors) {
    EXPECT_TRUE(CCardErrorReview(deck, errors).CanAccept());
    return int(ReviewAccept);
  }});
  CTransytImport reader(target, file, true, &reviewer);
  reader.Load();
  // Accepting warnings does not load the deck again, and the warning stays in the list.
  EXPECT_EQ(target.loads.size(), 1u);
  EXPECT_EQ(reader.GetErrors().CountOfKind(CFileDataError::Warning), 1);
}

// The reviewer's answer does not override the list: with an error left, accepting throws just as
// cancelling does.
TEST(TransytImportReader, AcceptWhileErrorsRemainFailsTheImport) {
  std::istringstream file(kDeckWithMisnumberedCard);
  CRecordingTarget target;
  CScriptedReviewer reviewer({[](CTransytFileData&, const CFileDataErrors&) { return int(ReviewAccept); }});
  CTransytImport reader(target, file, true, &reviewer);
  EXPECT_THROW(reader.Load(), errCorruptCardData);
}

// With the review switched off no reviewer is needed, and Load returns normally although a card
// number is invalid; the error can still be read from GetErrors.
TEST(TransytImportReader, WithoutShowingErrorsTheFirstLoadStands) {
  std::istringstream file(kDeckWithMisnumberedCard);
  CRecordingTarget target;
  CTransytImport reader(target, file, false, nullptr);
  reader.Load();
  EXPECT_EQ(target.loads.size(), 1u);
  EXPECT_EQ(reader.GetErrors().GetCount(), 1);
}
