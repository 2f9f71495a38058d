#pragma once
// Link connectors: the movements from one link into another, the two lists of each link (keyed by
// the pair of link numbers) and the network's map of all connectors (keyed by the pair of link
// ids, so a key survives renumbering).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/flow_group_store.h"
#include "model/inline_vector.h"
#include "model/keyed_table.h"
#include "model/link_connector_graphics.h"
#include "model/model_common.h"

class CLink;
class CKelvorLink;
class CLinkConnectors;
class CNetwork;
class CKelvorNetwork;
class CValidationErrors;

// In-link id in the high half, out-link id in the low half: orders by in-link id, then out-link id.
using LinkConnectorKey = IdPairKey;

class CLinkConnector {
public:
  CLinkConnector(CLink* in, CLink* out, CLinkConnectors* owner) : m_in(in), m_out(out), m_owner(owner) {}
  CLinkConnector(const CLinkConnector&) = delete;
  CLinkConnector& operator=(const CLinkConnector&) = delete;
  virtual ~CLinkConnector() = default;

  LinkConnectorKey GetKey() const;
  static LinkConnectorKey MakeKey(const CLink* in, const CLink* out);
  CLink* GetInLinkBase() const { return m_in; }
  CLink* GetOutLinkBase() const { return m_out; }
  CLinkConnectors* GetOwner() const { return m_owner; }

protected:
  CLink* m_in;
  CLink* m_out;
  CLinkConnectors* m_owner;
};

// One flow group's data of one movement.
class CLinkConnectorFlowGroup {
public:
  virtual ~CLinkConnectorFlowGroup() = default;
  bool m_bus = false;
  int m_cruise = 0;
  int m_busSpeed = 0;
  int m_busStopTime = 0;
  int m_flow = 0;
  void CopyFrom(const CLinkConnectorFlowGroup& other) { *this = other; }
};

class CLinkConnectorFlowGroups : public CFlowGroupStore<CLinkConnectorFlowGroup> {};

class CKelvorLinkConnector : public CLinkConnector {
public:
  CKelvorLinkConnector(CLink* in, CLink* out, CLinkConnectors* owner);

  CKelvorLink* GetInLink() const;
  CKelvorLink* GetOutLink() const;

  CLinkConnectorFlowGroup* SetFlow(int flowGroupId, int value, bool check);
  CLinkConnectorFlowGroup* SetCruiseSpeedOrTime(int flowGroupId, int value, bool check);
  CLinkConnectorFlowGroup* SetBusSpeed(int flowGroupId, int value, bool check);
  CLinkConnectorFlowGroup* SetBusStopTime(int flowGroupId, int value, bool check);
  // Each ...Error gives the message its Check... refuses with, empty when the value is allowed.
  static void CheckFlow(int value);
  static std::string FlowError(int value);
  static void CheckCruiseSpeedOrTime(int value);
  static std::string CruiseSpeedOrTimeError(int value);
  static void CheckBusSpeed(int value);
  static std::string BusSpeedError(int value);
  static void CheckBusStopTime(int value);
  static std::string BusStopTimeError(int value);

  CLinkConnectorFlowGroup* GetOrCreateFlowGroup(int flowGroupId) { return m_flowGroups.GetOrCreate(flowGroupId); }
  const CLinkConnectorFlowGroup* GetFlowGroup(int flowGroupId) const { return m_flowGroups.Get(flowGroupId); }
  CLinkConnectorFlowGroup* CreateFlowGroup(int flowGroupId) { return m_flowGroups.Create(flowGroupId); }
  CLinkConnectorFlowGroups& GetFlowGroups() { return m_flowGroups; }
  void ConvertCruiseTimeSpeed(int flowGroupId);
  void Validate(int flowGroupId, CValidationErrors* errors);
  // The checks of the flow group's values alone (the links are known not to be ignored), the
  // entries under the connector's key.
  void ValidateValues(int flowGroupId, CValidationErrors* errors, LinkConnectorKey key) const;

  CLinkConnectorGraphics& GetGraphics() { return m_graphics; }

private:
  CLinkConnectorGraphics m_graphics;
  CLinkConnectorFlowGroups m_flowGroups;
};

// A link's list holds its few connectors in a vector sorted by pair: one block of memory that
// goes with the link, where a tree would have a node for each connector.
class CLinkConnectorList {
public:
  using Pair = std::pair<int, int>;  // (in-link number, out-link number)
  // A link has a few connectors: the first four lie in the list itself.
  using Map = CInlineVector<std::pair<Pair, CLinkConnector*>, 4>;

  CLinkConnectorList() = default;
  CLinkConnectorList(const CLinkConnectorList&) = delete;
  CLinkConnectorList& operator=(const CLinkConnectorList&) = delete;
  virtual ~CLinkConnectorList() = default;

