#pragma once
// A device context that writes down every drawing call with the pen, brush and font in force,
// for tests of the drawing helpers.
#include <string>
#include <vector>

#include "platform/device_context.h"

struct CLoggedCall {
  std::string op;              // "move", "line", "polyline", "polygon", "rect", "ellipse", "arc", "text"
  std::vector<CPoint> points;  // line: from, to; rect/ellipse: top-left, bottom-right; arc: tl, br, start, end
  CPenDesc pen;
  CBrushDesc brush;
  CFontDesc font;
  unsigned align = 0;
  std::string text;
  COLORREF textColor = 0;
  int rop2 = R2_COPYPEN;
  int bkMode = OPAQUE;
  COLORREF bkColor = 0;
  unsigned options = 0;  // text: ExtTextOut options
  CRect rect;            // text: ExtTextOut rectangle, empty when none
  bool hasClip = false;
  CRect clip;            // device clip in force
};

class CLoggingDC : public CDeviceContext {
public:
  std::vector<CLoggedCall> calls;

  std::vector<CLoggedCall> Drawn(const std::string& op) const {
    std::vector<CLoggedCall> out;
    for (const auto& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }

protected:
  void Log(const std::string& op, std::vector<CPoint> points, std::string text = {}) {
    calls.push_back({op, std::move(points), GetCurrentPen(), GetCurrentBrush(), GetCurrentFont(), GetTextAlign(),
                     std::move(text), GetTextColor(), GetROP2(), GetBkMode(), GetBkColor(), 0, CRect{},
                     HasClip(), GetDeviceClip()});
  }
  void DoMoveTo(CPoint p) override { Log("move", {p}); }
  void DoLineTo(CPoint from, CPoint to, const CRect&) override { Log("line", {from, to}); }
  void DoPolyline(const CPoint* p, int n, const CRect&) override { Log("polyline", {p, p + n}); }
  void DoPolygon(const CPoint* p, int n, const CRect&) override { Log("polygon", {p, p + n}); }
  void DoRectangle(const CRect& r, const CRect&) override { Log("rect", {{r.left, r.top}, {r.right, r.bottom}}); }
  void DoEllipse(const CRect& r, const CRect&) override { Log("ellipse", {{r.left, r.top}, {r.right, r.bottom}}); }
  void DoArc(const CRect& r, CPoint s, CPoint e, const CRect&) override {
    Log("arc", {{r.left, r.top}, {r.right, r.bottom}, s, e});
  }
  void DoTextOut(CPoint ref, unsigned options, const CRect* rect, std::string_view text, const CTextPlacement&,
                 const CRect&) override {
    Log("text", {ref}, std::string(text));
    calls.back().options = options;
    if (rect != nullptr) calls.back().rect = *rect;
  }
};
