#pragma once
// The stage view (view type 4): the stages of one signalled node as a row of boxes, each a small
// picture of the node with its links coloured by what they do in that stage (running, available,
// blocked by an intergreen, a link delay or a bonus green). A double click on a link runs it in
// the stage or stops it; a double click on a box's "Min:" caption edits the stage; a box dragged
// along the row renumbers its stage, and onto the stage sequence view of the same node inserts
// it into the sequence; Add, Insert and Delete work on the selected stage. Every edit is one undo
// checkpoint.
//
// The view holds numbers only: its key, the selected stage's id (ids never change, so the
// selection follows a renumbered stage and is gone with a deleted one) and the drop gap.
#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <memory>
#include <string>

#include "document/multi_view_frames.h"
#include "document/view_with_undo.h"
#include "timing/selectable_node_dialog_bar.h"
#include "viewkit/diagram_export_commands.h"
#include "viewkit/grid_box_view.h"
#include "viewkit/popup_menu_builder_view.h"

class CKelvorDoc;
class CKelvorLink;
class CKelvorNetwork;
class CKelvorNode;
class CSaveFileDialog;
class CStage;
class CStages;
class CStageSequenceView;
class CStageViewRenderer;
class QComboBox;

// Shows and edits a stage's properties; the program shows the "Stage Properties" dialog, tests
// answer with a script. True when the user confirmed (the network may have changed).
class CStagePropertiesEditor {
public:
  virtual ~CStagePropertiesEditor() = default;
  virtual bool EditStageProperties(QWidget* parent, CKelvorNetwork& network, CStage& stage) = 0;
};

// The base of the two stage views: margins of 22 pixels and the node from the view key (-1
// follows the selected node or the selected link's node; anything else is a node number); the
// drag of a box, which a press on it starts, and the DXF export.
class CStageGridBoxView : public CGridBoxView {
  Q_OBJECT
public:
  // The drag: 0 none, 1 over a window that takes no stage, 2 within this view, 3 over a stage
  // sequence view of the same node (1 and 3 only while the stage view drags a stage).
  enum EDragState { DragNone = 0, DragRefused = 1, DragWithin = 2, DragOverSequence = 3 };

  explicit CStageGridBoxView(QWidget* parent = nullptr) : CGridBoxView(parent) {}
  int GetTopMargin() const override { return 22; }
  int GetBottomMargin() const override { return 22; }
  CKelvorDoc* GetKelvorDoc() const;
  CKelvorNode* GetShownNode() const;
  // The node exists and is signalled.
  bool HasSignalledNode() const;
  int GetDropGap() const { return m_dropGap; }
  int GetDragState() const { return m_dragState; }
  // The save dialog of the DXF export; the desktop's own when none is set (not owned).
  void SetSaveFileDialog(CSaveFileDialog* dialog) { m_saveDialog = dialog; }

  // The current box, which the keys move as the grids' current cell: its place in the row from 1
  // (0 for none) and the number of boxes.
  virtual int GetCurrentBox() const = 0;
  virtual int GetBoxCount() const = 0;
  // Makes the box at the place current (selected) and scrolls it into view.
  void MoveCurrentBox(int place);

protected:
  // Selects the box at the place (from 1).
  virtual void SelectBox(int place) = 0;
  // Enter on the current box.
  virtual void OpenCurrentBox() {}
  // The arrows, Home and End move the current box, Enter opens it; Tab moves it on (Shift+Tab
  // back) and leaves the view past the last (first) box; coming in by Tab makes the first (last)
  // box current when none is.
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void focusInEvent(QFocusEvent* event) override;
  // Selects the box under the client point (nothing when none is hit); true when one was hit.
  virtual bool SelectElementAt(const QPoint& client) = 0;
  virtual void ShowElementContextMenu(CPoint client) = 0;
  // The cursor over a box while nothing is dragged.
  virtual void UpdateHoverCursor(const QPoint& client) = 0;
  // A move while a box is dragged.
  virtual void DragTo(QMouseEvent* event) = 0;
  // Left press: selects and starts a drag over a box. Right press: selects, then the context menu.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void SelectAt(const QPoint& client);
  // A row renderer made for the view: its context, the red drop marker in the gap when shown, the
  // scroll position and the margins.
  void SetUpViewRenderer(CGridBoxViewRenderer& renderer, CDeviceContext* dc, bool showMarker);
  // The link numbers of the boxes: twice the network's link text height.
  int GetBoxLinkTextHeight() const;
  // Exports the renderer as DXF under the document's name and the suffix; a failure is shown.
  void ExportDiagramDxf(CRenderer& renderer, const std::string& suffix);

  int m_dropGap = -1;
  int m_dragState = DragNone;
  CSaveFileDialog* m_saveDialog = nullptr;
};

