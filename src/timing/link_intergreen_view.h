#pragma once
// The link intergreen view (view type 11): the intergreens of one signalled node between its
// signal-controlled links as a grid (viewcore/link_intergreen_grid_data_provider.h), edited in
// place, one undo checkpoint per edited cell. The bar above holds the node selector; the status
// bar below says why a typed value was refused. File > Copy and DXF export draw the grid
// without highlighted headings.
//
// The view holds its key only: node and network are looked up from the document at every
// update, since an undo replaces the whole network.
#include <QWidget>

#include "timing/grid_view.h"
#include "timing/selectable_node_dialog_bar.h"
#include "viewcore/link_intergreen_grid_data_provider.h"
#include "viewkit/diagram_export_commands.h"

class CKelvorDoc;
class CKelvorNode;
class CSaveFileDialog;
class QComboBox;

class CLinkIntergreenView : public CGridView, public CDiagramExportView {
  Q_OBJECT
public:
  static constexpr int kViewType = 11;
  static constexpr const char* kViewName = "Link Intergreens View";
  static constexpr const char* kDxfName = "IntergreensView";

  explicit CLinkIntergreenView(QWidget* parent = nullptr);
  int GetViewType() const override { return kViewType; }
  CGridDataProvider* GetGridDataProvider() override { return &m_provider; }
  CGridDataProvider* GetDrawingDataProvider() override { return &m_provider; }
  CLinkIntergreenGridDataProvider& Provider() { return m_provider; }

  // The node shown: key -1 follows the selection (or the selected link's node), another key is
  // a node number. Null without a document or node.
  CKelvorNode* GetIntergreensNode() const;
  CKelvorDoc* GetKelvorDoc() const;

  void OnInitialUpdate() override;
  // An update of exactly 64 (diagram geometry) leaves the view alone; any other takes node and
  // network afresh, renews the caption and the node selector, then updates the grid.
  void OnUpdate(QWidget* sender, unsigned hint) override;
  // The grid, or the provider's message when it has nothing to show.
  void OnDraw(CDeviceContext& dc) override;
  // Every view hears of an edited intergreen (hint 1).
  void OnGridDataChanged() override;

  void UpdateTitle();
  void UpdateNodeSelector();
  // The node selector's pick: a new key is stored and shown through the plain update 128.
  void OnNodePicked(int data);

  QString CopyDiagramText() const override { return QStringLiteral("Copy Link Intergreens View To Clipboard"); }
  bool CanCopyDiagram() const override;
  void CopyDiagram() override;
  QString DxfExportText() const override { return QStringLiteral("Link Intergreens View DXF Export"); }
  bool CanExportDxf() const override { return CanCopyDiagram(); }
  void ExportDxf() override;
  // The dialog the DXF export asks; the desktop's own when none is set (not owned).
  void SetSaveFileDialog(CSaveFileDialog* dialog) { m_saveDialog = dialog; }

private:
  void TakeModelFromDocument();

  CLinkIntergreenGridDataProvider m_provider;
  CSaveFileDialog* m_saveDialog = nullptr;
};

// The bar above the grid: "Show:" and the node selector.
class CLinkIntergreensDialogBar : public QWidget, public CSelectableNodeDialogBarComponent {
  Q_OBJECT
public:
  static constexpr int kComboId = 1596;
  explicit CLinkIntergreensDialogBar(QWidget* parent = nullptr);
  QComboBox* ComboBox() const { return m_combo; }

private:
  QComboBox* m_combo;
};

class CLinkIntergreenViewChildFrame : public CGridViewChildFrame {
  Q_OBJECT
public:
  CLinkIntergreenViewChildFrame(CMultiViewDocument* document, CLinkIntergreenView* view);
  CLinkIntergreenView* GetView() const { return m_view; }
  CLinkIntergreensDialogBar* GetDialogBar() const { return m_bar; }

private:
  CLinkIntergreenView* m_view;
  CLinkIntergreensDialogBar* m_bar;
};
