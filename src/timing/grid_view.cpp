/*
 * Shows one data grid as a Qt item view: a renderer paints the cells and a single line edit, laid
 * over the current cell, edits them. Keys, presses, wheel turns and focus loss become calls to
 * m_controller, which answers through host methods such as PlaceEditor and SetStatusText. Table
 * model, layout, painting and controller share m_cache, so an update sets the provider and clears
 * the cache before the others read it again. Three kinds of coordinates meet here: grid cells
 * counted from 1, Qt indexes counted from 0, and viewport pixels, which are grid pixels less the
 * scroll position.
 */
#include "timing/grid_view.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "platform/text_metrics.h"
#include "viewkit/painter_dc.h"
#include "viewkit/widget_ancestors.h"
#include "document/shown_text.h"

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Typed letters in upper case.
class CUpperCaseValidator : public QValidator {
public:
  using QValidator::QValidator;
  // QLineEdit takes over the changed input, so this acts as a filter that refuses nothing: "ab1"
  // becomes "AB1".
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

// Callers must test the result for null, as SetStatusText does.
CGridViewChildFrame* GridFrameOf(const QWidget* view) {
  return FindAncestor<CGridViewChildFrame>(view);
}

}  // namespace

// ---- CGridTableModel ----

int CGridTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and table cells have no children. Without cells the count is 0, so
  // Qt has no index to ask about.
  return parent.isValid() || !m_view.Cache().HasCells() ? 0 : m_view.Cache().GetRowCount();
}

int CGridTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !m_view.Cache().HasCells() ? 0 : m_view.Cache().GetColumnCount();
}

QVariant CGridTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !m_view.Cache().HasCells()) return {};
  CGridViewCache& cache = m_view.Cache();
  // Qt's index (0, 2) is the grid's row 1, column 3.
  const int row = index.row() + 1, column = index.column() + 1;
  switch (role) {
    case Qt::DisplayRole: return ShownText(cache.GetCellText(row, column));
    // Editing gets the cell's text without ShownText, so that a value written back is not its
    // display form.
    case Qt::EditRole: return QString::fromStdString(cache.GetCellText(row, column));
    case Qt::ToolTipRole: {
      const std::string& tip = cache.GetCellToolTipText(row, column);
      // An invalid variant, not an empty string, tells Qt that the cell has no tool tip.
      return tip.empty() ? QVariant() : QVariant(QString::fromStdString(tip));
    }
    case Qt::BackgroundRole:
      // The colours depend on the controller's current cell as well as on the cell itself, so a
      // move of the current cell can change them without any change of data.
      return ToQColor(GridCellBackColour(cache, m_view.Controller().Current(), row, column));
    case Qt::ForegroundRole:
      return ToQColor(GridCellTextColour(cache, m_view.Controller().Current(), row, column));
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    default: return {};
  }
}

QVariant CGridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || !m_view.Cache().HasCells()) return {};
  CGridViewCache& cache = m_view.Cache();
  return ShownText(orientation == Qt::Horizontal ? cache.GetColumnHeading(section + 1)
                                                              : cache.GetRowHeading(section + 1));
}

Qt::ItemFlags CGridTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // A read-only cell stays enabled and selectable; it just lacks the editable flag.
  if (!m_view.Cache().IsCellReadOnly(index.row() + 1, index.column() + 1)) f |= Qt::ItemIsEditable;
  return f;
}

bool CGridTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  // The write goes through the controller, whose answer is returned; no dataChanged is emitted
  // here.
  return m_view.Controller().EnterText(index.row() + 1, index.column() + 1, value.toString().toStdString());
}

// ---- CGridEditCtrl ----

CGridEditCtrl::CGridEditCtrl(CGridView& view) : QLineEdit(view.viewport()), m_view(view) {
  setFrame(false);
  setAlignment(Qt::AlignCenter);
  setTextMargins(0, 0, 0, 0);
  setContentsMargins(0, 0, 0, 0);
  // The grid's own face at the size the grid draws it.
  QFont font = FontFaceOf(GridFontDesc());
  // Qt takes whole pixels, so the em height is rounded: 12.6 gives 13.
  font.setPixelSize(qRound(kelvor::FontEmHeight(GridFontDesc())));
  setFont(font);
  // The editor lies over painted cells and must cover them; the fill uses the Window colour that
  // ColourEditor sets.
  setAutoFillBackground(true);
  hide();
}

