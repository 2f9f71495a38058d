#pragma once
// A small tree for the unused member check: Shape::Unused, Shape::Helper and Shape::Spare are
// referred to nowhere; the rest are used (Named only by its name in a string, CheckWidth through a
// macro that pastes it), reached through their base or the language, or kept on purpose.
#include <string>

class Base {
public:
  virtual ~Base() = default;
  virtual int Area() const = 0;
};

class Shape : public Base {
public:
  Shape() = default;
  int Area() const override { return m_width * m_height; }
  int Width() const { return m_width; }
  int Unused() const { return 0; }
  static int Helper(int value);
  void Spare(
      int a, int b) { m_width = a + b; }
  int Reserved() const { return 1; }  // kept: the file reader of the next version reads it
  int Named() const { return 2; }
  bool operator==(const Shape& other) const { return m_width == other.m_width; }
  int* begin() { return &m_width; }

private:
  int m_width = 0;
  int m_height = 0;
};

#define SHAPE_VALIDATOR(Name) \
  inline bool Check##Name(int value) { return value > 0; }
class Checks {
public:
  static bool CheckWidth(int value);
};
SHAPE_VALIDATOR(Width)
