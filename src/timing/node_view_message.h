#pragma once
// What a node view shows when it has no signalled node to show: its message in the variable
// font on white, centred on one line in the client area. Drawn in pixels, so that it has the size
// of the bar's text whatever the view's mapping.
#include "platform/device_context.h"

void DrawNodeViewMessage(CDeviceContext& dc, const CRect& client, const char* message);
