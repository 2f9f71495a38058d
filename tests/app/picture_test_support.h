#pragma once
// What a test reads off a window's picture.
#include <QImage>

// The height in pixels of what is drawn in a picture (all that is not white): a text drawn alone
// in a window is readable when this is at least about 8.
inline int InkHeight(const QImage& picture) {
  int top = -1, bottom = -1;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if ((picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  return top < 0 ? 0 : bottom - top + 1;
}
