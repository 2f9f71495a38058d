/*
 * Works out the node selector's entries, view titles and typed time scale interval, and turns
 * pointer positions on a stage strip into changes to a stage sequence. A drag starts with
 * FindStageRunAtPoint, which yields a run position and a grab offset; StageDragTime turns each
 * later pointer x plus that offset into a time, and ApplyStageDragStep writes the time into the
 * sequence. Nothing is kept between calls, so the caller carries the run position and offset
 * through the drag.
 */
#include "viewcore/node_stage_view_logic.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "model/flow_groups.h"
#include "model/nodes.h"
#include "model/stage_sequence.h"
#include "viewcore/signal_timings_renderer.h"

CNodeSelectorList BuildNodeSelectorList(const CKelvorNodes* nodes, int key, const CKelvorNode* selectedNode) {
  CNodeSelectorList list;
  const std::string follow = "Currently Selected Node";
  list.entries.push_back({selectedNode != nullptr ? follow + " (" + std::to_string(selectedNode->GetNumber()) + ")"
                                                  : follow + " (None)",
                          -1});
  if (key == -1) list.selected = 0;
  if (nodes == nullptr) return list;
  CKelvorNodes::CNodeIter it(*nodes);
  for (CKelvorNode* node = it.First(); node != nullptr; node = it.Next()) {
    if (!node->IsSignalled()) continue;
    // The size is read before the push, so it is the index this entry is about to take. A key that
    // matches no signalled node leaves selected at -1.
    if (node->GetNumber() == key) list.selected = static_cast<int>(list.entries.size());
    list.entries.push_back({"Locked to Node " + std::to_string(node->GetNumber()), node->GetNumber()});
  }
  return list;
}

std::string StageTimingsViewTitle(int key, const CKelvorNode* node) {
  return NodeViewTitle("Stage Timings View", key, node);
}

std::string NodeViewTitle(const std::string& viewName, int key, const CKelvorNode* node) {
  const std::string prefix = viewName + ": ";
  if (key == -1) {
    return node != nullptr ? prefix + "Currently Selected Node (" + std::to_string(node->GetNumber()) + ")"
                           : prefix + "Currently Selected Node (None)";
  }
  return node != nullptr ? prefix + "Node " + std::to_string(node->GetNumber()) : prefix + "No Node";
}

std::string TimeScaleIntervalError(int seconds) {
  return seconds < 1 || seconds > 300 ? "Time scale interval must be in the range 1 to 300 seconds" : std::string();
}

int ParseTimeScaleInterval(const std::string& text) {
  std::size_t begin = text.find_first_not_of(" \t");
  std::size_t end = text.find_last_not_of(" \t");
  if (begin == std::string::npos) return 1;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  // from_chars accepts a minus sign but not a plus, so one plus is stepped over: "+5" gives 5.
  // Trailing text stops the parse short of last, so "5s" gives 1.
  if (*first == '+') ++first;
  int value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last || value <= 0) return 1;
  return value;
}

int FindStageRunAtPoint(const CSignalTimingsRenderer& renderer, const CSignalTimingsRendererDataProvider& provider,
                        CPoint point, int& grabOffset) {
  grabOffset = 0;
  const int count = provider.GetStageRunCount(1);
  const int first = provider.GetFirstStageRun(1);
  if (count <= 0 || first < 1 || first > count) return 0;
  // The strip is drawn from the first run in the cycle onwards; the run before it is drawn last.
  int run = first;
  for (int tried = 0; tried < count; ++tried) {
    // Stepping back before the test makes the first run the last one tried: with 4 runs and first
    // 2, the order is 1, 4, 3, 2.
    run = run > 1 ? run - 1 : count;
    CRect box = renderer.GetStageRunBoxRect(1, run).Normalized();
    // The box's far edges belong to it too, as they do on screen.
    if (point.x >= box.left && point.x <= box.right && point.y >= box.top && point.y <= box.bottom) {
      const int cycle = provider.GetCycleTime(1);
      // Keeping this distance lets the run's start stay put under the pointer instead of jumping
      // to it when the drag begins.
      grabOffset = renderer.XFromTime(1, provider.GetStageRunStart(1, run), 0, cycle) - point.x;
      return run;
    }
  }
  return 0;
}

namespace {
int RoundedTimeAt(const CSignalTimingsRenderer& renderer, int x, int cycle) {
  // The cast drops the fraction, so adding a half first rounds: 12.4 gives 12 and 12.5 gives 13.
  return static_cast<int>(renderer.TimeFromX(1, x, 0, cycle) + 0.5);
}
}  // namespace

int StageDragTime(const CSignalTimingsRenderer& renderer, int x, int grabOffset, int cycle) {
  int d = RoundedTimeAt(renderer, x + grabOffset, cycle);
  if (d < 0) d = 0;
  if (d > cycle) d = cycle;
  return d;
}

int TimeCursorSecondAt(const CSignalTimingsRenderer& renderer, CPoint point, int cycle) {
  const int s = RoundedTimeAt(renderer, point.x, cycle);
  // Unlike StageDragTime, a time outside the cycle is turned down here, not clamped to the nearer
  // end.
  if (s < 0 || s > cycle) return -1;
  const CRect line = renderer.GetTimeCursorLine(1).Normalized();
  if (point.y < line.top || point.y > line.bottom) return -1;
  return s;
}

bool ApplyStageDragStep(CStageSequence& sequence, int runPosition, int time, bool shift) {
  CStageRun* run = sequence.GetStageRun(runPosition);
  if (run == nullptr) return false;
  const int start = run->GetStartTime();
  if (time == start) return false;
  if (shift) {
    const int before = sequence.GetOffset();
    // Dragging a start from 20 to 26 with an offset of 5 asks for 11. The offset is then read
    // back, so the answer reflects what the sequence holds.
    sequence.SetOffset(before + (time - start));
    return sequence.GetOffset() != before;
  }
  // Moving a start can alter other runs or the offset, so every length and the offset are noted
  // first and compared afterwards to tell whether the move took effect.
  std::vector<int> lengths;
  CStageSequence::CStageRunIter it(sequence);
  for (CStageRun* r = it.First(); r != nullptr; r = it.Next()) lengths.push_back(r->GetLength());
  const int offset = sequence.GetOffset();
  run->MoveStartTo(time);
  std::vector<int> after;
  for (CStageRun* r = it.First(); r != nullptr; r = it.Next()) after.push_back(r->GetLength());
  return after != lengths || sequence.GetOffset() != offset;
}
