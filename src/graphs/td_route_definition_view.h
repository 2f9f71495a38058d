#pragma once
// The route definition window (view type 26): the network's time-distance routes with their
// number, name, whether they are connected and their links; routes are made, renamed and
// deleted here, and the current route is extended by a link at either end or cut before or after
// a chosen link. Choosing a route in the list makes it the document's current route, the one the
// time-distance diagram shows. Every edit is one named undo step.
//
// The view keeps only the position of the chosen link in the links list (kept across cuts);
// everything else is read from the document at every refresh.
#include <QAbstractTableModel>
#include <memory>

#include "document/multi_view_frames.h"
#include "document/view_with_undo.h"
#include "properties/property_kit.h"
#include "viewkit/resizeable_view.h"

class CDlgTDRouteNewLink;
class CKelvorDoc;
class CTDRoute;
class CTDRoutes;
class CTDRouteDefinitionView;
class QCheckBox;
class QListWidget;
class QPushButton;
class QTableView;

// The routes list's rows, answered on demand from the view's routes.
class CTDRouteListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit CTDRouteListModel(CTDRouteDefinitionView& view) : m_view(view) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // The rows are read again.
  void Reset();

private:
  CTDRouteDefinitionView& m_view;
};

// The view, knowing only the route interfaces.
class CTDRouteDefinitionView : public CResizeableFormView, public CDmvDialog, public CViewWithUndo {
  Q_OBJECT
public:
  enum {
    kFormId = 185,
    IdRoutes = 1170,
    IdNewRoute = 1164,
    IdRename = 1168,
    IdDeleteRoute = 1166,
    IdLinks = 1158,
    IdAddDownstream = 1179,
    IdAddUpstream = 1177,
    IdDeleteDownstream = 1173,
    IdDeleteUpstream = 1175,
    IdAllowDisconnected = 1674
  };
  static constexpr const char* kNewRouteName = "<Route Name>";

  explicit CTDRouteDefinitionView(QWidget* parent = nullptr);
  ~CTDRouteDefinitionView() override;

  virtual CTDRoutes* GetRoutes() { return nullptr; }
  virtual const CTDRoutes* GetRoutes() const { return nullptr; }
  virtual int GetCurrentRouteId() const { return 0; }
  virtual void SetCurrentRoute(const CTDRoute* route) { (void)route; }
  // Whether a link may join the route before (after) the link.
  virtual bool HasUpstreamCandidates(int linkNumber) const {
    (void)linkNumber;
    return false;
  }
  virtual bool HasDownstreamCandidates(int linkNumber) const {
    (void)linkNumber;
    return false;
  }
  // The "Add Link to Route" dialog for the route end's link (0 for an empty route).
  virtual std::unique_ptr<CDlgTDRouteNewLink> CreateAddLinkDialog(int endLinkNumber, bool downstream);
  // The routes were edited: every view hears of it.
  virtual void OnRoutesChanged() {}
  virtual bool GetAllowDisconnectedRoutes() const { return false; }
  virtual void SetAllowDisconnectedRoutes(bool allow) { (void)allow; }

  const CMultiViewDocument* GetDocumentConst() const override { return CResizeableFormView::GetDocument(); }
  CMultiViewDocument* GetDocument() const override { return CResizeableFormView::GetDocument(); }

  // The current route, or null.
  CTDRoute* GetCurrentRoute() const;
  int GetLinkPosition() const { return m_nLinkPosition; }

  void OnInitialUpdate() override;
  void OnUpdate(QWidget* sender, unsigned hint) override;
  void Refresh();

  // The commands.
  void OnNewRoute();
  void OnRename();
  void OnDeleteRoute();
  void OnAddDownstreamLink();
  void OnAddUpstreamLink();
  void OnDeleteDownstream();
  void OnDeleteUpstream();
  void OnAllowDisconnected(bool allow);

  QTableView* RouteList() const { return m_pRouteList; }
  QListWidget* LinkList() const { return m_pLinks; }
  QPushButton* Button(int id) const;
  QCheckBox* AllowDisconnectedBox() const { return m_pAllowDisconnected; }

private:
  void OnRouteListSelectionChanged();
  void OnLinkSelectionChanged();
  void AddLink(bool downstream);
  // Asks for a route name starting from the text, which the dialog takes: on OK the name holds
  // what was entered; false when cancelled (the name is then gone).
  bool AskRouteName(std::string& name);

  CTDRouteListModel* m_pModel;
  QTableView* m_pRouteList;
  QListWidget* m_pLinks;
  QPushButton* m_pNewRoute;
  QPushButton* m_pRename;
  QPushButton* m_pDeleteRoute;
  QPushButton* m_pAddDownstream;
  QPushButton* m_pAddUpstream;
  QPushButton* m_pDeleteDownstream;
  QPushButton* m_pDeleteUpstream;
  QCheckBox* m_pAllowDisconnected;
  int m_nLinkPosition = -1;
  bool m_bRefreshing = false;
};

// The program's route definition: the network's routes, the document's current route, the
// program setting for disconnected routes.
class CKelvorTDRouteDefinitionView : public CTDRouteDefinitionView {
  Q_OBJECT
public:
  static constexpr int kViewType = 26;
  using CTDRouteDefinitionView::CTDRouteDefinitionView;
  int GetViewType() const override { return kViewType; }

  CTDRoutes* GetRoutes() override;
  const CTDRoutes* GetRoutes() const override;
  int GetCurrentRouteId() const override;
  void SetCurrentRoute(const CTDRoute* route) override;
  bool HasUpstreamCandidates(int linkNumber) const override;
  bool HasDownstreamCandidates(int linkNumber) const override;
  std::unique_ptr<CDlgTDRouteNewLink> CreateAddLinkDialog(int endLinkNumber, bool downstream) override;
  void OnRoutesChanged() override;
  bool GetAllowDisconnectedRoutes() const override;
  void SetAllowDisconnectedRoutes(bool allow) override;

  CKelvorDoc* GetKelvorDoc() const;
};

class CKelvorTDRouteDefinitionViewChildFrame : public CMultiViewChildFrame {
  Q_OBJECT
public:
  CKelvorTDRouteDefinitionViewChildFrame(CMultiViewDocument* document, CKelvorTDRouteDefinitionView* view);
  CKelvorTDRouteDefinitionView* GetView() const { return m_pView; }

private:
  CKelvorTDRouteDefinitionView* m_pView;
};
