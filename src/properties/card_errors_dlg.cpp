/*
 * Shows the imported cards in a grid with the problems found in them listed below, and lets the
 * user correct fields in place. The dialog owns the review object, which holds the scroll
 * position, the selected problem and the row layout; the grid refers to the same object and turns
 * painting, keys, scrolling and double clicks into calls on it. Choosing a problem goes to the
 * review first and then to the grid, which redraws with the matching rows marked. The dialog ends
 * with one of three result codes, which the window class at the end returns to its caller.
 */
#include "properties/card_errors_dlg.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "properties/property_dialogs.h"
#include "transyt/transyt_card.h"

namespace {

// The grid's columns: the fields of a TRANSYT card.
constexpr int kFieldCount = CTransytCard::kFieldCount;
// The grid's least height, in pixels (it opens taller, with the window).
constexpr int kGridHeight = 170;
// Room between a field's left line and its digits.
constexpr int kTextInset = 2;

// The fields' texts, as the file holds them, line up under each other only in a font of one width.
QFont GridFont(const QFont& base) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // A font whose size was set in pixels reports a point size of -1; the system's fixed font then
  // keeps its own size.
  if (base.pointSizeF() > 0) font.setPointSizeF(base.pointSizeF());
  return font;
}

// Leading may be negative in some fonts, so it counts only where it adds room: height 15 with
// leading 2 gives 17, with leading -1 it stays 15.
int FontHeightWithLeading(const QFont& font) {
  const QFontMetrics metrics(font);
  return metrics.height() + std::max(0, metrics.leading());
}

}  // namespace

// The grid.

CErrorGridCtrl::CErrorGridCtrl(CCardErrorReview& review, CCardValueEditor& editor, QWidget* parent)
    : QAbstractScrollArea(parent), m_review(review), m_editor(editor) {
  setObjectName(QString::number(Id));
  setAccessibleName(QStringLiteral("Error Grid"));
  setFont(GridFont(font()));
  setFrameShape(QFrame::Box);
  setFocusPolicy(Qt::StrongFocus);
  // With the bar always there the viewport keeps its width whether or not the rows fit, and that
  // width goes into the review's layout.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The bar's value is a row number, so one step is one card.
  verticalScrollBar()->setSingleStep(1);
  setMinimumHeight(kGridHeight / 2);
}

// The review gets the viewport's size and the height of a text row before the scroll bar is set,
// because the bar's range and page step are read back from the review.
void CErrorGridCtrl::UpdateLayout() {
  const QSize client = viewport()->size();
  m_review.Layout(client.width(), client.height(), FontHeightWithLeading(font()));
  SyncScrollBar();
}

void CErrorGridCtrl::Refresh() {
  SyncScrollBar();
  viewport()->update();
}

// The scroll bar shows the review's first visible row; moving it there is no scroll of ours.
void CErrorGridCtrl::SyncScrollBar() {
  QScrollBar* bar = verticalScrollBar();
  // Setting the range or the value can call scrollContentsBy at once. If the range shrinks from
  // 1-50 to 1-10 while the bar stands at 30, Qt moves it to 10; without the flag that would reach
  // the review as a scroll by the user.
  m_bSyncing = true;
  // Rows count from 1. The upper end is the last row that may stand at the top, not the last card.
  bar->setRange(1, m_review.GetLastFirstRow());
  // A window too low for a whole row still gets a page step of 1.
  bar->setPageStep(std::max(1, m_review.GetVisibleRows()));
  bar->setValue(m_review.GetFirstVisibleRow());
  m_bSyncing = false;
}

// The distances are ignored: the bar's absolute value is the row wanted at the top, and the
// viewport is repainted rather than shifted.
void CErrorGridCtrl::scrollContentsBy(int, int) {
  // The thumb, the bar's arrows and the wheel: the review clamps the row.
  if (m_bSyncing) return;
  if (m_review.ScrollTo(verticalScrollBar()->value())) viewport()->update();
  // When the review settled on another row than the bar asked for, the bar is moved back to it.
  if (verticalScrollBar()->value() != m_review.GetFirstVisibleRow()) SyncScrollBar();
}

void CErrorGridCtrl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateLayout();
}

void CErrorGridCtrl::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  UpdateLayout();
}

