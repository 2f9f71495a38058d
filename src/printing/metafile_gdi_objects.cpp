#include "printing/metafile_gdi_objects.h"

#include "platform/pen_ext.h"

int PenStyleFromDashPattern(std::span<const std::uint32_t> pattern) {
  // The diagram pens' dash tables are the ones the drawing code draws with.
  return CPenExt::StyleFromDashPattern(static_cast<int>(pattern.size()), pattern.data());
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
