#pragma once
// Column widths of the read-only lists: each column at least its given width and wide enough for
// its heading and its texts (up to a limit, beyond which the text is cut and its tool tip tells
// the rest), so that the lists read whole in the program's font.
#include <vector>

class QTableView;

void FitListColumns(QTableView& view, const std::vector<int>& minimumWidths);
