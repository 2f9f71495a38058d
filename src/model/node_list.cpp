/*
 * Keeps the two ordered lists the user edits for the optimiser, one of nodes and one of hill-climb
 * increments, and checks them. Each rule is written once, as a function that returns a message, or
 * an empty string when the value is allowed. The checks at entry pass that message to RefuseIf,
 * while Validate files it as an error with the entry's index, so both apply the same limits.
 * Entries hold node numbers rather than pointers, so they have to be kept in step when a node is
 * deleted or renumbered.
 */
#include "model/node_list.h"

#include <algorithm>
#include <stdexcept>

#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/validation_errors.h"

namespace {
// The editing operations shared by both lists.
template <class V>
void MoveUp(V& v, int index) {
  // Index 0 has nothing above it and is left alone, as is an index outside the list; no error is
  // raised.
  if (index >= 1 && index < static_cast<int>(v.size())) std::swap(v[index], v[index - 1]);
}
template <class V>
void MoveDown(V& v, int index) {
  // The size is made signed before 1 is taken off: for an empty list the bound is then -1 and no
  // index passes, where the unsigned size would wrap to a huge number.
  if (index >= 0 && index < static_cast<int>(v.size()) - 1) std::swap(v[index], v[index + 1]);
}
template <class V>
void Erase(V& v, int index) {
  if (index >= 0 && index < static_cast<int>(v.size())) v.erase(v.begin() + index);
}
template <class V>
auto& At(V& v, int index) {
  // Reading or setting an entry by a bad index throws, unlike the moves and Erase, which ignore
  // it.
  if (index < 0 || index >= static_cast<int>(v.size())) throw std::out_of_range("invalid vector<T> subscript");
  return v[static_cast<std::size_t>(index)];
}
}  // namespace

// Returns the index of the new entry, which goes last. A number already in the list is not looked
// for, so a node can have several entries. With validate false even an unknown node is entered,
// and Validate reports it later.
int CNodeList::AddNode(int nodeNumber, bool groupWithNext, bool validate) {
  if (validate) CheckNode(nodeNumber, groupWithNext);
  m_entries.push_back({nodeNumber, groupWithNext});
  return GetCount() - 1;
}

std::string CNodeList::NodeError(int nodeNumber, bool) const {
  CKelvorNode* node = m_network->GetNodes()->FindNode(nodeNumber);
  // The null test comes before IsSignalled, so an unknown number reaches NodeErrorFor as not
  // existing and not signalled.
  return NodeErrorFor(nodeNumber, node != nullptr, node && node->IsSignalled());
}

std::string CNodeList::NodeErrorFor(int nodeNumber, bool exists, bool signalled) {
  // Existence is tested first, since signalled says nothing about a node that isn't there.
  if (!exists) return FormatMessage("Node List: There is no node of number %d", nodeNumber);
  if (!signalled) return FormatMessage("Node List: Node %d is not a signalled node", nodeNumber);
  return {};
}
void CNodeList::CheckNode(int nodeNumber, bool groupWithNext) const {
  RefuseIf(NodeError(nodeNumber, groupWithNext));
}

int CNodeList::GetNodeNumber(int index) const { return At(m_entries, index).nodeNumber; }
bool CNodeList::GetGroupWithNext(int index) const { return At(m_entries, index).groupWithNext; }
void CNodeList::SetGroupWithNext(int index, bool value) { At(m_entries, index).groupWithNext = value; }
void CNodeList::MoveNodeUp(int index) { MoveUp(m_entries, index); }
void CNodeList::MoveNodeDown(int index) { MoveDown(m_entries, index); }
void CNodeList::DeleteNode(int index) { Erase(m_entries, index); }

// Takes out every entry of that number, and does nothing if there is none. A CKelvorNode calls
// this from its destructor unless its whole network is going.
void CNodeList::RemoveNode(int nodeNumber) {
  std::erase_if(m_entries, [&](const Entry& e) { return e.nodeNumber == nodeNumber; });
}

// Entries keep their place and grouping; only the number changes.
void CNodeList::RenumberNode(int oldNumber, int newNumber) {
  for (Entry& e : m_entries)
    if (e.nodeNumber == oldNumber) e.nodeNumber = newNumber;
}

