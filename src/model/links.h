#pragma once
// Links: identity, owner, controlling node and connector lists of a link; the network's link
// collection by number and by id; the index of the links at one node (highest number first);
// and the proposals for the number of a new link.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/id_index.h"
#include "model/keyed_table.h"
#include "model/link_connectors.h"
#include "model/model_common.h"

class CNetwork;
class CKelvorNetwork;
class CNode;
class CKelvorNode;
class CLinks;
class CLinkConnectorList;
class CKelvorLinkConnectorList;
class CKelvorLink;
class CMasterLink;
class CChildLink;
class CLinkNumberGenerator;
class CValidationErrors;

inline constexpr int kMaxLinkNumber = 32767;
static_assert(kMaxLinkNumber <= CKeyedTable<int>::kLargestKey);

class CLink {
public:
  CLink(CLinks* owner, int id, int number, bool createLists);
  CLink(const CLink&) = delete;
  CLink& operator=(const CLink&) = delete;
  virtual ~CLink();

  int GetNumber() const { return m_number; }
  int GetId() const { return m_id; }
  CLinks* GetOwner() const { return m_owner; }
  CLinkConnectorList* GetInflowList() const { return m_inflows; }
  CLinkConnectorList* GetOutflowList() const { return m_outflows; }
  CNode* GetControllingNode() const { return m_controllingNode; }
  void SetControllingNode(CNode* node) { m_controllingNode = node; }

protected:
  friend class CLinks;
  // The network is being destroyed whole (CNetwork::IsGoingAway): the link then leaves no list.
  bool IsNetworkGoingAway() const;
  CLinks* m_owner;
  int m_number;
  int m_id;
  CLinkConnectorList* m_inflows = nullptr;
  CLinkConnectorList* m_outflows = nullptr;
  CNode* m_controllingNode = nullptr;

private:
  // The two lists themselves, held in the link (no heap objects of their own); m_inflows and
  // m_outflows point at them when the link has lists.
  CKelvorLinkConnectorList m_inflowStore;
  CKelvorLinkConnectorList m_outflowStore;
};

class CLinks {
public:
  static constexpr int kFirstId = 1001;  // ids are handed out one after another from here
  explicit CLinks(CNetwork* network) : m_network(network) {}
  CLinks(const CLinks&) = delete;
  CLinks& operator=(const CLinks&) = delete;
  virtual ~CLinks();
  virtual CLinkNumberGenerator* CreateLinkNumberGenerator(int kind, CNode* node);

  CLink* FindLink(int number) const { return number > 0 ? m_byNumber.Find(number) : nullptr; }
  CLink* FindLinkById(int id) const;
  bool AddLink(CLink* link, int number);
  bool DeleteLink(int number);
  virtual void DeleteAllLinks();
  void RenumberLink(int oldNumber, int newNumber);
  int GetMaxLinkNumber() const { return m_byNumber.empty() ? 0 : m_byNumber.LargestKey(); }
  CLink* GetNextLink(int number) const;
  CLink* GetPreviousLink(int number) const;
  int NextId() { return m_nextId++; }
  int PeekNextId() const { return m_nextId; }
  int GetCount() const { return static_cast<int>(m_byNumber.size()); }
  CNetwork* GetNetworkBase() const { return m_network; }
  const CKeyedTable<CLink>& ByNumber() const { return m_byNumber; }
  const CKeyedTable<CLink>& ById() const { return m_byId; }

  class CLinkIter : public CMapValueIter<CKeyedTable<CLink>, CLink> {
  public:
    explicit CLinkIter(const CLinks& links) : CMapValueIter(links.m_byNumber) {}
  };

protected:
  // When the network is being destroyed whole: every link deleted as it stands, in number order
  // (none takes itself out of any list), and the indexes emptied. False, doing nothing, otherwise.
  bool DeleteAllLinksOfGoingNetwork();
  CNetwork* m_network;
  CKeyedTable<CLink> m_byNumber;  // owns the links
  CKeyedTable<CLink> m_byId;
  int m_nextId = kFirstId;
};

class CKelvorLinks : public CLinks {
public:
  explicit CKelvorLinks(CKelvorNetwork* network);
  ~CKelvorLinks() override;

