#pragma once
// The stage timings view (view type 2): one signalled node's stage timings in the current flow
// group, drawn by the signal timings renderer in tenths of a millimetre over the whole client
// area. A stage-change box dragged sideways moves that stage change (with Shift, the whole
// sequence through its offset); one drag is one undo checkpoint. A time cursor follows the
// pointer over the rows. The bar above shows the flow group, the time scale interval and the
// node selector.
//
// The view holds numbers only: its key, the grabbed run's position, the cursor second. Every
// model object is looked up again from the document when it is needed, so an undo that
// replaces the network during a drag leaves nothing dangling.
#include <QWidget>
#include <memory>
#include <string>

#include "document/multi_view_frames.h"
#include "document/view_with_undo.h"
#include "timing/selectable_node_dialog_bar.h"
#include "viewkit/diagram_export_commands.h"
#include "viewkit/osb_view.h"

class CKelvorDoc;
class CKelvorNode;
class CSaveFileDialog;
class CSignalTimingsRenderer;
class CStageSequence;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

class CNodeStageView : public COSBView, public CViewWithUndo, public CDiagramExportView {
  Q_OBJECT
public:
  static constexpr int kViewType = 2;
  static constexpr const char* kNoNodeMessage = "No signalled node selected to display.";
  static constexpr const char* kEditLabel = "Edit Node Stage Timings";
  static constexpr const char* kDxfName = "NodeStageView";

  explicit CNodeStageView(QWidget* parent = nullptr);
  ~CNodeStageView() override;
  int GetViewType() const override { return kViewType; }

  // The node shown: key -1 follows the selection (or the selected link's node), another key is
  // a node number. Null without a document or node.
  CKelvorNode* GetTimingsNode() const;
  bool HasTimingsNode() const;
  CKelvorDoc* GetKelvorDoc() const;

  // 0.1 mm, y downward, origin at the client's top-left corner.
  void OnPrepareDC(CDeviceContext& dc) override;
  void OnDraw(CDeviceContext& dc) override;
  void OnInitialUpdate() override;
  void OnUpdate(QWidget* sender, unsigned hint) override;

  // The client area in logical units, and a device point as a logical one.
  CRect GetClientArea() const;
  CPoint ToLogical(const QPoint& device) const;

  void UpdateTimingsViewTitle();
  void UpdateTimingsDialogBar();
  // The node selector's pick: a new key is stored and shown through the plain update 128.
  void OnNodePicked(int data);
  // The interval box left after typing: a whole number of 1 to 300 seconds becomes the setting,
  // and a change goes to every view (128); anything else is refused with its message.
  void OnTimeScaleIntervalEdited(QLineEdit* edit);

  // Clipboard and DXF export of the diagram on its default area.
  QString CopyDiagramText() const override { return QStringLiteral("Copy Stage Timings Diagram To Clipboard"); }
  bool CanCopyDiagram() const override { return true; }
  void CopyDiagram() override;
  QString DxfExportText() const override { return QStringLiteral("Stage Timings DXF Export"); }
  bool CanExportDxf() const override { return HasTimingsNode(); }
  void ExportDxf() override;
  // The dialog the DXF export asks; the desktop's own when none is set (not owned).
  void SetSaveFileDialog(CSaveFileDialog* dialog) { m_saveDialog = dialog; }

  int GetTimeCursorSecond() const { return m_timeCursorSecond; }
  int GetGrabbedRun() const { return m_grabbedRun; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // Menu 210 at the global position; tests override it to leave the menu unshown.
  virtual void ShowTimingsContextMenu(QMenu& menu, const QPoint& globalPos);

private:
  CStageSequence* GetSequence() const;
  void ConfigureForDrawing(CSignalTimingsRenderer& renderer) const;
  void Grab(const QPoint& device);
  void EndGrab();
  void DragTo(const QPoint& device, bool shift);

  int m_grabbedRun = 0;  // position of the grabbed stage run in the sequence, 0 for none
  int m_grabOffset = 0;
  int m_timeCursorSecond = -1;
  bool m_editingTimings = false;
  CSaveFileDialog* m_saveDialog = nullptr;
};

// The bar above the view: flow group swatch and name, "Time Scale Interval" box and the node
// selector beside "Show:".
class CNodeStageDialogBar : public QWidget, public CSelectableNodeDialogBarComponent {
  Q_OBJECT
public:
  static constexpr int kComboId = 1594;
  explicit CNodeStageDialogBar(QWidget* parent = nullptr);

  QLabel* Swatch() const { return m_swatch; }
  QLabel* FlowGroupNameLabel() const { return m_name; }
  QLineEdit* IntervalEdit() const { return m_interval; }
  QComboBox* ComboBox() const { return m_combo; }

  // Shows the fields and refills the node selector.
  void Show();

  std::string flowGroupName;
  COLORREF flowGroupColour = 0;
  int timeScaleIntervalSetting = 0;

private:
  QLabel* m_swatch;
  QLabel* m_name;
  QLineEdit* m_interval;
  QComboBox* m_combo;
};

class CNodeStageChildFrame : public CMultiViewChildFrame {
  Q_OBJECT
public:
  CNodeStageChildFrame(CMultiViewDocument* document, CNodeStageView* view);
  CNodeStageView* GetView() const { return m_view; }
  CNodeStageDialogBar* GetDialogBar() const { return m_bar; }

private:
  CNodeStageView* m_view;
  CNodeStageDialogBar* m_bar;
};
