#pragma once
// The network diagram (view type 1): the scaled drawing of nodes, links, connectors, stop lines,
// labels, the link text key and, in Print Layout mode, the print zones, edited with the mouse.
// Five modes decide what a click, a drag and the cursor mean:
//   0 Normal                   select, drag nodes, links, labels and the key; empty space pans
//   1 Link Connector           drag from one link's end to another's to connect them
//   2 Signal Animation         select; the diagram shows the signals at the animation second
//   3 Auto Link Repositioning  select and drag nodes, the automatic link layout after each move
//   4 Print Layout             select, move and size print zones
// The view keeps no model pointers: its drag and hover targets hold ids that are looked up at
// every use, so an undo or a deletion in the middle of a drag or under a tool tip ends them.
//
// The drawing is kept in a pixmap until the document, the zoom, the pan, the size or the mode
// changes; the tool tip and the connector's rubber line are painted over it. The window around
// the view (frame, panes, the display bar and the animation timer) listens to its signals.
#include <QImage>
#include <QRegion>
#include <QPointer>
#include <functional>
#include <optional>

#include "viewcore/command_table.h"
#include "document/view_with_undo.h"
#include "viewcore/hit_targets.h"
#include "viewcore/layout_damage.h"
#include "viewcore/layout_spatial_index.h"
#include "viewcore/network_layout_renderer.h"
#include "viewkit/diagram_export_commands.h"
#include "viewkit/scroll_pan_view.h"

#include <memory>

class CKelvorDoc;
class CPrintPages;
class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QMenu;
class CPrintPrompts;
class CSaveFileDialog;
class QPrinter;
class QTimer;

class CNetworkLayoutView : public CScrollPanView, public CViewWithUndo, public CDiagramExportView {
  Q_OBJECT
public:
  static constexpr int kViewType = 1;
  // How long the mouse rests before a tool tip shows, in milliseconds.
  static constexpr int kHoverDelay = 400;
  // The question asked before Auto Link Repositioning re-lays a network that was not just
  // imported.
  static const char* const kAutoLayoutQuestion;
  static constexpr const char* kAutoLayoutUndoLabel = "Auto Link Repositioning";

  // The kinds of cursor the view shows (the two line cursors are drawn by the program).
  enum ECursor {
    CursorDefault,
    CursorArrow,
    CursorCross,
    CursorSizeAll,
    CursorSizeVer,
    CursorSizeHor,
    CursorSizeFDiag,  // north-west / south-east
    CursorSizeBDiag,  // north-east / south-west
    CursorLineEnd,    // over a line's end (200)
    CursorLineBody,   // over a line's body (201)
  };

  explicit CNetworkLayoutView(QWidget* parent = nullptr);
  ~CNetworkLayoutView() override;

  int GetViewType() const override { return kViewType; }

  int GetMode() const { return m_mode; }
  // Changes the mode (see the class comment); entering mode 3 asks first unless the network was
  // just imported, and Cancel keeps the mode. ModeChanged follows every change.
  void SetMode(int mode);
  // The Link Connector Mode command: mode 1, which releasing Ctrl then keeps.
  void OnLinkConnectorMode();
  // The mode is kept with the document's windows: the one the user chose, not Link Connector
  // mode while Ctrl merely holds it (a save by Ctrl+S). A window reopened in Auto Link
  // Repositioning mode neither asks nor lays the network out again; nothing marks the document
  // changed.
  int GetSavedMode() const override { return m_mode == LayoutModeLinkConnector ? m_returnMode : m_mode; }
  void RestoreSavedMode(int mode) override;

  // The display bar's two check boxes.
  bool IsShowStoplines() const;
  void ToggleShowStoplines();
  bool IsShowLinkConnectors() const;
  void ToggleShowLinkConnectors();

  // Framework answers.
  void OnInitialUpdate() override;
  void OnUpdate(QWidget* sender, unsigned hint) override;
  void OnDraw(CDeviceContext& dc) override;
  void GetDiagramBounds(CRect& bounds) override;
  bool HasDiagram() const override;
  bool IsWheelZoomReversed() override;

