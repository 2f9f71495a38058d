/*
 * Serves a node's link intergreens as a grid: the row is the link the intergreen runs from, the
 * column the link it runs to, and index 0 is the heading. Cells reach their link through GetLink
 * and then its timing link, so a child link shows its master's values. The value -1 stands for no
 * intergreen throughout. An edit goes from ParseIntergreenCellText into the node's intergreens,
 * and is taken back if the stage minimums at the node can't be met.
 */
#include "viewcore/link_intergreen_grid_data_provider.h"

#include <charconv>
#include <stdexcept>

#include "model/kelvor_link.h"
#include "model/link_intergreens.h"
#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"

// An empty cell yields -1, which lies outside the range from 0 and so can't be confused with a
// real intergreen of 0.
kelvor::CNumberRule IntergreenCellRule() { return kelvor::CNumberRule::Whole(0, kMaxIntergreen).EmptyMeans(-1); }

std::string IntergreenCellRefusal(const std::string& name) {
  return kelvor::TypedNumberRefusal(name, IntergreenCellRule()) + ", or - for none";
}

// Blank text and a lone "-" both give -1, so the dash that GetCellText shows can be typed back.
// Other text that isn't a whole number throws std::range_error with the refusal as its message.
int ParseIntergreenCellText(const std::string& typed, const std::string& name) {
  const auto first = typed.find_first_not_of(" \t");
  if (first == std::string::npos) return -1;
  const std::string text = typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
  if (text == "-") return -1;
  std::size_t digits = 0;
  if (text[0] == '-' || text[0] == '+') digits = 1;
  int value = 0;
  const char* begin = text.data() + digits;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(begin, end, value);
  // from_chars stops quietly at the first character it can't use, so "12a" is caught by stop !=
  // end. The digit test is needed because from_chars takes a minus itself and would otherwise
  // accept "+-5". A number too large for an int comes back as an error.
  if (begin == end || *begin < '0' || *begin > '9' || error != std::errc() || stop != end)
    throw std::range_error(IntergreenCellRefusal(name));
  return value;
}

bool CLinkIntergreenGridDataProvider::IsNodeValid() const { return m_node != nullptr && m_node->IsSignalled(); }

// Needs a valid node; callers make sure of that by first getting a link from GetLink or a row
// count above 0.
CLinkIntergreens* CLinkIntergreenGridDataProvider::Intergreens() const {
  return &m_node->GetSignalNodeControl()->GetLinkIntergreens();
}

// Returns null for heading index 0, for numbers past the end and for an invalid node, which lets
// callers test the link alone. With 3 links, row 1 is the node's link 3 and row 3 its link 1.
CKelvorLink* CLinkIntergreenGridDataProvider::GetLink(int n) const {
  if (!IsNodeValid()) return nullptr;
  const CKelvorLinksAtNode* links = m_node->GetLinksAtNode();
  const int count = links->GetSignalLinkCount();
  if (n < 1 || n > count) return nullptr;
  // The node holds its links highest number first.
  return links->GetSignalLink(count - n + 1);
}

// One shared stage is enough. Callers pass timing links, and the node must be valid.
bool CLinkIntergreenGridDataProvider::RunTogether(CKelvorLink* a, CKelvorLink* b) const {
  CStages::CStageIter it(m_node->GetSignalNodeControl()->GetStages());
  for (CStage* stage = it.First(); stage != nullptr; stage = it.Next())
    if (stage->IsLinkRunning(a) && stage->IsLinkRunning(b)) return true;
  return false;
}

bool CLinkIntergreenGridDataProvider::HasGridData(std::string& message) const {
  if (!IsNodeValid()) {
    message = kNoNodeMessage;
    return false;
  }
  if (GetRowCount() == 0) {
    message = kNoLinksMessage;
    return false;
  }
  message.clear();
  return true;
}

int CLinkIntergreenGridDataProvider::GetRowCount() const {
  return IsNodeValid() ? m_node->GetLinksAtNode()->GetSignalLinkCount() : 0;
}

std::string CLinkIntergreenGridDataProvider::GetRowHeading(int row) const {
  const CKelvorLink* link = GetLink(row);
  return link != nullptr ? std::to_string(link->GetNumber()) : std::string();
}

std::string CLinkIntergreenGridDataProvider::GetRowHeadingDescription(int row) const {
  const CKelvorLink* link = GetLink(row);
  return link != nullptr ? link->GetDescription() : std::string();
}

std::string CLinkIntergreenGridDataProvider::GetCellText(int row, int column) const {
  CKelvorLink* from = GetLink(row);
  CKelvorLink* to = GetLink(column);
  if (from == nullptr || to == nullptr) return {};
  const int value = Intergreens()->GetIntergreenValue(from->GetTimingLink(), to->GetTimingLink());
  // On the diagonal nothing is shown, since a link has no intergreen to itself; elsewhere none
  // reads as a dash.
  if (value == -1) return row == column ? std::string() : std::string("-");
  return std::to_string(value);
}

