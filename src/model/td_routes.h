#pragma once
// Time-distance routes: ordered chains of links from upstream to downstream. The generic classes
// ask every question about a link of the element; the program's classes answer from the network
// for its current flow group, or for a flow group they were made for (a report draws a route of
// the document in its own flow group through such a copy, leaving the current one alone).
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/shared_text.h"

class CKelvorNetwork;
class CKelvorLink;
class CStageSequence;
class CLinkRun;

inline constexpr int kMaxRoutes = 99;

class CTDLink {
public:
  virtual ~CTDLink() = default;
  virtual int GetLength() const = 0;
  virtual int GetCruiseTimeTo(const CTDLink* next) const = 0;
  virtual bool HasSignalControl() const = 0;
  virtual int GetGreenCount() const = 0;
  virtual int GetGreenStart(int n) const = 0;
  virtual int GetGreenEnd(int n) const = 0;
  virtual int GetGreenDuration(int n) const = 0;
  virtual int GetStageChangeCount() const = 0;
  virtual int GetStageChangeTime(int n) const = 0;
  virtual bool CanEditStageChanges() const = 0;
  virtual void SetStageChangeTime(int n, int time) = 0;
  virtual int GetOffset() const = 0;
  virtual bool CanEditOffset() const = 0;
  virtual void SetOffset(int offset) = 0;
  virtual int GetCycleTime() const = 0;
  virtual int GetNumberOfNode() const = 0;
  virtual int GetStageNumber(int n) const = 0;

  // The link number the element stands for; kept current by renumbering.
  virtual int GetLinkNumber() const = 0;
  virtual void SetLinkNumber(int number) = 0;
};

class CTDRoute {
public:
  CTDRoute() = default;
  CTDRoute(const CTDRoute&) = delete;
  CTDRoute& operator=(const CTDRoute&) = delete;
  virtual ~CTDRoute();
  virtual bool IsConnected() const = 0;
  virtual CTDLink* CreateTDLink(int linkNumber) = 0;

  bool AddUpstreamLink(int linkNumber);
  bool AddDownstreamLink(int linkNumber);
  void DeleteLinksDownstreamFrom(int index);
  void DeleteLinksUpstreamTo(int index);
  void RemoveLink(int linkNumber);
  void RenumberLink(int oldNumber, int newNumber);
  CTDLink* GetLink(unsigned index);
  const CTDLink* GetLinkConst(unsigned index) const;
  int GetCount() const { return static_cast<int>(m_links.size()); }
  int GetDistanceToLink(int index) const;
  int GetTotalDistance() const;
  int GetShortestLinkSpacing() const;
  std::string GetLinkListText() const;

  int GetId() const { return m_id; }
  int GetPosition() const { return m_position; }
  const std::string& GetName() const { return m_name; }
  const kelvor::CSharedText& GetNameText() const { return m_name; }
  void SetName(kelvor::CSharedText name) { m_name = std::move(name); }

  class CTDLinkIter {
  public:
    explicit CTDLinkIter(const CTDRoute& route) : m_route(&route) {}
    CTDLink* First() { return At(m_index = 0); }
    CTDLink* Next() { return At(++m_index); }
    CTDLink* Last() { return At(m_index = m_route->m_links.empty() ? 0 : m_route->m_links.size() - 1); }

  private:
    CTDLink* At(std::size_t i) const { return i < m_route->m_links.size() ? m_route->m_links[i] : nullptr; }
    const CTDRoute* m_route;
    std::size_t m_index = 0;
  };

protected:
  friend class CTDRoutes;
  int m_id = 0;
  int m_position = 0;
  std::deque<CTDLink*> m_links;  // owned, most upstream first
  // Of any length: shared with the undo snapshots that hold it.
  kelvor::CSharedText m_name;
};

class CTDRoutes {
public:
  CTDRoutes() = default;
  CTDRoutes(const CTDRoutes&) = delete;
  CTDRoutes& operator=(const CTDRoutes&) = delete;
  virtual ~CTDRoutes();
  // Null, with nothing made, when the position lies outside 1..99 or past count + 1.
  virtual CTDRoute* CreateRoute(int position) = 0;

