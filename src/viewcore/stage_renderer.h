#pragma once
// The display-free half of the stage view (and of the stage pictures of reports): one stage drawn
// as a small picture of its node, every link coloured by what it does in that stage, and the row
// of such boxes with the stage number above each box and "Min: %d" below it. Also the decisions
// of the view: where a dragged stage is renumbered to, what a double click on a link does and
// which area one box shows.
#include <memory>
#include <string>

#include "viewcore/grid_box_renderer.h"

class CKelvorLink;
class CKelvorNode;
class CStage;
class CStages;

// One stage box. The area is in network diagram coordinates (0.1 mm).
class CStageRenderer : public CGridBoxRenderer {
public:
  CStageRenderer(CStage* stage, const CRect& area, const CPoint& origin);

  // The node's circle, then each link at the node (descending link number) in the colour of its
  // state in the stage; a state whose flag is off is not drawn.
  void DrawContents() override;
  // One link, moved into the box, with the link numbers and the stop bar of a link that does not
  // run (notRunning).
  void DrawLink(CKelvorLink* link, bool notRunning, int textHeight, COLORREF colour);
  // The first signalled link whose line lies within 15 units of the point (logical units of the
  // grid), or null.
  CKelvorLink* LinkUnderPoint(CPoint point) const;
  // What the link shows in the stage: a CanAddLink code (0 available, 1 running, 2 link delay,
  // 3 bonus green, 4 intergreen) for a link with signal control, -1 for one without.
  int LinkState(CKelvorLink* link) const;

  CStage* stage;
  int nodePenWidth = 0;
  COLORREF nodeColour = 0;
  int nodePenStyle = 0;
  bool showRunningLinks = false;
  COLORREF runningLinkColour = 0;
  bool showDelayBlockedLinks = false;
  COLORREF delayBlockedLinkColour = 0;
  bool showBonusBlockedLinks = false;
  COLORREF bonusBlockedLinkColour = 0;
  bool showIntergreenBlockedLinks = false;
  COLORREF intergreenBlockedLinkColour = 0;
  bool showAvailableLinks = false;
  COLORREF availableLinkColour = 0;
  bool showNonSignalledLinks = false;
  COLORREF nonSignalledLinkColour = 0;
  int linkTextHeight = 0;
  bool markNotRunningLinks = false;
  bool linkDecorations = false;
  int linkPenWidth = 0;
  bool plainNode = false;
};

// Which links a stage box draws, by what they do in its stage, and in which colours.
struct CStageBoxLinkStyle {
  bool showRunning = false;
  COLORREF running = 0;
  bool showAvailable = false;
  COLORREF available = 0;
  bool showDelayBlocked = false;
  COLORREF delayBlocked = 0;
  bool showBonusBlocked = false;
  COLORREF bonusBlocked = 0;
  bool showIntergreenBlocked = false;
  COLORREF intergreenBlocked = 0;
  bool showNonSignalled = false;
  COLORREF nonSignalled = 0;

  // Every signalled link that does not run (available, or blocked by a delay, a bonus green or
  // an intergreen) shown or not alike and drawn in one colour, as a stage sequence draws them.
  void SetNotRunning(bool show, COLORREF colour);
};
// The stage view's: every link of a signal in the colour of its state, links without a signal
// as the program's options say.
CStageBoxLinkStyle StageViewLinkStyle();
// The stage sequence view's: running links in one colour, every other signalled link in another,
// each as the program's options say.
CStageBoxLinkStyle StageSequenceLinkStyle();
// The drawing of every stage box: the node's circle and the links' pens of the program's
// options, the links in the style, not-running links marked and links decorated.
void SetUpStageBox(CStageRenderer& box, const CStageBoxLinkStyle& links, int linkTextHeight, bool plainNode);

// The frame and tabs of every stage box: a thin frame, red when selected, else black; the heading
// and the caption tabs with their texts and heights, the box reaching over both.
void SetStageBoxTabs(CStageRenderer& box, bool selected, const std::string& heading, int headingHeight,
                     const std::string& caption, int captionHeight);

// The row of stage boxes of one node. The same answers serve the stage sequence view, whose
// elements are stage runs.
class CStageViewRenderer : public CGridBoxViewRenderer {
public:
  CStageViewRenderer(CStages* stages, const CRect& area) : CGridBoxViewRenderer(area), elements(stages) {}

  int GetGridRowCount() override { return 1; }
  int GetBoxCount(int row) override;
  bool IsBoxSelected(int column, int row) override;
  // A stage box with the program's stage colours and thicknesses, the stage number as heading
  // and its minimum as caption, a red frame when selected.
  std::unique_ptr<CGridBoxRenderer> CreateBoxRenderer(int column, int row) override;

  CStage* ElementAt(int column) const;
  CStage* ElementAtPoint(CPoint point);
  CKelvorLink* LinkAt(CPoint point);
  // The number of the stage in box gap; 0 for gap 0.
  int NumberAtGap(int gap) const;
  static std::string MinimumCaption(const CStage* stage);

  CStages* elements;
  CStage* selectedElement = nullptr;
  bool plainNodes = false;
  int linkTextHeight = 0;
};

// The area one stage box shows: the node's circle united with the lines of its signalled links
// (of all its links when non-signalled links are drawn), inflated by 100; only the inflation
// around the origin when there is no node.
CRect StageBoxArea(const CKelvorNode* node, bool drawNonSignalledLinks);

// The new number of a stage dropped into a gap whose left neighbour has the number gapNumber
// (0 before the first box): that number, plus 1 when it is below the stage's own; 0 when the
// stage would keep its number.
int StageRenumberTarget(int stageNumber, int gapNumber);

// What a double click on a link of a stage box does.
struct CStageLinkDoubleClick {
  enum EAction { Nothing, RunLink, StopLink, Refuse };
  EAction action = Nothing;
  std::string undoLabel;  // for RunLink and StopLink
  std::string message;    // for Refuse
};
inline constexpr const char* kRunLinkInStageLabel = "Run Link In Stage";
inline constexpr const char* kStopLinkRunningInStageLabel = "Stop Link Running In Stage";
// Stops a link that runs in the stage, runs one that may run, and refuses any other with the
// message of its CanAddLink code.
CStageLinkDoubleClick DecideStageLinkDoubleClick(const CStage& stage, CKelvorLink* masterLink);
// The refusal of a CanAddLink code that does not let the link run (2 link delay, 3 bonus green,
// 4 intergreen, anything else the bare sentence).
std::string StageLinkRefusalMessage(int canAddLinkCode);
