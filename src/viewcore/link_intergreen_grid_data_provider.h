#pragma once
// The link intergreens of one signalled node as a square grid: one row and one column per
// signal-controlled link in ascending link number, each cell the intergreen in seconds from the
// row's link (losing right of way) to the column's link (gaining it). Intergreens are read and
// written between timing links (a child link's master). Colours: black on the diagonal, grey for
// pairs with a child link, red for pairs that run together in a stage (no intergreen possible),
// green where only the other direction has an intergreen.
//
// The owner sets the node and the network again at every document update: an undo replaces the
// whole network, and a pointer kept from before would dangle.
#include <functional>
#include <string>

#include "viewcore/grid_data_provider.h"

class CKelvorLink;
class CKelvorNetwork;
class CKelvorNode;
class CLinkIntergreens;

// What an intergreen cell takes: a whole number of seconds, 0 to 30 for TRANSYT; a larger one is
// stored and reported by the network's validation, a negative one stored as its size. An empty
// cell or "-" stands for none.
kelvor::CNumberRule IntergreenCellRule();
// The seconds typed into an intergreen cell: -1 for an empty text or "-", else a whole number
// with an optional sign, taken without it. Other text, or a number beyond the int range, is
// refused with std::range_error naming the cell (its name given) and the range TRANSYT takes.
int ParseIntergreenCellText(const std::string& typed, const std::string& name);
// That refusal: "Link Intergreen must be a whole number in the range 0 to 30, or - for none".
std::string IntergreenCellRefusal(const std::string& name);

class CLinkIntergreenGridDataProvider : public CGridDataProvider {
public:
  static constexpr const char* kNoNodeMessage = "No signalled node selected to display.";
  static constexpr const char* kNoLinksMessage = "There are currently no links at this node.";
  static constexpr const char* kCellName = "Link Intergreen";
  static constexpr const char* kCannotDeleteMessage =
      "The intergreen cannot be deleted because the cycle time is not long enough in one or more Flow Groups";
  static constexpr const char* kCannotSetMessage =
      "The intergreen value cannot be set because the cycle time is not long enough in one or more Flow Groups";
  static constexpr const char* kUndoLabel = "Edit Link Intergreen";
  static constexpr COLORREF kRunTogetherColour = RGB(255, 0, 0);
  static constexpr COLORREF kOneSidedColour = RGB(0, 224, 0);
  static constexpr COLORREF kChildLinkColour = RGB(200, 200, 200);
  static constexpr COLORREF kHighlightedHeadingColour = RGB(210, 210, 210);

  void SetNode(CKelvorNode* node) { m_node = node; }
  void SetNetwork(CKelvorNetwork* network) { m_network = network; }
  CKelvorNode* GetNode() const { return m_node; }
  CKelvorNetwork* GetNetwork() const { return m_network; }
  // Where the refusal of a fit is told (a message box with an OK button in the program).
  void SetMessageBox(std::function<void(const std::string&)> show) { m_showMessage = std::move(show); }

  // A node that is set and signalled.
  bool IsNodeValid() const;
  // The link of row (or column) n: ascending link number from 1; null outside the grid.
  CKelvorLink* GetLink(int n) const;

  bool HasGridData(std::string& message) const override;
  int GetRowCount() const override;
  int GetColumnCount() const override { return GetRowCount(); }
  std::string GetRowHeading(int row) const override;
  std::string GetColumnHeading(int column) const override { return GetRowHeading(column); }
  std::string GetRowHeadingDescription(int row) const override;
  std::string GetColumnHeadingDescription(int column) const override { return GetRowHeadingDescription(column); }
  std::string GetCellText(int row, int column) const override;
  COLORREF GetCellBackColour(int row, int column) const override;
  COLORREF GetHighlightedHeadingBackColour(int row, int column) const override;
  bool HighlightCurrentHeadings() const override { return m_bHighlight; }
  bool IsCellReadOnly(int row, int column) const override;
  // Empty or "-" removes the intergreen; a whole number (its sign dropped) sets it unchecked.
  // Other text is refused with an exception. When the node's stage runs no longer fit a flow
  // group's cycle, the message box says so, the old value is put back and the answer is false.
  bool SetCellText(const CPoint& cell, const std::string& text) override;
  std::string GetUndoDescription(int, int) const override { return kUndoLabel; }
  // The diagonal, a child link's pairs and the pairs that run together in a stage, each with why.
  std::string GetReadOnlyReason(int row, int column) const override;
  std::optional<CGridCellEntry> GetCellEntry(int row, int column) const override;

  // Cleared while the grid is copied or exported, so that no heading shows highlighted.
  bool m_bHighlight = true;

protected:
  // Whether a stage of the node runs both (timing) links.
  bool RunTogether(CKelvorLink* a, CKelvorLink* b) const;

private:
  CLinkIntergreens* Intergreens() const;

  CKelvorNode* m_node = nullptr;
  CKelvorNetwork* m_network = nullptr;
  std::function<void(const std::string&)> m_showMessage;
};