void CGridEditCtrl::SetUpperCase(bool upperCase) {
  // The test for an existing validator keeps repeated calls from creating another one.
  if (upperCase && validator() == nullptr) setValidator(new CUpperCaseValidator(this));
  if (!upperCase) setValidator(nullptr);
}

bool CGridEditCtrl::event(QEvent* event) {
  // Tab would move the focus out of the grid: it moves to the next cell instead.
  if (event->type() == QEvent::KeyPress) {
    // QWidget::event turns Tab into a focus change before keyPressEvent would see it, so the key
    // has to be caught here.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
      // Shift+Tab can arrive as Key_Backtab or as Key_Tab with the Shift modifier; both mean back.
      const bool back = key == Qt::Key_Backtab || (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier);
      m_view.OnCellKey(back ? EGridKey::ShiftTab : EGridKey::Tab);
      selectAll();
      return true;
    }
  }
  return QLineEdit::event(event);
}

void CGridEditCtrl::keyPressEvent(QKeyEvent* event) {
  // Typing, deleting or pasting into a cell that cannot be edited: the status line says why.
  if (isReadOnly()) {
    const QString text = event->text();
    // Arrow keys carry no text and Return carries an unprintable character, so neither counts as
    // typing. The report does not use up the key, which goes on to the handling below.
    const bool typing = !text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (typing || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
        event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
      m_view.OnTypedIntoReadOnlyCell();
  }
  // Must come before the switch: Ctrl and Alt combinations such as Ctrl+Left or Ctrl+Home stay
  // with the line edit and do not move the current cell.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  switch (event->key()) {
    case Qt::Key_Up: m_view.OnCellKey(EGridKey::Up); break;
    case Qt::Key_Down: m_view.OnCellKey(EGridKey::Down); break;
    case Qt::Key_Left: m_view.OnCellKey(EGridKey::Left); break;
    case Qt::Key_Right: m_view.OnCellKey(EGridKey::Right); break;
    case Qt::Key_Home: m_view.OnCellKey(EGridKey::Home); break;
    case Qt::Key_End: m_view.OnCellKey(EGridKey::End); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: m_view.OnCellKey(shift ? EGridKey::ShiftEnter : EGridKey::Enter); break;
    case Qt::Key_Escape: m_view.OnEditCancel(); break;
    // Returns without reaching selectAll() below; otherwise each typed letter would be selected
    // and replaced by the next one.
    default: QLineEdit::keyPressEvent(event); return;
  }
  selectAll();
}

void CGridEditCtrl::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A context menu of the editor's own is no leaving of the cell; nor is a press into the grid,
  // which commits by itself (or not at all, on a heading) and gives the focus back.
  if (event->reason() == Qt::PopupFocusReason) return;
  // Qt has already recorded the new focus widget when this event arrives. It is null when the
  // focus leaves the application, which then counts as leaving the cell.
  QWidget* next = QApplication::focusWidget();
  if (event->reason() == Qt::MouseFocusReason && next != nullptr && (next == &m_view || m_view.isAncestorOf(next)))
    return;
  m_view.OnEditKillFocus();
}

void CGridEditCtrl::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // However the keys come into the cell, its text is selected so that typing replaces it; only a
  // window coming back or a closing menu leaves the editor as it was.
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  selectAll();
}

void CGridEditCtrl::mouseMoveEvent(QMouseEvent* event) {
  // QLineEdit would turn the drag into a partial selection and undo the selection of the whole
  // text.
  if (m_holdingSelection) return;
  QLineEdit::mouseMoveEvent(event);
}

