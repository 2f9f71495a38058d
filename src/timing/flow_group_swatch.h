#pragma once
// The colour swatch beside a flow group's title on the bars of the views that show one flow
// group's data.
#include "platform/device_context.h"

class QColor;
class QLabel;

QColor FlowGroupQColor(COLORREF colour);
// A small framed square filled with a colour.
QLabel* MakeFlowGroupSwatch();
void ShowFlowGroupSwatch(QLabel* swatch, COLORREF colour);
