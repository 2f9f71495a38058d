// What the diagram's items draw: nodes, stop lines, links, connectors and the link text key box.
// Every drawing either draws into the context or, given a bounds rectangle, draws nothing and
// unites into it the extent of what it would draw; the renderers, reports, DXF export and stage
// pictures all draw through these. Each puts back the pen, brush, font and text settings it
// changed.
#include <algorithm>
#include <string>

#include "model/kelvor_network.h"
#include "model/link_connector_graphics.h"
#include "model/link_graphics.h"
#include "model/link_text_formats.h"
#include "model/link_text_key_graphics.h"
#include "model/master_link.h"
#include "model/node_graphics.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "platform/device_context.h"
#include "platform/drawing_state.h"
#include "platform/line_texts.h"
#include "platform/pen_ext.h"

namespace {

COLORREF NetworkTextColour() { return static_cast<COLORREF>(Preferences().DefNetworkTextColour); }

// The six text positions of a display with their placement along the line: above, then below;
// at the tail (the line's end), the centre and the head (its start).
struct CInfoPlacement {
  int position;
  int placement;
};
constexpr CInfoPlacement kInfoPlacements[kInfoPositionCount] = {
    {InfoAboveTail, LineTextAbove | LineTextAtEnd},   {InfoAboveCentre, LineTextAbove | LineTextAtMiddle},
    {InfoAboveHead, LineTextAbove | LineTextAtStart}, {InfoBelowTail, LineTextBelow | LineTextAtEnd},
    {InfoBelowCentre, LineTextBelow | LineTextAtMiddle}, {InfoBelowHead, LineTextBelow | LineTextAtStart}};

// Writes the text of each position (textAt(position)) beside the line, 15 units from the nearer
// end; a position without text draws nothing.
template <class TextAt>
void DrawInfoTexts(const CDiagramLine& line, CDeviceContext* dc, CRect* bounds, int textHeight, TextAt textAt) {
  CLineTexts texts(line, dc, bounds, textHeight, NetworkTextColour(), CLinkGraphics::kTextOffset);
  for (const CInfoPlacement& p : kInfoPlacements) {
    const std::string text = textAt(p.position);
    if (!text.empty()) texts.Draw(text, p.placement);
  }
}

// A plain solid line of the width (no arrowhead).
void DrawSolidLine(const CDiagramLine& line, CDeviceContext* dc, CRect* bounds, COLORREF colour, int width) {
  line.DrawArrowLine(dc, bounds, colour, PS_SOLID, width, -1, CLinkGraphics::kArrowAngle, CLinkGraphics::kArrowLength);
}

// A stub arrow: the line of stub length with the bearing whose end is the point, its arrowhead at
// its start, pointing away from the point.
void DrawStubArrow(CDeviceContext* dc, CRect* bounds, double x, double y, double bearing, COLORREF colour,
                   int width) {
  CDiagramLine stub;
  stub.InitLineFromBearing(x, y, bearing, CLinkGraphics::kStubLength);
  stub.MoveLineEndTo(x, y);
  stub.DrawArrowLine(dc, bounds, colour, PS_SOLID, width, 0, CLinkGraphics::kArrowAngle, CLinkGraphics::kArrowLength);
}

}  // namespace

// --- Node ---

void CNodeGraphics::Draw(CDeviceContext* dc, std::uint32_t colour, int penWidth, int penStyle, int dx, int dy,
                         bool plainCircle, CRect* bounds) const {
  CRect rect;
  GetBoundingRect(rect);
  rect.OffsetRect(dx, dy);

  // The number, centred in the circle: the cell's middle on the centre.
  const CBearingFont font(90, m_diameter / 2, true);
  const std::string number = m_node ? std::to_string(m_node->GetNumber()) : std::string();
  const CTextMetrics tm = kelvor::GetFontTextMetrics(font.Desc());
  const int x = static_cast<int>(m_centre.x) + dx;
  const int y = static_cast<int>(m_centre.y - static_cast<int>((tm.externalLeading + tm.height) / 2.0 + 0.5)) + dy;

  if (bounds != nullptr) {
    CRect circle = rect;
    circle.InflateRect(penWidth, penWidth);
    bounds->UnionWith(circle);
    if (!number.empty()) {
      // A long number may be wider than a small circle.
      const int w = kelvor::GetTextExtentOf(font.Desc(), number).cx;
      bounds->UnionWith(CRect{x - w / 2 - 1, y, x + w / 2 + 1, y + tm.height});
    }
    return;
  }

  const CKeepDrawingState keep(dc);
  const CPenExt pen(penStyle, penWidth, colour);
  dc->SelectObject(pen);
  dc->SelectStockObject(HOLLOW_BRUSH);
  if (plainCircle) dc->Ellipse(rect);
  else pen.DrawEllipse(dc, rect);
  if (number.empty()) return;
  dc->SelectObject(font);
  dc->SetTextAlign(TA_CENTER | TA_TOP);
  dc->SetTextColor(NetworkTextColour());
  dc->SetBkMode(TRANSPARENT);
  dc->TextOut(x, y, number);
}