void CGridEditCtrl::mouseReleaseEvent(QMouseEvent* event) {
  // QLineEdit was not given the press, so the matching release is kept from it too. Clearing the
  // flag lets later mouse moves through again.
  if (m_holdingSelection) {
    m_holdingSelection = false;
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void CGridEditCtrl::wheelEvent(QWheelEvent* event) {
  m_view.OnEditMouseWheel(event->angleDelta().y());
  // An ignored wheel event would travel on to the parent widgets and could scroll the grid a
  // second time.
  event->accept();
}

// A click into the cell selects its whole text, as a press on another cell does, wherever it lands
// and whether the cell was current or not: typing then replaces the value, as in a spreadsheet.
// The press and its drag place no caret.
void CGridEditCtrl::mousePressEvent(QMouseEvent* event) {
  // The position is relative to the editor and is mapped to the viewport: with the editor at (50,
  // 20), a press at (5, 3) is reported as (55, 23). The press then still goes to QLineEdit below.
  if (event->button() == Qt::RightButton) m_view.OnRightButtonDown(mapTo(m_view.viewport(), event->position().toPoint()));
  if (event->button() == Qt::LeftButton) {
    m_holdingSelection = true;
    selectAll();
    return;
  }
  QLineEdit::mousePressEvent(event);
}

// ---- CGridView ----

CGridView::CGridView(QWidget* parent) : TResizeableWidget(parent), m_model(new CGridTableModel(*this)) {
  m_model->setParent(this);  // deleted with the view
  // Qt no longer erases the background, so paintEvent must fill the whole repainted area itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Qt's delegate editors and selection are switched off, because m_edit is the one editor and the
  // controller keeps the current cell.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setModel(m_model);
  m_edit = new CGridEditCtrl(*this);
  setMinimumSize(100, 60);
}

CGridView::~CGridView() = default;

void CGridView::OnGridDataChanged() {
  if (CMultiViewDocument* doc = GetDocument()) doc->SetModifiedFlag(true);
}

std::unique_ptr<CGridViewRenderer> CGridView::CreateRenderer(CDeviceContext* dc) {
  // The cache is the one editing uses; drawing points it at the drawing provider, and OnUpdate
  // sets the edited provider again.
  m_cache.SetProvider(GetDrawingDataProvider());
  auto renderer = std::make_unique<CGridViewRenderer>(m_cache, m_controller.Current());
  if (dc != nullptr) {
    renderer->ClipToDC(*dc);
    renderer->SetDC(dc);
  }
  return renderer;
}

void CGridView::OnInitialUpdate() {
  m_cache.SetProvider(GetGridDataProvider());
  m_cache.Clear();
  // Set before the first cell text reaches the editor. Without a provider the letter case setting
  // stays as it is.
  if (CGridDataProvider* provider = GetGridDataProvider()) m_edit->SetUpperCase(provider->IsEditUpperCase());
  TResizeableWidget::OnInitialUpdate();  // the first update
  // Comes last, when the cache and the model are ready for the first placing of the editor.
  m_controller.Initialise();
}

void CGridView::OnUpdate(QWidget*, unsigned) {
  m_cache.SetProvider(GetGridDataProvider());
  // The cache is cleared first, because the model reset and the controller both ask it for fresh
  // counts and texts. The reset also drops Qt's current index, which PlaceEditor sets again.
  m_cache.Clear();
  m_model->Reset();
  m_controller.Update();
  // If the grid has shrunk, the smaller range can pull a scroll bar back; scrollContentsBy then
  // moves a visible editor to the cell's new place.
  updateGeometries();
  viewport()->update();
}

void CGridView::OnPrepareDC(CDeviceContext& dc) {
  const QPoint pos = ScrollPosition();
  dc.SetMapMode(MM_TEXT);
  // Scrolled down by 40, grid pixel 100 lands on viewport pixel 60.
  dc.SetViewportOrg(-pos.x(), -pos.y());
}

void CGridView::OnDraw(CDeviceContext& dc) {
  std::unique_ptr<CGridViewRenderer> renderer = CreateRenderer(&dc);
  renderer->Draw();
}

void CGridView::DrawNoDataMessage(CDeviceContext& dc, const std::string& message) {
  dc.SetMapMode(MM_TEXT);
  // Undoes the origin of OnPrepareDC, so the message stays centred whatever the scroll position.
  dc.SetViewportOrg(0, 0);
  const QRect client = viewport()->rect();
  dc.SelectStockObject(ANSI_VAR_FONT);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.SetTextAlign(TA_CENTER | TA_TOP);
  const CSize extent = dc.GetTextExtent(message);
  // QRect's bottom() is the last pixel inside, hence the + 1. A client area 100 high with text 16
  // high gives (0 + 99 + 1 - 16) / 2 = 42, leaving 42 pixels above and below.
  dc.TextOut(client.center().x(), (client.top() + client.bottom() + 1 - extent.cy) / 2, message);
}

void CGridView::paintEvent(QPaintEvent* event) {
  QWidget* surface = viewport();
  QPainter painter(surface);
  painter.fillRect(event->rect(), surface->palette().color(QPalette::Base));
  // Before the first update the view shows plain background.
  if (!HadInitialUpdate()) return;
  painter.setClipRect(event->rect());
  CPainterDC dc(&painter);
  OnPrepareDC(dc);
  // Only the cells under the repainted area are drawn (and asked about).
  CRect area = ToCRect(event->rect());
  // The event's area is in viewport pixels but the clip is in grid pixels, so the origin from
  // OnPrepareDC must already be set: scrolled down by 40, an area starting at 10 becomes one
  // starting at 50.
  dc.DPtoLP(area);
  dc.IntersectClipRect(area);
  CViewPaintLock lock(surface, *this);
  // When the lock refuses, the area keeps the background filled above.
  if (lock.MayPaint()) OnDraw(dc);
}

void CGridView::OnActivateView() {
  // The frame calls this from a zero timer, since aboutToActivate is emitted before the window is
  // active; by then the cells or the editor may be gone.
  if (!m_cache.HasCells() || !m_edit->isVisible()) return;
  m_edit->setFocus(Qt::ActiveWindowFocusReason);
  // Needed because focusInEvent leaves the selection alone for the reason given above.
  m_edit->selectAll();
}

// ---- the editor ----

QPoint CGridView::ScrollPosition() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

QRect CGridView::CellRectOnViewport(int row, int column) {
  const CGridLayout layout(m_cache);
  return ToQRect(layout.GetCellRect(row, column)).translated(-ScrollPosition());
}

void CGridView::PlaceEditorOnCurrentCell() {
  // Inside the cell's lines: the rectangle grows by one pixel right and below over them.
  const QRect cell = CellRectOnViewport(m_controller.GetCurrentRow(), m_controller.GetCurrentColumn());
  // A cell rectangle of 60 by 18 pixels gives an editor of 58 by 16, one pixel in from each side.
  m_edit->setGeometry(cell.adjusted(1, 1, -1, -1));
}

void CGridView::ColourEditor() {
  if (!m_cache.HasCells()) return;
  const CGridCurrentCell& current = m_controller.Current();
  QPalette palette = m_edit->palette();
  const QColor back = ToQColor(GridCellBackColour(m_cache, current, current.row, current.column));
  // Base colours the line edit's text area and Window its automatic fill; both must match the
  // cell.
  palette.setColor(QPalette::Base, back);
  palette.setColor(QPalette::Window, back);
  palette.setColor(QPalette::Text, Qt::black);
  m_edit->setPalette(palette);
}

// The row and column passed in are not used: the place and colour come from the controller's
// current cell, which must therefore be set before this call.
void CGridView::PlaceEditor(int row, int column, const std::string& text, bool readOnly, const std::string& toolTip,
                            bool takeFocus) {
  (void)row;
  (void)column;
  // Updates stay off until the place, text and colour all belong to the new cell, so no mixture of
  // old and new is painted.
  m_edit->setUpdatesEnabled(false);
  PlaceEditorOnCurrentCell();
  m_edit->setReadOnly(readOnly);
  m_edit->setText(QString::fromStdString(text));
  m_edit->setModified(false);
  m_edit->selectAll();
  m_edit->setToolTip(QString::fromStdString(toolTip));
  ColourEditor();
  m_edit->show();
  // After show(), since a hidden widget does not take the focus at once.
  if (takeFocus) m_edit->setFocus(Qt::OtherFocusReason);
  m_edit->setUpdatesEnabled(true);
  // Qt's current index follows the grid's current cell (and scrolls it into view).
  const QModelIndex index = m_model->index(m_controller.GetCurrentRow() - 1, m_controller.GetCurrentColumn() - 1);
  // NoUpdate moves the current index without selecting anything. If that scrolls the grid,
  // scrollContentsBy takes the visible editor along.
  if (index.isValid() && index != currentIndex() && selectionModel() != nullptr)
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  viewport()->update();
}

void CGridView::HideEditor() {
  if (m_edit->hasFocus()) setFocus(Qt::OtherFocusReason);
  m_edit->hide();
}

std::string CGridView::GetEditorText() const { return m_edit->text().toStdString(); }

void CGridView::SetEditorText(const std::string& text) {
  m_edit->setText(QString::fromStdString(text));
  m_edit->setModified(false);
  m_edit->selectAll();
}

void CGridView::SelectEditorText() {
  // A hidden editor must not draw the focus to itself.
  if (!m_edit->isVisible()) return;
  m_edit->setFocus(Qt::OtherFocusReason);
  m_edit->selectAll();
}

void CGridView::SetStatusText(const std::string& text) {
  m_statusText = QString::fromStdString(text);
  if (CGridViewChildFrame* frame = GridFrameOf(this)) frame->SetStatusText(0, m_statusText);
}

void CGridView::InvalidateGrid() {
  // The editor has its own palette; repainting the viewport alone would leave it in the old
  // colour.
  ColourEditor();
  viewport()->update();
}

void CGridView::ScrollGridBy(int dy) {
  QScrollBar* bar = verticalScrollBar();
  // The scroll bar clamps the value to its range, so a step past either end stops there.
  bar->setValue(bar->value() + dy);
}

// The view's own keyPressEvent sends moves, while the editor sends keys, which also cover Tab and
// Enter.
void CGridView::OnCellMove(EGridMove move) { m_controller.Move(move); }
void CGridView::OnCellKey(EGridKey key) { m_controller.Key(key); }
void CGridView::OnEditKillFocus() { m_controller.FocusLost(); }
void CGridView::OnEditCancel() { m_controller.Cancel(); }
void CGridView::OnTypedIntoReadOnlyCell() { m_controller.TypedIntoReadOnlyCell(); }
void CGridView::OnEditMouseWheel(int delta) { m_controller.Wheel(delta); }

// ---- item view ----

QRect CGridView::visualRect(const QModelIndex& index) const {
  if (!index.isValid()) return {};
  return const_cast<CGridView*>(this)->CellRectOnViewport(index.row() + 1, index.column() + 1);
}

void CGridView::scrollTo(const QModelIndex& index, ScrollHint) {
  if (!index.isValid()) return;
  // The first row and column come into view with their headings.
  if (index.row() == 0) verticalScrollBar()->setValue(0);
  if (index.column() == 0) horizontalScrollBar()->setValue(0);
  // Measured after the resets to 0 above, so that the steps below start from the position now
  // shown.
  const QRect cell = visualRect(index);
  const QRect area = viewport()->rect();
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  // Each bar moves just as far as the cell sticks out: with the viewport's last pixel at 299 and
  // the cell's at 339, it goes on by 40. A cell in full view moves nothing.
  if (cell.right() > area.right()) h->setValue(h->value() + cell.right() - area.right());
  if (cell.left() < area.left()) h->setValue(h->value() + cell.left() - area.left());
  if (cell.bottom() > area.bottom()) v->setValue(v->value() + cell.bottom() - area.bottom());
  if (cell.top() < area.top()) v->setValue(v->value() + cell.top() - area.top());
}

QModelIndex CGridView::indexAt(const QPoint& point) const {
  auto& cache = const_cast<CGridViewCache&>(m_cache);
  if (!cache.HasCells()) return {};
  const CGridLayout layout(cache);
  const QPoint p = point + ScrollPosition();
  // The hit's y is the row and its x the column. Points outside the data cells, such as the
  // headings, give an invalid index.
  const CPoint hit = layout.HitTest({p.x(), p.y()});
  if (!layout.IsDataCell(hit.y, hit.x)) return {};
  return m_model->index(hit.y - 1, hit.x - 1);
}

// Works out where a move would lead and changes neither the controller's current cell nor the
// typed text.
QModelIndex CGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
  if (!m_cache.HasCells()) return {};
  EGridMove move;
  switch (cursorAction) {
    case MoveUp: move = EGridMove::Up; break;
    case MoveDown: move = EGridMove::Down; break;
    case MoveLeft: move = EGridMove::Left; break;
    case MoveRight: move = EGridMove::Right; break;
    case MoveHome: move = EGridMove::Home; break;
    case MoveEnd: move = EGridMove::End; break;
    case MoveNext: move = EGridMove::Next; break;
    case MovePrevious: move = EGridMove::Previous; break;
    // Other actions, such as page up and page down, stay on the current index.
    default: return currentIndex();
  }
  const CGridCurrentCell to =
      GridMoveTarget(move, m_controller.GetCurrentRow(), m_controller.GetCurrentColumn(), m_cache.GetRowCount(),
                     m_cache.GetColumnCount(), [this](int r, int c) { return !m_cache.IsCellReadOnly(r, c); });
  return m_model->index(to.row - 1, to.column - 1);
}

int CGridView::horizontalOffset() const { return horizontalScrollBar()->value(); }
int CGridView::verticalOffset() const { return verticalScrollBar()->value(); }

void CGridView::updateGeometries() {
  const CGridLayout layout(m_cache);
  const CSize size = layout.GetDocumentSize();
  const QSize view = viewport()->size();
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  // A grid 500 wide in a viewport 300 wide scrolls from 0 to 200; one that fits gets the range 0
  // to 0 instead of a negative end.
  h->setRange(0, std::max(0, size.cx - view.width()));
  v->setRange(0, std::max(0, size.cy - view.height()));
  h->setPageStep(std::max(1, view.width()));
  v->setPageStep(std::max(1, view.height()));
  h->setSingleStep(layout.ColumnWidth());
  v->setSingleStep(layout.RowHeight());
}

void CGridView::scrollContentsBy(int, int) {
  // The distances are ignored because the place is worked out afresh from the scroll bars' values,
  // so no error can add up.
  if (m_edit->isVisible()) PlaceEditorOnCurrentCell();
  viewport()->update();
}

void CGridView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // A right press goes to the view's hook and leaves the current cell alone.
    OnRightButtonDown(event->position().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint() + ScrollPosition();
  // The controller expects grid pixels, hence the scroll position added above.
  m_controller.Press({p.x(), p.y()});
}

void CGridView::keyPressEvent(QKeyEvent* event) {
  // The editor has the focus whenever there are cells; this is the grid without one.
  switch (event->key()) {
    case Qt::Key_Up: OnCellMove(EGridMove::Up); return;
    case Qt::Key_Down: OnCellMove(EGridMove::Down); return;
    case Qt::Key_Left: OnCellMove(EGridMove::Left); return;
    case Qt::Key_Right: OnCellMove(EGridMove::Right); return;
    case Qt::Key_Home: OnCellMove(EGridMove::Home); return;
    case Qt::Key_End: OnCellMove(EGridMove::End); return;
    // Skips QAbstractItemView's handler on purpose: its own cursor moves and keyboard search would
    // shift Qt's current index away from the controller's cell.
    default: QAbstractScrollArea::keyPressEvent(event);
  }
}

void CGridView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The original reason is passed on, since the editor's focusInEvent decides by it whether to
  // select the text.
  if (m_edit->isVisible()) m_edit->setFocus(event->reason());
}

