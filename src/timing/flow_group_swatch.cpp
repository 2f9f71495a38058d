/*
 * Makes a fixed-size label and colours it through its palette.
 */
#include "timing/flow_group_swatch.h"

#include <QColor>
#include <QLabel>
#include <QPalette>

QColor FlowGroupQColor(COLORREF colour) { return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

QLabel* MakeFlowGroupSwatch() {
  auto* swatch = new QLabel;
  swatch->setFixedSize(16, 16);
  // Makes the label paint its background in the palette's Window colour, the one
  // ShowFlowGroupSwatch sets.
  swatch->setAutoFillBackground(true);
  swatch->setFrameShape(QFrame::Box);
  return swatch;
}

void ShowFlowGroupSwatch(QLabel* swatch, COLORREF colour) {
  QPalette palette = swatch->palette();
  palette.setColor(QPalette::Window, FlowGroupQColor(colour));
  swatch->setPalette(palette);
}
