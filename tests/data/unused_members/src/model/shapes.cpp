#include "model/shapes.h"

// Shape::Unused() is named in this comment, which is no use of it.
int Shape::Helper(int value) { return value; }

namespace {
int Twice(const Shape& s) { return 2 * s.Width(); }
}  // namespace
