#pragma once
// VWPOS: one open view of the document, so that it is reopened where it was. Never written
// into undo snapshots.
//
//   cols 6-10 view type, 11-30 left, top, right, bottom of the frame's normal rectangle,
//        31-35 zoom flag, 36-40 zoom integer part, 41-45 zoom fraction x 100000, 46-55 pan
//        offset x, y, 56-60 stay on top (read only when the line reaches it, else false),
//        61-65 key: node number or -1 (read only when the line reaches it, else -1),
//        66-70 the view's mode, 0 for a view without modes (read only when the line reaches it,
//        else 0: older files open the network layout window in Normal mode). Readers of the
//        earlier layout stop at column 65 and read these lines as before.
//
// Writing keeps the rectangle on screen: left or top outside 0..2000 becomes 0, right or
// bottom outside 0..2000 becomes 300; reading allows right and bottom up to 3000. A view that
// does not zoom and pan is written with zoom 1 and pan (0, 0).
//
// Overflow: view type and key are refused; zoom and pan are clamped with a warning.
#include "cards/card.h"
#include "platform/geometry_types.h"

// What the application tells the card of one open view.
struct CViewPlacement {
  int viewType = 0;
  CRect frameRect;          // the view frame's normal window rectangle
  bool zoomAndPan = false;  // the view zooms and pans
  double zoomFactor = 1.0;
  CPoint panOffset;
  bool stayOnTop = false;   // the frame's stay-on-top flag
  int key = -1;             // a node number, or -1 for a view that follows the selection
  int mode = 0;             // the view's mode (the network layout window's), 0 for none
};

class CCardViewPosition : public CCard {
public:
  explicit CCardViewPosition(const CViewPlacement& placement);
  explicit CCardViewPosition(CCardStream& stream) { Read(stream); }

  const CViewPlacement& GetPlacement() const { return m_placement; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  CViewPlacement m_placement;
};
