#include "platform/trig_memo.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace kelvor {

namespace {

constexpr int kBits = 14;  // 16,384 entries each: the bearings of a large diagram's lines

// Mixes all of the bits into the top ones: a sign alone must move an argument to another entry
// (a line and the same line reversed ask for opposite arguments). Sines and cosines mix their one
// argument alike.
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

// Made when a thread first asks (threads that never draw take no room) and freed when it ends;
// the plain pointer is what every lookup reads.
thread_local CTables* t_tables = nullptr;

[[gnu::noinline]] CTables& NewTables() {
  thread_local std::unique_ptr<CTables> owner;
  owner = std::make_unique<CTables>();
  t_tables = owner.get();
  return *t_tables;
}

inline CTables& Tables() { return t_tables != nullptr ? *t_tables : NewTables(); }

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
  std::uint64_t h = key * 0x9e3779b97f4a7c15ULL;
  h ^= h >> 29;
  CSinCosEntry& e = Tables().sinCos[(h * 0xc2b2ae3d27d4eb4fULL) >> (64 - kBits)];
  if (e.key != key || !std::isfinite(radians)) NewSinCos(e, key, radians);
  sine = e.sine;
  cosine = e.cosine;
}

}  // namespace kelvor
