#pragma once
// One small drawing that uses every kind of record the program's diagrams produce: lines of the
// pen styles, wide dashed lines, a filled rectangle, a filled and an open circle, a filled
// triangle, horizontal and turned texts and an arrowed line. The back-end tests and the DXF
// export tests draw it; its coordinates are given here so that they can check where things are.
#include "platform/device_context.h"

namespace sample {

// The drawing fits in (0, 0)-(kWidth, kHeight), in logical units of the mapping it is drawn with.
inline constexpr int kWidth = 600;
inline constexpr int kHeight = 400;

// Thin lines of the styles solid, dash, dot, dash-dot, dash-dot-dot at y = kStyleLinesY + 12 i,
// from x = 20 to 280.
inline constexpr int kStyleLinesY = 20;
// Wide dashed line (dash 40, gap 10, width 3) from (20, kDashedY) to (580, kDashedY), and a wide
// dash-dot line 20 units lower.
inline constexpr int kDashedY = 130;
inline constexpr CRect kRectangle{300, 20, 420, 100};        // black outline, grey fill
inline constexpr CRect kFilledCircle{450, 20, 530, 100};     // red, filled in red
inline constexpr CRect kOpenCircle{450, 170, 530, 250};      // blue outline, hollow
inline constexpr CPoint kTriangle[3] = {{40, 300}, {160, 300}, {100, 200}};  // black outline, green fill
// A text turned a quarter turn (reading upwards) with its baseline starting at this point.
inline constexpr CPoint kUpwardText{300, 380};
inline constexpr const char* kUpwardTextString = "HHHHH";
inline constexpr int kTextHeight = 40;
// A horizontal text with its top-left corner here.
inline constexpr CPoint kHorizontalText{180, 190};
inline constexpr const char* kHorizontalTextString = "Stage 1";

}  // namespace sample

// Draws the sample drawing into the context with its current mapping, and leaves the context's
// pen, brush, font, colours and alignment as they were.
void DrawSampleDrawing(CDeviceContext& dc);
