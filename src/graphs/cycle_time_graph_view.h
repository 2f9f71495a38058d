#pragma once
// The graph of the cycle-time optimisation window (view type 14), right of its properties pane:
// the current flow group's runs drawn by CCycleTimeGraphRenderer over the client area in pixels.
// Hovering a point shows the TRANSYT totals of its run in a tool tip and fills its marker; a press
// on a point offers to set the network to its cycle time and double cycling (one undo step, then
// TRANSYT runs again from that run's initial timings); a right press does the same and then opens
// the context menu. The graph is exported as DXF or copied, 800 x 600, once its runs are complete.
//
// The view holds the hovered point by its key (mask, cycle time, graph, node key) and finds its
// run again whenever it is used: Undo, Redo and a new build free the runs.
#include <QString>

#include "document/view_with_undo.h"
#include "viewcore/cycle_time_graph_renderer.h"
#include "viewkit/diagram_export_commands.h"
#include "viewkit/osb_view.h"

class CKelvorDoc;
class CSaveFileDialog;
class QMenu;

class CCycleTimeGraphView : public COSBView, public CViewWithUndo, public CDiagramExportView {
  Q_OBJECT
public:
  static constexpr int kViewType = 14;
  static constexpr const char* kApplyLabel = "Set cycle time and node cycling settings";
  static constexpr const char* kAppliedMessage = "Your cycle time and node cycling settings have been modified.";
  static constexpr const char* kRefusedMessage =
      "Kelvor could not set your network to use this cycle time and node cycling settings";
  static constexpr const char* kDxfName = "CycletimeOptimisationGraph";
  // What exports and copies draw on, in logical units.
  static constexpr CRect kExportArea{0, 0, 800, 600};

  explicit CCycleTimeGraphView(QWidget* parent = nullptr);
  int GetViewType() const override { return kViewType; }

  CKelvorDoc* GetKelvorDoc() const;
  // The current flow group's runs and the document's display settings; null without them.
  CCycleTimeOptCombinations* GetCombinations() const;
  CCycleTimeOptDisplayOptions* GetDisplayOptions() const;
  // Whether the runs are generated and complete: the graph has something to show and export.
  bool HasGraphData() const;

  void OnDraw(CDeviceContext& dc) override;
  // Every change repaints; a change of the graph's display (8192, Undo and Redo among them) also
  // drops the hovered point.
  void OnUpdate(QWidget* sender, unsigned hint) override;

  // The point under a client position, found as drawn now.
  CCycleTimeGraphPoint HitTest(const QPoint& client);
  const CCycleTimeGraphPointKey& GetHoveredPoint() const { return m_hovered; }
  // The hovered point's tool tip, its run found again; empty when it has no final result set or
  // is gone. Kept as the text last handed to the tool tip.
  QString ToolTipText();
  const QString& GetLastToolTipText() const { return m_toolTipText; }
  bool IsToolTipShown() const { return m_bToolTipShown; }

  // A press on a point: the details asked about, and on Yes the network set to them. False when
  // nothing was hit or the answer was No.
  bool ApplyPoint(const QPoint& client);

  // File menu and context menu commands.
  QString CopyDiagramText() const override { return QStringLiteral("Copy Cycletime Optimisation Graph To Clipboard"); }
  bool CanCopyDiagram() const override { return HasGraphData(); }
  void CopyDiagram() override;
  QString DxfExportText() const override { return QStringLiteral("Cycletime Optimisation Graph DXF Export"); }
  bool CanExportDxf() const override { return HasGraphData(); }
  void ExportDxf() override;
  // The dialog the DXF export asks; the desktop's own when none is set (not owned).
  void SetSaveFileDialog(CSaveFileDialog* dialog) { m_saveDialog = dialog; }

protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void DropHoveredPoint();
  void ShowToolTipAt(const QPoint& global);
  void ShowContextMenu(const QPoint& global);

  CCycleTimeGraphPointKey m_hovered;
  QString m_toolTipText;
  bool m_bToolTipShown = false;
  CSaveFileDialog* m_saveDialog = nullptr;
};
