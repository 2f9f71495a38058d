/*
 * Edits a signalled node's phase data and turns it into link intergreens. The conversion table and
 * the phase intergreen grid both write to the one conversion data object held by the node's signal
 * control, and the preview reads its converted values from there, so an edit in either shows in
 * the preview. The node's own link intergreens change only when ApplyConvertedIntergreens runs.
 * Edits of phase intergreens and the Apply both write first, then ask the network to fit the stage
 * minimums, and put the old values back if it cannot.
 */
#include "viewcore/phase_conversion_providers.h"

#include <stdexcept>
#include <tuple>

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/phases.h"
#include "model/signal_node_control.h"

// Lower case letters separate too, so "A,bC AB" gives A, C and AB. Adjacent capitals form one
// name: "AC" is a single two-letter phase, not A and C.
std::vector<std::string> SplitPhaseNames(const std::string& text) {
  std::vector<std::string> names;
  std::string name;
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') {
      name += c;
    } else if (!name.empty()) {
      names.push_back(name);
      name.clear();
    }
  }
  // A name that runs to the end of the text has no separator after it to store it.
  if (!name.empty()) names.push_back(name);
  return names;
}

std::string PhaseCountError(const std::string& text) {
  const int wanted = ParsePhaseName(text);
  if (wanted >= 1 && wanted <= kMaxPhases) return {};
  return "Show phases up to must be a phase name in the range A to " + FormatPhaseName(kMaxPhases);
}

// A text that names no phase, or names the present last phase, leaves the plan at None. The upper
// limit is tested by PhaseCountError, not here.
CPhaseCountPlan PlanPhaseCount(const std::string& text, int phaseCount) {
  CPhaseCountPlan plan;
  const int wanted = ParsePhaseName(text);
  if (wanted < 1 || wanted == phaseCount) return plan;
  plan.target = wanted;
  if (wanted > phaseCount) {
    plan.action = CPhaseCountPlan::EAction::Add;
    return plan;
  }
  plan.action = CPhaseCountPlan::EAction::Delete;
  // With 5 phases, "C" wants 3 and the question names D to E; "D" wants 4, so only E goes and the
  // singular wording is used.
  if (wanted < phaseCount - 1)
    plan.question = "Phases " + FormatPhaseName(wanted + 1) + " to " + FormatPhaseName(phaseCount) +
                    " will be deleted.\nDo you want to delete these phases.";
  else
    plan.question = "Phase " + FormatPhaseName(wanted + 1) + " will be deleted.\nDo you want to delete this phase.";
  return plan;
}

// ---- CPhaseConversionNodeProvider ----

bool CPhaseConversionNodeProvider::IsNodeValid() const { return m_node != nullptr && m_node->IsSignalled(); }

// The pointer leads into the node's signal control and is not owned here. Callers test IsNodeValid
// or a row count above 0 before following it.
CPhaseIntergreenConversionData* CPhaseConversionNodeProvider::Data() const {
  return IsNodeValid() ? &m_node->GetSignalNodeControl()->GetPhaseConversionData() : nullptr;
}

CKelvorNetwork* CPhaseConversionNodeProvider::Network() const {
  // Without a network of its own the provider asks the node, so m_node must not be null then.
  return m_network != nullptr ? m_network : m_node->GetNetwork();
}

// ---- the conversion table ----

CKelvorLink* CPhaseIntergreenConversionGridDataProvider::GetLink(int n) const {
  const int count = GetRowCount();
  if (n < 1 || n > count) return nullptr;
  // The node holds its links highest number first.
  return m_node->GetLinksAtNode()->GetSignalledMajorLink(count - n + 1);
}

bool CPhaseIntergreenConversionGridDataProvider::HasGridData(std::string& message) const {
  // The node test has to come first, since the later ones follow m_node. A missing link is
  // reported ahead of a missing phase.
  if (!IsNodeValid()) {
    message = kNoNodeMessage;
    return false;
  }
  if (m_node->GetLinksAtNode()->GetSignalMasterLinkCount() == 0) {
    message = kNoLinksMessage;
    return false;
  }
  if (Data()->GetPhases().GetCount() == 0) {
    message = kNoPhasesMessage;
    return false;
  }
  message.clear();
  return true;
}

int CPhaseIntergreenConversionGridDataProvider::GetRowCount() const {
  // Without phases the table has no rows even if the node has links, which also makes GetLink
  // answer null and SetCellText refuse every cell.
  if (!IsNodeValid() || Data()->GetPhases().GetCount() == 0) return 0;
  return m_node->GetLinksAtNode()->GetSignalMasterLinkCount();
}

