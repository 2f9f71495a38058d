#pragma once
// The error view (view type 18): the validation errors of the current flow group in a list of
// three columns (location, severity, description), sorted by a click on a heading (the same
// heading again turns the order round). A double click or "Show Cause" takes the user to where
// the error is mended. The bar above names the flow group and shows its colour.
//
// The rows are numbers: places in the error collection, in the shown order. Revalidation deletes
// the collection's errors and sets its changed flag, also on changes this view ignores, so every
// access checks that flag first; a changed collection is never read: the list is filled again
// (queued, never while painting) and shows the new errors.
#include <QAbstractTableModel>
#include <QWidget>
#include <vector>

#include "document/multi_view_frames.h"
#include "viewkit/popup_menu_builder_view.h"
#include "viewkit/resizeable_view.h"

class CValidationError;
class CValidationErrors;
class CValidationErrorsView;
class QLabel;

class CValidationErrorsModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum EColumn { ColumnLocation = 0, ColumnSeverity = 1, ColumnDescription = 2, ColumnCount = 3 };
  explicit CValidationErrorsModel(CValidationErrorsView* view);

  // The rows of the collection's errors in its order (none for null), sorted by the view's
  // column and direction.
  void Fill(const CValidationErrors* errors);
  // The error shown in the row; null when the collection is no longer the one filled from or
  // has changed since (the view then fills again, queued).
  const CValidationError* ErrorAt(int row) const;
  // Whether the rows still name the errors of the collection shown.
  bool IsUpToDate() const;
  // The rows ordered by a column, ascending or descending.
  void sort(int column, Qt::SortOrder order) override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  // The collection the rows were filled from, when it is still the one shown and unchanged.
  const CValidationErrors* ValidList() const;
  void SortRows(int column, bool ascending);

  CValidationErrorsView* m_view;
  const void* m_filledFrom = nullptr;  // compared only, never followed
  std::vector<int> m_rows;             // places in the collection
};

// The list of any error collection.
class CValidationErrorsView : public CResizeableListView, public CPopupMenuBuilderView {
  Q_OBJECT
public:
  static constexpr int kShowCauseCommand = 32976;

  explicit CValidationErrorsView(QWidget* parent = nullptr);
  ~CValidationErrorsView() override;

  // The collection shown, brought up to date first (used when the list is filled).
  virtual CValidationErrors* GetValidationErrors() { return nullptr; }
  // The collection shown as it stands, without bringing it up to date (used at every access).
  virtual const CValidationErrors* PeekValidationErrors() const { return nullptr; }
  virtual void GoToError(const CValidationError& error) { (void)error; }
  virtual bool CanGoToError(const CValidationError& error) const {
    (void)error;
    return true;
  }

  void OnInitialUpdate() override;
  // Fills the list and repaints.
  void OnUpdate(QWidget* sender, unsigned hint) override;
  // Fills the list from GetValidationErrors and clears the collection's changed flag.
  void RefillList();
  // A fill after the present event (the list found its collection changed).
  void RequestRefill();

  // A click on a column heading: the same column turns the order round, another is sorted
  // ascending.
  void OnColumnClick(int column);
  void Sort();
  int GetSortColumn() const { return m_nSortColumn; }
  bool IsAscending() const { return m_bAscending; }

  // The selected row's error (null without a selection or when the list changed).
  const CValidationError* GetSelectedError() const;
  bool CanShowCause() const;
  void OnShowCause();

  void BuildPopupMenu(QMenu& menu, CPoint logical) override;

protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  CValidationErrorsModel* m_pModel;
  int m_nSortColumn = 0;
  bool m_bAscending = true;
  bool m_bRefillPending = false;
};

// The flow group named on the error view's bar: its colour and title.
class CValidationErrorsDialogBar : public QWidget {
  Q_OBJECT
public:
  explicit CValidationErrorsDialogBar(QWidget* parent = nullptr);
  void UpdateControls(const std::string& flowGroupText, COLORREF colour);
  QLabel* Swatch() const { return m_pSwatch; }
  QLabel* FlowGroupName() const { return m_pName; }

private:
  QLabel* m_pSwatch;
  QLabel* m_pName;
};

// The network's errors of the current flow group.
class CNetworkValidationErrorsView : public CValidationErrorsView {
  Q_OBJECT
public:
  static constexpr int kViewType = 18;
  using CValidationErrorsView::CValidationErrorsView;
  int GetViewType() const override { return kViewType; }

  CValidationErrors* GetValidationErrors() override;
  const CValidationErrors* PeekValidationErrors() const override;
  void GoToError(const CValidationError& error) override;
  void OnInitialUpdate() override;
  // Only changes of the network (1) or the flow groups (32); the list stays as it is during a
  // stage timings drag (1024), the bar follows every one.
  void OnUpdate(QWidget* sender, unsigned hint) override;
  void UpdateFlowGroupBar();
};

class CValidationErrorsChildFrame : public CMultiViewChildFrame {
  Q_OBJECT
public:
  CValidationErrorsChildFrame(CMultiViewDocument* document, CValidationErrorsView* view);
  CValidationErrorsView* GetView() const { return m_pView; }
  CValidationErrorsDialogBar* GetDialogBar() const { return m_pBar; }

private:
  CValidationErrorsView* m_pView;
  CValidationErrorsDialogBar* m_pBar;
};
