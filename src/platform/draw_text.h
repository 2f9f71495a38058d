#pragma once
// Text laid out in a rectangle, in the manner of the Windows DrawText call that the drawing code
// was written against: the device context itself only has TextOut. Lines are measured with the
// fixed Arial metric table, so a title box or a grid cell wraps and shortens its text the same
// on screen, in a metafile and in the tests.
#include <string>
#include <string_view>
#include <vector>

#include "platform/device_context.h"

// Format bits, with the values of the Windows call.
enum : unsigned {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_END_ELLIPSIS = 0x8000,
  DT_WORD_ELLIPSIS = 0x40000
};

// Draws the UTF-8 text in the rectangle (logical units, y growing downward) with the selected
// font, text colour and background mode of the context, and returns the height of the text.
// - DT_LEFT, DT_CENTER, DT_RIGHT place each line across the rectangle.
// - DT_TOP, DT_VCENTER, DT_BOTTOM place the block of lines; unlike the Windows call, centring and
//   bottom alignment also serve several lines, which a wrapped title needs.
// - DT_SINGLELINE draws one line (line breaks count as spaces); otherwise "\n" starts a new line
//   and DT_WORDBREAK wraps each line at spaces to the rectangle's width. A word longer than the
//   width stands alone on its line.
// - DT_END_ELLIPSIS shortens every line wider than the rectangle to what fits followed by "...".
// - DT_WORD_ELLIPSIS shortens a word wider than the rectangle the same way; and when the wrapped
//   lines are more than the rectangle's height holds, only the lines that fit are drawn (at least
//   one), the last of them ending in "...".
// - DT_NOPREFIX is accepted for the callers' sake: "&" is never taken as a mnemonic prefix here.
// - DT_CALCRECT draws nothing and sets the rectangle's right and bottom to the text's extent
//   (every line, none left out for the height).
// The text is not clipped to the rectangle. The context's text alignment is put back.
int DrawTextInRect(CDeviceContext& dc, std::string_view utf8, CRect& rect, unsigned format);

// The lines DrawTextInRect would draw for the font in a rectangle of the width.
std::vector<std::string> LayOutTextLines(const CFontDesc& font, std::string_view utf8, int width, unsigned format);