class CStageView : public CStageGridBoxView,
                   public CViewWithUndo,
                   public CDiagramExportView,
                   public CPopupMenuBuilderView {
  Q_OBJECT
public:
  static constexpr int kViewType = 4;
  static constexpr const char* kNoNodeMessage = "No signalled node selected to display.";
  static constexpr const char* kDxfName = "StageView_Node";
  static constexpr const char* kDeleteQuestion = "Are you sure you want to delete this Stage";
  // The view takes the Stage menu's commands (kelvor::cmd::AddStage to EditStageProperties),
  // which its context menu offers too.
  explicit CStageView(QWidget* parent = nullptr);
  ~CStageView() override;
  int GetViewType() const override { return kViewType; }

  CStages* GetStages() const;
  CStage* GetSelectedStage() const;
  int GetSelectedStageNumber() const;
  void SelectStage(const CStage* stage);
  // The stage sequence view the drag is over (state 3), or null.
  CStageSequenceView* GetDropTargetView() const;

  void UpdateBoxArea() override;
  std::unique_ptr<CGridBoxViewRenderer> CreateViewRenderer(CDeviceContext* dc) override;
  // The stage row made as the view draws it (null without a signalled node).
  std::unique_ptr<CStageViewRenderer> CreateStageRenderer(CDeviceContext* dc);
  void OnDraw(CDeviceContext& dc) override;
  void OnInitialUpdate() override;
  void OnUpdate(QWidget* sender, unsigned hint) override;

  void UpdateStageViewTitle();
  void UpdateStageDialogBar();
  void OnNodePicked(int data);
  void ShowStageContextMenu(CPoint client);
  void BuildPopupMenu(QMenu& menu, CPoint logical) override;

  // The commands.
  void AddStage();
  void InsertStage(bool after);
  void DeleteStage();
  void EditStageProperties();
  // A double click on the client point: a link runs or stops, a caption edits the stage.
  void DoubleClickAt(const QPoint& client);
  // The current box is the selected stage, by its number.
  int GetCurrentBox() const override { return GetSelectedStageNumber(); }
  int GetBoxCount() const override;

  QString CopyDiagramText() const override { return QStringLiteral("Copy Stage View To Clipboard"); }
  bool CanCopyDiagram() const override { return true; }
  void CopyDiagram() override;
  QString DxfExportText() const override { return QStringLiteral("Stage View DXF Export"); }
  bool CanExportDxf() const override { return HasSignalledNode(); }
  void ExportDxf() override;
  // The renderer of the copy and the export: every box, no selection, no marker, 160-pixel
  // margins; plain node circles for DXF.
  std::unique_ptr<CStageViewRenderer> CreateExportRenderer(bool plainNodes);

  // The dialog the view asks; the desktop's own when none is set (not owned).
  void SetStagePropertiesEditor(CStagePropertiesEditor* editor) { m_stageEditor = editor; }

protected:
  void SelectBox(int place) override;
  // Enter edits the current stage's properties.
  void OpenCurrentBox() override;
  bool SelectElementAt(const QPoint& client) override;
  void ShowElementContextMenu(CPoint client) override { ShowStageContextMenu(client); }
  void UpdateHoverCursor(const QPoint& client) override;
  void DragTo(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  void Drop();
  // The stage dropped into the target view's gap is inserted into the sequence there.
  void DropIntoSequence();
  // The stage sequence view of the same node under a global point, or null.
  CStageSequenceView* SequenceViewAt(const QPoint& global) const;
  // Runs an edit of the shown node's stages: checkpoint, the edit, hint 1.
  bool RunLinkEdit(CStage& stage, CKelvorLink* masterLink, bool run, const std::string& label);
  void OpenSelf();

  int m_selectedStageId = 0;  // 0 for none
  int m_selectedNodeNumber = 0;  // the node whose stage it is (stage ids are per node)
  QPointer<CStageSequenceView> m_dropTargetView;
  CStagePropertiesEditor* m_stageEditor = nullptr;
};

// The bar above the view: the node selector beside "Show:".
class CStageDialogBar : public QWidget, public CSelectableNodeDialogBarComponent {
  Q_OBJECT
public:
  static constexpr int kComboId = 1597;
  explicit CStageDialogBar(QWidget* parent = nullptr);
  QComboBox* ComboBox() const { return m_combo; }

private:
  QComboBox* m_combo;
};

class CStageViewChildFrame : public CMultiViewChildFrame {
  Q_OBJECT
public:
  CStageViewChildFrame(CMultiViewDocument* document, CStageView* view);
  CStageView* GetView() const { return m_view; }
  CStageDialogBar* GetDialogBar() const { return m_bar; }

private:
  CStageView* m_view;
  CStageDialogBar* m_bar;
};
