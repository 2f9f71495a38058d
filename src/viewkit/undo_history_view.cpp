/*
 * Shows the document's undo checkpoints as a table of times and labels, and turns a click into a
 * number of undo or redo steps. Fill rebuilds the layout and the model's rows together, since the
 * delegate takes a row's text from the model but its colour and bands from the layout. Mouse moves
 * set the hot item that the delegate paints; a release asks a question and then steps the
 * document, whose update leads back to Fill. The frame puts a toolbar with the undo and redo
 * commands above the list.
 */
#include "viewkit/undo_history_view.h"

#include <QDateTime>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <chrono>

#include "document/command_ids.h"
#include "document/command_router.h"
#include "document/document_with_undo.h"
#include "document/multi_view_app.h"
#include "document/user_prompts.h"

namespace {

constexpr int kColumnTime = 0;
constexpr int kColumnAction = 1;
constexpr int kBandHeight = 3;
constexpr int kTextPadding = 5;

// The time is cut to whole seconds and shown as local time on a 24-hour clock; the date is not
// shown, so checkpoints of different days can read alike.
QString FormatTime(std::chrono::system_clock::time_point created) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(created.time_since_epoch()).count();
  return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("HH:mm"));
}

// Every cell is drawn here: white, its text grey or black, and the bands on top.
class CUndoHistoryDelegate : public QStyledItemDelegate {
public:
  // The view is also the delegate's parent and so deletes it; setItemDelegate does not take
  // ownership.
  explicit CUndoHistoryDelegate(CUndoHistoryView* view) : QStyledItemDelegate(view), view_(view) {}

  // The base class's paint is not called, so the style draws no selection, hover or focus marks in
  // the cells.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const CUndoHistoryLayout& layout = view_->Layout();
    const int row = index.row();
    const QRect cell = option.rect;
    painter->save();
    painter->fillRect(cell, Qt::white);
    painter->setPen(layout.IsRedoRow(row) ? QColor(CUndoHistoryView::kRedoTextColour) : QColor(Qt::black));
    painter->setFont(option.font);
    QRect text = cell.adjusted(0, 1, 0, 0);
    const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    // Padding is taken from the text's width before eliding: a left-aligned cell 200 wide leaves
    // 195 for the text. Centred text gets none.
    if (alignment & Qt::AlignLeft) text.adjust(kTextPadding, 0, 0, 0);
    if (alignment & Qt::AlignRight) text.adjust(0, 0, -kTextPadding, 0);
    const QString elided =
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width());
    painter->drawText(text, int(alignment | Qt::AlignVCenter | Qt::TextSingleLine), elided);

    DrawBand(painter, cell, layout.CurrentBand(row), CUndoHistoryView::kCurrentBandColour);
    // Drawn after the current band, so the hot band covers it where both fall in the same place.
    DrawBand(painter, cell, layout.HotBand(row, view_->GetHotItem()), CUndoHistoryView::kHotBandColour);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(CUndoHistoryView::kRowHeight);
    return size;
  }

private:
  // A band along the top of the cell, or from 4 to 1 pixels above its bottom edge.
  static void DrawBand(QPainter* painter, const QRect& cell, CUndoHistoryLayout::Band band, QRgb colour) {
    if (band == CUndoHistoryLayout::Band::None) return;
    // For a cell with top 0 and height 24 the lower band starts at 20 and fills pixel rows 20 to
    // 22, leaving row 23 free.
    const int top = band == CUndoHistoryLayout::Band::Top ? cell.top() : cell.top() + cell.height() - 4;
    painter->fillRect(QRect(cell.left(), top, cell.width(), kBandHeight), QColor(colour));
  }

  CUndoHistoryView* view_;
};

}  // namespace

// Model.