std::string CPhaseIntergreenConversionGridDataProvider::GetRowHeading(int row) const {
  const CKelvorLink* link = GetLink(row);
  return link != nullptr ? std::to_string(link->GetNumber()) : std::string();
}

std::string CPhaseIntergreenConversionGridDataProvider::GetCellText(int row, int column) const {
  const CKelvorLink* link = column == 1 ? GetLink(row) : nullptr;
  if (link == nullptr) return {};
  std::string text;
  for (const auto& [id, phase] : Data()->GetPhasesRunningLinks().GetLinkPhases(link)) {
    // The comma form is one SplitPhaseNames reads back, so an unedited cell text names the same
    // phases again.
    if (!text.empty()) text += ',';
    text += phase->GetName();
  }
  return text;
}

std::string CPhaseIntergreenConversionGridDataProvider::NoPhaseNamedMessage(const std::string& text) {
  return "\"" + text + "\" names no phase: type the letters of the phases that run the link, such as A,C, or "
         "empty the cell for none";
}

std::optional<CGridCellEntry> CPhaseIntergreenConversionGridDataProvider::GetCellEntry(int row, int column) const {
  if (column != 1 || row < 1 || row > GetRowCount()) return std::nullopt;
  return CGridCellEntry{"Phases running a link", "Phases", std::nullopt, true};
}

// cell.x is the column and cell.y the row. Every refusal is thrown before the link's phases are
// touched, so a bad text leaves them as they were.
bool CPhaseIntergreenConversionGridDataProvider::SetCellText(const CPoint& cell, const std::string& text) {
  if (cell.x != 1 || cell.y < 1 || cell.y > GetRowCount()) return false;
  CPhases& phases = Data()->GetPhases();
  const std::vector<std::string> names = SplitPhaseNames(text);
  // Blanks alone pass through as an empty set, while a text such as "12" yields no names and is
  // refused, quoted without its surrounding blanks.
  if (names.empty() && text.find_first_not_of(" \t") != std::string::npos) {
    const auto first = text.find_first_not_of(" \t");
    throw std::range_error(NoPhaseNamedMessage(text.substr(first, text.find_last_not_of(" \t") - first + 1)));
  }
  PhaseSet chosen;
  int unknown = 0;
  for (const std::string& name : names) {
    CPhase* phase = phases.GetPhase(ParsePhaseName(name));
    // Keying by id folds duplicates: "A,A,C" chooses two phases. Unknown names are counted per
    // mention, so the same unknown name typed twice gets the plural message.
    if (phase == nullptr) ++unknown;
    else chosen[phase->GetId()] = phase;
  }
  if (unknown == 1) throw std::range_error(kOneUnknownMessage);
  if (unknown > 1) throw std::range_error(kSomeUnknownMessage);
  CKelvorLink* link = GetLink(cell.y);
  CPhasesRunningLinks& running = Data()->GetPhasesRunningLinks();
  // An unchanged set answers false without writing to the link.
  if (running.GetLinkPhases(link) == chosen) return false;
  running.SetLinkPhases(link, chosen, false);
  return true;
}

// ---- the phase intergreen grid ----

CPhase* CPhaseIntergreenGridDataProvider::GetPhase(int n) const {
  return IsNodeValid() ? Data()->GetPhases().GetPhase(n) : nullptr;
}

bool CPhaseIntergreenGridDataProvider::HasGridData(std::string& message) const {
  if (!IsNodeValid()) {
    message = kNoNodeMessage;
    return false;
  }
  if (GetRowCount() == 0) {
    message = kNoPhasesMessage;
    return false;
  }
  message.clear();
  return true;
}

int CPhaseIntergreenGridDataProvider::GetRowCount() const {
  return IsNodeValid() ? Data()->GetPhases().GetCount() : 0;
}

std::string CPhaseIntergreenGridDataProvider::GetRowHeading(int row) const {
  const CPhase* phase = GetPhase(row);
  return phase != nullptr ? phase->GetName() : std::string();
}

std::string CPhaseIntergreenGridDataProvider::GetCellText(int row, int column) const {
  const CPhase* from = GetPhase(row);
  const CPhase* to = GetPhase(column);
  if (from == nullptr || to == nullptr) return {};
  const int value = Data()->GetPhaseIntergreens().GetIntergreenValue(from, to);
  // A value of -1 stands for no intergreen: a dash between two phases, a blank on the diagonal. A
  // stored 0 is shown as "0".
  if (value == -1) return row == column ? std::string() : std::string("-");
  return std::to_string(value);
}

