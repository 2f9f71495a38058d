/*
 * Gives the network its nodes, each reachable by a number the user can change and by an id that
 * stays. The collection owns the nodes and is the way to add, renumber or delete them, since it
 * keeps both tables and the node's own number in step. The generic pair handles indexing and
 * lifetime; the derived pair adds type, control and diagram part, and casts the generic pointers
 * back to its own types.
 */
#pragma once
// Nodes (junctions): the generic node and its collection indexed by number and by id, and the
// program's node with its diagram part and its node control (signal data or none).
#include "model/keyed_table.h"
#include "model/model_common.h"
#include "model/node_control.h"
#include "model/node_graphics.h"

class CNetwork;
class CKelvorNetwork;
class CNodes;
class CKelvorNodes;
class CKelvorNode;
class CLinksAtNode;
class CKelvorLinksAtNode;
class CSignalNodeControl;
class CValidationErrors;

// The highest number allowed; the lowest is 0.
inline constexpr int kMaxNodeNumber = 99999;
// Raising the limit beyond what the table can hold as a key stops the build here.
static_assert(kMaxNodeNumber <= CKeyedTable<int>::kLargestKey);

// Not copyable, as it owns its links index and the tables refer to it by address.
class CNode {
public:
  CNode(CNodes* owner, int id, int number, bool createLinksIndex);
  CNode(const CNode&) = delete;
  CNode& operator=(const CNode&) = delete;
  // Virtual because CNodes deletes its nodes through CNode pointers.
  virtual ~CNode();

  int GetNumber() const { return m_number; }
  int GetId() const { return m_id; }
  CNodes* GetOwner() const { return m_owner; }
  CLinksAtNode* GetLinksAtNodeBase() const { return m_linksAtNode; }
  void DeleteLinksAtNode();
  // The node's network is being destroyed whole (CNetwork::IsGoingAway): what belongs to the node
  // then goes without taking itself out of any list.
  bool IsNetworkGoingAway() const;

protected:
  // CNodes writes m_number when it renumbers, and CKelvorNodes clears m_owner of a node that was
  // refused.
  friend class CNodes;
  friend class CKelvorNodes;
  // Not owned. Null for a refused node about to be deleted, which keeps its destructor away from
  // the network's lists.
  CNodes* m_owner;
  // Must equal the node's key in the owner's number table; change it through CNodes::RenumberNode.
  int m_number;
  int m_id;
  CLinksAtNode* m_linksAtNode = nullptr;
};

class CNodes {
public:
  explicit CNodes(CNetwork* network) : m_network(network) {}
  CNodes(const CNodes&) = delete;
  CNodes& operator=(const CNodes&) = delete;
  virtual ~CNodes();

  CNode* FindNode(int number) const;
  CNode* FindNodeById(int id) const;
  CNode* GetNextNode(int number) const;
  CNode* GetPreviousNode(int number) const;
  int GetMaxNodeNumber() const;
  // Each call uses up an id, and ids of deleted nodes are not handed out again; PeekNextId shows
  // the next one without taking it.
  int NextId() { return m_nextId++; }
  int PeekNextId() const { return m_nextId; }
  bool AddNode(CNode* node, int number);
  bool DeleteNode(int number);
  void RenumberNode(int oldNumber, int newNumber);
  void RemoveAll();
  int GetCount() const { return static_cast<int>(m_byNumber.size()); }
  CNetwork* GetNetworkBase() const { return m_network; }

  // The table is read-only but its nodes are not. Adding, deleting or renumbering nodes changes
  // it, so don't do so in the middle of a walk.
  const CKeyedTable<CNode>& ByNumber() const { return m_byNumber; }
  const CKeyedTable<CNode>& ById() const { return m_byId; }

protected:
  CNetwork* m_network;
  CKeyedTable<CNode> m_byNumber;  // owns the nodes
  // Holds the same nodes as m_byNumber, without owning them.
  CKeyedTable<CNode> m_byId;
  int m_nextId = 1001;
};

// NodeTypeUnset is only the starting value: SetNodeType ignores a request for it.
enum ENodeType { NodeTypeSignalled = 0, NodeTypeNotSignalled = 1, NodeTypeUnset = 2 };

// Type and control belong together: signalled goes with a CSignalNodeControl, not signalled with a
// CNonSignalNodeControl. SetNodeType keeps this true, and GetSignalNodeControl relies on it for
// its unchecked cast.
class CKelvorNode : public CNode {
public:
  CKelvorNode(CKelvorNodes* owner, int id, int number, int nodeType);
  ~CKelvorNode() override;

  void SetNodeType(int type);
  int GetNodeType() const { return m_nodeType; }
  bool IsSignalled() const { return m_nodeType == NodeTypeSignalled; }
  CSignalNodeControl* GetSignalNodeControl() const;
  CNodeControl* GetNodeControl() const { return m_nodeControl; }
  CKelvorLinksAtNode* GetLinksAtNode() const;
  CKelvorNodes* GetNodes() const;
  CKelvorNetwork* GetNetwork() const;
  CNodeGraphics& GetGraphics() { return m_graphics; }
  const CNodeGraphics& GetGraphics() const { return m_graphics; }
  void Validate(int flowGroupId, CValidationErrors* errors);

private:
  CNodeGraphics m_graphics;
  // Owned; replaced when the type changes.
  CNodeControl* m_nodeControl = nullptr;
  int m_nodeType = NodeTypeUnset;
};

// The casts here are unchecked and hold because AddNode makes each node as a CKelvorNode. This
// AddNode also hides the base one, which would accept any CNode.
class CKelvorNodes : public CNodes {
public:
  explicit CKelvorNodes(CKelvorNetwork* network);
  // Empties the collection itself: by the time ~CNodes runs, this would no longer be a
  // CKelvorNodes to the nodes being deleted.
  ~CKelvorNodes() override;

  CKelvorNode* AddNode(int number, int nodeType);
  CKelvorNode* FindNode(int number) const { return static_cast<CKelvorNode*>(CNodes::FindNode(number)); }
  CKelvorNode* FindNodeById(int id) const { return static_cast<CKelvorNode*>(CNodes::FindNodeById(id)); }
  CKelvorNode* GetNextNode(int number) const { return static_cast<CKelvorNode*>(CNodes::GetNextNode(number)); }
  CKelvorNode* GetPreviousNode(int number) const { return static_cast<CKelvorNode*>(CNodes::GetPreviousNode(number)); }
  CKelvorNetwork* GetNetwork() const;
  int GetSignalledNodeCount() const;
  void Validate(int flowGroupId, CValidationErrors* errors);

  // Walks the number table with the nodes already typed as CKelvorNode, sparing callers the cast.
  class CNodeIter : public CMapValueIter<CKeyedTable<CNode>, CKelvorNode> {
  public:
    explicit CNodeIter(const CKelvorNodes& nodes) : CMapValueIter(nodes.m_byNumber) {}
  };
};
