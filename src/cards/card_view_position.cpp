/*
 * Converts the placement of one open view to and from its card line. The constructor that takes a
 * placement corrects its own copy, so FormatRecords can write the rectangle as it stands.
 * ParseRecord fills the same structure from a line under its own limits.
 */
#include "cards/card_view_position.h"

namespace {

// Both bounds are allowed. A value outside them is replaced, not clamped: 2500 with limit 2000 and
// replacement 300 gives 300.
int Within(int value, int limit, int replacement) { return value < 0 || value > limit ? replacement : value; }

}  // namespace

CCardViewPosition::CCardViewPosition(const CViewPlacement& placement) : m_placement(placement) {
  CRect& r = m_placement.frameRect;
  r = CRect{Within(r.left, 2000, 0), Within(r.top, 2000, 0), Within(r.right, 2000, 300), Within(r.bottom, 2000, 300)};
  if (!m_placement.zoomAndPan) {
    m_placement.zoomFactor = 1.0;
    m_placement.panOffset = CPoint{};
  }
}

void CCardViewPosition::FormatRecords(CCardLineWriter& writer) const {
  const CViewPlacement& p = m_placement;
  const long long whole = CCardLineWriter::TruncateToInteger(p.zoomFactor);
  // Zoom 1.25 gives whole 1 and fraction 25000, which ParseRecord adds up again as 1 + 25000 *
  // 0.00001.
  const long long fraction = CCardLineWriter::TruncateToInteger((p.zoomFactor - double(whole)) * 100000.0);
  writer.Begin("VWPOS").Int(p.viewType, 5);
  writer.Int(p.frameRect.left, 5).Int(p.frameRect.top, 5).Int(p.frameRect.right, 5).Int(p.frameRect.bottom, 5);
  writer.Flag(p.zoomAndPan).ClampedInt(whole, 5).ClampedInt(fraction, 5);
  writer.ClampedInt(p.panOffset.x, 5).ClampedInt(p.panOffset.y, 5);
  writer.Flag(p.stayOnTop).Int(p.key, 5).Int(p.mode, 5);
}

void CCardViewPosition::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "VWPOS");
  CViewPlacement& p = m_placement;
  p.viewType = fields.Int(6, 5);
  // A right edge of 2500 is kept here, but becomes 300 once a new card is built from this
  // placement.
  p.frameRect = CRect{Within(fields.Int(11, 5), 2000, 0), Within(fields.Int(16, 5), 2000, 0),
                      Within(fields.Int(21, 5), 3000, 300), Within(fields.Int(26, 5), 3000, 300)};
  p.zoomAndPan = fields.Flag(31, 5);
  p.zoomFactor = fields.Int(36, 5) + fields.Int(41, 5) * 0.00001;
  p.panOffset = CPoint{fields.Int(46, 5), fields.Int(51, 5)};
  p.stayOnTop = fields.IntIfPresent(56, 5, 0) != 0;
  p.key = fields.IntIfPresent(61, 5, -1);
  p.mode = fields.IntIfPresent(66, 5, 0);
}