  void AddConnector(CLinkConnector* connector);
  void RemoveConnector(CLinkConnector* connector);
  // Forgets every connector, deleting none (the network's list deletes them).
  void Clear() { m_map.clear(); }
  void RenumberLink(int oldNumber, int newNumber);
  CLinkConnector* GetNextConnector(CLinkConnector* connector) const;
  CLinkConnector* GetPreviousConnector(CLinkConnector* connector) const;
  int GetCount() const { return static_cast<int>(m_map.size()); }
  bool Contains(const CLinkConnector* connector) const;
  const Map& Entries() const { return m_map; }
  static Pair PairOf(const CLinkConnector* connector);

  template <class T>
  class CIter {
  public:
    explicit CIter(const CLinkConnectorList& list) : m_map(&list.m_map), m_it(list.m_map.begin()) {}
    T* First() {
      m_it = m_map->begin();
      return Current();
    }
    T* Last() {
      if (m_map->empty()) return nullptr;
      m_it = std::prev(m_map->end());
      return Current();
    }
    T* Next() {
      if (m_it != m_map->end()) ++m_it;
      return Current();
    }

  private:
    T* Current() const { return m_it == m_map->end() ? nullptr : static_cast<T*>(m_it->second); }
    const Map* m_map;
    Map::const_iterator m_it;
  };
  using CLinkConnectorIter = CIter<CLinkConnector>;

protected:
  Map::iterator Find(const Pair& pair);
  Map::const_iterator Find(const Pair& pair) const;
  // Puts the connector under the pair, in the place of any that was there.
  void Assign(const Pair& pair, CLinkConnector* connector);
  Map m_map;  // sorted by pair; the connectors are not owned
};

class CKelvorLinkConnectorList : public CLinkConnectorList {
public:
  CKelvorLinkConnector* GetNextConnector(CLinkConnector* c) const {
    return static_cast<CKelvorLinkConnector*>(CLinkConnectorList::GetNextConnector(c));
  }
  CKelvorLinkConnector* GetPreviousConnector(CLinkConnector* c) const {
    return static_cast<CKelvorLinkConnector*>(CLinkConnectorList::GetPreviousConnector(c));
  }
  using CLinkConnectorIter = CIter<CKelvorLinkConnector>;
};

class CLinkConnectors {
public:
  using Map = CPairKeyedTable<CLinkConnector>;

  explicit CLinkConnectors(CNetwork* network) : m_network(network) {}
  CLinkConnectors(const CLinkConnectors&) = delete;
  CLinkConnectors& operator=(const CLinkConnectors&) = delete;
  // Frees the map only: the links delete their connectors before the network deletes this.
  virtual ~CLinkConnectors() = default;

  bool AddConnector(CLinkConnector* connector);
  void DeleteConnector(CLink* upstream, CLink* downstream);
  CLinkConnector* FindConnector(LinkConnectorKey key) const;
  CLinkConnector* FindConnectorBetween(const CLink* upstream, const CLink* downstream) const;
  void RemoveConnectorsFromLink(CLink* link);
  void RemoveConnectorsToLink(CLink* link);
  void RemoveConnectorsOfLink(CLink* link);
  // Deletes every connector, for a network that is going: the links' lists are emptied whole
  // rather than each connector being found in them one by one.
  void DeleteAllConnectors();
  int GetCount() const { return static_cast<int>(m_map.size()); }
  const Map& Entries() const { return m_map; }
  CNetwork* GetNetworkBase() const { return m_network; }

  class CLinkConnectorIter : public CMapValueIter<Map, CLinkConnector> {
  public:
    explicit CLinkConnectorIter(const CLinkConnectors& c) : CMapValueIter(c.m_map) {}
  };

protected:
  CNetwork* m_network;
  Map m_map;
};

class CKelvorLinkConnectors : public CLinkConnectors {
public:
  explicit CKelvorLinkConnectors(CKelvorNetwork* network);

  // Null (nothing added) for a pair NewConnectorError refuses.
  CKelvorLinkConnector* AddConnector(CLink* upstream, CLink* downstream);
  // Why a connector from upstream to downstream cannot be added (a link to itself, or a pair
  // already joined), as the user reads it; empty when it can.
  std::string NewConnectorError(const CLink* upstream, const CLink* downstream) const;
  CKelvorLinkConnector* FindConnector(LinkConnectorKey key) const {
    return static_cast<CKelvorLinkConnector*>(CLinkConnectors::FindConnector(key));
  }
  CKelvorLinkConnector* FindConnectorBetween(const CLink* upstream, const CLink* downstream) const {
    return static_cast<CKelvorLinkConnector*>(CLinkConnectors::FindConnectorBetween(upstream, downstream));
  }
  void Validate(int flowGroupId, CValidationErrors* errors);
  CKelvorNetwork* GetNetwork() const;

  class CLinkConnectorIter : public CMapValueIter<Map, CKelvorLinkConnector> {
  public:
    explicit CLinkConnectorIter(const CKelvorLinkConnectors& c) : CMapValueIter(c.m_map) {}
  };
};