// --- Stop line ---

void CStopLineGraphics::Draw(CDeviceContext* dc, const std::string& text, int textHeight, int penStyle, int penWidth,
                             std::uint32_t colour, CRect* bounds) const {
  const CKeepDrawingState keep(bounds ? nullptr : dc);
  const CDiagramLine stop = GetStopLine();
  for (const CDiagramLine& part : {stop, LeftTickOf(stop), RightTickOf(stop)})
    part.DrawArrowLine(dc, bounds, colour, penStyle, penWidth, -1, 20, 19);
  if (!text.empty())
    stop.DrawTextAlongLine(dc, bounds, text, textHeight, NetworkTextColour(), LineTextRightOfTravel | LineTextAtStart,
                           0);
}

// --- Link ---

void CLinkGraphics::Draw(CDeviceContext* dc, const CLinkTextDisplayFormat* format, bool textsAsTitles,
                         int flowGroupId, int textHeight, int penStyle, int penWidth, std::uint32_t colour,
                         std::uint32_t selectionColour, double dx, double dy, bool noSelection, bool stagePicture,
                         bool drawArrows, const CTransytResultSet* results, CRect* bounds) const {
  const CKeepDrawingState keep(bounds ? nullptr : dc);
  CSelectableLine line = m_line;
  line.MoveLineStartTo(m_line.startX + dx, m_line.startY + dy);
  const double bearing = line.GetLineBearing();

  CMasterLink* master = m_link ? m_link->GetMasterLink() : nullptr;
  const bool pedestrian = master && master->IsPedestrian();
  bool arrowOnLine = drawArrows, outflowStubs = drawArrows, startDot = true, endDot = true, flareMark = true;

  if (pedestrian) {
    // Crossings have no direction of their own: arrows beyond both ends instead.
    arrowOnLine = false;
    flareMark = false;
    if (!stagePicture) {
      if (drawArrows) {
        DrawStubArrow(dc, bounds, line.startX, line.startY, bearing, colour, penWidth);
        DrawStubArrow(dc, bounds, line.endX, line.endY, bearing + 180, colour, penWidth);
      }
    } else {
      startDot = endDot = false;
    }
  } else {
    if (stagePicture) {
      outflowStubs = false;
      startDot = false;
    }
    if (!m_link || !m_link->IsFlared()) flareMark = false;
    if (drawArrows && m_link) {
      // Stubs from the tail back along each link that feeds this one.
      CKelvorLinkConnectorList::CLinkConnectorIter it(*m_link->GetInflowConnectors());
      for (CKelvorLinkConnector* c = it.First(); c; c = it.Next()) {
        CDiagramLine stub;
        stub.InitLineFromBearing(line.endX, line.endY, c->GetInLink()->GetGraphics().GetLine().GetLineBearing(),
                                 kStubLength);
        DrawSolidLine(stub, dc, bounds, colour, penWidth);
      }
    }
    if (outflowStubs && m_link) {
      // Arrows from the head along each link this one feeds; they show the way in place of the
      // line's own arrowhead.
      int drawn = 0;
      CKelvorLinkConnectorList::CLinkConnectorIter it(*m_link->GetOutflowConnectors());
      for (CKelvorLinkConnector* c = it.First(); c; c = it.Next(), ++drawn)
        DrawStubArrow(dc, bounds, line.startX, line.startY, c->GetOutLink()->GetGraphics().GetLine().GetLineBearing(),
                      colour, penWidth);
      if (drawn > 0) arrowOnLine = false;
    }
  }

  if (stagePicture) {
    const auto bar = [&](double along) {
      const CDblPoint a = line.GetLineOffsetPoint(40, along), b = line.GetLineOffsetPoint(-40, along);
      DrawSolidLine(CDiagramLine(a.x, a.y, b.x, b.y), dc, bounds, colour, penWidth);
    };
    bar(0);
    if (pedestrian) bar(line.GetLineLength());
  }

  if (flareMark) {
    // A box 16 wide and 100 long from the head, open at the head.
    const CDblPoint corners[4] = {line.GetLineOffsetPoint(8, 0), line.GetLineOffsetPoint(8, 100),
                                  line.GetLineOffsetPoint(-8, 100), line.GetLineOffsetPoint(-8, 0)};
    CPoint points[4];
    for (int i = 0; i < 4; ++i) points[i] = {static_cast<int>(corners[i].x), static_cast<int>(corners[i].y)};
    if (bounds != nullptr) {
      CRect r = CRect::Around(points, 4);
      r.InflateRect(penWidth, penWidth);
      bounds->UnionWith(r);
    } else {
      const CPen old = dc->SelectObject(CPenExt(PS_SOLID, penWidth, colour));
      dc->Polyline(points, 4);
      dc->SelectObject(old);
    }
  }

  line.DrawArrowLine(dc, bounds, colour, penStyle, penWidth, arrowOnLine ? 30 : -1, kArrowAngle, kArrowLength);

  const int startShape = startDot ? LineMarkerCircle : LineMarkerNone;
  const int endShape = endDot ? LineMarkerCircle : LineMarkerNone;
  if (noSelection) line.CDiagramLine::DrawLineEndMarkers(dc, startShape, endShape, colour, bounds);
  else line.DrawLineEndMarkers(dc, startShape, endShape, colour, selectionColour, bounds);

  if (format != nullptr) {
    const int kind = textsAsTitles ? InfoShortTitle : InfoValueText;
    DrawInfoTexts(line, dc, bounds, textHeight, [&](int position) {
      return format->GetLinkInfoDisplay().GetText(position, kind, m_link, flowGroupId, results);
    });
  }
}

