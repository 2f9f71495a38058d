// The card-error review: matching rows, scrolling, editing values, and when Accept is offered.
#include <gtest/gtest.h>

#include "test_import_decks.h"
#include "transyt/card_error_review.h"

using namespace import_test;

namespace {

// Answers the value prompt with a fixed value (or cancels), and keeps the value it was offered.
class CScriptedEditor : public CCardValueEditor {
public:
  explicit CScriptedEditor(int answer, bool ok = true) : m_answer(answer), m_ok(ok) {}
  bool Edit(int& value) override {
    offered = value;
    ++calls;
    if (!m_ok) return false;
    value = m_answer;
    return true;
  }
  int offered = 0;
  int calls = 0;

private:
  int m_answer;
  bool m_ok;
};

CDeck TwelveCardDeck() {
  CDeck d;
  d.Control(60);
  d.Card(12, {{10, 5}, {15, 0}, {20, 7}});
  d.Card(13, {{10, 6}, {15, 0}});
  d.Card(21, {{10, 5}, {15, 0}});
  for (int link = 1; link <= 8; ++link) d.Card(31, {{10, link}, {15, 0}});
  return d;  // rows: 1, 12(5), 13(6), 21(5), 31 x 8
}

}  // namespace

TEST(CardErrorReview, AcceptOnlyWithoutErrors) {
  CDeck d = TwelveCardDeck();
  CFileDataErrors errors;
  CCardErrorReview review(d.Data(), errors);
  EXPECT_TRUE(review.CanAccept());
  errors.AddError("a warning", CFileDataError::Warning, 31, 2);
  EXPECT_TRUE(review.CanAccept());
  errors.AddError("an error", CFileDataError::Error, 31, 3);
  EXPECT_FALSE(review.CanAccept());
  EXPECT_EQ(review.GetErrorCount(), 2);
  EXPECT_EQ(review.GetErrorText(1), "an error");
}

TEST(CardErrorReview, SelectedProblemMarksItsRows) {
  CDeck d = TwelveCardDeck();
  CFileDataErrors errors;
  errors.AddError("node cards", 0, 10, 5);
  errors.AddError("no card", 0, -1, 0);
  errors.AddError("every card 31", 0, 31, 0);
  errors.AddError("link 4", 0, 31, 4);
  CCardErrorReview review(d.Data(), errors);
  auto matching = [&] {
    std::vector<int> rows;
    for (int row = 1; row <= review.GetRowCount(); ++row)
      if (review.RowMatches(row)) rows.push_back(row);
    return rows;
  };
  review.SelectError(0);  // card number 10 stands for the node cards 11 to 23
  EXPECT_EQ(matching(), (std::vector<int>{2, 4}));
  review.SelectError(1);
  EXPECT_TRUE(matching().empty());
  review.SelectError(2);
  EXPECT_EQ(matching().size(), 8u);
  review.SelectError(3);
  EXPECT_EQ(matching(), (std::vector<int>{8}));
  review.SelectError(-1);
  EXPECT_EQ(review.GetSelectedCardNumber(), 0);
  EXPECT_TRUE(matching().empty());
}

TEST(CardErrorReview, ScrollingStaysWithinTheRows) {
  CDeck d = TwelveCardDeck();  // 12 rows
  CFileDataErrors errors;
  errors.AddError("link 8", 0, 31, 8);
  errors.AddError("control", 0, 1, 0);
  CCardErrorReview review(d.Data(), errors);
  review.SetVisibleRows(5);
  EXPECT_EQ(review.GetLastFirstRow(), 9);
  EXPECT_FALSE(review.LineUp());
  EXPECT_TRUE(review.PageDown());
  EXPECT_EQ(review.GetFirstVisibleRow(), 6);
  EXPECT_TRUE(review.Bottom());
  EXPECT_EQ(review.GetFirstVisibleRow(), 9);
  EXPECT_FALSE(review.LineDown());
  EXPECT_TRUE(review.Top());
  review.SelectError(0);  // the last row: centred as far as the rows allow
  EXPECT_EQ(review.GetFirstVisibleRow(), 9);
  review.SelectError(1);  // row 1: 1 - 5 / 2 clamps to 1
  EXPECT_EQ(review.GetFirstVisibleRow(), 1);
  // A deck shorter than the window cannot scroll at all.
  CDeck small;
  small.Control(60);
  CCardErrorReview shortReview(small.Data(), errors);
  shortReview.SetVisibleRows(10);
  EXPECT_EQ(shortReview.GetLastFirstRow(), 1);
  EXPECT_FALSE(shortReview.PageDown());
}

TEST(CardErrorReview, EditingAFieldZeroFillsTheGapsBeforeIt) {
  CDeck d;
  d.Card(31, {{10, 4}});
  CFileDataErrors errors;
  CCardErrorReview review(d.Data(), errors);
  CScriptedEditor editor(45);
  ASSERT_TRUE(review.EditField(1, 5, editor));  // field ending at column 30, blank
  EXPECT_EQ(editor.offered, 0);
  const CTransytCard* card = review.GetRowCard(1);
  EXPECT_EQ(card->FormatLine().substr(0, 35), "   31    4    0    0    0   45     ");
  // Cancelling, or a field or row that holds no card, changes nothing.
  CScriptedEditor cancel(7, false);
  EXPECT_FALSE(review.EditField(1, 1, cancel));
  EXPECT_EQ(cancel.offered, 4);
  EXPECT_FALSE(review.EditField(2, 1, editor));
  EXPECT_FALSE(review.EditField(1, 16, editor));
  // A double click: field width 500 tenths (50 px), rows 20 px high.
  CScriptedEditor other(9);
  EXPECT_TRUE(review.EditAt(120, 5, 20, 500, other));  // field index 2 (end column 15)
  EXPECT_EQ(card->GetFieldValue(15), 9);
  EXPECT_FALSE(review.EditAt(120, 25, 20, 500, other));  // below the last card
  EXPECT_EQ(other.calls, 1);
}

TEST(CardErrorReview, CardValueEntryIsLimitedToTheCardRange) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  for (const Case& c : std::vector<Case>{{"45", true, 45},
                                         {" -32000 ", true, -32000},
                                         {"32000", true, 32000},
                                         {"32001", false, 0},
                                         {"-32001", false, 0},
                                         {"12a", false, 0},
                                         {"", false, 0},
                                         {"99999999999", false, 0}}) {
    int value = 0;
    EXPECT_EQ(CCardValueEditor::ParseEntry(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(CardErrorReview, GridLayoutAndCells) {
  CDeck d = TwelveCardDeck();
  CFileDataErrors errors;
  CCardErrorReview review(d.Data(), errors);
  review.Layout(803, 170, 16);  // rows of int(1.2 x 16) = 19 px; 803 px make fields of 501 tenths
  EXPECT_EQ(review.GetRowHeight(), 19);
  EXPECT_EQ(review.GetFieldWidthTenths(), 501);
  EXPECT_EQ(review.GetVisibleRows(), 170 / 19 + 1);
  EXPECT_EQ(review.GetCellText(2, 1), "    5");
  EXPECT_EQ(review.GetCellText(2, 2), "    0");  // zero-filled, shown as 0
  EXPECT_EQ(review.GetCellText(2, 4), "");       // blank after the last filled field
  EXPECT_EQ(review.GetCellText(13, 0), "");      // no such row
}
