#pragma once
// "Card Errors": after a TRANSYT import whose load left problems, the imported cards in a grid
// above and the problems in a list below. Selecting a problem marks the cards it concerns on
// yellow, a double click on a card field edits its value, ReCheck has the edited deck converted
// and loaded again, and Accept (offered only while no error is left) keeps the load. The logic
// is CCardErrorReview's; the window draws it and feeds it the user's actions.
#include <QAbstractScrollArea>
#include <QDialog>

#include "properties/card_value_dlg.h"
#include "transyt/card_error_review.h"

class QPushButton;
class QTableWidget;

// The card grid: sixteen fields a row, drawn as the cards hold them, the rows of the selected
// problem on yellow. Rows and scrolling are the review's; the vertical scroll bar follows it.
class CErrorGridCtrl : public QAbstractScrollArea {
  Q_OBJECT
public:
  enum { Id = 1307 };
  CErrorGridCtrl(CCardErrorReview& review, CCardValueEditor& editor, QWidget* parent = nullptr);

  // Measures the rows in the window as it now is and brings the scroll bar into step.
  void UpdateLayout();
  // After the review scrolled or changed: the scroll bar follows and the rows are drawn again.
  void Refresh();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

private:
  void SyncScrollBar();

  CCardErrorReview& m_review;
  CCardValueEditor& m_editor;
  bool m_bSyncing = false;
};

class CDlgCardErrors : public QDialog {
  Q_OBJECT
public:
  enum { IdList = 1193 };
  // The deck may be edited through the grid; the problems are only shown.
  CDlgCardErrors(CTransytFileData& deck, const CFileDataErrors& errors, QWidget* parent = nullptr);

  CCardErrorReview& GetReview() { return m_review; }
  CErrorGridCtrl* GetGrid() const { return m_pGrid; }
  QTableWidget* GetList() const { return m_pList; }
  QPushButton* GetReCheckButton() const { return m_pReCheck; }
  QPushButton* GetAcceptButton() const { return m_pAccept; }
  QPushButton* GetCancelButton() const { return m_pCancel; }

  // Cancel, Escape and closing the window end the review with ReviewCancel.
  void reject() override;

private:
  void OnSelectionChanged();

  CCardErrorReview m_review;
  CCardValuePrompt m_prompt;
  CErrorGridCtrl* m_pGrid;
  QTableWidget* m_pList;
  QPushButton* m_pReCheck;
  QPushButton* m_pAccept;
  QPushButton* m_pCancel;
};

// The import's reviewer on the desktop: shows "Card Errors" (through the modal runner) over the
// active window and gives the button pressed.
class CCardErrorReviewWindow : public CCardErrorReviewer {
public:
  explicit CCardErrorReviewWindow(QWidget* parent = nullptr) : m_pParent(parent) {}
  int Review(CTransytFileData& deck, const CFileDataErrors& errors) override;

private:
  QWidget* m_pParent;
};
