#pragma once
// The display-free half of the time-distance views: what lies under the pointer on the diagram,
// the drag of a stage change or a node offset (one undo step a drag, each move applying the whole
// displacement since the press), the tooltip texts, the texts of the route lists and the enabling
// of the route definition view's commands.
//
// A drag keeps numbers only (route position, stage run, times); every step looks the route up
// again, so an undo that replaces the network leaves nothing dangling.
#include <span>
#include <string>

#include "platform/geometry_types.h"

class CTDGraphViewRenderer;
class CTDLink;
class CTDRoute;
class CTDRoutes;

// A place on the diagram: the route link's position (0-based, -1 for none), the stage run
// (1-based), the time that a drag starts from and the x of the press.
struct CTDDiagramHit {
  int position = -1;
  int run = 0;
  int time = 0;
  int x = 0;
  bool IsHit() const { return position >= 0; }
};

// The first stage-change tick under the point, route links in order and their runs in order;
// time is the run's change time.
CTDDiagramHit HitTestTDStageChanges(const CTDGraphViewRenderer& renderer, const CTDRoute& route, CPoint point,
                                    int tolerance);
// The first stage period under the point, in the same order; time is the node offset.
CTDDiagramHit HitTestTDStages(const CTDGraphViewRenderer& renderer, const CTDRoute& route, CPoint point,
                              int tolerance);

// "Node %d, Stage Change %d->%d": the node, the stage of the run before (the last before run 1)
// and the run's stage.
std::string TDStageChangeTooltip(const CTDLink& link, int run);
// "Node %d, Stage %d".
std::string TDStageTooltip(const CTDLink& link, int run);

// What a diagram drag asks of its view.
class CTDDragHost {
public:
  virtual ~CTDDragHost() = default;
  virtual void AddUndoCheckpoint(const std::string& label) = 0;
  // A value was changed (and read back changed).
  virtual void OnTimingsEdited() = 0;
};

class CTDGraphDrag {
public:
  static constexpr const char* kStageTimingsLabel = "Edit Stage Timings";
  static constexpr const char* kOffsetLabel = "Edit Node Offset";

  enum class EKind { None, StageChange, Offset };

  // A press: a stage change under the point starts a stage-change drag; otherwise a stage
  // period starts an offset drag; otherwise nothing. The press itself changes nothing.
  EKind Press(const CTDGraphViewRenderer& renderer, const CTDRoute& route, CPoint point, int tolerance);
  // A move with the button held: the press value plus the time of the whole displacement since
  // the press. The first move of a drag over an editable link takes the drag's one checkpoint.
  // Nothing when no drag is on; a drag whose link has gone ends here.
  void Move(const CTDGraphViewRenderer& renderer, CTDRoute& route, CPoint point, CTDDragHost& host);
  // The release: the drag is over.
  void Release();

  EKind GetKind() const;
  const CTDDiagramHit& GetStageChangeDrag() const { return m_stageChange; }
  const CTDDiagramHit& GetOffsetDrag() const { return m_offset; }

private:
  CTDDiagramHit m_stageChange;
  CTDDiagramHit m_offset;
  bool m_bCheckpointTaken = false;
};

// Route texts: "name: 1 - 2 - 3" of the diagram's route list.
std::string TDRouteListText(const CTDRoute& route);
// A column of the route definition list: its heading, its least width in pixels, whether its
// cells and heading are centred, and a route's text in it.
struct CTDRouteColumn {
  const char* heading;
  int width;
  bool centred;
  std::string (*text)(const CTDRoute& route);
};
// The list's columns in order: "Num", "Name", "Connected" and "Links".
std::span<const CTDRouteColumn> TDRouteColumns();
// A route's text in a column; empty for a column that is none.
std::string TDRouteColumnText(const CTDRoute& route, int column);
// "%4d" of a link number, as the links lists show them.
std::string TDLinkItemText(int linkNumber);

// The enabling of the route definition view's commands, from the current route (null for
// none), the remembered link position and whether the route's ends may take another link.
struct CTDRouteCommandState {
  bool newRoute = false;
  bool rename = false;
  bool deleteRoute = false;
  bool addDownstream = false;
  bool addUpstream = false;
  bool deleteDownstream = false;
  bool deleteUpstream = false;
};
CTDRouteCommandState GetTDRouteCommandState(const CTDRoutes& routes, const CTDRoute* current, int linkPosition,
                                            bool hasUpstreamCandidates, bool hasDownstreamCandidates);

// The number of cycles as the diagram stores a typed value: at most kMaxTDNumberOfCycles; 0 and
// negative values as typed.
int LimitTDNumberOfCycles(int typed);
// The refusal of a typed number of cycles outside 0 to kMaxTDNumberOfCycles; empty when allowed.
std::string TDNumberOfCyclesError(int typed);
