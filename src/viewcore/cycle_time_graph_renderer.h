#pragma once
// The cycle-time optimisation graph: cycle time across, the performance line (total P.I. or
// total delay) on the left axis and the highest degree of saturation on the right axis, one curve
// per displayed double-cycling mask and displayed node entry (the network total or one node's
// own values), each mask in its colour. The renderer draws it into any context (screen, DXF and
// clipboard metafiles) and finds the plotted point under a position.
//
// It is made for one paint, hit test or export and dropped. Its one lasting effect is on the
// graph objects' saved axis bounds, which every drawing and hit test writes, and which fixed
// scales keep.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/renderer.h"

class CCycleTimeOptCombination;
class CCycleTimeOptCombinations;
class CCycleTimeOptDisplayOptions;
class CCycleTimeOptGraph;

// A plotted point as the renderer finds it: valid only until the combinations or the display
// options change (an undo or a new build frees the combinations). All zero when nothing is hit.
struct CCycleTimeGraphPoint {
  CCycleTimeOptCombination* combination = nullptr;
  CCycleTimeOptGraph* graph = nullptr;
  int nodeKey = 0;  // -1 the network total, else a node number
  CRect marker;     // the point's marker square
};

// Which of the display options' three graphs a point lies on.
enum class ECycleTimeGraph { None = -1, PerformanceIndex = 0, TotalDelay = 1, DegreeOfSaturation = 2 };

// A plotted point by what names it, for holding across changes: the mask and cycle time of its
// combination, its graph and its node key. The view keeps this, never the point's pointers.
struct CCycleTimeGraphPointKey {
  int mask = -1;
  int cycleTime = 0;
  ECycleTimeGraph graph = ECycleTimeGraph::None;
  int nodeKey = 0;
  bool IsSet() const { return graph != ECycleTimeGraph::None; }
  friend bool operator==(const CCycleTimeGraphPointKey&, const CCycleTimeGraphPointKey&) = default;
};

// The key of a found point (unset for none), and the point of a key as the data stand now: its
// combination null when the combination or the graph is gone. options may be null.
CCycleTimeGraphPointKey CycleTimeGraphPointKey(const CCycleTimeGraphPoint& point,
                                               const CCycleTimeOptDisplayOptions* options);
CCycleTimeGraphPoint FindCycleTimeGraphPoint(const CCycleTimeGraphPointKey& key,
                                             const CCycleTimeOptCombinations* combinations,
                                             CCycleTimeOptDisplayOptions* options);

class CCycleTimeGraphRenderer : public CRenderer {
public:
  // The plot's margins within the drawing rectangle.
  static constexpr int kMarginLeft = 90, kMarginTop = 20, kMarginRight = 90, kMarginBottom = 60;
  static constexpr const char* kNoDataText = "No data to display";
  static constexpr const char* kOutOfDateText = "The TRANSYT results are out of date";
  static constexpr const char* kCycleTimeTitle = "Cycle Time (s)";

  // Either pointer may be null: the graph then says there is no data.
  CCycleTimeGraphRenderer(CCycleTimeOptCombinations* combinations, CCycleTimeOptDisplayOptions* options,
                          const CRect& rect);

  // The view's hovered point, drawn with a filled marker; null (exports) for none. Not owned.
  void SetHoveredPoint(const CCycleTimeGraphPoint* point) { m_pHoveredPoint = point; }

  void Draw() override;
  void Draw(CDeviceContext* dc) { DrawInto(*dc); }
  void GetBounds(CRect& bounds) override { bounds = m_area; }

  // The point under a position in logical units; all zero when there is none. The graphs are
  // tried in the reverse of their drawing order, masks and node entries descending.
  CCycleTimeGraphPoint HitTest(CDeviceContext* dc, CPoint position);

  // Whether there is anything to plot: the combinations generated and their runs complete.
  bool HasData() const;
  CRect GetPlotRect() const;
  // Where a value pair lies in the plot (truncated towards zero; an empty range counts as 0).
  CPoint MapPoint(double t, double tlow, double thigh, double v, double vlow, double vhigh) const;
  // The tick step between low and high for about n ticks, a multiple of m, at least 1.
  static int GetAxisStep(int low, int high, int n, int m);
  // The value axis of a graph as the next drawing sets it (and writes it back as its saved bounds).
  void GetAxisBounds(CCycleTimeOptGraph& graph, int& minimum, int& maximum) const;

  // Whether a combination's point for a node key is drawn on the graph, and its value there.
  bool IsPointVisible(const CCycleTimeOptCombination& combination, const CCycleTimeOptGraph& graph, int key) const;
  static int PointValue(const CCycleTimeOptCombination& combination, const CCycleTimeOptGraph& graph, int key);

private:
  enum class ESide { Left, Right };
  // The graphs drawn, in drawing order, with their side and pen style.
  struct CDrawnGraph {
    CCycleTimeOptGraph* graph;
    ESide side;
    int penStyle;
  };
  std::vector<CDrawnGraph> DrawnGraphs() const;
  // The whole cycle times of the generated combinations within the range, ascending: the only
  // ones where FindCombination can find anything.
  std::vector<int> PlottedCycleTimes() const;
  void DrawNoData();
  void DrawGraph(const CDrawnGraph& drawn);
  void DrawCurves(const CDrawnGraph& drawn, int minimum, int maximum);
  void DrawLabelBox(CPoint at, const std::string& text);
  void DrawTimeAxis();
  CCycleTimeGraphPoint HitTestGraph(const CDrawnGraph& drawn, CPoint position);
  // CCycleTimeOptCombinations::FindCombination through an index made on first use: the same
  // first run in generation order, without a walk over every run for every point.
  CCycleTimeOptCombination* FindCombination(int mask, int cycleTime);

  CCycleTimeOptCombinations* m_pCombinations;
  CCycleTimeOptDisplayOptions* m_pOptions;
  const CCycleTimeGraphPoint* m_pHoveredPoint = nullptr;
  std::map<std::pair<int, int>, CCycleTimeOptCombination*> m_index;  // (mask, cycle time)
  bool m_bIndexed = false;
  CRect m_filledMarker;
  COLORREF m_filledMarkerColour = 0;
};

// The tool tip of a hovered combination: empty without a final result set; the totals, and with a
// node key that has a node result, that node's own values. networkNodes are the network's node
// numbers.
std::string CycleTimeGraphToolTipText(const CCycleTimeOptCombination* combination, int nodeKey,
                                      const std::vector<int>& networkNodes);
