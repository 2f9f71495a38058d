#pragma once
// Diagram parts of a node (centre, diameter, selection) and of a major link's stop line (computed
// from the link lines on every use).
#include <cstdint>
#include <string>

#include "platform/diagram_line.h"
#include "platform/geometry_types.h"

class CDeviceContext;
class CKelvorNode;
class CMasterLink;

class CNodeGraphics {
public:
  explicit CNodeGraphics(CKelvorNode* node);
  virtual ~CNodeGraphics() = default;

  CDblPoint SetCentre(double x, double y);
  CDblPoint GetCentre() const { return m_centre; }
  bool IsPositionSet() const { return m_positionSet; }
  bool IsSelected() const { return m_selected; }
  void SetSelected(bool selected) { m_selected = selected; }
  int GetDiameter() const { return m_diameter; }
  void SetDiameter(int value, bool validate);
  static void ValidateDiameter(int value);
  void GetBoundingRect(CRect& rect) const;
  bool HitTest(int x, int y) const;
  static bool IsInsideExtent(const CDblPoint& centre, int diameter);
  bool CanMove(double dx, double dy, bool withLinks) const;
  CKelvorNode* GetNode() const { return m_node; }

  // The circle (a plain ellipse, or dash by dash when not plain) and the node number centred in
  // it, moved by the offset. Given bounds, draws nothing and unites the extent into them.
  void Draw(CDeviceContext* dc, std::uint32_t colour, int penWidth, int penStyle, int dx, int dy, bool plainCircle,
            CRect* bounds) const;

private:
  CKelvorNode* m_node;
  CDblPoint m_centre;
  bool m_positionSet = false;
  bool m_selected = false;
  int m_diameter;
};

class CStopLineGraphics {
public:
  explicit CStopLineGraphics(CMasterLink* link) : m_link(link) {}
  virtual ~CStopLineGraphics() = default;

  CDiagramLine GetStopLine() const;
  CDiagramLine GetLeftTick() const { return LeftTickOf(GetStopLine()); }
  CDiagramLine GetRightTick() const { return RightTickOf(GetStopLine()); }
  // The ticks at the two ends of a stop line (finding the stop line is most of the work).
  static CDiagramLine LeftTickOf(const CDiagramLine& stop);
  static CDiagramLine RightTickOf(const CDiagramLine& stop);
  CMasterLink* GetLink() const { return m_link; }

  // The stop line with its two ticks, and the text on its downstream side at its left end.
  // Given bounds, draws nothing and unites the extent into them.
  void Draw(CDeviceContext* dc, const std::string& text, int textHeight, int penStyle, int penWidth,
            std::uint32_t colour, CRect* bounds) const;

private:
  CMasterLink* m_link;
};
