/*
 * Keeps the full text in the QLabel and shortens it at each paint to the width then available, so
 * widening the label brings back more of the text.
 */
#include "viewkit/elided_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>

CElidedLabel::CElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // QLabel's default format would guess at rich text, and a title holding markup would then be
  // measured differently from the raw text that paintEvent draws.
  setTextFormat(Qt::PlainText);
}

QSize CElidedLabel::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  // Measured on no more than it asks room for, whatever the text's length.
  const QString shown = text().left(kPreferredCharacters + 1);
  const int width = std::min(metrics.horizontalAdvance(shown), kPreferredCharacters * metrics.averageCharWidth());
  const QMargins margins = contentsMargins();
  return {width + margins.left() + margins.right() + 2 * margin(), metrics.height() + margins.top() + margins.bottom()};
}

QSize CElidedLabel::minimumSizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  // The width may shrink to the three dots alone, while the height stays that of sizeHint.
  return {metrics.horizontalAdvance(QStringLiteral("...")), sizeHint().height()};
}

void CElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
  style()->drawItemText(&painter, room, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(), shown,
                        foregroundRole());
}
