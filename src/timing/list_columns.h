#pragma once
// The read-only lists of the timing and table views. Column widths: each column at least its given width and wide enough for
// its heading and its texts (up to a limit, beyond which the text is cut and its tool tip tells
// the rest), so that the lists read whole in the program's font.
#include <QVariant>
#include <span>
#include <vector>

class QTableView;

// One column of a list: its heading, the alignment of its texts and its first width.
struct CListColumn {
  const char* heading;
  Qt::Alignment alignment;
  int width;
};

// The heading's text and alignment of a section of the columns (nothing for other roles).
QVariant ListHeaderData(std::span<const CListColumn> columns, int section, Qt::Orientation orientation, int role);
// Every column at least its first width and wide enough for its heading and texts.
void FitListColumns(QTableView& view, std::span<const CListColumn> columns);

void FitListColumns(QTableView& view, const std::vector<int>& minimumWidths);

// The look the lists share: grid lines, one line of text a row, rows of the text's height, no row
// headings, no editing.
void SetUpReadOnlyList(QTableView& view);
