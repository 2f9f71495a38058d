#include "app/status_panes.h"

#include "document/shown_text.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

struct PaneLayout {
  int id;
  const char* text;  // the pane's text until the document sends one
  int width;         // pixels
};

const PaneLayout kPanes[] = {
    {CKelvorStatusBar::kMessagePane, "Ready", 250},
    {StatusPaneCycleTime, "Cycle Time", 40},
    {StatusPaneFlowGroup, "Current Flow Group", 120},
    {StatusPaneTotalPI, "Total PI", 80},
    {StatusPaneTotalTimeSpent, "Total Time Spent", 100},
    {StatusPaneMeanJourneySpeed, "Mean Journey Speed", 100},
    {StatusPaneErrorStatus, "Error Status", 100},
    {StatusPaneTransytStatus, "TRANSYT Status", 300},
};
static_assert(std::size(kPanes) == CKelvorStatusBar::kPaneCount, "kPaneCount counts the panes");

constexpr int kGap = 2;        // between panes
constexpr int kMinMessageWidth = 100;
constexpr int kTextMargin = 3;  // left and right of the text
constexpr int kBorder = 1;      // the pane's border, inside its rectangle
constexpr int kLongestPaneText = 40;  // characters a pane's text asks room for at most

}  // namespace

const std::array<int, CKelvorStatusBar::kPaneCount>& CKelvorStatusBar::PaneIds() {
  static const std::array<int, kPaneCount> ids = [] {
    std::array<int, kPaneCount> a{};
    for (int i = 0; i < kPaneCount; ++i) a[i] = kPanes[i].id;
    return a;
  }();
  return ids;
}

CKelvorStatusBar::Look CKelvorStatusBar::PaneLook(int paneId, const QString& text) {
  const QColor red(255, 0, 0);
  // The comparisons are exact: a text that differs only in case is drawn plainly.
  if ((paneId == StatusPaneTransytStatus && text == QLatin1String("TRANSYT results out of date")) ||
      (paneId == StatusPaneErrorStatus && text == QLatin1String("Errors Exist")))
    return {std::nullopt, red, red};
  if (paneId == StatusPaneErrorStatus && text == QLatin1String("Warnings Exist")) {
    const QColor yellow(255, 255, 0);
    return {yellow, yellow, Qt::black};
  }
  return {std::nullopt, std::nullopt, Qt::black};
}

CKelvorStatusBar::CKelvorStatusBar(QWidget* parent) : QStatusBar(parent) {
  setObjectName(QStringLiteral("KelvorStatusBar"));
  for (int i = 0; i < kPaneCount; ++i) texts_[i] = QString::fromUtf8(kPanes[i].text);
  // Menu prompts and other messages go to pane 0; without one it shows the idle message.
  connect(this, &QStatusBar::messageChanged, this, [this](const QString& message) {
    texts_[0] = message.isEmpty() ? IdleText() : message;
    update(PaneRect(kMessagePane));
  });
}

QString CKelvorStatusBar::IdleText() const { return idle_.isEmpty() ? QString::fromUtf8(kPanes[0].text) : idle_; }

void CKelvorStatusBar::SetIdleMessage(const QString& text) {
  idle_ = ShownText(text);
  if (currentMessage().isEmpty()) {
    texts_[0] = IdleText();
    update(PaneRect(kMessagePane));
  }
}

int CKelvorStatusBar::IndexOf(int paneId) const {
  for (int i = 0; i < kPaneCount; ++i)
    if (kPanes[i].id == paneId) return i;
  return -1;
}

bool CKelvorStatusBar::SetPaneText(int paneId, const QString& given) {
  const int index = IndexOf(paneId);
  if (index <= 0) return false;
  // Only what a pane can show is kept, so laying out and painting the bar costs the same for a
  // text of any length.
  const QString text = ShownText(given);
  if (texts_[index] != text) {
    texts_[index] = text;
    // A longer or shorter text may move the panes after it.
    update();
  }
  return true;
}

QString CKelvorStatusBar::PaneText(int paneId) const {
  const int index = IndexOf(paneId);
  return index < 0 ? QString() : texts_[index];
}

