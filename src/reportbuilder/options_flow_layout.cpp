/*
 * Lays out the shown items in a grid whose column count follows the width on offer. The largest
 * size hint among them sets one cell size for all; ColumnsFor fits in as many cells as it can, and
 * rows and height follow from that count. Both heightForWidth and setGeometry pass the full width,
 * margins included, to ColumnsFor, so the height announced and the grid placed agree.
 */
#include "reportbuilder/options_flow_layout.h"

#include <QWidget>
#include <algorithm>

COptionsFlowLayout::COptionsFlowLayout(int maxColumns, QWidget* parent) : CItemListLayout(parent), m_nMaxColumns(std::max(1, maxColumns)) {}

int COptionsFlowLayout::Spacing() const {
  const int s = spacing();
  return s >= 0 ? s : 6;
}

QSize COptionsFlowLayout::Cell() const {
  QSize cell;
  for (QLayoutItem* item : m_items)
    if (!item->isEmpty()) cell = cell.expandedTo(item->sizeHint());
  return cell;
}

int COptionsFlowLayout::ColumnsFor(int width) const {
  const QMargins m = contentsMargins();
  const int inside = width - m.left() - m.right();
  const int cell = Cell().width();
  // Starting at one gives a column even when a single cell does not fit, and keeps the divisions
  // by the column count valid. With cells of 100, a gap of 6 and 210 inside, two columns need 206
  // and fit, while three need 312.
  int columns = 1;
  while (columns < m_nMaxColumns && (columns + 1) * cell + columns * Spacing() <= inside) ++columns;
  return columns;
}

int COptionsFlowLayout::RowsFor(int columns) const {
  const auto shown = std::count_if(m_items.begin(), m_items.end(), [](QLayoutItem* i) { return !i->isEmpty(); });
  // Rounds up: 5 shown items in 2 columns give (5 + 1) / 2 = 3 rows.
  return int((shown + columns - 1) / columns);
}

int COptionsFlowLayout::HeightFor(int columns) const {
  const int rows = RowsFor(columns);
  return rows > 0 ? rows * Cell().height() + (rows - 1) * Spacing() : 0;
}

int COptionsFlowLayout::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  return HeightFor(ColumnsFor(width)) + m.top() + m.bottom();
}

QSize COptionsFlowLayout::minimumSize() const {
  const QMargins m = contentsMargins();
  // One cell wide, yet only as tall as the arrangement with the most columns; the greater height
  // of a narrow pane comes from heightForWidth.
  return QSize(Cell().width() + m.left() + m.right(), HeightFor(m_nMaxColumns) + m.top() + m.bottom());
}

QSize COptionsFlowLayout::sizeHint() const {
  const QMargins m = contentsMargins();
  const int cell = Cell().width();
  return QSize(m_nMaxColumns * cell + (m_nMaxColumns - 1) * Spacing() + m.left() + m.right(),
               HeightFor(m_nMaxColumns) + m.top() + m.bottom());
}

void COptionsFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect inside = rect.marginsRemoved(contentsMargins());
  const int columns = ColumnsFor(rect.width());
  const int gap = Spacing();
  // The columns share the width; each item keeps its own height, centred in its row.
  const int width = std::max(Cell().width(), (inside.width() - (columns - 1) * gap) / columns);
  const int height = Cell().height();
  int n = 0;
  for (QLayoutItem* item : m_items) {
    // Hidden items take no slot: n counts the placed ones, so the grid closes up over the gaps.
    if (item->isEmpty()) continue;
    const int row = n / columns, column = n % columns;
    const int itemHeight = std::min(height, item->sizeHint().height());
    item->setGeometry(QRect(inside.left() + column * (width + gap), inside.top() + row * (height + gap) + (height - itemHeight) / 2,
                            width, itemHeight));
    ++n;
  }
}
