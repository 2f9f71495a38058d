#pragma once
// The main window's status bar: eight panes drawn by the program itself. Pane 0 holds menu
// prompts and the idle message and takes the room the others leave; the other seven hold the
// texts the document sends, each pane as wide as its text needs. Three
// texts stand out: "TRANSYT results out of date" and "Errors Exist" in red inside a red
// frame, "Warnings Exist" in black on a yellow box.
#include <QColor>
#include <QStatusBar>
#include <QString>
#include <array>
#include <optional>

#include "document/status_panes.h"

class CKelvorStatusBar : public QStatusBar {
  Q_OBJECT
public:
  static constexpr int kPaneCount = 8;
  // Pane 0, the message pane.
  static constexpr int kMessagePane = 0;

  // How one pane's text is drawn, chosen by the pane and its exact text.
  struct Look {
    std::optional<QColor> fill;   // box under the text
    std::optional<QColor> frame;  // one-pixel frame around the pane
    QColor text;
  };
  static Look PaneLook(int paneId, const QString& text);

  explicit CKelvorStatusBar(QWidget* parent = nullptr);

  // The pane ids in their order, pane 0 first.
  static const std::array<int, kPaneCount>& PaneIds();
  // Sets a pane's text; false for ids of no document pane (pane 0 included).
  bool SetPaneText(int paneId, const QString& text);
  QString PaneText(int paneId) const;
  // The text pane 0 shows when no message stands (a menu prompt goes over it): "Ready" when
  // empty, otherwise a lasting notice such as recovery copies that cannot be written.
  void SetIdleMessage(const QString& text);
  // A pane's rectangle in the bar's coordinates; empty for an unknown id.
  QRect PaneRect(int paneId) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  // A left press in the bar, in the bar's coordinates.
  void Clicked(const QPoint& position);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  int IndexOf(int paneId) const;
  QString IdleText() const;
  // The panes' widths in a bar this wide, pane 0 first.
  std::array<int, kPaneCount> PaneWidths(int barWidth) const;

  std::array<QString, kPaneCount> texts_;
  QString idle_;
};