  CKelvorLink* FindLink(int number) const;
  CKelvorLink* FindLinkById(int id) const;
  CKelvorLink* GetNextLink(int number) const;
  CKelvorLink* GetPreviousLink(int number) const;
  CMasterLink* CreateMajorLink(int number);
  CChildLink* CreateMinorLink(int number);
  void RenumberLink(int oldNumber, int newNumber);
  // Deletes every link so that no list ever holds a freed link: a major link's minor links go
  // just before it, and minor links numbered below their major link are reached through it.
  void DeleteAllLinks() override;
  static void CheckLinkCount(int count);
  static std::string LinkCountError(int count);
  // With `bottlenecks`, also whether any link models a bottleneck (HasBottlenecks), found on the way.
  void Validate(int flowGroupId, CValidationErrors* errors, bool* bottlenecks = nullptr);
  CKelvorNetwork* GetNetwork() const;
  // The links with a give-way control (a minor link answers with its major link's) whose first or
  // second opposing link number is the number, in rising number, a link once for each of the two
  // that names it. Inside a validation pass (CValidationPass) every link's list is worked out in
  // one walk over the links and kept for the rest of the pass; outside one, the walk is made for
  // each call.
  // A network without give-way links (the count below is zero) answers without the walk.
  const std::vector<CKelvorLink*>& GiveWayLinksOpposedBy(int number) const;
  // The major links of this collection holding a give-way control, counted as controls are added
  // and removed (CMasterLink).
  int GetGiveWayControlCount() const { return m_giveWayControls; }
  void NoteGiveWayControl(int change) { m_giveWayControls += change; }
  // Whether the link of this id (`link`) is ignored in TRANSYT in the flow group. Inside a
  // validation pass each link's answer is worked out once and kept by id, so that the checks of
  // connectors and intergreens, which hold the ids in their keys, need not visit the links again;
  // `link` is only read when its answer is not yet known.
  bool IsIgnoredInPass(int id, CKelvorLink* link, int flowGroupId) const;

  class CLinkIter : public CMapValueIter<CKeyedTable<CLink>, CKelvorLink> {
  public:
    explicit CLinkIter(const CKelvorLinks& links) : CMapValueIter(links.m_byNumber) {}
  };

private:
  int m_giveWayControls = 0;
  mutable std::unordered_map<int, std::vector<CKelvorLink*>> m_opposedBy;
  mutable std::uint64_t m_opposedByPass = 0;
  // By id less the first id: -1 not yet known, else 0 or 1; for one pass and flow group.
  mutable std::vector<signed char> m_ignoredById;
  mutable std::uint64_t m_ignoredPass = 0;
  mutable int m_ignoredFlowGroup = 0;
};

class CLinksAtNode {
public:
  explicit CLinksAtNode(CNode* node) : m_node(node) {}
  CLinksAtNode(const CLinksAtNode&) = delete;
  CLinksAtNode& operator=(const CLinksAtNode&) = delete;
  virtual ~CLinksAtNode();

  bool AddLink(CLink* link);
  bool RemoveLink(CLink* link);
  CLink* FindLink(int number) const;
  void RenumberLink(int oldNumber, int newNumber);
  void RemoveAllLinks();
  void DeleteAllLinks();
  int GetCount() const { return static_cast<int>(m_byId.Size()); }
  const CSortedIndex<CLink, std::greater<int>>& ByNumber() const { return m_byNumber; }
  // The same links in id order.
  const CIdIndex<CLink>& ById() const { return m_byId; }

  class CLinkIter : public CMapValueIter<CSortedIndex<CLink, std::greater<int>>, CLink> {
  public:
    explicit CLinkIter(const CLinksAtNode& index) : CMapValueIter(index.m_byNumber) {}
  };

protected:
  CIdIndex<CLink> m_byId;
  CSortedIndex<CLink, std::greater<int>> m_byNumber;  // highest link number first
  CNode* m_node;
};

class CKelvorLinksAtNode : public CLinksAtNode {
public:
  explicit CKelvorLinksAtNode(CKelvorNode* node);
  ~CKelvorLinksAtNode() override;

  bool AddLink(CKelvorLink* link);
  bool RemoveLinkAndChildren(CKelvorLink* link);
  CKelvorLink* FindLink(int number) const;
  int GetSignalLinkCount() const;
  CKelvorLink* GetSignalLink(int n) const;
  int GetSignalMasterLinkCount() const;
  CMasterLink* GetSignalledMajorLink(int n) const;
  CKelvorNode* GetNode() const;

  class CLinkIter : public CMapValueIter<CSortedIndex<CLink, std::greater<int>>, CKelvorLink> {
  public:
    explicit CLinkIter(const CKelvorLinksAtNode& index) : CMapValueIter(index.m_byNumber) {}
  };
};

class CLinkNumberGenerator {
public:
  CLinkNumberGenerator(CNetwork* network, CNode* node) : m_network(network), m_node(node) {}
  virtual ~CLinkNumberGenerator() = default;
  virtual int GetNextLinkNumber() = 0;

protected:
  CNetwork* m_network;
  CNode* m_node;
};

class CLinkNumberGeneratorMaxLinkNum : public CLinkNumberGenerator {
public:
  using CLinkNumberGenerator::CLinkNumberGenerator;
  int GetNextLinkNumber() override;
};

class CLinkNumberGeneratorNextOnNode : public CLinkNumberGenerator {
public:
  using CLinkNumberGenerator::CLinkNumberGenerator;
  int GetNextLinkNumber() override;
};
