/*
 * Moves one print page between the model, a card and its text line. The constructor copies a
 * CPrintPage into plain members, FormatRecords writes them out, ParseRecord fills them from a
 * line, and ApplyTo hands them to a page. Writing and reading must agree on field order and
 * widths, as values are found by column.
 */
#include "cards/card_print_page.h"

#include "printing/print_page.h"

CCardPrintPage::CCardPrintPage(const CPrintPage& page)
    : m_zone(page.GetZone().GetRect()),
      m_scale(page.GetZone().GetScale()),
      m_orientation(page.GetOrientation()),
      m_titleBlockPosition(page.GetTitleBlockPosition()),
      m_crop(page.GetZone().GetCropToPrintZone()),
      m_scaleToFit(page.GetZone().GetScaleToFit()),
      m_indicateScale(page.GetIndicateScale()),
      m_name(page.GetName()) {}

void CCardPrintPage::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("PPAGE").LongMarker();
  writer.ClampedInt(m_zone.left, 10).ClampedInt(m_zone.top, 10);
  writer.ClampedInt(m_zone.right, 10).ClampedInt(m_zone.bottom, 10);
  // Truncation drops anything below a hundredth: a scale of 0.756 is written as 75 and read back
  // as 0.75.
  writer.ClampedInt(CCardLineWriter::TruncateToInteger(m_scale * 100.0), 5);
  writer.Int(m_orientation, 5).Int(m_titleBlockPosition, 5);
  writer.Flag(m_crop).Flag(m_scaleToFit).Flag(m_indicateScale);
  writer.Text(m_name);
}

void CCardPrintPage::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "PPAGE");
  const auto layout = CCardCoordinateLayout::Of(fields);
  m_zone = CRect{layout.Read(fields, 0), layout.Read(fields, 1), layout.Read(fields, 2), layout.Read(fields, 3)};
  // The first column past the four coordinates is 51 with the LONG marker and 26 without, so the
  // offsets below serve both layouts.
  const int column = layout.After(4);
  m_scale = fields.Decimal(column, 5) * 0.01;
  m_orientation = fields.Int(column + 5, 5);
  m_titleBlockPosition = fields.Int(column + 10, 5);
  m_crop = fields.Flag(column + 15, 5);
  m_scaleToFit = fields.Flag(column + 20, 5);
  m_indicateScale = fields.Flag(column + 25, 5);
  m_name = fields.Text(column + 30);
}

void CCardPrintPage::ApplyTo(CPrintPage& page) const {
  page.SetOrientation(m_orientation);
  CPrintZone& zone = page.GetZone();
  zone.SetScale(m_scale);
  zone.SetRect(m_zone);
  page.SetTitleBlockPosition(m_titleBlockPosition);
  zone.SetCropToPrintZone(m_crop);
  zone.SetScaleToFit(m_scaleToFit);
  page.SetIndicateScale(m_indicateScale);
  page.SetName(m_name);
}