// Row backgrounds and texts come first and the lines last, so that the yellow of a marked row does
// not cover the lines.
void CErrorGridCtrl::paintEvent(QPaintEvent*) {
  // Measured again at each paint: the font or the window may have changed.
  UpdateLayout();

  QPainter painter(viewport());
  const QRect client = viewport()->rect();
  painter.fillRect(client, Qt::white);
  painter.setFont(font());
  painter.setPen(Qt::black);

  const int rowHeight = m_review.GetRowHeight();
  // The width is in tenths of a pixel so that rounding does not add up across the row: at 405
  // tenths field 15 starts at 15 * 405 / 10 = 607, where whole 40-pixel fields would put it at
  // 600.
  const int fieldWidth = m_review.GetFieldWidthTenths();
  const int visibleRows = m_review.GetVisibleRows();
  const int rows = m_review.GetRowCount();
  int drawnRows = 0;
  for (int v = 1; v <= visibleRows; ++v) {
    // Both v and the card rows count from 1: with row 5 at the top, v = 3 is card row 7.
    const int row = m_review.GetFirstVisibleRow() + v - 1;
    if (row > rows) break;
    drawnRows = v;
    // This is the lower edge of the row: with a height of 16, v = 3 covers the pixels from 32 to
    // 48.
    const int baseline = v * rowHeight;
    if (m_review.RowMatches(row)) painter.fillRect(0, baseline - rowHeight, client.width(), rowHeight, QColor(255, 255, 0));
    for (int field = 0; field < kFieldCount; ++field) {
      const std::string text = m_review.GetCellText(row, field);
      if (text.empty()) continue;
      const int x = field * fieldWidth / 10;
      // A text wider than its field runs on into the next one instead of being cut off.
      painter.drawText(QRect(x + kTextInset, baseline - rowHeight, fieldWidth / 10, rowHeight),
                       Qt::AlignLeft | Qt::AlignBottom | Qt::TextDontClip, QString::fromStdString(text));
    }
  }
  // The field lines run the full height of the window, below the last card too.
  for (int k = 0; k < kFieldCount; ++k) {
    const int x = k * fieldWidth / 10;
    painter.drawLine(x, 0, x, client.height());
  }
  // Beyond the last card the grid stays white.
  for (int v = 1; v <= drawnRows; ++v) painter.drawLine(0, v * rowHeight, client.width(), v * rowHeight);
}

void CErrorGridCtrl::keyPressEvent(QKeyEvent* event) {
  // The grid keeps the arrows for itself; Enter, Escape and Tab are the dialog's.
  using Scroll = bool (CCardErrorReview::*)();
  // Each key is paired with the review's method for it, which returns whether anything moved.
  static constexpr std::pair<int, Scroll> kKeys[] = {
      {Qt::Key_PageUp, &CCardErrorReview::PageUp}, {Qt::Key_PageDown, &CCardErrorReview::PageDown},
      {Qt::Key_Home, &CCardErrorReview::Top},      {Qt::Key_End, &CCardErrorReview::Bottom},
      {Qt::Key_Up, &CCardErrorReview::LineUp},     {Qt::Key_Down, &CCardErrorReview::LineDown},
  };
  for (const auto& [key, scroll] : kKeys) {
    if (event->key() != key) continue;
    // The key is taken even when the review cannot scroll further, so an arrow pressed at the end
    // of the cards does not pass on to the dialog.
    event->accept();
    if ((m_review.*scroll)()) Refresh();
    return;
  }
  // An ignored key goes on to the parent, which is how the dialog gets Enter and Escape.
  event->ignore();
}

void CErrorGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Measured first, so that the position of the click is judged with the row height and field
  // width of the window as it now is.
  UpdateLayout();
  const QPoint at = event->position().toPoint();
  if (m_review.EditAt(at.x(), at.y(), m_review.GetRowHeight(), m_review.GetFieldWidthTenths(), m_editor)) Refresh();
}

// The dialog.