  // False, with the collection unchanged, for a position outside 1..99 or past count + 1; the
  // caller keeps the route then.
  bool InsertRoute(CTDRoute* route, int position);
  bool DeleteRoute(int position);
  void DeleteAllRoutes();
  CTDRoute* FindRouteById(int id) const;
  CTDRoute* GetRoute(int position) const;
  int GetCount() const { return static_cast<int>(m_routes.size()); }
  void RemoveLinkFromRoutes(int linkNumber);
  void RenumberLink(int oldNumber, int newNumber);
  static bool CanInsertAt(int position, int count) {
    return count < kMaxRoutes && position >= 1 && position <= kMaxRoutes && position <= count + 1;
  }

  class CTDRouteIter {
  public:
    explicit CTDRouteIter(const CTDRoutes& routes) : m_routes(&routes) {}
    CTDRoute* First() { return At(m_index = 0); }
    CTDRoute* Next() { return At(++m_index); }

  private:
    CTDRoute* At(std::size_t i) const { return i < m_routes->m_routes.size() ? m_routes->m_routes[i] : nullptr; }
    const CTDRoutes* m_routes;
    std::size_t m_index = 0;
  };

protected:
  std::vector<CTDRoute*> m_routes;  // owned, position order
  std::map<int, CTDRoute*> m_byId;
  int m_nextId = 1001;
};

class CKelvorTDLink : public CTDLink {
public:
  CKelvorTDLink(int linkNumber, CKelvorLink* link, CKelvorNetwork* network)
      : m_linkNumber(linkNumber), m_link(link), m_network(network) {}
  // An element that answers for the flow group of the id, whatever flow group is current.
  CKelvorTDLink(int linkNumber, CKelvorLink* link, CKelvorNetwork* network, int flowGroupId)
      : m_linkNumber(linkNumber), m_link(link), m_network(network), m_flowGroupId(flowGroupId) {}
  int GetLength() const override;
  int GetCruiseTimeTo(const CTDLink* next) const override;
  bool HasSignalControl() const override;
  int GetGreenCount() const override;
  int GetGreenStart(int n) const override;
  int GetGreenEnd(int n) const override;
  int GetGreenDuration(int n) const override;
  int GetStageChangeCount() const override;
  int GetStageChangeTime(int n) const override;
  bool CanEditStageChanges() const override { return true; }
  void SetStageChangeTime(int n, int time) override;
  int GetOffset() const override;
  bool CanEditOffset() const override { return true; }
  void SetOffset(int offset) override;
  int GetCycleTime() const override;
  int GetNumberOfNode() const override;
  int GetStageNumber(int n) const override;
  int GetLinkNumber() const override { return m_linkNumber; }
  void SetLinkNumber(int number) override { m_linkNumber = number; }
  CKelvorLink* GetKelvorLink() const { return m_link; }

private:
  CStageSequence* GetSequence() const;
  CLinkRun* GetGreen(int n) const;
  // The flow group the element answers for.
  int FlowGroupId() const;
  static constexpr int kCurrentFlowGroup = -1;
  int m_linkNumber;
  CKelvorLink* m_link;
  CKelvorNetwork* m_network;
  int m_flowGroupId = kCurrentFlowGroup;
};

class CKelvorTDRoute : public CTDRoute {
public:
  explicit CKelvorTDRoute(CKelvorNetwork* network) : m_network(network) {}
  // A route whose elements answer for the flow group of the id (see CKelvorTDLink).
  CKelvorTDRoute(CKelvorNetwork* network, int flowGroupId) : m_network(network), m_flowGroupId(flowGroupId) {}
  bool IsConnected() const override;
  CTDLink* CreateTDLink(int linkNumber) override;

private:
  CKelvorNetwork* m_network;
  int m_flowGroupId = -1;  // -1: the current flow group
};

class CKelvorTDRoutes : public CTDRoutes {
public:
  explicit CKelvorTDRoutes(CKelvorNetwork* network) : m_network(network) {}
  CTDRoute* CreateRoute(int position) override;

private:
  CKelvorNetwork* m_network;
};
