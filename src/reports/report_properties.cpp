/*
 * Implements the property setters that do more than store a value, the paper dimensions, and the
 * merge that layers one property set over another. Setting a font or colour on a set with an owner
 * document also enters it in that document's tables, and Merge goes through the same setters, so
 * merged values are registered too.
 */
#include "reports/report_properties.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "reports/report_document.h"

int ReportInchesToTwips(double inches) {
  const double twips = std::trunc(inches * 1440.0);
  // These checks come before the cast because converting a NaN or out-of-range double to int is
  // undefined. 0.33 inch is 475.2 and gives 475; -0.33 gives -475.
  if (std::isnan(twips)) return 0;
  if (twips >= double(INT_MAX)) return INT_MAX;
  if (twips <= double(INT_MIN)) return INT_MIN;
  return int(twips);
}

// ---- characters ----

void CReportDataProperties::SetFont(std::string_view face, int pitch, int family) {
  // The face is kept to what a font record holds; a cut never splits a UTF-8 sequence.
  std::size_t length = std::min(face.size(), CReportFont::kMaxFaceBytes);
  // face[length] is the first byte dropped. While it is a continuation byte the cut lies inside a
  // character, so it moves back: a two-byte character at bytes 30 and 31 leaves 30 bytes.
  if (length < face.size()) {
    while (length > 0 && (static_cast<unsigned char>(face[length]) & 0xC0) == 0x80) --length;
  }
  m_face.assign(face.substr(0, length));
  m_pitch = pitch;
  m_family = family;
  m_hasFont = true;
  if (m_owner != nullptr) {
    CReportFont font;
    GetLogFont(font);
    m_owner->RegisterFont(font);
  }
}

void CReportDataProperties::SetColor(const COLORREF& color) {
  m_color = color;
  m_hasColor = true;
  if (m_owner != nullptr) m_owner->RegisterColor(color);
}

void CReportDataProperties::GetLogFont(CReportFont& out) const {
  out = CReportFont{};
  out.face = m_face;
  // Pitch 2 with family 0x20 gives 0x22.
  out.pitchAndFamily = std::uint8_t((m_pitch | m_family) & 0xFF);
}

// ---- cells and the page ----

void CReportTableCellProperties::SetShading(COLORREF color) {
  m_shading = color;
  m_hasShading = true;
  if (m_owner != nullptr) m_owner->RegisterColor(color);
}

int CReportDocumentProperties::PaperWidthOf(int paperSize) {
  switch (paperSize) {
    case kA4: return 11908;
    case kA3: return 16833;
    default: return 0;
  }
}

int CReportDocumentProperties::PaperHeightOf(int paperSize) {
  switch (paperSize) {
    case kA4: return 16833;
    case kA3: return 23817;
    default: return 0;
  }
}

// ---- merge ----

void CReportProperties::Merge(const CReportProperties& other) {
  const CReportDataProperties& d = other.m_data;
  if (d.HasColor()) m_data.SetColor(d.GetColor());
  if (d.HasFont()) m_data.SetFont(d.GetFontFace(), d.GetFontPitch(), d.GetFontFamily());
  if (d.HasFontSize()) m_data.SetFontSize(d.GetFontSize());
  // Copies the number itself, since SetBold would reduce a weight such as 600 to 700 or 400.
  if (d.HasWeight()) m_data.SetWeight(d.GetWeight());
  if (d.HasItalic()) m_data.SetItalic(d.GetItalic());
  if (d.HasUnderline()) m_data.SetUnderline(d.GetUnderline());
  if (d.HasStrikeOut()) m_data.SetStrikeOut(d.GetStrikeOut());

  const CReportParagraphProperties& p = other.m_paragraph;
  if (p.HasAlignment()) m_paragraph.SetAlignment(p.GetAlignment());
  // Shares the stops until either side changes them. An empty set counts as not set, so it cannot
  // clear inherited stops.
  if (p.HasTabs()) m_paragraph.GetTabs().Assign(p.GetTabs());

  if (other.m_section.HasLandscape()) m_section.SetLandscape(other.m_section.GetLandscape());

  const CReportDocumentProperties& doc = other.m_document;
  if (doc.HasPaperSize()) m_document.SetPaperSize(doc.GetPaperSize());
  // Margins are already twips here; the inch setters would multiply them by 1440 again.
  if (doc.HasLeftMargin()) m_document.SetLeftMarginTwips(doc.GetLeftMargin());
  if (doc.HasRightMargin()) m_document.SetRightMarginTwips(doc.GetRightMargin());
  if (doc.HasTopMargin()) m_document.SetTopMarginTwips(doc.GetTopMargin());
  if (doc.HasBottomMargin()) m_document.SetBottomMarginTwips(doc.GetBottomMargin());

  if (other.m_table.HasAlignment()) m_table.SetAlignment(other.m_table.GetAlignment());

  const CReportTableCellProperties& c = other.m_cell;
  if (c.HasVerticalAlignment()) m_cell.SetVerticalAlignment(c.GetVerticalAlignment());
  if (c.HasBottomBorder()) m_cell.SetBottomBorder(c.GetBottomBorder());
  if (c.HasTopBorder()) m_cell.SetTopBorder(c.GetTopBorder());
  if (c.HasLeftBorder()) m_cell.SetLeftBorder(c.GetLeftBorder());
  if (c.HasRightBorder()) m_cell.SetRightBorder(c.GetRightBorder());
  if (c.HasShading()) m_cell.SetShading(c.GetShading());

  if (other.m_row.HasHeader()) m_row.SetHeader(other.m_row.GetHeader());

  const CReportDataEnhancedMetafileProperties& e = other.m_picture;
  // The sizing mode must travel with the numbers, because SetSize clears both one-sided flags. A
  // height-only 2000 merged over 3000 x 1000 leaves width 0, height 2000.
  if (e.HasSize()) {
    if (e.IsHeightOnly()) {
      m_picture.SetHeight(e.GetHeight());
    } else if (e.IsWidthOnly()) {
      m_picture.SetWidth(e.GetWidth());
    } else {
      m_picture.SetSize({e.GetWidth(), e.GetHeight()});
    }
  }
  if (e.HasScale()) m_picture.SetScale({e.GetScaleX(), e.GetScaleY()});
  // One flag covers both directions, so both are copied: fitting only to width in other also turns
  // off an inherited fit to height.
  if (e.HasFit()) {
    m_picture.SetFitToWidth(e.GetFitToWidth());
    m_picture.SetFitToHeight(e.GetFitToHeight());
  }
  if (e.HasPageReserve()) m_picture.SetPageReserve(e.GetPageReserve());
}