// --- Link connector ---

void CLinkConnectorGraphics::Draw(CDeviceContext* dc, const CLinkTextDisplayFormat* format, bool textsAsTitles,
                                  int flowGroupId, int textHeight, std::uint32_t colour, std::uint32_t selectionColour,
                                  int penWidth, int penStyle, double dx, double dy, bool drawArrows, CRect* bounds) {
  const CKeepDrawingState keep(bounds ? nullptr : dc);
  CSelectableLine line = GetLine();
  line.MoveLineStartTo(line.startX + dx, line.startY + dy);
  line.DrawArrowLine(dc, bounds, line.selected ? selectionColour : colour, penStyle, penWidth, drawArrows ? 50 : -1,
                     CLinkGraphics::kArrowAngle, CLinkGraphics::kArrowLength);
  if (format != nullptr) {
    const int kind = textsAsTitles ? InfoShortTitle : InfoValueText;
    DrawInfoTexts(line, dc, bounds, textHeight, [&](int position) {
      return format->GetLinkConnectorInfoDisplay().GetText(position, kind, m_connector, flowGroupId);
    });
  }
}

// --- Link text key ---

void CLinkTextKeyGraphics::Draw(CDeviceContext* dc, const CLinkTextDisplayFormat* format, int textHeight,
                                bool showLinkSample, bool showConnectorSample, CRect* bounds) const {
  if (m_rect.IsEmpty()) return;
  if (bounds != nullptr) {
    CRect r = m_rect;
    r.InflateRect(30, 30);
    bounds->UnionWith(r);
    return;
  }
  const CKeepDrawingState keep(dc);
  const int L = m_rect.left, T = m_rect.top, R = m_rect.right, B = m_rect.bottom, h = textHeight;

  dc->SelectObject(CPen(PS_SOLID, 0, RGB(0, 0, 0)));
  dc->SelectStockObject(HOLLOW_BRUSH);
  dc->Rectangle(m_rect);

  dc->SelectObject(CBearingFont(90, h, true));
  dc->SetTextAlign(TA_CENTER | TA_TOP);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(NetworkTextColour());
  dc->TextOut((L + R) / 2, T, "KEY");
  dc->MoveTo(L, T + h);
  dc->LineTo(R, T + h);

  const int F = T + h, E = B - F;
  const bool both = showLinkSample && showConnectorSample;
  const int linkRow = both ? F + E / 3 : F + E / 2;
  const int connectorRow = both ? F + 2 * E / 3 : F + E / 2;
  if (R - L <= 60) return;
  if (showLinkSample) DrawLinkTextKeySample(dc, format, false, L, R, linkRow, h, 32);
  if (showConnectorSample) DrawLinkTextKeySample(dc, format, true, L, R, connectorRow, h, 32);
}

void DrawLinkTextKeySample(CDeviceContext* dc, const CLinkTextDisplayFormat* format, bool connector, int left,
                           int right, int y, int textHeight, double arrowLength) {
  const CPreferences& prefs = Preferences();
  const CDiagramLine sample(right - 30, y, left + 30, y);
  sample.DrawArrowLine(dc, nullptr,
                       static_cast<COLORREF>(connector ? prefs.DefLinkConnectorColour : prefs.DefSignalLinkColour),
                       PS_SOLID, 0, connector ? 50 : 0, CLinkGraphics::kArrowAngle, arrowLength);
  if (format == nullptr) return;
  DrawInfoTexts(sample, dc, nullptr, textHeight, [&](int position) {
    return connector ? format->GetLinkConnectorInfoDisplay().GetText(position, InfoShortTitle, nullptr, -1)
                     : format->GetLinkInfoDisplay().GetText(position, InfoShortTitle, nullptr, -1, nullptr);
  });
}
