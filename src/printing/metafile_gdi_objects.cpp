#include "printing/metafile_gdi_objects.h"

#include <algorithm>
#include <array>

int PenStyleFromDashPattern(std::span<const std::uint32_t> pattern) {
  if (pattern.empty()) return 0;
  // Dash tables of the diagram pens, tested from the longest so that a prefix never matches first.
  static constexpr std::array<std::uint32_t, 6> kDashDotDot{40, 10, 10, 10, 10, 10};
  static constexpr std::array<std::uint32_t, 4> kDashDot{40, 10, 10, 10};
  static constexpr std::array<std::uint32_t, 2> kDot{10, 10};
  static constexpr std::array<std::uint32_t, 2> kDash{40, 10};
  auto equals = [&](std::span<const std::uint32_t> table) {
    return std::ranges::equal(pattern, table);
  };
  if (equals(kDashDotDot)) return 4;
  if (equals(kDashDot)) return 3;
  if (equals(kDot)) return 2;
  if (equals(kDash)) return 1;
  return 7;
}

void CMetafileGdiObjects::Resize(std::size_t count) {
  m_objects.assign(count, std::monostate{});
}

bool CMetafileGdiObjects::SetObject(std::uint32_t index, Object object) {
  if (index >= m_objects.size()) return false;
  m_objects[index] = std::move(object);
  return true;
}

const CMetafileGdiObjects::Object* CMetafileGdiObjects::GetObject(std::uint32_t index) const {
  if (index >= m_objects.size()) return nullptr;
  const Object& object = m_objects[index];
  return std::holds_alternative<std::monostate>(object) ? nullptr : &object;
}

bool CMetafileGdiObjects::CreateExtPen(std::uint32_t index, std::uint32_t style, int width,
                                       std::uint32_t colour, std::vector<std::uint32_t> dashes) {
  // A pen with dash entries (or a user style) is recognised by its pattern. Without entries the
  // pen's own style holds: a dashed or null extended pen must not turn into a solid line.
  CMetafilePen pen;
  const std::uint32_t baseStyle = style & 0xF;
  pen.style = (!dashes.empty() || baseStyle == kPenUserStyle)
                  ? static_cast<std::uint32_t>(PenStyleFromDashPattern(dashes))
                  : baseStyle;
  pen.width = width;
  pen.colour = colour;
  pen.dashes = std::move(dashes);
  return SetObject(index, std::move(pen));
}
