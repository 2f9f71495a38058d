/*
 * Works out what the list pages show and which of their buttons may be used, from a line index and
 * the lists as they stand, keeping no state of its own. ListButtonStates is the base: the node
 * list and hill-climb states start from its answer, and the node list reads its entry only after
 * that answer has shown the index to lie in the list.
 */
#include "viewcore/list_page_rules.h"

#include <algorithm>

#include "model/node_list.h"
#include "model/nodes.h"

namespace kelvor {

// Index 4 of 3 lines becomes 2; with no lines, 0 becomes -1. A negative index passes through.
int ClampListIndex(int index, int count) { return index >= count ? count - 1 : index; }

int ClampListIndexChoosingFirst(int index, int count) {
  index = ClampListIndex(index, count);
  return index < 0 && count > 0 ? 0 : index;
}

CListButtonStates ListButtonStates(int index, int count) {
  CListButtonStates states;
  // An index outside the list, -1 included, leaves all three buttons off.
  if (index < 0 || index >= count) return states;
  states.up = index > 0;
  states.down = index < count - 1;
  states.remove = true;
  return states;
}

std::string NodeListLine(int nodeNumber, bool groupWithNext) {
  return "  " + std::to_string(groupWithNext ? -nodeNumber : nodeNumber);
}

std::vector<std::string> NodeListLines(const CNodeList& list) {
  std::vector<std::string> lines;
  lines.reserve(std::size_t(list.GetCount()));
  for (int i = 0; i < list.GetCount(); ++i) lines.push_back(NodeListLine(list.GetNodeNumber(i), list.GetGroupWithNext(i)));
  return lines;
}

std::vector<int> SignalledNodeNumbersAsText(const CKelvorNodes& nodes) {
  std::vector<std::string> texts;
  for (const auto& [number, node] : nodes.ByNumber())
    if (static_cast<const CKelvorNode*>(node)->IsSignalled()) texts.push_back(std::to_string(number));
  // Compared as texts, 10, 9 and 100 come out as 10, 100, 9.
  std::sort(texts.begin(), texts.end());
  std::vector<int> numbers;
  numbers.reserve(texts.size());
  for (const std::string& text : texts) numbers.push_back(std::stoi(text));
  return numbers;
}

CNodeListButtonStates NodeListButtonStates(const CNodeList& list, int index, int choice) {
  CNodeListButtonStates states;
  states.list = ListButtonStates(index, list.GetCount());
  states.add = choice >= 0;
  // remove is set exactly when the index lies in the list, so the entry is read below only when
  // there is one.
  if (!states.list.remove) return states;
  states.group = list.GetNodeNumber(index) < kFirstUngroupableNode;
  if (list.GetGroupWithNext(index)) states.groupText = "Ungroup from next";
  return states;
}

std::vector<CHillClimbRow> HillClimbRows(const CHillClimbList& list) {
  std::vector<CHillClimbRow> rows;
  if (list.UseDefaultIncrements) return rows;
  for (int i = 0; i < list.GetCount(); ++i)
    rows.push_back({std::to_string(list.GetIncrement(i)),
                    std::to_string(list.UseHighestAccuracy ? 1 : list.GetAccuracy(i))});
  return rows;
}

CHillClimbStates HillClimbStates(const CHillClimbList& list, int index) {
  CHillClimbStates states;
  if (list.UseDefaultIncrements) return states;
  states.list = ListButtonStates(index, list.GetCount());
  states.highestAccuracy = true;
  states.entries = true;
  states.accuracy = !list.UseHighestAccuracy;
  return states;
}

}  // namespace kelvor