COLORREF CPhaseIntergreenGridDataProvider::GetCellBackColour(int row, int column) const {
  if (row == column) return RGB(0, 0, 0);
  const CPhase* from = GetPhase(row);
  const CPhase* to = GetPhase(column);
  if (from == nullptr || to == nullptr) return RGB(255, 255, 255);
  const CPhaseIntergreens& intergreens = Data()->GetPhaseIntergreens();
  // Only the cell that lacks its value is coloured: with A to B set and B to A missing, the B
  // row's cell stands out and the A row's stays white.
  if (intergreens.GetIntergreenValue(from, to) == -1 && intergreens.GetIntergreenValue(to, from) != -1)
    return kOneSidedColour;
  return RGB(255, 255, 255);
}

std::string CPhaseIntergreenGridDataProvider::GetReadOnlyReason(int row, int column) const {
  return row == column ? "A phase has no intergreen to itself." : CGridDataProvider::GetReadOnlyReason(row, column);
}

std::optional<CGridCellEntry> CPhaseIntergreenGridDataProvider::GetCellEntry(int row, int column) const {
  // The read-only test excludes headings and the diagonal; the phase lookups exclude positions the
  // node has no phase for.
  if (IsCellReadOnly(row, column) || GetPhase(row) == nullptr || GetPhase(column) == nullptr) return std::nullopt;
  return CGridCellEntry{"Phase intergreen", kCellName, IntergreenCellRule(), false};
}

COLORREF CPhaseIntergreenGridDataProvider::GetHighlightedHeadingBackColour(int row, int column) const {
  return row != 0 && column != 0 ? RGB(255, 255, 255) : RGB(210, 210, 210);
}

// The row gives the phase losing its run and the column the one gaining it, so x 3, y 1 edits the
// value from phase 1 to phase 3. True is answered only if the value changed and the stage minimums
// could be met.
bool CPhaseIntergreenGridDataProvider::SetCellText(const CPoint& cell, const std::string& text) {
  const int count = GetRowCount();
  // A phase has no intergreen to itself (the conversion relies on that).
  if (cell.x < 1 || cell.x > count || cell.y < 1 || cell.y > count || cell.x == cell.y) return false;
  const int value = ParseIntergreenCellText(text, kCellName);
  CPhase* from = GetPhase(cell.y);
  CPhase* to = GetPhase(cell.x);
  CPhaseIntergreens& intergreens = Data()->GetPhaseIntergreens();
  // The old value serves both to skip an edit that changes nothing and to undo one that fails the
  // fit.
  const int old = intergreens.GetIntergreenValue(from, to);
  if (old == value) return false;
  // -1 means the pair has no entry, so it is removed rather than stored as a value.
  if (value == -1) intergreens.RemoveIntergreen(from, to);
  else intergreens.SetIntergreen(from, to, value, false);

  if (Network()->EnsureStageMinimumsAtNode(m_node)) return true;
  ShowMessage(value == -1 ? kCannotDeleteMessage : kCannotSetMessage);
  // Mirrors the write above: a pair that had no entry before loses the new one instead of being
  // given -1.
  if (old == -1) intergreens.RemoveIntergreen(from, to);
  else intergreens.SetIntergreen(from, to, old, false);
  return false;
}

// ---- the converted preview ----

CPhaseIntergreenConversionData* CPhaseIntergreenConversionPreviewLinkIntergreenGridDataProvider::Data() const {
  return IsNodeValid() ? &GetNode()->GetSignalNodeControl()->GetPhaseConversionData() : nullptr;
}

int CPhaseIntergreenConversionPreviewLinkIntergreenGridDataProvider::Converted(int row, int column) const {
  CKelvorLink* from = GetLink(row);
  CKelvorLink* to = GetLink(column);
  // -1 here covers a position outside the grid as well as a pair without an intergreen;
  // GetCellText checks the links itself to show the first as blank and the second as a dash.
  if (from == nullptr || to == nullptr) return -1;
  return Data()->GetConvertedLinkIntergreen(from->GetTimingLink(), to->GetTimingLink());
}

