/*
 * Finds what lies under the pointer on a time-distance diagram, drags it, and supplies texts and
 * command states for the route views. A drag goes through Press, any number of Move calls and then
 * Release. Press stores a hit made of plain numbers, and Move looks the link up again from them
 * and writes the new time to it. The route functions further down keep no state.
 */
#include "viewcore/td_graph_view_logic.h"

#include <algorithm>
#include <cstdio>

#include "model/model_common.h"
#include "model/td_routes.h"
#include "viewcore/td_graph_view_renderer.h"

namespace {

// Tests runs in drawing-independent order, link by link, and stops at the first match. Positions
// count from 0 but runs from 1. Time and x are left at 0 for the caller to fill in.
template <class Test>
CTDDiagramHit FindRun(const CTDRoute& route, Test test) {
  for (int i = 0; i < route.GetCount(); ++i) {
    const CTDLink& link = *route.GetLinkConst(unsigned(i));
    for (int run = 1; run <= link.GetStageChangeCount(); ++run)
      if (test(i, run)) return CTDDiagramHit{i, run, 0, 0};
  }
  return {};
}

// The range is checked before the cast, since a position of -1 would turn into a huge unsigned
// index.
CTDLink* LinkAt(CTDRoute& route, int position) {
  return position >= 0 && position < route.GetCount() ? route.GetLink(unsigned(position)) : nullptr;
}

}  // namespace

CTDDiagramHit HitTestTDStageChanges(const CTDGraphViewRenderer& renderer, const CTDRoute& route, CPoint point,
                                    int tolerance) {
  CTDDiagramHit hit = FindRun(route, [&](int i, int run) {
    return renderer.HitTestStageChange(i, run, point.x, point.y, tolerance);
  });
  if (hit.IsHit()) {
    hit.time = route.GetLinkConst(unsigned(hit.position))->GetStageChangeTime(hit.run);
    hit.x = point.x;
  }
  return hit;
}

// Whichever stage of the node is hit, the time is the node's offset, because dragging a period
// moves the whole node.
CTDDiagramHit HitTestTDStages(const CTDGraphViewRenderer& renderer, const CTDRoute& route, CPoint point,
                              int tolerance) {
  CTDDiagramHit hit =
      FindRun(route, [&](int i, int run) { return renderer.HitTestStage(i, run, point.x, point.y, tolerance); });
  if (hit.IsHit()) {
    hit.time = route.GetLinkConst(unsigned(hit.position))->GetOffset();
    hit.x = point.x;
  }
  return hit;
}

// The run before run 1 is the last one, as the sequence repeats: with three runs, run 1 shows the
// change from run 3's stage.
std::string TDStageChangeTooltip(const CTDLink& link, int run) {
  const int before = run > 1 ? run - 1 : link.GetStageChangeCount();
  return FormatMessage("Node %d, Stage Change %d->%d", link.GetNumberOfNode(), link.GetStageNumber(before),
                       link.GetStageNumber(run));
}

std::string TDStageTooltip(const CTDLink& link, int run) {
  return FormatMessage("Node %d, Stage %d", link.GetNumberOfNode(), link.GetStageNumber(run));
}

// ---- the drag ----

CTDGraphDrag::EKind CTDGraphDrag::GetKind() const {
  if (m_stageChange.IsHit()) return EKind::StageChange;
  if (m_offset.IsHit()) return EKind::Offset;
  return EKind::None;
}

// Stage changes are tested first, so a tick wins over the stage period beneath it. At most one of
// the two hits is set afterwards, which GetKind relies on.
CTDGraphDrag::EKind CTDGraphDrag::Press(const CTDGraphViewRenderer& renderer, const CTDRoute& route, CPoint point,
                                        int tolerance) {
  m_stageChange = HitTestTDStageChanges(renderer, route, point, tolerance);
  m_offset = m_stageChange.IsHit() ? CTDDiagramHit{} : HitTestTDStages(renderer, route, point, tolerance);
  return GetKind();
}

