#pragma once
// The display-free half of the list pages of the network parameters window (node list,
// hill-climb increments, graph plot pages): the remembered line brought back into the list at
// every refresh, the lines shown, and which buttons may be used. The pages remember lines by
// index, never by a pointer into the model, so an Undo between two refreshes is harmless.
#include <string>
#include <vector>

class CHillClimbList;
class CKelvorNodes;
class CNodeList;

namespace kelvor {

// The remembered line after a refresh: never past the last line; -1 (none) for an empty list.
int ClampListIndex(int index, int count);
// As ClampListIndex, and the first line when none was chosen and there is one (the graph pages).
int ClampListIndexChoosingFirst(int index, int count);

// Move Up, Move Down and Remove for the chosen line of a list of count lines.
struct CListButtonStates {
  bool up = false;
  bool down = false;
  bool remove = false;
};
CListButtonStates ListButtonStates(int index, int count);

// The node list's line of an entry: "  12", or "  -12" while the node is grouped with the next.
std::string NodeListLine(int nodeNumber, bool groupWithNext);
std::vector<std::string> NodeListLines(const CNodeList& list);
// Below this node number an entry may be grouped with the next.
inline constexpr int kFirstUngroupableNode = 10000;

// The signalled nodes' numbers in the order of their texts, as a sorted list orders them
// ("10" before "9").
std::vector<int> SignalledNodeNumbersAsText(const CKelvorNodes& nodes);

// The node list page's buttons for the chosen entry (index) and the chosen node of the combo
// (choice, -1 for none).
struct CNodeListButtonStates {
  CListButtonStates list;
  bool group = false;
  bool add = false;
  // "Group with next", or "Ungroup from next" for a grouped entry.
  std::string groupText = "Group with next";
};
CNodeListButtonStates NodeListButtonStates(const CNodeList& list, int index, int choice);

// One line of the hill-climb list: the increment and the accuracy, shown as 1 while the
// highest accuracy is used. Empty while the default increments are used (the pairs are kept).
struct CHillClimbRow {
  std::string increment;
  std::string accuracy;
};
std::vector<CHillClimbRow> HillClimbRows(const CHillClimbList& list);

// Which controls of the hill-climb page may be used.
struct CHillClimbStates {
  CListButtonStates list;
  bool highestAccuracy = false;  // the "Use highest accuracy" box
  bool entries = false;          // the list, its headings, the increment field and "<-- Add"
  bool accuracy = false;         // the accuracy field and its label
};
CHillClimbStates HillClimbStates(const CHillClimbList& list, int index);

}  // namespace kelvor
