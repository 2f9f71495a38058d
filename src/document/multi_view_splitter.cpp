/*
 * Keeps a grid of panes, each a stack of pages with one page in front at a time. A view gets an id
 * when it is added; the maps then lead from id to pane key and from pane key to the id recorded as
 * shown, and Stack turns a row and column into the widget. AddView and ShowView both switch by
 * calling HideShownView and then SetShownView.
 */
#include "document/multi_view_splitter.h"

#include <QStackedWidget>
#include <algorithm>
#include <cstdint>

#include "document/multi_view.h"
#include "document/multi_view_frames.h"

namespace {
// Each pane's stack starts with an empty page, shown while the pane shows no view.
QStackedWidget* NewPane(QWidget* parent) {
  auto* stack = new QStackedWidget(parent);
  // HideShownView relies on this page being at index 0, so it goes in before any view.
  stack->addWidget(new QWidget(stack));
  return stack;
}
}  // namespace

CMultiViewSplitterWnd::CMultiViewSplitterWnd(int rows, int columns, QWidget* parent)
    : QSplitter(parent), rows_(std::max(1, rows)), columns_(std::max(1, columns)) {
  // One row: the panes side by side; otherwise rows one above the other, each a splitter of
  // its columns.
  setOrientation(rows_ == 1 ? Qt::Horizontal : Qt::Vertical);
  // Builds the panes row by row, the order Stack's index needs. For 2 rows and 3 columns there are
  // two inner splitters with three stacks each; with a single row or column the stacks go straight
  // into this splitter.
  for (int r = 0; r < rows_; ++r) {
    QSplitter* row = this;
    if (rows_ > 1 && columns_ > 1) {
      row = new QSplitter(Qt::Horizontal, this);
      addWidget(row);
    }
    for (int c = 0; c < columns_; ++c) {
      QStackedWidget* stack = NewPane(row);
      row->addWidget(stack);
      stacks_.push_back(stack);
    }
  }
}

int CMultiViewSplitterWnd::PaneKey(int row, int column) {
  // Masking keeps a negative row out of the column's bits: row -1 becomes 0xFFFF. Row 1, column 2
  // gives 2 * 65536 + 1 = 131073.
  const auto r = static_cast<std::uint32_t>(row) & 0xFFFFu;
  const auto c = static_cast<std::uint32_t>(column) & 0xFFFFu;
  return static_cast<int>((c << 16) | r);
}

std::pair<int, int> CMultiViewSplitterWnd::PaneOfKey(int key) {
  const auto k = static_cast<std::uint32_t>(key);
  // The signed 16-bit casts bring negative numbers back: 0xFFFF reads as -1.
  return {static_cast<std::int16_t>(k & 0xFFFFu), static_cast<std::int16_t>(k >> 16)};
}

QStackedWidget* CMultiViewSplitterWnd::Stack(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return nullptr;
  return stacks_[static_cast<std::size_t>(row * columns_ + column)];
}

QWidget* CMultiViewSplitterWnd::GetPane(int row, int column) const { return Stack(row, column); }

int CMultiViewSplitterWnd::AddView(int row, int column, QWidget* view) {
  QStackedWidget* stack = Stack(row, column);
  if (!stack || !view) return -1;
  HideShownView(row, column);
  // SetShownView ignores an id whose view is not in the pane's stack, so the stack and views_ must
  // be filled first.
  stack->addWidget(view);
  const int id = nextViewId_++;
  viewPanes_[id] = PaneKey(row, column);
  views_[id] = view;
  SetShownView(row, column, id);
  if (auto* frame = qobject_cast<CMultiViewChildFrame*>(GetMDIChildOfView(this)))
    if (CMultiViewDocument* doc = frame->GetDocument()) doc->AddView(view);
  return id;
}

void CMultiViewSplitterWnd::ShowView(int viewId) {
  auto pane = viewPanes_.find(viewId);
  if (pane == viewPanes_.end()) return;
  auto shown = shownViews_.find(pane->second);
  if (shown != shownViews_.end() && shown->second == viewId) return;
  const auto [row, column] = PaneOfKey(pane->second);
  HideShownView(row, column);
  SetShownView(row, column, viewId);
}

QWidget* CMultiViewSplitterWnd::GetViewById(int viewId) const {
  auto it = views_.find(viewId);
  return it == views_.end() ? nullptr : it->second.data();
}

int CMultiViewSplitterWnd::GetShownViewId(int row, int column) const {
  auto it = shownViews_.find(PaneKey(row, column));
  return it == shownViews_.end() ? -1 : it->second;
}

QWidget* CMultiViewSplitterWnd::GetShownView(int row, int column) const {
  return GetViewById(GetShownViewId(row, column));
}

std::pair<int, int> CMultiViewSplitterWnd::GetViewPane(int viewId) const {
  auto it = viewPanes_.find(viewId);
  return it == viewPanes_.end() ? std::pair<int, int>{0, 0} : PaneOfKey(it->second);
}

void CMultiViewSplitterWnd::HideShownView(int row, int column) {
  QStackedWidget* stack = Stack(row, column);
  if (!stack) return;
  if (GetShownView(row, column)) stack->setCurrentIndex(0);
}

void CMultiViewSplitterWnd::SetShownView(int row, int column, int viewId) {
  QStackedWidget* stack = Stack(row, column);
  QWidget* view = GetViewById(viewId);
  if (!stack || !view || stack->indexOf(view) < 0) return;
  shownViews_[PaneKey(row, column)] = viewId;
  stack->setCurrentWidget(view);
}
