#pragma once
// The read-only lists of the timing and table views. Column widths: each column at least its given width and wide enough for
// its heading and its texts (up to a limit, beyond which the text is cut and its tool tip tells
// the rest), so that the lists read whole in the program's font.
#include <vector>

class QTableView;

void FitListColumns(QTableView& view, const std::vector<int>& minimumWidths);

// The look the lists share: grid lines, one line of text a row, rows of the text's height, no row
// headings, no editing.
void SetUpReadOnlyList(QTableView& view);
