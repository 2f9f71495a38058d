#pragma once
// PPAGE: one print page of the document, in position order after the routes. The title
// block's width and height are not here: the KENV card carries them for every page.
//
//   PPAGE LONG  left      top       right     bottom    scale orient block crop fit indic name
//   cols  6-10  11-20     21-30     31-40     41-50     51-55 56-60  61-65 66-70 71-75 76-80 81-
//
// Older files have no " LONG" marker: five-column coordinates from column 6, then scale 26,
// orientation 31, title block position 36, crop 41, fit 46, indicate scale 51, name from 56.
// The scale is stored as scale x 100, truncated.
//
// Overflow: coordinates and the scale are clamped (with a warning); orientation, title block
// position and the flags are refused, as they hold codes.
#include <string>

#include "cards/card.h"
#include "platform/geometry_types.h"

class CPrintPage;

class CCardPrintPage : public CCard {
public:
  explicit CCardPrintPage(const CPrintPage& page);
  explicit CCardPrintPage(CCardStream& stream) { Read(stream); }

  // Copies the card into the page the loader has just made at the card's position.
  void ApplyTo(CPrintPage& page) const;

  const CRect& GetZoneRect() const { return m_zone; }
  double GetScale() const { return m_scale; }
  int GetOrientation() const { return m_orientation; }
  int GetTitleBlockPosition() const { return m_titleBlockPosition; }
  bool GetCropToPrintZone() const { return m_crop; }
  bool GetScaleToFit() const { return m_scaleToFit; }
  bool GetIndicateScale() const { return m_indicateScale; }
  const std::string& GetName() const { return m_name; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  CRect m_zone;
  double m_scale = 1.0;
  int m_orientation = 1;
  int m_titleBlockPosition = 3;
  bool m_crop = true;
  bool m_scaleToFit = false;
  bool m_indicateScale = false;
  std::string m_name;
};