std::string CPhaseIntergreenConversionPreviewLinkIntergreenGridDataProvider::GetCellText(int row, int column) const {
  if (GetLink(row) == nullptr || GetLink(column) == nullptr) return {};
  const int value = Converted(row, column);
  return value == -1 ? std::string("-") : std::to_string(value);
}

bool CPhaseIntergreenConversionPreviewLinkIntergreenGridDataProvider::IsConvertedIntergreenConsistent(
    int row, int column) const {
  if (row == 0 || column == 0) return true;
  // This also returns for positions without a link, which Converted answers with -1, so the
  // GetLink results below can be followed without a null test.
  if (Converted(row, column) < 0) return true;
  if (row == column) return false;
  CKelvorLink* from = GetLink(row)->GetTimingLink();
  CKelvorLink* to = GetLink(column)->GetTimingLink();
  return !RunTogether(from, to);
}

COLORREF CPhaseIntergreenConversionPreviewLinkIntergreenGridDataProvider::GetCellBackColour(int row, int column) const {
  if (row == 0 || column == 0) return RGB(255, 255, 255);
  // The diagonal stays black even when it holds an inconsistent value; CanApply still turns such a
  // node down.
  if (row == column) return RGB(0, 0, 0);
  return IsConvertedIntergreenConsistent(row, column) ? kConsistentColour : kInconsistentColour;
}

bool CPhaseIntergreenConversionPreviewLinkIntergreenGridDataProvider::CanApply() const {
  if (!IsNodeValid()) return false;
  const int count = GetRowCount();
  for (int row = 1; row <= count; ++row)
    for (int column = 1; column <= count; ++column)
      if (!IsConvertedIntergreenConsistent(row, column)) return false;
  const CPhases& phases = Data()->GetPhases();
  const CPhaseIntergreens& intergreens = Data()->GetPhaseIntergreens();
  CPhases::CPhaseIter outer(phases);
  for (CPhase* p = outer.First(); p != nullptr; p = outer.Next()) {
    // Each level needs its own iterator, because the inner walk would otherwise move the outer
    // one's position. The loops visit both orders of each pair, so testing one direction per visit
    // finds a gap on either side.
    CPhases::CPhaseIter inner(phases);
    for (CPhase* q = inner.First(); q != nullptr; q = inner.Next())
      if (intergreens.GetIntergreenValue(q, p) != -1 && intergreens.GetIntergreenValue(p, q) == -1) return false;
  }
  return true;
}

// CanApply is not consulted here, so the caller has to ask it first. False is answered both for an
// invalid node and for a failed fit.
bool CPhaseIntergreenConversionPreviewLinkIntergreenGridDataProvider::ApplyConvertedIntergreens() {
  if (!IsNodeValid()) return false;
  CKelvorNode* node = GetNode();
  CLinkIntergreens& intergreens = node->GetSignalNodeControl()->GetLinkIntergreens();
  // Links and values are copied out because the entries themselves are cleared before the
  // converted values go in.
  std::vector<std::tuple<CKelvorLink*, CKelvorLink*, int>> before;
  for (const auto& [key, intergreen] : intergreens.Entries())
    before.emplace_back(intergreen->GetFromLink(), intergreen->GetToLink(), intergreen->GetValue());

  intergreens.RemoveAllIntergreens();
  const CPhaseIntergreenConversionData& data = *Data();
  CKelvorLinksAtNode::CLinkIter from(*node->GetLinksAtNode());
  // Walks the node's links rather than the preview's rows and writes major links only, each
  // ordered pair once: 3 major links give 6 writes, with no link paired with itself.
  for (CKelvorLink* l = from.First(); l != nullptr; l = from.Next()) {
    if (!l->IsMajorLink()) continue;
    CKelvorLinksAtNode::CLinkIter to(*node->GetLinksAtNode());
    for (CKelvorLink* m = to.First(); m != nullptr; m = to.Next())
      if (m != l && m->IsMajorLink()) intergreens.SetIntergreen(l, m, data.GetConvertedLinkIntergreen(l, m), false);
  }

  // Longer intergreens can make the node's stage runs overfill a cycle: fit them, or put back
  // what the node had.
  CKelvorNetwork* network = GetNetwork() != nullptr ? GetNetwork() : node->GetNetwork();
  if (network->EnsureStageMinimumsAtNode(node)) return true;
  // Clearing again first drops pairs that only the conversion introduced; writing the old values
  // over them would leave those behind.
  intergreens.RemoveAllIntergreens();
  for (const auto& [f, t, value] : before) intergreens.SetIntergreen(f, t, value, false);
  return false;
}
