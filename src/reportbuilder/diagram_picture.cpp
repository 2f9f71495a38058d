/*
 * Records a drawing as an enhanced metafile and places the bytes in a report paragraph as a scaled
 * picture. The renderer overload wraps DrawInto in a callback, so both ways of drawing share one
 * mapping setup.
 */
#include "reportbuilder/diagram_picture.h"

#include "platform/emf_recorder.h"
#include "platform/renderer.h"
#include "reportbuilder/report_fragment_components.h"
#include "reports/report_document.h"

std::vector<std::uint8_t> RecordDiagramPicture(const std::string& description,
                                               const std::function<void(CDeviceContext&)>& draw) {
  CEmfRecorder recorder(description);
  // The mode has to be anisotropic before the extents are set, since fixed mapping modes ignore
  // them.
  recorder.SetMapMode(MM_ANISOTROPIC);
  recorder.SetWindowExt(kDiagramPictureUnitsPerInch, kDiagramPictureUnitsPerInch);
  // At 96 pixels per inch, 254 units cover 96 pixels, so a line of 508 units is 192 pixels or two
  // inches long.
  recorder.SetViewportExt(recorder.GetDeviceCaps(LOGPIXELSX), recorder.GetDeviceCaps(LOGPIXELSY));
  recorder.SetViewportOrg(0, 0);
  draw(recorder);
  return recorder.Close();
}

std::vector<std::uint8_t> RecordDiagramPicture(const std::string& description, CRenderer& renderer) {
  return RecordDiagramPicture(description, [&renderer](CDeviceContext& dc) { renderer.DrawInto(dc); });
}

void SetDiagramPictureScale(CReportDataEnhancedMetafileProperties& sizing, int scale) {
  if (scale == FIT_TO_PAGE_WIDTH) {
    sizing.SetFitToWidth(true);
    sizing.SetPageReserve(kDiagramPageReserveTwips);
  } else {
    sizing.SetScale(CSize{scale, scale});
  }
}

CReportDataEnhancedMetafile* AddDiagramPicture(CReportParagraph& paragraph, std::span<const std::uint8_t> metafile,
                                               int scale) {
  CReportDataEnhancedMetafile* picture = paragraph.AddEnhancedMetafile(metafile);
  SetDiagramPictureScale(*picture->m_properties.GetEnhancedMetafileProperties(), scale);
  return picture;
}
