#pragma once
// The stage sequence view (view type 3): the stage sequence of one signalled node in the
// document's current flow group, as a row of boxes, one per stage run in running order, each the
// picture of the run's stage with the stage number above it and the run's minimum length below
// it. A box dragged to another gap reorders the sequence; stages are added at the end, inserted
// before or after the selected run, removed, or the sequence cleared; the stage view beside it
// drops stages into its gaps. Every change is one undo checkpoint and is announced with hint 513
// (network data, current flow group only).
//
// The view holds numbers only: its key, the selected run's id with the node and flow group whose
// sequence it belongs to (run ids are per sequence), and the drop gap.
#include <QWidget>
#include <memory>
#include <string>

#include "document/multi_view_frames.h"
#include "document/view_with_undo.h"
#include "platform/device_context.h"
#include "timing/selectable_node_dialog_bar.h"
#include "timing/stage_view.h"

class CKelvorDoc;
class CStage;
class CStageRun;
class CStageSequence;
class CStageSequenceViewRenderer;
class QComboBox;
class QLabel;

// Picks one of a node's stages for the sequence; the program asks with a list of the stages,
// tests answer with a script. The stage's number, or 0 when the user cancelled.
class CStageSequenceStageChooser {
public:
  virtual ~CStageSequenceStageChooser() = default;
  virtual int ChooseStage(QWidget* parent, const CStages& stages) = 0;
};

inline constexpr const char* kCycleTooShortToAddStageMessage = "The cycle time is not long enough to add this stage";

// Inserts the stage into the sequence at the position as one undo checkpoint with the label,
// and sends hint 513. A cycle too short for it, found before or during the insertion, shows
// kCycleTooShortToAddStageMessage and changes nothing; any other refusal changes nothing
// silently. True when the stage was inserted.
bool InsertStageIntoSequence(const CViewWithUndo& view, CKelvorDoc& doc, CStageSequence& sequence, int position,
                             CStage* stage, const std::string& label);

class CStageSequenceView : public CStageGridBoxView,
                           public CViewWithUndo,
                           public CDiagramExportView,
                           public CPopupMenuBuilderView {
  Q_OBJECT
public:
  static constexpr int kViewType = 3;
  static constexpr const char* kNoStagesMessage =
      "No stages have been created yet.Stages can be created in the Stage View.";
  static constexpr const char* kRemoveQuestion = "Are you sure you want to remove this Stage from the Stage Sequence";
  static constexpr const char* kClearQuestion = "Are you sure you want to clear the stage sequence ?";
  static constexpr const char* kDxfName = "StageSequence_Node";
  // The view takes the Stage Sequence menu's commands (kelvor::cmd::AddStageToSequenceEnd to
  // ClearStageSequence), which its context menu offers too.
  explicit CStageSequenceView(QWidget* parent = nullptr);
  ~CStageSequenceView() override;
  int GetViewType() const override { return kViewType; }

  // The shown node's sequence in the current flow group; null without one.
  CStageSequence* GetShownSequence() const;
  const CStageSequence* GetShownSequenceConst() const { return GetShownSequence(); }
  // The selected run, looked up in the shown sequence: null when it is no longer there.
  CStageRun* GetSelectedRun() const;
  int GetSelectedPosition() const;
  void SelectRun(const CStageRun* run);
  // The current box is the selected run, by its position.
  int GetCurrentBox() const override { return GetSelectedPosition(); }
  int GetBoxCount() const override;
  // A stage view dragging a stage over this view shows its gap here (-1 for none).
  void SetDropGap(int gap);
  // The gap under a client point, as HitTestGap finds it; -1 for none.
  int GapAtClientPoint(const QPoint& client);
  // The position of the run left of a gap; 0 for gap 0.
  int PositionAtGap(int gap);

  void UpdateBoxArea() override;
  std::unique_ptr<CGridBoxViewRenderer> CreateViewRenderer(CDeviceContext* dc) override;
  // The run row made as the view draws it (null without a signalled node).
  std::unique_ptr<CStageSequenceViewRenderer> CreateSequenceRenderer(CDeviceContext* dc);
  void OnDraw(CDeviceContext& dc) override;
  void OnInitialUpdate() override;
  void OnUpdate(QWidget* sender, unsigned hint) override;

  void UpdateSequenceViewTitle();
  void UpdateSequenceDialogBar();
  void OnNodePicked(int data);
  void ShowSequenceContextMenu(CPoint client);
  void BuildPopupMenu(QMenu& menu, CPoint logical) override;

  // The commands.
  void AddStageToEnd();
  void InsertStage(bool after);
  void RemoveStage();
  void ClearSequence();
  bool CanClearSequence() const;

  QString CopyDiagramText() const override { return QStringLiteral("Copy Stage Sequence Diagram To Clipboard"); }
  bool CanCopyDiagram() const override { return true; }
  void CopyDiagram() override;
  QString DxfExportText() const override { return QStringLiteral("Stage Sequence DXF Export"); }
  bool CanExportDxf() const override { return HasSignalledNode(); }
  void ExportDxf() override;
  // The renderer of the copy and the export: every run, no selection, no marker, 160-pixel
  // margins; plain node circles for DXF.
  std::unique_ptr<CStageSequenceViewRenderer> CreateExportRenderer(bool plainNodes);

  // The stage list the view asks; a list of the node's stages when none is set (not owned).
  void SetStageChooser(CStageSequenceStageChooser* chooser) { m_chooser = chooser; }

protected:
  void SelectBox(int place) override;
  bool SelectElementAt(const QPoint& client) override;
  void ShowElementContextMenu(CPoint client) override { ShowSequenceContextMenu(client); }
  void UpdateHoverCursor(const QPoint& client) override;
  void DragTo(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void Drop();
  // Asks for a stage and inserts it at the position under the label.
  void InsertChosenStage(int position, const std::string& label);
  void OpenSelf();

  int m_selectedRunId = 0;  // 0 for none
  int m_selectedNodeNumber = 0;
  int m_selectedFlowGroupId = 0;
  CStageSequenceStageChooser* m_chooser = nullptr;
};

// The bar above the view: the flow group's colour swatch and name, and the node selector beside
// "Show:".
class CStageSequenceDialogBar : public QWidget, public CSelectableNodeDialogBarComponent {
  Q_OBJECT
public:
  static constexpr int kComboId = 1595;
  explicit CStageSequenceDialogBar(QWidget* parent = nullptr);
  QComboBox* ComboBox() const { return m_combo; }
  QLabel* Swatch() const { return m_swatch; }
  QLabel* FlowGroupNameLabel() const { return m_name; }
  // Shows flowGroupName and flowGroupColour.
  void RefreshFlowGroupDisplay();

  std::string flowGroupName;
  COLORREF flowGroupColour = 0;

private:
  QLabel* m_swatch;
  QLabel* m_name;
  QComboBox* m_combo;
};

class CStageSequenceViewChildFrame : public CMultiViewChildFrame {
  Q_OBJECT
public:
  CStageSequenceViewChildFrame(CMultiViewDocument* document, CStageSequenceView* view);
  CStageSequenceView* GetView() const { return m_view; }
  CStageSequenceDialogBar* GetDialogBar() const { return m_bar; }

private:
  CStageSequenceView* m_view;
  CStageSequenceDialogBar* m_bar;
};
