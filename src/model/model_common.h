#pragma once
// Things every part of the network model shares: the diagram's world extent, the kind names of
// the two link-delay lists of a signalled node, colour values, message formatting and the small
// First/Next iterator used over the model's ordered collections.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/diagram_line.h"

// A colour as 0x00BBGGRR.
using COLORREF = std::uint32_t;

// Keys built from two ids. Ids only ever grow (undo and redo reload the whole document and issue
// fresh ids), so a key must hold any pair of ints: the first id in the high half, the second in
// the low half, which orders keys by the first id and then by the second.
using IdPairKey = std::int64_t;
inline IdPairKey MakeIdPairKey(int first, int second) {
  return (static_cast<IdPairKey>(first) << 32) | static_cast<IdPairKey>(static_cast<std::uint32_t>(second));
}
inline int IdPairKeyFirst(IdPairKey key) { return static_cast<int>(key >> 32); }
inline int IdPairKeySecond(IdPairKey key) { return static_cast<int>(static_cast<std::uint32_t>(key & 0xFFFFFFFF)); }

// The diagram's world extent in diagram units.
inline constexpr int kWorldExtentLeft = -kDiagramExtent;
inline constexpr int kWorldExtentTop = -kDiagramExtent;
inline constexpr int kWorldExtentRight = kDiagramExtent;
inline constexpr int kWorldExtentBottom = kDiagramExtent;

// Kind names of a signalled node's two link-delay lists.
inline constexpr const char* kLinkDelayKindName = "Link Delay";
inline constexpr const char* kBonusGreenKindName = "Bonus Green";

// printf-style formatting of one message with integer arguments, independent of the locale
// (only %d / %i conversions and %% are understood).
std::string FormatMessage(const char* format, long long a);
std::string FormatMessage(const char* format, long long a, long long b);
std::string FormatMessage(const char* format, long long a, long long b, long long c);
// A value held in tenths written with one decimal, as "%.1f" of value x 0.1, independent of the
// locale: 123 gives "12.3", -5 gives "-0.5".
std::string FormatTenths(long long tenths);

// Refusals of validating setters carry the user's message.
[[noreturn]] inline void ThrowRange(const std::string& message) { throw std::range_error(message); }
// The model's range rules give their message (empty when the value is allowed): the setters refuse
// with it, validation lists it, so that validating a network full of errors throws nothing.
inline void RefuseIf(const std::string& message) {
  if (!message.empty()) ThrowRange(message);
}
// The message of a rule that allows low to high (both included), or empty.
inline std::string RangeMessage(long long value, long long low, long long high, const char* message) {
  return value < low || value > high ? std::string(message) : std::string();
}

// The element a map value points at, whether the map holds raw or owning pointers.
template <class P>
P* MapValuePointer(P* p) { return p; }
template <class P>
P* MapValuePointer(const std::unique_ptr<P>& p) { return p.get(); }

// First/Next walk over an ordered map whose values are pointers (raw or owning); valid while the
// map is unchanged.
template <class Map, class T>
class CMapValueIter {
public:
  explicit CMapValueIter(const Map& map) : m_map(&map), m_it(map.begin()) {}
  T* First() {
    m_it = m_map->begin();
    return Current();
  }
  T* Next() {
    if (m_it != m_map->end()) ++m_it;
    return Current();
  }

private:
  T* Current() const { return m_it == m_map->end() ? nullptr : static_cast<T*>(MapValuePointer(m_it->second)); }
  const Map* m_map;
  typename Map::const_iterator m_it;
};

// The same over a vector of pointers.
template <class Vec, class T>
class CVectorIter {
public:
  explicit CVectorIter(const Vec& vec) : m_vec(&vec) {}
  T* First() {
    m_index = 0;
    return Current();
  }
  T* Next() {
    if (m_index < m_vec->size()) ++m_index;
    return Current();
  }

private:
  T* Current() const { return m_index < m_vec->size() ? static_cast<T*>((*m_vec)[m_index]) : nullptr; }
  const Vec* m_vec;
  std::size_t m_index = 0;
};
