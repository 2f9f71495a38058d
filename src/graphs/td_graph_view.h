#pragma once
// The time-distance diagram window (view type 15): the document's current route for the current
// flow group, drawn by the time-distance renderer over the whole client area in tenths of a
// millimetre, with the form bar on its left where the route (connected routes only), the number
// of cycles and the direction are chosen.
//
// On the diagram a stage-change tick dragged sideways moves that stage change, and a stage
// period dragged sideways moves the node's offset; one drag is one undo step, and every move
// applies the whole displacement since the press. The views hold numbers only (route id,
// route position, stage run, times) and look the route up again for every paint and step.
#include <QWidget>
#include <string>

#include "document/multi_view_frames.h"
#include "document/view_with_undo.h"
#include "properties/property_kit.h"
#include "viewcore/td_graph_view_logic.h"
#include "viewkit/osb_view.h"
#include "viewkit/resizeable_view.h"

class CKelvorDoc;
class CTDGraphViewRenderer;
class CTDRoute;
class CTDRoutes;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSplitter;

// The diagram, knowing only the route interfaces; what it shows comes from its virtual answers.
class CTDGraphView : public COSBView, public CViewWithUndo {
  Q_OBJECT
public:
  static constexpr const char* kNoRouteMessage = "No route is selected for display";

  explicit CTDGraphView(QWidget* parent = nullptr);

  virtual CTDRoutes* GetRoutes() { return nullptr; }
  virtual const CTDRoutes* GetRoutes() const { return nullptr; }
  virtual int GetDisplayDirection() const { return 0; }
  virtual int GetNumberOfCycles() const { return 5; }
  virtual int GetCurrentRouteId() const { return -1; }
  virtual int GetCycleTime() const { return 0; }
  // A drag changed a timing.
  virtual void OnTimingsEdited() {}

  // The current route, or null.
  CTDRoute* GetCurrentRoute() const;
  // The current route when it is drawn (connected), else null: drags start only over it.
  CTDRoute* GetDrawnRoute() const;

  // 0.1 mm, y downward, origin at the client's top-left corner; the diagram fills the client.
  void OnPrepareDC(CDeviceContext& dc) override;
  void OnDraw(CDeviceContext& dc) override;
  void OnUpdate(QWidget* sender, unsigned hint) override;

  // The client area in logical units, a device point as a logical one, and the hit tolerance
  // (3 device pixels) in logical units.
  CRect GetClientArea() const;
  CPoint ToLogical(const QPoint& device) const;
  int GetHitTolerance() const;

  // State for tests: the drag under way, whether the mouse is held by a press, the last tooltip.
  const CTDGraphDrag& GetDrag() const { return m_drag; }
  bool IsMouseCaptured() const { return m_bCaptured; }
  const QString& GetLastToolTip() const { return m_lastToolTip; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  CTDGraphViewRenderer CreateRenderer(const CTDRoute* route) const;
  // The stage-change or stage tooltip of a place over the 6 by 6 pixel square about the pointer.
  void ShowToolTip(const CTDRoute& route, const CTDDiagramHit& hit, bool stageChange, const QPoint& device);
  // Pointer shape and tooltip while no button is held.
  void TrackHover(const QPoint& device);

  CTDGraphDrag m_drag;
  bool m_bCaptured = false;
  QString m_lastToolTip;
};

// The program's diagram: the network's routes, the document's current route and flow group,
// the program settings.
class CKelvorTDGraphView : public CTDGraphView {
  Q_OBJECT
public:
  static constexpr int kViewType = 15;
  using CTDGraphView::CTDGraphView;
  int GetViewType() const override { return kViewType; }

  CTDRoutes* GetRoutes() override;
  const CTDRoutes* GetRoutes() const override;
  int GetDisplayDirection() const override;
  int GetNumberOfCycles() const override;
  int GetCurrentRouteId() const override;
  int GetCycleTime() const override;
  void OnTimingsEdited() override;

  CKelvorDoc* GetKelvorDoc() const;
};

// The form bar on the diagram's left (form 188).
class CKelvorTDGraphFormView : public CResizeableFormView, public CDmvDialog, public CViewWithUndo {
  Q_OBJECT
public:
  enum {
    kFormId = 188,
    IdSwatch = 1265,
    IdFlowGroupName = 1267,
    IdRoutes = 1269,
    IdEditRoutes = 1276,
    IdCycles = 1271,
    IdTopToBottom = 1274,
    IdBottomToTop = 1275
  };

  explicit CKelvorTDGraphFormView(QWidget* parent = nullptr);

  const CMultiViewDocument* GetDocumentConst() const override { return CResizeableFormView::GetDocument(); }
  CMultiViewDocument* GetDocument() const override { return CResizeableFormView::GetDocument(); }
  CKelvorDoc* GetKelvorDoc() const;

  void OnInitialUpdate() override;
  void OnUpdate(QWidget* sender, unsigned hint) override;
  // Reads everything shown again from the document and the settings.
  void Refresh();
  // The cycles box committed: the typed number, 0 to 100, becomes the setting; anything else is
  // refused with its message.
  bool ApplyControlValue(int controlId) override;

  QLabel* FlowGroupName() const { return m_pName; }
  QFrame* Swatch() const { return m_pSwatch; }
  QListWidget* Routes() const { return m_pRoutes; }
  QPushButton* EditRoutesButton() const { return m_pEditRoutes; }
  CKelvorEditCtrl* CyclesEdit() const { return m_pCycles; }
  QRadioButton* TopToBottom() const { return m_pTopToBottom; }
  QRadioButton* BottomToTop() const { return m_pBottomToTop; }

private:
  void OnRouteSelected();
  void OnDirection(int direction);
  void OnEditRoutes();
  // Tells the other views of a display choice, without marking the document changed.
  void TellOtherViews();

  QFrame* m_pSwatch;
  QLabel* m_pName;
  QListWidget* m_pRoutes;
  QPushButton* m_pEditRoutes;
  CKelvorEditCtrl* m_pCycles;
  QRadioButton* m_pTopToBottom;
  QRadioButton* m_pBottomToTop;
  bool m_bRefreshing = false;
};

class CKelvorTDGraphChildFrame : public CMultiViewChildFrame {
  Q_OBJECT
public:
  CKelvorTDGraphChildFrame(CMultiViewDocument* document, CKelvorTDGraphView* view,
                           CKelvorTDGraphFormView* form = nullptr);
  CKelvorTDGraphView* GetView() const { return m_pView; }
  CKelvorTDGraphFormView* GetFormView() const { return m_pForm; }
  QSplitter* GetSplitter() const { return m_pSplitter; }

private:
  CKelvorTDGraphView* m_pView;
  CKelvorTDGraphFormView* m_pForm;
  QSplitter* m_pSplitter;
};
