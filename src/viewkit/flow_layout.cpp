/*
 * Breaks the items into lines and places them, with one routine, LayOut, serving both the height
 * question and the real placement, so the two cannot disagree. Items that report themselves empty,
 * such as hidden widgets, take neither room nor spacing in any of the calculations.
 */
#include "viewkit/flow_layout.h"

#include <QWidget>
#include <algorithm>
#include <vector>

CFlowLayout::CFlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : CItemListLayout(parent), m_hSpacing(horizontalSpacing), m_vSpacing(verticalSpacing) {}

int CFlowLayout::heightForWidth(int width) const { return LayOut(QRect(0, 0, width, 0), false); }

QSize CFlowLayout::minimumSize() const {
  QSize least;
  int height = 0;
  for (const QLayoutItem* item : m_items) {
    if (item->isEmpty()) continue;
    least = least.expandedTo(item->minimumSize());
    height += item->sizeHint().height() + (height > 0 ? m_vSpacing : 0);
  }
  const QMargins m = contentsMargins();
  return QSize(least.width(), height) + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize CFlowLayout::sizeHint() const {
  int width = 0, height = 0;
  for (const QLayoutItem* item : m_items) {
    if (item->isEmpty()) continue;
    width += item->sizeHint().width() + (width > 0 ? m_hSpacing : 0);
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins m = contentsMargins();
  return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void CFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  LayOut(rect, true);
}

int CFlowLayout::LayOut(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  // At least 1, so that margins wider than the rectangle cannot give the items a negative width.
  const int width = std::max(area.width(), 1);
  // The lines: each as many items as fit at their preferred widths (at least one).
  std::vector<std::vector<QLayoutItem*>> lines;
  int used = 0;
  for (QLayoutItem* item : m_items) {
    if (item->isEmpty()) continue;
    const int w = std::min(item->sizeHint().width(), width);
    // With width 100 and spacing 8, items of 40, 40 and 30 use 40, then 88; the third would need
    // 126 and starts a new line. The test on used keeps a line from being closed before it holds
    // any width.
    if (lines.empty() || (used > 0 && used + m_hSpacing + w > width)) {
      lines.emplace_back();
      used = 0;
    }
    used += (used > 0 ? m_hSpacing : 0) + w;
    lines.back().push_back(item);
  }
  int y = area.top();
  for (const auto& line : lines) {
    int lineHeight = 0, preferred = 0, growing = 0;
    for (QLayoutItem* item : line) {
      lineHeight = std::max(lineHeight, item->sizeHint().height());
      // Capped as in the line breaking above, so that the spare width matches what the items were
      // counted at.
      preferred += std::min(item->sizeHint().width(), width);
      growing += (item->expandingDirections() & Qt::Horizontal) ? 1 : 0;
    }
    preferred += m_hSpacing * int(line.size() - 1);
    const int spare = std::max(width - preferred, 0);
    if (place) {
      int x = area.left(), given = 0;
      for (QLayoutItem* item : line) {
        int w = std::min(item->sizeHint().width(), width);
        if (growing > 0 && (item->expandingDirections() & Qt::Horizontal)) {
          // The remainder goes out one pixel at a time from the left: 10 spare pixels among 3
          // growing items give 4, 3 and 3.
          const int share = spare / growing + (given < spare % growing ? 1 : 0);
          ++given;
          w += share;
        }
        w = std::max(w, std::min(item->minimumSize().width(), width));
        const int h = std::min(item->sizeHint().height(), lineHeight);
        // Items lower than the line are centred in its height.
        item->setGeometry(QRect(x, y + (lineHeight - h) / 2, w, h));
        x += w + m_hSpacing;
      }
    }
    y += lineHeight + m_vSpacing;
  }
  // The loop adds a spacing after each line; the one after the last line is taken off again.
  if (!lines.empty()) y -= m_vSpacing;
  const QMargins m = contentsMargins();
  return y - area.top() + m.top() + m.bottom();
}