CDlgCardErrors::CDlgCardErrors(CTransytFileData& deck, const CFileDataErrors& errors, QWidget* parent)
    : QDialog(parent),
      m_review(deck, errors),
      m_prompt(this),
      m_pGrid(new CErrorGridCtrl(m_review, m_prompt, this)),
      m_pList(new QTableWidget(m_review.GetErrorCount(), 1, this)),
      m_pReCheck(new QPushButton(QStringLiteral("ReCheck"), this)),
      m_pAccept(new QPushButton(QStringLiteral("Accept"), this)),
      m_pCancel(new QPushButton(QStringLiteral("Cancel"), this)) {
  // The initialisers above run in the order of the members in the class: the review and the prompt
  // must exist before the grid takes references to them, and the review before the list asks it
  // for the number of problems.
  setWindowTitle(QStringLiteral("Card Errors"));
  setSizeGripEnabled(true);

  auto* cardLabel = new QLabel(QStringLiteral("Card List"), this);
  auto* errorLabel = new QLabel(QStringLiteral("Error List"), this);
  cardLabel->setBuddy(m_pGrid);
  errorLabel->setBuddy(m_pList);

  // The problems: one column, one whole row selected at a time and kept visible when the
  // focus is elsewhere. Item texts are plain text: they quote the imported file.
  m_pList->setObjectName(QString::number(IdList));
  m_pList->setHorizontalHeaderLabels({QStringLiteral("Description")});
  m_pList->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_pList->verticalHeader()->hide();
  m_pList->verticalHeader()->setDefaultSectionSize(m_pList->fontMetrics().height() + 6);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pList->setShowGrid(true);
  m_pList->setWordWrap(false);
  QPalette palette = m_pList->palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  m_pList->setPalette(palette);
  // The table row is the review's index of the problem, which lets OnSelectionChanged pass the row
  // on unchanged. Sorting the table would break this.
  for (int i = 0; i < m_review.GetErrorCount(); ++i) {
    auto* item = new QTableWidgetItem(QString::fromStdString(m_review.GetErrorText(i)));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    m_pList->setItem(i, 0, item);
  }
  m_pList->resizeColumnToContents(0);
  m_pList->setMinimumHeight(m_pList->verticalHeader()->defaultSectionSize() * 4);
  connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });

  // The object names of the three buttons are the result codes they stand for.
  m_pReCheck->setObjectName(QString::number(ReviewReCheck));
  m_pAccept->setObjectName(QString::number(ReviewAccept));
  m_pCancel->setObjectName(QString::number(ReviewCancel));
  m_pReCheck->setDefault(true);
  m_pAccept->setEnabled(m_review.CanAccept());
  connect(m_pReCheck, &QPushButton::clicked, this, [this] { done(ReviewReCheck); });
  // The button is enabled or disabled once, when the dialog is built, so the condition is asked
  // again at the press.
  connect(m_pAccept, &QPushButton::clicked, this, [this] {
    if (m_review.CanAccept()) done(ReviewAccept);
  });
  // The button takes the same way as Escape and closing the window, through the overridden reject.
  connect(m_pCancel, &QPushButton::clicked, this, &CDlgCardErrors::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* button : {m_pReCheck, m_pAccept, m_pCancel}) buttons->addWidget(button);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cardLabel);
  layout->addWidget(m_pGrid, 3);
  layout->addWidget(errorLabel);
  layout->addWidget(m_pList, 2);
  layout->addLayout(buttons);

  // Wide enough for sixteen five-digit fields.
  const int fieldWidth = QFontMetrics(m_pGrid->font()).horizontalAdvance(QStringLiteral("-32000")) + 2 * kTextInset;
  // With fields of 45 pixels the width is 45 * 16 + 60 = 780; narrower fonts still get 650.
  resize(std::max(650, fieldWidth * kFieldCount + 60), 440);
  m_pGrid->setFocus();
}

// No selection is passed on as -1. Refresh also sets the scroll bar, in case the review moved its
// first row to show the marked cards.
void CDlgCardErrors::OnSelectionChanged() {
  const QModelIndexList rows = m_pList->selectionModel()->selectedRows();
  m_review.SelectError(rows.isEmpty() ? -1 : rows.front().row());
  m_pGrid->Refresh();
}

// QDialog's own reject would end with QDialog::Rejected; here the review's code is given instead.
void CDlgCardErrors::reject() { done(ReviewCancel); }

int CCardErrorReviewWindow::Review(CTransytFileData& deck, const CFileDataErrors& errors) {
  CDlgCardErrors dialog(deck, errors, m_pParent ? m_pParent : QApplication::activeWindow());
  const int result = RunModal(dialog);
  // A result other than the two named codes counts as a cancelled review.
  return result == ReviewReCheck || result == ReviewAccept ? result : int(ReviewCancel);
}
