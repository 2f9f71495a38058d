#pragma once
// The display-free half of the phase intergreen conversion tool, which describes a signalled
// node by lettered phases: which phases run each signal-controlled link (the conversion table),
// the intergreens between phases (the phase intergreen grid), and the link intergreens these
// give (the converted preview) with the Apply that writes them into the node.
//
// Like the link intergreen provider, each provider holds the node and network only until the
// next document update; its owner sets them again at every update.
#include <functional>
#include <string>
#include <vector>

#include "viewcore/grid_data_provider.h"
#include "viewcore/link_intergreen_grid_data_provider.h"

class CKelvorLink;
class CKelvorNetwork;
class CKelvorNode;
class CPhase;
class CPhaseIntergreenConversionData;

// The phase names in a typed text: runs of the letters A to Z; any other character separates.
std::vector<std::string> SplitPhaseNames(const std::string& text);

// What the phase-count box asks for when its text is left: nothing, adding phases up to the
// target, or deleting down to it after the question (two lines).
struct CPhaseCountPlan {
  enum class EAction { None, Add, Delete };
  EAction action = EAction::None;
  int target = 0;
  std::string question;
};
CPhaseCountPlan PlanPhaseCount(const std::string& text, int phaseCount);
// The refusal of a phase-count text that names no phase (not one or two letters, or beyond the
// last phase a node may have); empty when it names one.
std::string PhaseCountError(const std::string& text);

// Shared by the three providers: the node, whether it is signalled, and its conversion data.
class CPhaseConversionNodeProvider : public CGridDataProvider {
public:
  static constexpr const char* kNoNodeMessage = "No signalled node selected to display.";
  static constexpr const char* kNoPhasesMessage = "There are currently no phases at this node.";

  void SetNode(CKelvorNode* node) { m_node = node; }
  void SetNetwork(CKelvorNetwork* network) { m_network = network; }
  CKelvorNode* GetNode() const { return m_node; }
  // Where refusals of a stage-minimum fit are told (a message box with an OK button).
  void SetMessageBox(std::function<void(const std::string&)> show) { m_showMessage = std::move(show); }
  bool IsNodeValid() const;
  // The node's conversion data; null unless the node is valid.
  CPhaseIntergreenConversionData* Data() const;

protected:
  CKelvorNetwork* Network() const;
  void ShowMessage(const std::string& text) const {
    if (m_showMessage) m_showMessage(text);
  }
  CKelvorNode* m_node = nullptr;
  CKelvorNetwork* m_network = nullptr;
  std::function<void(const std::string&)> m_showMessage;
};

// The conversion table: one row per signal-controlled master link in ascending number, one
// column "Phases" naming the phases that run it.
class CPhaseIntergreenConversionGridDataProvider : public CPhaseConversionNodeProvider {
public:
  static constexpr const char* kNoLinksMessage = "There are currently no signalled links at this node.";
  static constexpr const char* kOneUnknownMessage = "The phase name not valid for this node.";
  static constexpr const char* kSomeUnknownMessage = "One or more phase names are not valid for this node";
  static constexpr const char* kUndoLabel = "Edit Phase Conversion For Link";
  // A text that names no phase at all (no letter in it) is refused, not taken as none; only an
  // empty cell runs the link in no phase.
  static std::string NoPhaseNamedMessage(const std::string& text);

  // The master link of row n; null outside the table.
  CKelvorLink* GetLink(int n) const;

  bool HasGridData(std::string& message) const override;
  bool IsEditUpperCase() const override { return true; }
  int GetRowCount() const override;
  int GetColumnCount() const override { return 1; }
  std::string GetRowHeading(int row) const override;
  std::string GetColumnHeading(int column) const override { return column == 1 ? "Phases" : ""; }
  std::string GetRowHeadingDescription(int row) const override { return GetRowHeading(row); }
  std::string GetColumnHeadingDescription(int column) const override { return GetColumnHeading(column); }
  std::string GetCellText(int row, int column) const override;
  std::string GetCornerText() const override { return "Link"; }
  double GetColumnWidthChars() const override { return 10.0; }
  // Names that match no phase refuse the whole text with std::range_error, and so does a text
  // that names none; otherwise the row link's phases become the named ones (duplicates once; an
  // empty text gives none).
  bool SetCellText(const CPoint& cell, const std::string& text) override;
  std::string GetUndoDescription(int, int) const override { return kUndoLabel; }
  std::optional<CGridCellEntry> GetCellEntry(int row, int column) const override;
};

