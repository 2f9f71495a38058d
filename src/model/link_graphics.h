#pragma once
// The diagram part of a link: its line (start at the stop line, the head; end at the tail), its
// selection mark and whether it has been placed; and the side-by-side layout of a major link with
// its minor links.
#include "platform/diagram_line.h"
#include "platform/geometry_types.h"

class CKelvorLink;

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

private:
  CKelvorLink* m_link;
  CSelectableLine m_line;
  bool m_positionSet = false;
  int m_sharedLinksSide = 0;
};
