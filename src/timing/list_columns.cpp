/*
 * Gives read-only tables one look and sizes their columns. The CListColumn overload takes out the
 * first widths and passes them to the overload that measures texts and headings, while
 * ListHeaderData answers a model's header queries from the same columns.
 */
#include "timing/list_columns.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace {
constexpr int kWidestColumn = 420;
}

void FitListColumns(QTableView& view, const std::vector<int>& minimumWidths) {
  QHeaderView* header = view.horizontalHeader();
  for (int column = 0; column < static_cast<int>(minimumWidths.size()); ++column) {
    // QTableView makes sizeHintForColumn protected; through the base class it is public, and the
    // virtual call still runs the table's own version.
    const int fitted = std::max(static_cast<const QAbstractItemView&>(view).sizeHintForColumn(column), header->sectionSizeHint(column));
    // The limit caps the fitted width, not the given one: with 100 given, a fitted 600 becomes 420
    // and a fitted 50 becomes 100, while a given 500 stays 500.
    header->resizeSection(column, std::max(minimumWidths[static_cast<std::size_t>(column)],
                                           std::min(fitted, kWidestColumn)));
  }
}

QVariant ListHeaderData(std::span<const CListColumn> columns, int section, Qt::Orientation orientation, int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns.size())) return {};
  const CListColumn& column = columns[static_cast<std::size_t>(section)];
  if (role == Qt::DisplayRole) return QString::fromUtf8(column.heading);
  if (role == Qt::TextAlignmentRole) return int(column.alignment | Qt::AlignVCenter);
  return {};
}

void FitListColumns(QTableView& view, std::span<const CListColumn> columns) {
  std::vector<int> widths;
  for (const CListColumn& column : columns) widths.push_back(column.width);
  FitListColumns(view, widths);
}

void SetUpReadOnlyList(QTableView& view) {
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view.setShowGrid(true);
  view.setWordWrap(false);
  view.setFrameShape(QFrame::NoFrame);
  view.verticalHeader()->hide();
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 6);
  view.horizontalHeader()->setHighlightSections(false);
  view.horizontalHeader()->setStretchLastSection(true);
}