// ---- CGridViewChildFrame ----

CGridViewChildFrame::CGridViewChildFrame(CMultiViewDocument* document, CGridView* view, QWidget* bar)
    : CGridViewChildFrame(document, view, bar, view) {}

CGridViewChildFrame::CGridViewChildFrame(CMultiViewDocument* document, CGridView* view, QWidget* bar,
                                         QWidget* content)
    : CMultiViewChildFrame(document), m_view(view), m_bar(bar), m_content(content), m_statusBar(new QStatusBar),
      m_pane(new QLabel) {
  // The returned layout already holds the bar and the content, so the status bar added to it later
  // comes below them.
  QVBoxLayout* layout = SetBarAndView(bar, content);
  SetActiveView(view);
  m_statusBar->setSizeGripEnabled(false);
  // A message may quote typed text; plain format keeps characters such as < from being read as
  // markup.
  m_pane->setTextFormat(Qt::PlainText);
  m_statusBar->addWidget(m_pane, 1);
  layout->addWidget(m_statusBar);
  // Once the window is active, the editor of its current cell takes the keys.
  connect(this, &QMdiSubWindow::aboutToActivate, view,
          [view] { QTimer::singleShot(0, view, [view] { view->OnActivateView(); }); });
}

void CGridViewChildFrame::SetStatusText(int pane, const QString& text) {
  // There is one pane, so text for any other number is dropped.
  if (pane != 0) return;
  m_pane->setText(text);
}

QString CGridViewChildFrame::GetStatusText() const { return m_pane->text(); }
