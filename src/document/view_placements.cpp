/*
 * Turns the document's open windows into plain records and back again. Collecting reads each view
 * and the window around it; restoring opens the view by type and key first, because zoom, mode and
 * pinned state are set on the view that comes back. A view that is not a CGenericResizeableView is
 * skipped in both directions.
 */
#include "document/view_placements.h"

#include <QMdiSubWindow>

#include "document/multi_view.h"
#include "document/multi_view_frames.h"

namespace {
constexpr int kNetworkLayoutViewType = 1;
}

std::vector<CViewPlacement> CollectViewPlacements(const CMultiViewDocument& doc) {
  std::vector<CViewPlacement> placements;
  for (QWidget* view : doc.GetViews()) {
    const auto* part = dynamic_cast<const CGenericResizeableView*>(view);
    QMdiSubWindow* frame = GetMDIChildOfView(view);
    if (!part || !frame) continue;
    CViewPlacement p;
    p.viewType = part->GetViewType();
    p.key = part->m_nKey;
    const auto* childFrame = qobject_cast<const CMultiViewChildFrame*>(frame);
    const QRect r = childFrame ? childFrame->NormalGeometry() : frame->geometry();
    // QRect::right() is left plus width minus one, so the edges are computed from the size: left
    // 10 and width 200 give right 210.
    p.frameRect = CRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    p.zoomAndPan = part->GetZoomAndPan(p.zoomFactor, p.panOffset);
    p.stayOnTop = IsViewFramePinned(view);
    p.mode = part->GetSavedMode();
    placements.push_back(p);
  }
  return placements;
}

void RestoreViewPlacements(CMultiViewDocument& doc, const std::vector<CViewPlacement>& views) {
  for (const CViewPlacement& p : views) {
    QWidget* view = doc.OpenView(p.viewType, p.key, false);
    auto* part = dynamic_cast<CGenericResizeableView*>(view);
    if (!part) continue;
    const CRect& r = p.frameRect;
    // A damaged card may hold a rectangle turned inside out: the window keeps its own then.
    if (p.viewType != kNetworkLayoutViewType && r.right > r.left && r.bottom > r.top)
      SetViewFramePlacement(GetMDIChildOfView(view), r.left, r.top, r.right, r.bottom);
    if (p.zoomAndPan) part->SetZoomAndPan(p.zoomFactor, p.panOffset);
    // Mode 0 is not replayed; the view keeps its opening mode.
    if (p.mode != 0) part->RestoreSavedMode(p.mode);
    SetViewFramePinned(view, p.stayOnTop);
  }
}
