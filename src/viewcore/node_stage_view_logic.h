#pragma once
// The display-free half of the node views' bars and of the stage timings view: the entries of
// the node selector ("Show:"), the view's titles, the time scale interval typed into its bar,
// and the hit test and drag step of a stage change, all on a renderer made exactly as for
// drawing.
#include <string>
#include <vector>

#include "platform/geometry_types.h"

class CKelvorNode;
class CKelvorNodes;
class CSignalTimingsRenderer;
class CSignalTimingsRendererDataProvider;
class CStageSequence;

// One entry of the node selector: its text and its item data (-1 follows the selection, any
// other value locks the view to that node number).
struct CNodeSelectorEntry {
  std::string text;
  int data = -1;
};

struct CNodeSelectorList {
  std::vector<CNodeSelectorEntry> entries;
  int selected = -1;  // index of the entry in force, -1 when none is (a locked node that is gone)
};

// The entry that follows the selection first, then one entry per signalled node in number
// order. key is the view's key, selectedNode the node it would follow (may be null).
CNodeSelectorList BuildNodeSelectorList(const CKelvorNodes* nodes, int key, const CKelvorNode* selectedNode);

// A node view's caption for its key and the node it found (null for none): "<view>: Currently
// Selected Node (7)" or "(None)" when following the selection, "<view>: Node 7" or "No Node"
// when locked.
std::string NodeViewTitle(const std::string& viewName, int key, const CKelvorNode* node);
// The stage timings view's caption.
std::string StageTimingsViewTitle(int key, const CKelvorNode* node);

// The interval typed into the bar: a signed whole number; 1 when it is 0 or less, not a number
// or out of range.
int ParseTimeScaleInterval(const std::string& text);
// The refusal of a typed time scale interval outside 1 to 300 seconds (a cycle's longest);
// empty when allowed.
std::string TimeScaleIntervalError(int seconds);

// The stage run whose box in the stage strip of diagram 1 holds the point, tried in the reverse
// of the drawing order so that the box drawn last wins: its 1-based position, and in grabOffset
// the x of the run's start less the point's x. 0 and an offset of 0 when no box holds it (and
// for an empty sequence).
int FindStageRunAtPoint(const CSignalTimingsRenderer& renderer, const CSignalTimingsRendererDataProvider& provider,
                        CPoint point, int& grabOffset);

// Where a grabbed stage change goes for the pointer at x: the time at x + grabOffset rounded to
// the nearest second and held within [0, cycle].
int StageDragTime(const CSignalTimingsRenderer& renderer, int x, int grabOffset, int cycle);

// The time cursor's second for the pointer at the point: the rounded time when it lies within
// [0, cycle] and the point's y on the cursor line (plot top to diagram bottom); -1 otherwise.
int TimeCursorSecondAt(const CSignalTimingsRenderer& renderer, CPoint point, int cycle);

// One step of a drag: moves the stage change at the start of the run at runPosition to time
// (with shift, moves the whole sequence by the same amount through its offset). True when the
// sequence changed; a move the sequence refuses changes nothing.
bool ApplyStageDragStep(CStageSequence& sequence, int runPosition, int time, bool shift);
