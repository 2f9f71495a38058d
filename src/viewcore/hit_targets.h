#pragma once
// What lies under the mouse on the network diagram: a target record says which object was hit
// (by its id, number or key, never a pointer: an undo during a drag replaces the whole network),
// which part of it (its body, an end, an edge or corner of a box) and the offset from the click to
// the object's reference point, so that a drag keeps the object where it was under the mouse.
// The Find...At operations fill them as the layout view's clicks ask; the connector tracker is the
// rubber line drawn while a connector is dragged from one link's end to another's.
#include <cstdint>
#include <optional>

#include "model/link_connectors.h"
#include "platform/geometry_types.h"

class CDeviceContext;
class CKelvorLink;
class CKelvorLinkConnector;
class CKelvorNetwork;
class CKelvorNode;
class CLabel;
class CLabels;
class CLayoutSpatialIndex;
class CLinkTextKeyGraphics;
class CPrintPages;
class CPrintZone;

using COLORREF = std::uint32_t;

// Parts of a line that a click grabs.
enum ELinePart { PartNone = 0, PartBody = 1, PartHead = 2, PartTail = 3 };

// One hit: the object's key, the part (0 none) and the grab offset, in whole diagram units.
template <class Key>
class CHitTarget {
public:
  virtual ~CHitTarget() = default;

  void Reset() {
    m_key.reset();
    ClearGrab();
  }
  void SetHitObject(Key key) { m_key = key; }
  void SetPartAndOffset(CPoint offset, int part) {
    m_offset = offset;
    m_part = part;
  }
  // The grab ends; the object stays until the next Reset.
  void ClearGrab() {
    m_part = 0;
    m_offset = {};
  }
  bool HasGrab() const { return m_part != 0; }
  const std::optional<Key>& GetKey() const { return m_key; }
  int GetPart() const { return m_part; }
  CPoint GetOffset() const { return m_offset; }

protected:
  std::optional<Key> m_key;
  int m_part = 0;
  CPoint m_offset;
};

// A node by its id; a grab has part 1.
class CNodeTarget : public CHitTarget<int> {
public:
  void SetGrab(CPoint offset) { SetPartAndOffset(offset, 1); }
  CKelvorNode* Resolve(const CKelvorNetwork& network) const;
};

// A link by its id: body, head or tail.
class CLinkTarget : public CHitTarget<int> {
public:
  CKelvorLink* Resolve(const CKelvorNetwork& network) const;
};

// A connector by its key: body, its line's start (2) or end (3).
class CLinkConnectorTarget : public CHitTarget<LinkConnectorKey> {
public:
  CKelvorLinkConnector* Resolve(const CKelvorNetwork& network) const;
};

// A label by its id: body or text (1), base-line start (2) or end (3).
class CLabelTarget : public CHitTarget<int> {
public:
  CLabel* Resolve(const CLabels& labels) const;
};

// A print page's zone by the page's id; parts as CPrintZone::HitTest gives them (1 inside, 2 to
// 5 edges, 6 to 9 corners).
class CPrintZoneTarget : public CHitTarget<int> {
public:
  CPrintZone* Resolve(const CPrintPages& pages) const;
};

// The link text key box: hit or not, parts as for a zone.
class CLinkTextKeyTarget : public CHitTarget<bool> {
public:
  bool IsHit() const { return m_key.value_or(false); }
};

// The hit tests, each at (x, y) in diagram units, each starting with Reset of the target. Given
// the view's index of where items lie, up to date with the network, the node, link and connector
// tests look only at the items it finds near the point, in the same order; the same item wins.
// Nodes in number order, the first hit wins.
void FindNodeAt(const CKelvorNetwork& network, CNodeTarget& target, int x, int y,
                const CLayoutSpatialIndex* index = nullptr);
// Links in number order, the first hit wins; a line's start (the head) is tested before its end.
void FindLinkAt(const CKelvorNetwork& network, CLinkTarget& target, int x, int y,
                const CLayoutSpatialIndex* index = nullptr);
// Connectors in key order, only while they are shown.
void FindLinkConnectorAt(const CKelvorNetwork& network, bool connectorsShown, CLinkConnectorTarget& target, int x,
                         int y, const CLayoutSpatialIndex* index = nullptr);
// Labels in display order, the last hit wins (it is drawn on top); the context measures texts.
void FindLabelAt(const CLabels& labels, CDeviceContext* dc, CLabelTarget& target, int x, int y);
// Only in Print Layout mode: the zones from the front of the drawing order, the first hit wins.
void FindPrintZoneAt(const CPrintPages& pages, int viewMode, CPrintZoneTarget& target, int x, int y);
// Only while the key is shown on the diagram.
void FindLinkTextKeyAt(const CLinkTextKeyGraphics& key, bool keyShown, CLinkTextKeyTarget& target, int x, int y);

// Cursors a tracker asks for.
enum ETrackerCursor { TrackerCursorCross = 0, TrackerCursorConnector = 200 };

// The rubber line from a grabbed link end while a connector is dragged to another link's end.
// The view feeds it the mouse: moves, a button (the drag ends, true), Escape or a lost grab (it
// ends, false); it paints the line from the anchor to the current point.
class CLinkConnectorTracker {
public:
  // wantedPart: the end of the other link the drag looks for (PartTail when a head was grabbed,
  // PartHead when a tail was).
  CLinkConnectorTracker(int wantedPart, CPoint anchor, COLORREF colour = 0, int width = 1)
      : m_wantedPart(wantedPart), m_anchor(anchor), m_point(anchor), m_colour(colour), m_width(width) {}
  virtual ~CLinkConnectorTracker() = default;

  // The mouse at a point: the cursor to show, the connector's one over the wanted end of a link
  // that is not a crossing, else the cross (the index as for FindLinkAt).
  int OnTrackMove(const CKelvorNetwork& network, CPoint point, const CLayoutSpatialIndex* index = nullptr);
  void OnButton() { End(true); }
  void OnEscape() { End(false); }
  void OnGrabLost() { End(false); }

  bool IsTracking() const { return !m_result.has_value(); }
  // True when ended by a button; nullopt while tracking.
  std::optional<bool> GetResult() const { return m_result; }
  CPoint GetPoint() const { return m_point; }

  // The line from the anchor to the current point, in the tracker's pen.
  void DrawTracker(CDeviceContext& dc) const;

private:
  void End(bool result) {
    if (!m_result) m_result = result;
  }

  int m_wantedPart;
  CPoint m_anchor;
  CPoint m_point;
  COLORREF m_colour;
  int m_width;
  std::optional<bool> m_result;
};