// Each document pane is as wide as its text in the bar's font, and at least as wide as its
// table says; pane 0 takes the rest of the bar. When the bar is too narrow for that, pane 0
// gives up width down to its message's (at least a minimum), then the panes give up what they
// have beyond their texts (the last pane first), then pane 0 the rest: the message and the values
// stay whole as long as they can.
std::array<int, CKelvorStatusBar::kPaneCount> CKelvorStatusBar::PaneWidths(int barWidth) const {
  std::array<int, kPaneCount> widths{}, least{};
  const QFontMetrics metrics = fontMetrics();
  // The text's exact width, rounded up: drawn in a whole-pixel width below it, the text is elided.
  // A long text (a flow group's title) asks for no more than kLongestPaneText characters' room,
  // so that it never pushes the other panes out of the bar; it is elided in that.
  const QFontMetricsF exact(font());
  const double longest = kLongestPaneText * exact.averageCharWidth();
  int others = kGap;
  for (int i = 1; i < kPaneCount; ++i) {
    const double text = exact.horizontalAdvance(texts_[i].left(kLongestPaneText + 1));
    least[i] = int(std::ceil(std::min(text, longest))) + 1 + 2 * (kTextMargin + kBorder);
    widths[i] = std::max(kPanes[i].width, least[i]);
    others += widths[i] + kGap;
  }
  const int grip = isSizeGripEnabled() ? metrics.height() : 0;
  int room = barWidth - others - grip - kGap;
  // The message pane asks room for its message (a command's prompt as the pointer rests on it),
  // as the others do for their values, and at least kMinMessageWidth.
  const double message = exact.horizontalAdvance(texts_[0].left(kLongestPaneText + 1));
  const int messageWidth =
      std::max(kMinMessageWidth, int(std::ceil(std::min(message, longest))) + 1 + 2 * (kTextMargin + kBorder));
  for (int i = kPaneCount - 1; i > 0 && room < messageWidth; --i) {
    const int give = std::min(messageWidth - room, widths[i] - least[i]);
    widths[i] -= give;
    room += give;
  }
  widths[0] = std::max(room, 0);
  return widths;
}

QRect CKelvorStatusBar::PaneRect(int paneId) const {
  const int index = IndexOf(paneId);
  if (index < 0) return {};
  const std::array<int, kPaneCount> widths = PaneWidths(width());
  int left = kGap;
  for (int i = 0; i < index; ++i) left += widths[i] + kGap;
  return QRect(left, kGap, widths[index], height() - 2 * kGap);
}

QSize CKelvorStatusBar::sizeHint() const {
  const std::array<int, kPaneCount> widths = PaneWidths(0);
  int width = kGap + kPanes[0].width + kGap;
  for (int i = 1; i < kPaneCount; ++i) width += widths[i] + kGap;
  return {width, fontMetrics().height() + 4 + 2 * kGap};
}

QSize CKelvorStatusBar::minimumSizeHint() const { return {0, sizeHint().height()}; }

void CKelvorStatusBar::paintEvent(QPaintEvent*) {
  // The panes are drawn here alone; the base class would draw the message a second time.
  QPainter painter(this);
  const QColor border = palette().color(QPalette::Mid);
  const std::array<int, kPaneCount> widths = PaneWidths(width());
  int left = kGap;
  for (int i = 0; i < kPaneCount; ++i) {
    const QRect rect(left, kGap, widths[i], height() - 2 * kGap);
    left += widths[i] + kGap;
    // A sunken border around every pane; the item area lies inside it.
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    const QRect item = rect.adjusted(kBorder, kBorder, -kBorder, -kBorder);
    const Look look = PaneLook(kPanes[i].id, texts_[i]);
    painter.setPen(look.frame ? QPen(*look.frame, 0) : QPen(Qt::NoPen));
    painter.setBrush(look.fill ? QBrush(*look.fill) : QBrush(Qt::NoBrush));
    painter.drawRect(item.adjusted(0, 0, -1, -1));
    painter.setPen(look.text);
    const int align = (i == 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter | Qt::TextSingleLine;
    const QRect textRect = item.adjusted(kTextMargin, 0, -kTextMargin, 0);
    painter.drawText(textRect, align, fontMetrics().elidedText(texts_[i], Qt::ElideRight, textRect.width()));
  }
}

void CKelvorStatusBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit Clicked(event->position().toPoint());
  QStatusBar::mousePressEvent(event);
}
