#pragma once
// The undo history: the document's undo checkpoints with their time and label, newest at the
// top. Grey rows above the red band are undone steps that can be redone; black rows below it
// are steps that can be undone. A click on a row (after a question) undoes or redoes every step
// up to it; a light-red band follows the pointer and shows where the red band would move.
//
// The view keeps no copy of the history beyond the texts of its rows, rebuilt at every update of
// the document, so it always agrees with the Edit menu's Undo and Redo.
#include <QAbstractTableModel>
#include <QColor>
#include <string>
#include <vector>

#include "document/multi_view_frames.h"
#include "document/view_with_undo.h"
#include "viewcore/undo_history_layout.h"
#include "viewkit/resizeable_view.h"

class QToolBar;

// The rows' texts: time and label of each checkpoint shown.
class CUndoHistoryModel : public QAbstractTableModel {
  Q_OBJECT
public:
  using QAbstractTableModel::QAbstractTableModel;
  struct Row {
    QString time, action;
  };
  void SetRows(std::vector<Row> rows);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  std::vector<Row> rows_;
};

class CUndoHistoryView : public CResizeableListView, public CViewWithUndo {
  Q_OBJECT
public:
  static constexpr int kRowHeight = 24;
  static constexpr QRgb kRedoTextColour = 0xB4B4B4;
  static constexpr QRgb kCurrentBandColour = 0xFF0000;  // red
  static constexpr QRgb kHotBandColour = 0xFFC8C8;      // light red

  explicit CUndoHistoryView(QWidget* parent = nullptr);
  ~CUndoHistoryView() override;

  // Rebuilds the rows from the document's undo list.
  void Fill();
  // Every change of the document rebuilds the rows.
  void OnUpdate(QWidget* sender, unsigned hint) override;

  // The row whose far edge is nearest to `point` in row `row`, never across the current
  // position; -1 off the rows.
  int HitPosition(int row, const QPoint& point) const;
  int GetHotItem() const { return m_nHotItem; }
  const CUndoHistoryLayout& Layout() const { return m_layout; }
  // The question a click asks, with "Undo" or "Redo" put in.
  static std::string StepQuestion(int steps);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool viewportEvent(QEvent* event) override;

private:
  void SetHotItem(int row);
  void InvalidateRow(int row);

  CUndoHistoryModel* m_pModel;
  CUndoHistoryLayout m_layout{0, 0};
  int m_nHotItem = -1;
  bool m_bAsking = false;  // the question is open: the pointer leaving the list changes nothing
};

// The history as a window of the program (view type 27).
class CKelvorUndoHistoryView : public CUndoHistoryView {
  Q_OBJECT
public:
  using CUndoHistoryView::CUndoHistoryView;
  static constexpr int kViewType = 27;
  int GetViewType() const override { return kViewType; }
};

// The history's window: a small Undo/Redo toolbar (the program's Edit Undo and Redo commands)
// above the list.
class CUndoHistoryViewChildFrame : public CMultiViewChildFrame {
  Q_OBJECT
public:
  CUndoHistoryViewChildFrame(CMultiViewDocument* document, CUndoHistoryView* view);
  CUndoHistoryView* GetView() const { return m_pView; }
  QToolBar* GetToolBar() const { return m_pToolBar; }

private:
  CUndoHistoryView* m_pView;
  QToolBar* m_pToolBar;
};
