#include "model/shapes.h"

int Use() {
  Shape s;
  const char* name = "Named";  // a string holding a name counts as its use (Qt reaches some so)
  (void)name;
  return s.Width();
}
