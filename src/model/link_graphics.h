#pragma once
// The diagram part of a link: its line (start at the stop line, the head; end at the tail), its
// selection mark and whether it has been placed; and the side-by-side layout of a major link with
// its minor links.
#include <cstdint>

#include "platform/diagram_line.h"
#include "platform/geometry_types.h"

class CDeviceContext;
class CKelvorLink;
class CLinkTextDisplayFormat;
class CTransytResultSet;

class CLinkGraphics {
public:
  explicit CLinkGraphics(CKelvorLink* link) : m_link(link) {}
  virtual ~CLinkGraphics() = default;

  void SetStartPoint(double x, double y, bool updateShared);
  void SetEndPoint(double x, double y, bool updateShared);
  void MoveLine(double x, double y, bool updateShared);
  void SetLength(double length, bool updateShared);
  void SetSelected(bool selected) { m_line.selected = selected; }
  bool IsSelected() const { return m_line.selected; }
  bool IsPositionSet() const { return m_positionSet; }
  void SetPositionSet(bool set) { m_positionSet = set; }
  int GetSharedLinksSide() const { return m_sharedLinksSide; }
  void GetBoundingRect(CRect& rect) const;
  CSelectableLine& GetLine() { return m_line; }
  const CSelectableLine& GetLine() const { return m_line; }
  // Sets both ends without marking the position or touching the group (the group layout uses it).
  void SetLineGeometry(const CDiagramLine& line);
  CDiagramLine UpdateSharedLinkLines();
  CKelvorLink* GetLink() const { return m_link; }

  // The link on the diagram, moved by (dx, dy): its line (with an arrowhead unless arrows are
  // off or outflow arrows show the way), the stubs towards the links it joins, the flare mark,
  // the stop-line bars of a stage picture, the end dots and the six texts of the format (the
  // items' short titles when textsAsTitles). noSelection draws the dots as if not selected.
  // Given bounds, draws nothing and unites the extent into them.
  void Draw(CDeviceContext* dc, const CLinkTextDisplayFormat* format, bool textsAsTitles, int flowGroupId,
            int textHeight, int penStyle, int penWidth, std::uint32_t colour, std::uint32_t selectionColour, double dx,
            double dy, bool noSelection, bool stagePicture, bool drawArrows, const CTransytResultSet* results,
            CRect* bounds) const;

  // Lengths of the drawn parts.
  static constexpr double kStubLength = 70;
  static constexpr double kArrowLength = 32;
  static constexpr double kArrowAngle = 20;
  static constexpr int kTextOffset = 15;

private:
  CKelvorLink* m_link;
  CSelectableLine m_line;
  bool m_positionSet = false;
  int m_sharedLinksSide = 0;
};