void CTDGraphDrag::Move(const CTDGraphViewRenderer& renderer, CTDRoute& route, CPoint point, CTDDragHost& host) {
  const EKind kind = GetKind();
  if (kind == EKind::None) return;
  const CTDDiagramHit& drag = kind == EKind::StageChange ? m_stageChange : m_offset;
  CTDLink* link = LinkAt(route, drag.position);
  // The run is checked for a stage-change drag alone, since an offset drag does not use it.
  if (link == nullptr || (kind == EKind::StageChange && drag.run > link->GetStageChangeCount())) {
    // The route changed under the drag (an undo replaced the network): the drag is over.
    m_stageChange = m_offset = CTDDiagramHit{};
    return;
  }
  // Worked out from the press and not from the last move, so rounding does not add up and
  // returning to the press point restores the first value. If the press was at time 20 and the
  // displacement is worth 10, the target is 30.
  const int target = drag.time + renderer.XOffsetToTime(point.x - drag.x);
  const bool stageChange = kind == EKind::StageChange;
  if (!(stageChange ? link->CanEditStageChanges() : link->CanEditOffset())) return;
  // Taken before the first write, so that undo returns to the state before the drag.
  if (!m_bCheckpointTaken) {
    host.AddUndoCheckpoint(stageChange ? kStageTimingsLabel : kOffsetLabel);
    m_bCheckpointTaken = true;
  }
  auto read = [&] { return stageChange ? link->GetStageChangeTime(drag.run) : link->GetOffset(); };
  const int before = read();
  if (target == before) return;
  if (stageChange)
    link->SetStageChangeTime(drag.run, target);
  else
    link->SetOffset(target);
  // The link may not take the target as given, so the host is told only when the value read back
  // differs.
  if (read() != before) host.OnTimingsEdited();
}

// Needed after each drag, even one that Move has ended: this is where the checkpoint flag is
// cleared, and without it the next drag would add no undo step.
void CTDGraphDrag::Release() {
  m_bCheckpointTaken = false;
  m_stageChange = m_offset = CTDDiagramHit{};
}

// ---- route texts and commands ----

std::string TDRouteListText(const CTDRoute& route) { return route.GetName() + ": " + route.GetLinkListText(); }

namespace {

// An entry's place here is the column index that TDRouteColumnText takes. The lambdas capture
// nothing, so they convert to plain function pointers.
constexpr CTDRouteColumn kTDRouteColumns[] = {
    {"Num", 35, true, [](const CTDRoute& route) { return std::to_string(route.GetPosition()); }},
    {"Name", 120, false, [](const CTDRoute& route) { return route.GetName(); }},
    {"Connected", 65, true, [](const CTDRoute& route) { return std::string(route.IsConnected() ? "Yes" : "No"); }},
    {"Links", 185, false, [](const CTDRoute& route) { return route.GetLinkListText(); }},
};

}  // namespace

std::span<const CTDRouteColumn> TDRouteColumns() { return kTDRouteColumns; }

std::string TDRouteColumnText(const CTDRoute& route, int column) {
  const auto columns = TDRouteColumns();
  return column >= 0 && column < int(columns.size()) ? columns[std::size_t(column)].text(route) : std::string();
}

// Pads to four characters, so 12 gets two leading spaces; longer numbers are not cut.
std::string TDLinkItemText(int linkNumber) {
  char text[16];
  std::snprintf(text, sizeof text, "%4d", linkNumber);
  return text;
}

CTDRouteCommandState GetTDRouteCommandState(const CTDRoutes& routes, const CTDRoute* current, int linkPosition,
                                            bool hasUpstreamCandidates, bool hasDownstreamCandidates) {
  CTDRouteCommandState state;
  // The collection holds no more than 99 routes: a hundredth could not be made.
  state.newRoute = routes.GetCount() < kMaxRoutes;
  state.rename = true;
  if (current == nullptr) return state;
  const bool empty = current->GetCount() == 0;
  state.deleteRoute = true;
  // An empty route has no end to match candidates against, so its first link may be added from
  // either side.
  state.addDownstream = empty || hasDownstreamCandidates;
  state.addUpstream = empty || hasUpstreamCandidates;
  // A position of -1, or one left over from a longer route, turns both deletions off. With three
  // links, 0 to 2 are accepted.
  state.deleteDownstream = state.deleteUpstream = linkPosition >= 0 && linkPosition < current->GetCount();
  return state;
}

// Caps the upper end only, so a negative number passes through and is still refused by
// TDNumberOfCyclesError.
int LimitTDNumberOfCycles(int typed) { return std::min(typed, kMaxTDNumberOfCycles); }

std::string TDNumberOfCyclesError(int typed) {
  if (typed >= 0 && typed <= kMaxTDNumberOfCycles) return {};
  return "Number of cycles to display must be in the range 0 to " + std::to_string(kMaxTDNumberOfCycles);
}