void CUndoHistoryModel::SetRows(std::vector<Row> rows) {
  // The rows may change only between the two reset calls, which make attached views drop the
  // indexes they hold into the old rows.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

// The table is flat: a valid parent is a cell, and cells have no children.
int CUndoHistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CUndoHistoryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant CUndoHistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole) {
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    return index.column() == kColumnTime ? row.time : row.action;
  }
  // Only the horizontal part is given, as an int that the delegate reads back with toInt; the
  // delegate adds the vertical centring itself.
  if (role == Qt::TextAlignmentRole)
    return int(index.column() == kColumnTime ? Qt::AlignHCenter : Qt::AlignLeft);
  return {};
}

QVariant CUndoHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return section == kColumnTime ? QStringLiteral("Time") : QStringLiteral("Action");
  if (role == Qt::TextAlignmentRole) return int(section == kColumnTime ? Qt::AlignHCenter : Qt::AlignLeft);
  return {};
}

// View.

CUndoHistoryView::CUndoHistoryView(QWidget* parent)
    : CResizeableListView(parent), m_pModel(new CUndoHistoryModel(this)) {
  setModel(m_pModel);
  setItemDelegate(new CUndoHistoryDelegate(this));
  setSelectionMode(QAbstractItemView::NoSelection);  // the bands show where the document stands
  setShowGrid(true);
  setFrameShape(QFrame::NoFrame);
  setWordWrap(false);
  // Without tracking, moves would arrive only while a button is held, and the hot band could not
  // follow a free pointer.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->resizeSection(kColumnTime, 50);
  horizontalHeader()->resizeSection(kColumnAction, 200);
  // The action column fills the width that is left, so the 200 above does not fix its final size.
  horizontalHeader()->setStretchLastSection(true);
}

CUndoHistoryView::~CUndoHistoryView() = default;

void CUndoHistoryView::Fill() {
  // The old hot row number may mean another step, or no row at all, once the rows are rebuilt.
  m_nHotItem = -1;
  viewport()->unsetCursor();
  const CDocumentWithUndo* doc = GetUndoDocument();
  std::vector<CUndoHistoryModel::Row> rows;
  if (doc) {
    // The layout is given the full counts, including the entry skipped below. With 5 checkpoints
    // of which 2 are redo entries it gets 2 and 5, while 4 rows are pushed; with no redo entries
    // all 5 are pushed.
    m_layout = CUndoHistoryLayout(doc->CountRedoEntries(), static_cast<int>(doc->GetCheckpoints().size()));
    int entry = 0;
    for (const auto& checkpoint : doc->GetCheckpoints()) {
      // The newest redo entry is the present state, never shown.
      if (entry++ == 0 && doc->CountRedoEntries() > 0) continue;
      rows.push_back({FormatTime(checkpoint->GetCreated()), QString::fromStdString(checkpoint->GetDescription())});
    }
  } else {
    m_layout = CUndoHistoryLayout(0, 0);
  }
  m_pModel->SetRows(std::move(rows));
  const int rowCount = m_layout.GetRowCount();
  if (rowCount > 0) {
    // Brings the place where the document stands into sight. If the first undo row lies past the
    // end, the last row is used: with 3 rows and a first undo row of 3, row 2.
    const int first = m_layout.GetFirstUndoRow();
    scrollTo(m_pModel->index(first < rowCount ? first : rowCount - 1, 0));
  }
}

void CUndoHistoryView::OnUpdate(QWidget* /*sender*/, unsigned /*hint*/) {
  Fill();
  viewport()->update();
}

// A row of -1, which rowAt gives for a point below the last row, stays -1. The bottom is passed as
// top plus height, one more than QRect::bottom(): a row at 48 of height 24 ends at 72, not 71.
int CUndoHistoryView::HitPosition(int row, const QPoint& point) const {
  if (row < 0) return -1;
  const QRect rect = visualRect(m_pModel->index(row, 0));
  if (!rect.isValid()) return -1;
  return m_layout.HitPosition(row, point.y(), rect.top(), rect.top() + rect.height());
}

// Positive steps undo and negative ones redo, as in the call to Step. Zero would read as Redo, but
// the click handler returns before asking in that case.
std::string CUndoHistoryView::StepQuestion(int steps) {
  return std::string("Are you sure you want to ") + (steps > 0 ? "Undo" : "Redo") + " to this point ?";
}

