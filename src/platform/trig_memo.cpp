#include "platform/trig_memo.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace kelvor {

namespace {

constexpr int kBits = 14;  // 16,384 entries each: the bearings of a large diagram's lines

// Mixes all of the bits into the top ones (a sign alone must move an argument to another entry:
// a line and the same line reversed ask for opposite arguments).
inline std::size_t Slot(std::uint64_t a, std::uint64_t b) {
  std::uint64_t h = a * 0x9e3779b97f4a7c15ULL;
  h ^= h >> 29;
  h = (h + b) * 0xc2b2ae3d27d4eb4fULL;
  h ^= h >> 31;
  return std::size_t((h * 0x9e3779b97f4a7c15ULL) >> (64 - kBits));
}

inline std::uint64_t Bits(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// An empty entry (all zero) holds atan2(+0, +0), which is +0: a true entry.
struct CAtan2Entry {
  std::uint64_t y, x;
  double value;
};

// The key is the argument's bits plus one, so that an empty entry matches no finite argument.
struct CSinCosEntry {
  std::uint64_t key;
  double sine, cosine;
};

struct CTables {
  CAtan2Entry atan2[1 << kBits];
  CSinCosEntry sinCos[1 << kBits];
};

// Made when a thread first asks (threads that never draw take no room).
CTables& Tables() {
  thread_local std::unique_ptr<CTables> tables;
  if (!tables) tables = std::make_unique<CTables>();
  return *tables;
}

[[gnu::noinline]] double NewAtan2(CAtan2Entry& e, double y, double x) {
  e = CAtan2Entry{Bits(y), Bits(x), std::atan2(y, x)};
  return e.value;
}

[[gnu::noinline]] void NewSinCos(CSinCosEntry& e, std::uint64_t key, double radians) {
  e = CSinCosEntry{key, std::sin(radians), std::cos(radians)};
}

}  // namespace

double Atan2Of(double y, double x) {
  const std::uint64_t by = Bits(y), bx = Bits(x);
  CAtan2Entry& e = Tables().atan2[Slot(by, bx)];
  if (e.y == by && e.x == bx) return e.value;
  return NewAtan2(e, y, x);
}

void SinCosOf(double radians, double& sine, double& cosine) {
  // Every finite argument's key differs from an empty entry's.
  const std::uint64_t key = Bits(radians) + 1;
  CSinCosEntry& e = Tables().sinCos[Slot(key, 0)];
  if (e.key != key || !std::isfinite(radians)) NewSinCos(e, key, radians);
  sine = e.sine;
  cosine = e.cosine;
}

}  // namespace kelvor
