#pragma once
// A splitter whose panes each hold several views, one of them shown at a time: the layout
// window's property panes, the report builder's option panes. Each view gets an id (from 0, per
// splitter, never reused); switching shows another view of the same pane in place of the shown
// one. Hidden views stay views of the document, so they still get its change hints.
//
// Panes form a grid of rows and columns. A pane is known by a key: column * 65536 + row.
#include <QPointer>
#include <QSplitter>
#include <map>
#include <utility>
#include <vector>

class QStackedWidget;

class CMultiViewSplitterWnd : public QSplitter {
  Q_OBJECT
public:
  CMultiViewSplitterWnd(int rows, int columns, QWidget* parent = nullptr);

  int GetRowCount() const { return rows_; }
  int GetColumnCount() const { return columns_; }

  // Adds the view to the pane and shows it there in place of the view shown before; the view
  // joins the document of the child window around the splitter, if there is one yet. Returns
  // its id, or -1 (the view is not taken) when there is no view or no such pane.
  int AddView(int row, int column, QWidget* view);
  // Shows the view in its pane in place of the shown one; nothing for an id not given out.
  void ShowView(int viewId);

  QWidget* GetViewById(int viewId) const;
  QWidget* GetShownView(int row, int column) const;
  int GetShownViewId(int row, int column) const;  // -1 when none
  // The pane of a view as (row, column); (0, 0) for an id not given out.
  std::pair<int, int> GetViewPane(int viewId) const;

  // The two halves of a switch: hide the pane's shown view (it stays recorded as shown until
  // the other half), and record and show another view of the pane.
  void HideShownView(int row, int column);
  void SetShownView(int row, int column, int viewId);

  // The widget of a pane, for its size; null when there is no such pane.
  QWidget* GetPane(int row, int column) const;

  static int PaneKey(int row, int column);
  static std::pair<int, int> PaneOfKey(int key);  // (row, column), each a signed 16-bit number

private:
  QStackedWidget* Stack(int row, int column) const;

  int rows_, columns_;
  std::vector<QStackedWidget*> stacks_;  // row by row
  std::map<int, int> viewPanes_;         // view id -> pane key
  std::map<int, int> shownViews_;        // pane key -> view id
  std::map<int, QPointer<QWidget>> views_;
  int nextViewId_ = 0;
};