void CUndoHistoryView::mousePressEvent(QMouseEvent* event) {
  // Clicks are ours; the list neither selects nor edits.
  event->accept();
}

void CUndoHistoryView::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void CUndoHistoryView::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  const int position = HitPosition(rowAt(point.y()), point);
  // Called even when the position is -1; the test below then discards the result. Zero steps means
  // there is nothing to do, so no question is asked.
  const int steps = m_layout.StepsForRow(position);
  CDocumentWithUndo* doc = GetUndoDocument();
  CMultiViewApp* app = CMultiViewApp::Instance();
  if (position < 0 || steps == 0 || !doc || !app) return;
  // The question's window can take the pointer off the list. While the flag is set, viewportEvent
  // ignores that, so the hot band still marks the step being asked about.
  m_bAsking = true;
  const bool yes = app->Prompts().AskYesNoDefaultNo(StepQuestion(steps));
  m_bAsking = false;
  if (yes) doc->Step(steps);  // the document's broadcast refills this view
}

void CUndoHistoryView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  SetHotItem(HitPosition(rowAt(point.y()), point));
  event->accept();
}

bool CUndoHistoryView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Leave && !m_bAsking) {
    // The hot item is cleared directly and the whole viewport repainted; the event still goes on
    // to the base class.
    m_nHotItem = -1;
    viewport()->unsetCursor();
    viewport()->update();
  }
  return CResizeableListView::viewportEvent(event);
}

void CUndoHistoryView::SetHotItem(int row) {
  // Moves that stay on the same hot item cost no repainting.
  if (row == m_nHotItem) return;
  // Both the row losing the band and the one gaining it are marked. update() only schedules the
  // painting, so the delegate already sees the new m_nHotItem when it runs.
  InvalidateRow(m_nHotItem);
  InvalidateRow(row);
  m_nHotItem = row;
  if (row >= 0)
    viewport()->setCursor(Qt::PointingHandCursor);
  else
    viewport()->unsetCursor();
}

void CUndoHistoryView::InvalidateRow(int row) {
  // Accepts -1, the value for no hot item, so SetHotItem need not test either row.
  if (row < 0 || row >= m_pModel->rowCount()) return;
  viewport()->update(visualRect(m_pModel->index(row, kColumnTime)).united(visualRect(m_pModel->index(row, kColumnAction))));
}

// Frame.

CUndoHistoryViewChildFrame::CUndoHistoryViewChildFrame(CMultiViewDocument* document, CUndoHistoryView* view)
    : CMultiViewChildFrame(document), m_pView(view), m_pToolBar(new QToolBar(QStringLiteral("Undo"))) {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Adding the toolbar and the view to the layout makes them children of content, which then owns
  // them.
  layout->addWidget(m_pToolBar);
  layout->addWidget(view);
  m_pToolBar->setIconSize(QSize(16, 16));
  // Without a current router the toolbar stays empty, but the window is still built.
  if (CCommandRouter* commands = CCommandRouter::Current()) {
    const struct {
      int id;
      const char* text;
      QStyle::StandardPixmap icon;
    } buttons[] = {{kelvor::cmd::EditUndo, "&Undo", QStyle::SP_ArrowBack},
                   {kelvor::cmd::EditRedo, "&Redo", QStyle::SP_ArrowForward}};
    for (const auto& button : buttons) {
      QAction* action = commands->Action(button.id, QString::fromUtf8(button.text));
      // The action comes from the router, so an icon it already carries is kept and the style's
      // arrow only fills a gap.
      if (action->icon().isNull()) action->setIcon(style()->standardIcon(button.icon));
      m_pToolBar->addAction(action);
    }
    commands->WatchToolBar(m_pToolBar);
  }
  SetContent(content);
  SetActiveView(view);
  SetCaption(QStringLiteral("Undo History View"));
  SetSmallestTrackingSize(QSize(150, 100));
  resize(280, 400);
}
