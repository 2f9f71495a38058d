#pragma once
// The table views' base: the grid of one CGridDataProvider with a heading row and a heading
// column, and one frameless line edit laid over the current cell in which the cell is edited.
// Navigation keys, Tab (Shift+Tab back), Enter (down the column; Shift+Enter up), Home, End,
// Escape and the wheel in the editor go to the edit controller (viewcore/grid_edit_controller.h),
// which commits the typed text before every move, moves only between cells that can be edited and
// stays on a refused value, shown in red with the reason in the frame's status bar and selected in
// the editor. Typing into a cell that cannot be edited (reached by a click) says why there.
//
// The widget is a QAbstractItemView over a table model of the same cache (so tool tips, the
// item view interfaces and accessibility come from Qt), but its painting is the grid renderer
// through the painter context: one drawing for the screen, the clipboard and DXF, with the
// provider's exact colours. Sizes are pixels.
#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QLineEdit>
#include <memory>
#include <string>

#include "document/multi_view_frames.h"
#include "document/view_with_undo.h"
#include "viewcore/grid_edit_controller.h"
#include "viewcore/grid_view_renderer.h"
#include "viewkit/resizeable_view.h"

class CGridView;
class QLabel;
class QStatusBar;

// The grid as a Qt table: data rows and columns from 1 in the grid are rows and columns from 0
// here; texts, colours by the grid's rules, tool tips, headings and the editable flag come from
// the view's cache; setData commits the text as if typed into the cell. An update resets it.
class CGridTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit CGridTableModel(CGridView& view) : m_view(view) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  void Reset() {
    beginResetModel();
    endResetModel();
  }

private:
  CGridView& m_view;
};

// The in-place editor: frameless, centred text, no tab typed, its text selected whenever the keys
// come into it; its navigation keys, Enter, Escape, the wheel and the loss of the focus are the
// view's.
class CGridEditCtrl : public QLineEdit {
  Q_OBJECT
public:
  explicit CGridEditCtrl(CGridView& view);
  void SetUpperCase(bool upperCase);

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  CGridView& m_view;
  bool m_holdingSelection = false;  // a press selected everything; its drag changes nothing
};

class CGridView : public TResizeableWidget<QAbstractItemView>, public CViewWithUndo, protected CGridEditHost {
  Q_OBJECT
public:
  explicit CGridView(QWidget* parent = nullptr);
  ~CGridView() override;

  // The provider edited and the one drawn; every concrete view answers both with the provider
  // it holds. None here.
  virtual CGridDataProvider* GetGridDataProvider() { return nullptr; }
  virtual CGridDataProvider* GetDrawingDataProvider() { return nullptr; }
  // After a cell edit changed the model: here the document is marked modified; concrete views
  // tell every view instead.
  void OnGridDataChanged() override;
  // A renderer of the drawing provider's grid as it stands; with a context it draws only what
  // the context's clip box shows.
  std::unique_ptr<CGridViewRenderer> CreateRenderer(CDeviceContext* dc);

  void OnInitialUpdate() override;
  // Cache cleared, the model reset, the current cell held within the counts and the editor
  // reloaded, the scroll ranges set, a repaint asked for.
  void OnUpdate(QWidget* sender, unsigned hint) override;
  // Pixels, origin at minus the scroll position.
  void OnPrepareDC(CDeviceContext& dc) override;
  void OnDraw(CDeviceContext& dc) override;
  // The activated window's grid gives the editor the focus with all its text selected.
  void OnActivateView();

  // The message of a view without grid data, centred on one line in the client area.
  void DrawNoDataMessage(CDeviceContext& dc, const std::string& message);

  CGridEditCtrl* Editor() const { return m_edit; }
  CGridEditController& Controller() { return m_controller; }
  CGridViewCache& Cache() { return m_cache; }
  CGridTableModel* Model() const { return m_model; }
  // A cell's rectangle in viewport pixels, and the viewport point of a cell's middle.
  QRect CellRectOnViewport(int row, int column);

  // The edit controller's messages, as the editor sends them.
  void OnCellMove(EGridMove move);
  void OnCellKey(EGridKey key);
  void OnEditKillFocus();
  void OnEditCancel();
  void OnTypedIntoReadOnlyCell();
  void OnEditMouseWheel(int delta);
  // A right press on the editor reaches the view as its own, in viewport pixels (no menu here).
  virtual void OnRightButtonDown(const QPoint& viewportPos) { (void)viewportPos; }

  // Item view interfaces, from the grid's layout and navigation table.
  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;

protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex&) const override { return false; }
  void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
  QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent*) override {}
  void mouseDoubleClickEvent(QMouseEvent*) override {}
  void mouseMoveEvent(QMouseEvent*) override {}
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

  // CGridEditHost
  void PlaceEditor(int row, int column, const std::string& text, bool readOnly, const std::string& toolTip,
                   bool takeFocus) override;
  void HideEditor() override;
  std::string GetEditorText() const override;
  void SetEditorText(const std::string& text) override;
  void SelectEditorText() override;
  void SetStatusText(const std::string& text) override;
  void InvalidateGrid() override;
  void BeginEditCheckpoint(const std::string& label) override { BeginUndoCheckpoint(label); }
  void CommitEditCheckpoint() override { CommitUndoCheckpoint(); }
  void CancelEditCheckpoint() override { CancelUndoCheckpoint(); }
  void ScrollGridBy(int dy) override;

private:
  QPoint ScrollPosition() const;
  void PlaceEditorOnCurrentCell();
  void ColourEditor();

  CGridViewCache m_cache;
  CGridEditController m_controller{m_cache, *this};
  CGridTableModel* m_model;
  CGridEditCtrl* m_edit;
  QString m_statusText;
};

// The child frame of a grid view: an optional bar on top, the view, and a status bar with one
// stretching pane that says why the last edit was refused.
class CGridViewChildFrame : public CMultiViewChildFrame {
  Q_OBJECT
public:
  CGridViewChildFrame(CMultiViewDocument* document, CGridView* view, QWidget* bar = nullptr);
  // A frame whose content holds the view among others (splitters of several grids); the view
  // is the active one.
  CGridViewChildFrame(CMultiViewDocument* document, CGridView* view, QWidget* bar, QWidget* content);
  CGridView* GetGridView() const { return m_view; }
  QWidget* GetBar() const { return m_bar; }
  QWidget* GetContent() const { return m_content; }
  // The text of the pane (there is one, pane 0).
  virtual void SetStatusText(int pane, const QString& text);
  QString GetStatusText() const;

private:
  CGridView* m_view;
  QWidget* m_bar;
  QWidget* m_content;
  QStatusBar* m_statusBar;
  QLabel* m_pane;
};