COLORREF CLinkIntergreenGridDataProvider::GetCellBackColour(int row, int column) const {
  if (row == column) return RGB(0, 0, 0);
  if (row == 0 || column == 0) return RGB(255, 255, 255);
  CKelvorLink* from = GetLink(row);
  CKelvorLink* to = GetLink(column);
  if (from == nullptr || to == nullptr) return RGB(255, 255, 255);
  // The order of the tests sets which colour wins: child link, then running together, then
  // one-sided.
  if (!from->IsMajorLink() || !to->IsMajorLink()) return kChildLinkColour;
  CKelvorLink* fromTiming = from->GetTimingLink();
  CKelvorLink* toTiming = to->GetTimingLink();
  if (RunTogether(fromTiming, toTiming)) return kRunTogetherColour;
  const CLinkIntergreens* intergreens = Intergreens();
  // Marks the empty direction of a pair: with 5 from A to B and none from B to A, the cell in row
  // B, column A is coloured and its counterpart stays white.
  if (intergreens->GetIntergreenValue(fromTiming, toTiming) == -1 &&
      intergreens->GetIntergreenValue(toTiming, fromTiming) != -1)
    return kOneSidedColour;
  return RGB(255, 255, 255);
}

COLORREF CLinkIntergreenGridDataProvider::GetHighlightedHeadingBackColour(int row, int column) const {
  return row != 0 && column != 0 ? RGB(255, 255, 255) : kHighlightedHeadingColour;
}

bool CLinkIntergreenGridDataProvider::IsCellReadOnly(int row, int column) const {
  if (row == column || row == 0 || column == 0) return true;
  CKelvorLink* from = GetLink(row);
  CKelvorLink* to = GetLink(column);
  if (from == nullptr || to == nullptr) return true;
  if (!from->IsMajorLink() || !to->IsMajorLink()) return true;
  return RunTogether(from->GetTimingLink(), to->GetTimingLink());
}

// Meant for cells that IsCellReadOnly refuses: the last message is reached by elimination, without
// asking RunTogether again. Heading cells have no link and get the base class's answer.
std::string CLinkIntergreenGridDataProvider::GetReadOnlyReason(int row, int column) const {
  CKelvorLink* from = GetLink(row);
  CKelvorLink* to = GetLink(column);
  if (from == nullptr || to == nullptr) return CGridDataProvider::GetReadOnlyReason(row, column);
  if (row == column) return "A link has no intergreen to itself.";
  for (CKelvorLink* link : {from, to})
    if (!link->IsMajorLink())
      return "Link " + std::to_string(link->GetNumber()) + " is a child link: its intergreens are those of its master link " +
             std::to_string(link->GetTimingLink()->GetNumber()) + ".";
  return "Links " + std::to_string(from->GetNumber()) + " and " + std::to_string(to->GetNumber()) +
         " run together in a stage: no intergreen stands between them.";
}

std::optional<CGridCellEntry> CLinkIntergreenGridDataProvider::GetCellEntry(int row, int column) const {
  if (IsCellReadOnly(row, column)) return std::nullopt;
  return CGridCellEntry{"Link intergreen", kCellName, IntergreenCellRule(), false};
}

// True means that the intergreen changed and stayed changed. Text that can't be parsed throws
// before anything is touched.
bool CLinkIntergreenGridDataProvider::SetCellText(const CPoint& cell, const std::string& text) {
  const int column = cell.x, row = cell.y;
  const int count = GetRowCount();
  // For an invalid node the count is 0, so each cell is refused here and the links fetched below
  // are never null.
  if (column < 1 || column > count || row < 1 || row > count) return false;
  const int value = ParseIntergreenCellText(text, kCellName);
  CKelvorLink* from = GetLink(row)->GetTimingLink();
  CKelvorLink* to = GetLink(column)->GetTimingLink();
  CLinkIntergreens* intergreens = Intergreens();
  const int old = intergreens->GetIntergreenValue(from, to);
  // Retyping the same value ends here, without another check of the stages.
  if (old == value) return false;
  if (value == -1) intergreens->RemoveIntergreen(from, to);
  else intergreens->SetIntergreen(from, to, value, false);

  CKelvorNetwork* network = m_network != nullptr ? m_network : m_node->GetNetwork();
  // The check needs the new intergreen already in place, hence set first and undo on failure: if 5
  // becomes 7 and the check fails, 5 is put back.
  if (network->EnsureStageMinimumsAtNode(m_node)) return true;
  if (m_showMessage) m_showMessage(value == -1 ? kCannotDeleteMessage : kCannotSetMessage);
  // The intergreen as it was: none stays none rather than an entry that reads as none.
  if (old == -1) intergreens->RemoveIntergreen(from, to);
  else intergreens->SetIntergreen(from, to, old, false);
  return false;
}