// With several entries for a node, one grouped entry is enough to give true.
bool CNodeList::IsNodeGroupedWithNext(int nodeNumber) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const Entry& e) { return e.nodeNumber == nodeNumber && e.groupWithNext; });
}

// Gathers the nodes once and hands them to the overload below, which does the checking. The nodes
// must come out in rising number for its binary search.
void CNodeList::Validate(int flowGroupId, CValidationErrors* errors) const {
  std::vector<std::pair<int, bool>> nodes;
  for (auto& [number, node] : m_network->GetNodes()->ByNumber())
    nodes.emplace_back(number, static_cast<CKelvorNode*>(node)->IsSignalled());
  Validate(flowGroupId, errors, nodes);
}

void CNodeList::Validate(int, CValidationErrors* errors, const std::vector<std::pair<int, bool>>& nodes) const {
  for (int i = 0; i < GetCount(); ++i) {
    const Entry& entry = m_entries[static_cast<std::size_t>(i)];
    // lower_bound gives the first node whose number is not below the entry's, so the number still
    // has to be compared. With nodes 1, 5 and 9, entry 5 lands on 5 and matches; entry 7 lands on
    // 9 and counts as missing; entry 12 lands on the end, which must not be read.
    const auto node = std::lower_bound(nodes.begin(), nodes.end(), entry.nodeNumber,
                                       [](const std::pair<int, bool>& n, int number) { return n.first < number; });
    const bool exists = node != nodes.end() && node->first == entry.nodeNumber;
    if (std::string message = NodeErrorFor(entry.nodeNumber, exists, exists && node->second); !message.empty())
      AddValidationError(errors, std::move(message), SeverityCannotRunTransyt, CategoryNetworkParameters, 4, i);
  }
}

int CHillClimbList::AddIncrement(int increment, int accuracy, bool validate) {
  if (validate) {
    CheckEntry(increment, accuracy);
    // The count is tested as it would be after the addition: with 15 entries this asks about 16
    // and gets the message, with 14 it asks about 15 and passes.
    CheckCount(GetCount() + 1);
  }
  m_entries.push_back({increment, accuracy});
  return GetCount() - 1;
}

std::string CHillClimbList::EntryError(int increment, int accuracy) const {
  if (increment == 0 || increment < -9999 || increment > 99999)
    return "Hill-climb increment must be non-zero and in the range -9999 to 99999";
  // The accuracy limits apply only while UseHighestAccuracy is off, so switching it off can make a
  // stored accuracy invalid that was accepted before.
  if (!UseHighestAccuracy && (accuracy < 1 || accuracy > 2000))
    return "Hill-climb accuracy must be in the range 1 to 2000";
  return {};
}
void CHillClimbList::CheckEntry(int increment, int accuracy) const { RefuseIf(EntryError(increment, accuracy)); }

std::string CHillClimbList::CountError(int count) {
  if (count >= 16) return "There can be no more than 15 increments";
  return {};
}
void CHillClimbList::CheckCount(int count) { RefuseIf(CountError(count)); }

int CHillClimbList::GetIncrement(int index) const { return At(m_entries, index).increment; }
int CHillClimbList::GetAccuracy(int index) const { return At(m_entries, index).accuracy; }
void CHillClimbList::MoveIncrementUp(int index) { MoveUp(m_entries, index); }
void CHillClimbList::MoveIncrementDown(int index) { MoveDown(m_entries, index); }
void CHillClimbList::DeleteIncrement(int index) { Erase(m_entries, index); }

void CHillClimbList::Validate(int, CValidationErrors* errors) const {
  // With the default increments in use, the stored entries are not checked at all, whatever they
  // hold.
  if (UseDefaultIncrements) return;
  for (int i = 0; i < GetCount(); ++i) {
    const Entry& entry = m_entries[static_cast<std::size_t>(i)];
    if (std::string message = EntryError(entry.increment, entry.accuracy); !message.empty())
      AddValidationError(errors, std::move(message), SeverityCannotRunTransyt, CategoryNetworkParameters, 5, i);
  }
  // Filed under the index one past the last entry, as it belongs to the list and not to one
  // increment. Its severity is the one CKelvorNetwork::ValidateInto counts before it looks at the
  // TRANSYT executable.
  if (std::string message = CountError(GetCount()); !message.empty())
    AddValidationError(errors, std::move(message), SeverityCannotCreateTransytFile, CategoryNetworkParameters, 5, GetCount());
}