// The phase intergreens: a square grid of the node's phases, from the row's phase to the column's.
class CPhaseIntergreenGridDataProvider : public CPhaseConversionNodeProvider {
public:
  // The link grid's refusals of a stage-minimum fit, and its colour of a one-sided pair.
  static constexpr const char* kCannotDeleteMessage = CLinkIntergreenGridDataProvider::kCannotDeleteMessage;
  static constexpr const char* kCannotSetMessage = CLinkIntergreenGridDataProvider::kCannotSetMessage;
  static constexpr const char* kUndoLabel = "Edit Phase Intergreen";
  static constexpr COLORREF kOneSidedColour = CLinkIntergreenGridDataProvider::kOneSidedColour;
  static constexpr const char* kCellName = "Phase Intergreen";

  void SetTopOffset(int offset) { m_topOffset = offset; }
  CPhase* GetPhase(int n) const;

  bool HasGridData(std::string& message) const override;
  int GetTopOffset() const override { return m_topOffset; }
  int GetRowCount() const override;
  int GetColumnCount() const override { return GetRowCount(); }
  std::string GetRowHeading(int row) const override;
  std::string GetColumnHeading(int column) const override { return GetRowHeading(column); }
  std::string GetRowHeadingDescription(int row) const override { return GetRowHeading(row); }
  std::string GetColumnHeadingDescription(int column) const override { return GetRowHeading(column); }
  std::string GetCellText(int row, int column) const override;
  COLORREF GetCellBackColour(int row, int column) const override;
  COLORREF GetHighlightedHeadingBackColour(int row, int column) const override;
  bool HighlightCurrentHeadings() const override { return true; }
  bool IsCellReadOnly(int row, int column) const override { return row == column || row == 0 || column == 0; }
  // As the link intergreen grid: empty or "-" removes, a whole number sets unchecked, other text
  // is refused naming the range; a failed stage-minimum fit is told and the old value put back.
  bool SetCellText(const CPoint& cell, const std::string& text) override;
  std::string GetUndoDescription(int, int) const override { return kUndoLabel; }
  std::string GetReadOnlyReason(int row, int column) const override;
  std::optional<CGridCellEntry> GetCellEntry(int row, int column) const override;

private:
  int m_topOffset = 0;
};

// The preview: the link intergreens the phases give, read only. Rows, columns, headings and
// messages are those of the link intergreen grid (signal-controlled links, child links included,
// each converted through its timing link).
class CPhaseIntergreenConversionPreviewLinkIntergreenGridDataProvider : public CLinkIntergreenGridDataProvider {
public:
  static constexpr const char* kApplyUndoLabel = "Apply Converted Link Intergreens";
  static constexpr const char* kCannotApplyMessage =
      "The converted intergreens cannot be applied because the cycle time is not long enough in one or more "
      "Flow Groups";
  static constexpr COLORREF kConsistentColour = RGB(200, 200, 200);
  static constexpr COLORREF kInconsistentColour = RGB(0, 200, 200);

  void SetTopOffset(int offset) { m_topOffset = offset; }
  // The node's conversion data; null unless the node is set and signalled.
  CPhaseIntergreenConversionData* Data() const;
  // False when the pair gets an intergreen although it is the diagonal or a stage runs both links.
  bool IsConvertedIntergreenConsistent(int row, int column) const;
  // Apply is offered for a valid node whose preview is consistent throughout and whose phase
  // intergreens are all two-sided.
  bool CanApply() const;
  // Replaces the node's link intergreens with the converted ones and fits the stage runs; when
  // the fit fails, the old intergreens are put back and false is answered (the caller tells).
  bool ApplyConvertedIntergreens();

  int GetTopOffset() const override { return m_topOffset; }
  std::string GetCellText(int row, int column) const override;
  COLORREF GetCellBackColour(int row, int column) const override;
  COLORREF GetHighlightedHeadingBackColour(int, int) const override { return RGB(255, 255, 255); }
  bool HighlightCurrentHeadings() const override { return false; }
  bool IsCellReadOnly(int, int) const override { return true; }
  bool SetCellText(const CPoint&, const std::string&) override { return false; }
  std::string GetUndoDescription(int, int) const override { return "Grid Action"; }

private:
  int Converted(int row, int column) const;
  int m_topOffset = 0;
};