  // What the view shows now, for the window and the tests.
  std::optional<int> GetHoverLinkNumber() const;
  std::optional<LinkConnectorKey> GetHoverConnectorKey() const;
  bool IsDrawingConnector() const { return m_tracker.has_value(); }
  bool IsDragging() const;
  ECursor GetCursorKind() const { return m_cursor; }
  // Client pixels and diagram units under the view's mapping.
  CPoint ClientToDiagram(CPoint client);
  CPoint DiagramToClient(CPoint diagram);
  // How many times the diagram was drawn into the pixmap (the tests check that a plain mouse
  // move does not draw it again).
  int GetDiagramRenderCount() const { return m_renderCount; }
  // The index of where items lie, brought up to date (tests and benchmarks compare it with the
  // network and count how often it filed every item anew).
  const CLayoutSpatialIndex* CurrentIndex() { return Index(); }
  // How many of those drew only the part a move changed (a drag step).
  int GetDiagramPartRenderCount() const { return m_partRenderCount; }

  // ---- Commands, placements and context menus (network_layout_commands.cpp) ----
  // The view handles its commands of the command table (viewcore/command_table.h) as a command
  // target: editing, modes, display switches, link text formats, print pages.
  // What a placement is placing (none, node, major link, label or print page).
  enum EPlacement { PlaceNone, PlaceNode, PlaceMajorLink, PlaceLabel, PlacePrintPage };
  EPlacement GetPlacement() const { return m_placement; }
  // The display bar's link text format list (1065) and its two check boxes, kept by the view.
  void AttachDisplayBar(QComboBox* formats, QCheckBox* stoplines, QCheckBox* connectors);
  // The list refilled from the program's formats, the current one chosen; the boxes brought up
  // to date.
  void RefreshDisplayBar();
  // A choice in the format list: that format becomes current.
  void OnFormatListChosen(int index);
  // Show Link Connectors: leaving the connectors' mode first when they are switched off in it.
  void OnShowLinkConnectors();
  // Shows a context menu and answers the item chosen; the tests replace it (an empty function
  // restores QMenu::exec). It gets the popup's number (ELayoutPopup) too.
  using PopupRunner = std::function<QAction*(QMenu& menu, const QPoint& globalPos, int popup)>;
  static void SetPopupRunner(PopupRunner runner);
  // The right button's handling at a client point: select, choose the popup, show it.
  void OnContextMenu(CPoint client);
  // Printing, draft print, DXF export and clipboard (network_layout_printing.cpp)
  // The DXF file proposed is the document's path without its three-letter extension (its title
  // while it has no path), then "_NetworkDiagram.dxf".
  static constexpr const char* kDxfNameSuffix = "NetworkDiagram";
  // Said when a print-out could not be made.
  static constexpr const char* kPrintFailedMessage = "The network diagram could not be printed.";
  // While set, printing uses the document's one-page draft list (the whole network on one
  // landscape sheet) in place of its print pages.
  bool IsDraftPrinting() const { return m_bDraftPrinting; }
  // Sets or clears the draft flag and draws the view again.
  void SetDraftPrinting(bool draft);
  // The draft list while drafting, else the document's print pages.
  CPrintPages& PrintPagesInUse();
  // Print (57607): the print dialog for the pages in use, then one sheet per page. False when
  // the user cancelled or nothing could be printed.
  bool PrintPages();
  // Print Preview (57609) of the pages in use.
  void PrintPreview();
  // "Draft Print Entire Network..." (32948): the whole diagram on one landscape sheet, shown in
  // the draft preview; the draft flag holds until the preview closes or prints.
  void DraftPrintEntireNetwork();
  // Copy (32974) and DXF export (32949), also reached from the main window's File menu.
  QString CopyDiagramText() const override;
  bool CanCopyDiagram() const override;
  void CopyDiagram() override;
  QString DxfExportText() const override;
  bool CanExportDxf() const override;
  void ExportDxf() override;
  // The print and export commands are this view's only while its window is the active one:
  // the other windows' diagrams print and export themselves.
  bool OnUpdateCommand(int id, CCommandUpdate& update) override;
  // The dialogs tests answer; null (the default) shows the desktop's.
  void SetPrintPrompts(CPrintPrompts* prompts) { m_pPrintPrompts = prompts; }
  void SetSaveFileDialog(CSaveFileDialog* dialog) { m_pSaveDialog = dialog; }

signals:
  // Asks the window around it for a properties pane (kelvor::cmd::ShowNodePane to
  // ShowPrintPagePane) or to lay out its key pane (LayOutLinkTextKeyPane).
  void PaneRequested(int commandId);
  // The view became the active one (command 32854).
  void ViewActivated();
  // After every change of mode.
  void ModeChanged(int oldMode, int newMode);

protected:
  void PaintView(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  CKelvorDoc* Doc() const;
  // The pane command of the present selection: node, link, label, connector, else blank.
  int SelectionPane() const;
  CNetworkLayoutDisplayState DisplayState() const;
  // Enters the mode; ask: the mode 3 question may be put.
  void ChangeMode(int mode, bool ask);
  // The diagram is drawn again at the next paint.
  void InvalidateDiagram();
  // Before a drag step changes geometry: where every item lies, if the kept picture shows the
  // diagram as it stands. After it: only what the step moved is drawn again (else everything).
  void PrepareMoveDamage();
  void InvalidateMovedItems();

  // Mouse handling in diagram units.
  void OnLeftButtonDown(CPoint client, CPoint point);
  void StartConnectorDrawing(int linkId, int part, CPoint point);
  void EndConnectorDrawing();
  // The drag blocks: each answers whether it changed the model.
  bool DragNode(CPoint point, bool withLinks);
  bool DragLink(CPoint point);
  bool DragLabel(CPoint point);
  bool DragPrintZone(CPoint point);
  bool DragLinkTextKey(CPoint point);
  // Takes the drag's checkpoint before its first change.
  void TakeDragCheckpoint(const char* label);
  void EndDrag();
  // Drops targets whose objects are gone; a vanished dragged object ends the drag.
  void DropVanishedTargets();

  // Hover tool tips.
  void RestartHover();
  void CancelHover();
  void OnHoverTimer();

  ECursor CursorAt(CPoint point);
  // The diagram as the pixmap keeps it (no hover), or as OnDraw draws it.
  void DrawDiagram(CDeviceContext& dc, bool withHover);
  void RenderDiagram();
  // The diagram's renderer (no hover) with a context under the view's mapping, for measuring under
  // the document's lock; false when the document cannot be read now.
  bool MeasureDiagram(const std::function<void(CNetworkLayoutRenderer&, CDeviceContext&)>& measure);
  // Draws the damaged parts of the kept picture again.
  void RenderDamage();
  // One part, under the document's lock taken by RenderDamage, within the drawing area (client
  // pixels) with the grey bands beyond the diagram's extent.
  void RenderDamagedPart(const QRegion& part, const QRect& drawing, const std::vector<CRect>& bands);
  // The part of the view the diagram's extent covers; the bands beyond it go into `bands`.
  QRect DrawingArea(std::vector<CRect>& bands);
  // After a pan by less than half the view: the kept picture moved with it and the strips it
  // uncovered marked as damaged; false when it must be drawn whole.
  bool ScrollDiagram();
  void ShowCursor(ECursor cursor);

  int m_mode = LayoutModeNormal;
  int m_returnMode = LayoutModeNormal;
  CLinkTarget m_linkTarget;
  CLabelTarget m_labelTarget;
  CLinkConnectorTarget m_connectorTarget;
  CNodeTarget m_nodeTarget;
  CPrintZoneTarget m_printZoneTarget;
  CLinkTextKeyTarget m_keyTarget;
  CLinkTarget m_hoverLink;
  CLinkConnectorTarget m_hoverConnector;
  bool m_bDragCheckpointTaken = false;
  // Connector drawing: the rubber line and the link it started from.
  std::optional<CLinkConnectorTracker> m_tracker;
  int m_trackerLinkId = 0;
  int m_trackerPart = 0;

  QTimer* m_hoverTimer = nullptr;
  CPoint m_lastMouse;  // client pixels
  ECursor m_cursor = CursorDefault;

  // The drawn diagram and what it was drawn for; a drag step draws again only the part of it
  // that the step changed, a pan the strips it uncovered (m_damaged: parts drawn one by one,
  // each leaving out the items outside its box; client pixels).
  QImage m_diagram;
  bool m_bDiagramValid = false;
  double m_diagramZoom = 0;
  CPoint m_diagramPan;
  int m_renderCount = 0;
  int m_partRenderCount = 0;
  CLayoutDamage m_damage;
  std::vector<QRegion> m_damaged;
  // Where the document's items lie, for the redraw, the hit tests and a drag's damage: followed
  // through the network's notes at every change hint and before every use.
  CLayoutSpatialIndex m_index;
  // The index brought up to date with the document's network; null without a document.
  const CLayoutSpatialIndex* Index();

  // ---- Commands, placements and context menus (network_layout_commands.cpp) ----
  void AddLayoutCommands();
  bool event(QEvent* event) override;
  // A change of the document: a placement whose object was replaced ends; the bar follows.
  void OnCommandsUpdate(unsigned hint);
  bool IsEditMode() const { return m_mode == 0; }
  void OnAddNode(bool signalled);
  void OnDeleteNode();
  void OnAddMajorLink();
  void OnAddMinorLink();
  void OnDeleteLink();
  void OnAddConnector(int command);
  // A connector from upstream into downstream as one labelled step; a refusal leaves no step.
  void AddConnectorStep(const char* label, CKelvorLink* upstream, CKelvorLink* downstream);
  void OnDeleteConnector();
  void OnAddLabel();
  void OnDeleteLabel();
  void OnModeCommand(int mode);
  void OnToggleKeyOnDiagram();
  void OnSelectFormat(int formatId);
  void OnManageFormats();
  void OnCreatePrintPage();
  void OnDeletePrintPage();
  // A flipped program display setting; the view is redrawn when redraw.
  void FlipSetting(unsigned char& setting, bool redraw);
  // Activates the view before an addition's checkpoint, so that an edit left in another window
  // ends first, as its own step.
  void TakeFocusBeforeAddition();
  // A refused addition: the message shown and the checkpoint cancelled.
  void RefuseAddition(const char* message);
  // Placements: the new object (node number, link number, label id or page id) follows the
  // mouse until a click places it or Escape takes it away again.
  void StartPlacement(EPlacement kind, int id);
  void MovePlacement(CPoint point);
  // Placed (committed as one step) or cancelled (the object taken away, no step).
  void EndPlacement(bool cancelled);
  // The program-wide watch of a placement: presses and keys elsewhere, menus and commands.
  void StopPlacementWatch();
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A key that belongs to a shortcut or a menu (with Ctrl, Alt or Meta, or a function key).
  static bool IsShortcutKey(const QKeyEvent& key);
  EPlacement m_placement = PlaceNone;
  int m_placementId = 0;
  QMetaObject::Connection m_placementCommandWatch;
  QPointer<QComboBox> m_formatList;
  QPointer<QCheckBox> m_stoplinesBox;
  QPointer<QCheckBox> m_connectorsBox;
  bool m_bFillingFormats = false;
  // Printing, draft print, DXF export and clipboard (network_layout_printing.cpp)
  void AddPrintCommands();
  // The layout renderer as the view would draw it without a hover (printing: on paper, with no
  // selection marks, grid or print zones), and for a copy or an export (before their changes).
  void PrepareRendererWithoutHover(CNetworkLayoutRenderer& renderer, bool printing) const;
  void PrepareExportRenderer(CNetworkLayoutRenderer& renderer) const;
  // The program's printer, or one of the view's own without a program.
  QPrinter& Printer();
  CPrintPrompts& PrintPrompts() const;
  bool m_bDraftPrinting = false;
  CPrintPrompts* m_pPrintPrompts = nullptr;
  CSaveFileDialog* m_pSaveDialog = nullptr;
  std::shared_ptr<QPrinter> m_pOwnPrinter;
};
