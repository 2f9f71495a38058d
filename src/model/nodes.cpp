/*
 * Creates, indexes, renumbers and destroys nodes, and swaps a node's control when its type
 * changes. A node sits in two tables, by number and by id, which have to change together.
 * Destruction follows one of two paths: a single node first leaves the tables and the network's
 * node list, whereas with the network going away the nodes are deleted where they stand and the
 * tables emptied afterwards. Much of the order of steps below serves to keep half-destroyed nodes
 * and controls from being reached.
 */
#include "model/nodes.h"

#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/signal_node_control.h"

CNode::CNode(CNodes* owner, int id, int number, bool createLinksIndex) : m_owner(owner), m_number(number), m_id(id) {
  // CKelvorNode passes false here and makes its own kind of index in its constructor.
  if (createLinksIndex) m_linksAtNode = new CLinksAtNode(this);
}

CNode::~CNode() { DeleteLinksAtNode(); }

// Can be called twice: the pointer is cleared after the first call, so ~CNode finds nothing left
// when ~CKelvorNode has already done this.
void CNode::DeleteLinksAtNode() {
  CLinksAtNode* index = m_linksAtNode;
  if (!index) return;
  delete index;
  m_linksAtNode = nullptr;
}

bool CNode::IsNetworkGoingAway() const {
  // A node without an owner, or whose owner has no network, counts as not going away.
  return m_owner && m_owner->GetNetworkBase() && m_owner->GetNetworkBase()->IsGoingAway();
}

CNodes::~CNodes() { RemoveAll(); }

CNode* CNodes::FindNode(int number) const { return m_byNumber.Find(number); }

CNode* CNodes::FindNodeById(int id) const { return m_byId.Find(id); }

CNode* CNodes::GetNextNode(int number) const { return m_byNumber.AfterAround(number); }

CNode* CNodes::GetPreviousNode(int number) const { return m_byNumber.BeforeAround(number); }

// An empty collection gives 0, which is also a number AddNode accepts, so 0 does not prove there
// are no nodes.
int CNodes::GetMaxNodeNumber() const { return m_byNumber.empty() ? 0 : m_byNumber.LargestKey(); }

// Takes ownership only when it returns true; after false the caller still has to delete the node.
bool CNodes::AddNode(CNode* node, int number) {
  if (!node || number < 0 || number > kMaxNodeNumber || m_byNumber.Find(number)) return false;
  // The id goes in first because this insert can still refuse; the number was found free above, so
  // a refusal here leaves both tables unchanged.
  if (!m_byId.Insert(node->GetId(), node)) return false;
  m_byNumber.Insert(number, node);
  if (m_network) m_network->NoteGeometryChange(CGeometryChange::Node, node->GetId());
  return true;
}

bool CNodes::DeleteNode(int number) {
  CNode* node = m_byNumber.Find(number);
  if (!node) return false;
  // Both entries go before the delete, so nothing run by the node's destructor can find it in the
  // tables. The geometry note also comes first, as it reads the node's id.
  m_byNumber.Erase(number);
  m_byId.Erase(node->GetId());
  if (m_network) m_network->NoteGeometryChange(CGeometryChange::Node, node->GetId());
  delete node;
  return true;
}

// Does nothing if the old number is unknown or the new one is out of range or taken, which
// includes renumbering a node to its own number. The id and its table stay as they are, and the
// network's node list is not touched here.
void CNodes::RenumberNode(int oldNumber, int newNumber) {
  CNode* node = m_byNumber.Find(oldNumber);
  if (!node || newNumber < 0 || newNumber > kMaxNodeNumber || m_byNumber.Find(newNumber)) return;
  m_byNumber.Erase(oldNumber);
  m_byNumber.Insert(newNumber, node);
  node->m_number = newNumber;
}

void CNodes::RemoveAll() {
  if (m_network && m_network->IsGoingAway()) {
    // The whole network goes: every node as it stands, the indexes emptied whole.
    for (const auto& [number, node] : m_byNumber) delete node;
    m_byNumber.clear();
    m_byId.clear();
    return;
  }
  while (!m_byNumber.empty()) DeleteNode(m_byNumber.begin()->first);
}

CKelvorNode::CKelvorNode(CKelvorNodes* owner, int id, int number, int nodeType)
    : CNode(owner, id, number, false), m_graphics(this) {
  m_linksAtNode = new CKelvorLinksAtNode(this);
  // The type is still NodeTypeUnset here, so either real type gets its control made. With another
  // value the node stays unset and has no control.
  SetNodeType(nodeType);
}

// The member is cleared before the control is deleted, so the control's destructor gets null if it
// asks the node for its control. The links index is deleted here, not left to ~CNode, so that it
// goes while this is still a whole CKelvorNode.
CKelvorNode::~CKelvorNode() {
  CNodeControl* control = m_nodeControl;
  m_nodeControl = nullptr;
  delete control;
  if (CKelvorNetwork* network = GetNetwork(); network && !network->IsGoingAway())
    network->GetNodeList().RemoveNode(m_number);
  DeleteLinksAtNode();
}

void CKelvorNode::SetNodeType(int type) {
  if (type != NodeTypeSignalled && type != NodeTypeNotSignalled) return;
  // Setting the same type again must keep the control, as a signalled node's signal data lives in
  // it. A real change discards it: going to not signalled and back gives a new control.
  if (type == m_nodeType) return;
  CNodeControl* old = m_nodeControl;
  m_nodeControl = nullptr;
  delete old;
  // The type is set first so that the new signal control sees a signalled node.
  m_nodeType = type;
  if (type == NodeTypeNotSignalled)
    m_nodeControl = new CNonSignalNodeControl(this);
  else
    m_nodeControl = new CSignalNodeControl(this);
}

CSignalNodeControl* CKelvorNode::GetSignalNodeControl() const {
  // A signalled node's control is always a signal control (SetNodeType makes it so): asked for on
  // nearly every step of building and reading a node, so no run-time type check.
  return m_nodeType == NodeTypeSignalled ? static_cast<CSignalNodeControl*>(m_nodeControl) : nullptr;
}

CKelvorLinksAtNode* CKelvorNode::GetLinksAtNode() const { return static_cast<CKelvorLinksAtNode*>(m_linksAtNode); }
CKelvorNodes* CKelvorNode::GetNodes() const { return static_cast<CKelvorNodes*>(m_owner); }
CKelvorNetwork* CKelvorNode::GetNetwork() const { return m_owner ? GetNodes()->GetNetwork() : nullptr; }

void CKelvorNode::Validate(int flowGroupId, CValidationErrors* errors) {
  // The cast gives null for a list that is not a CNetworkValidationErrors. A node without signal
  // control adds no entries.
  if (CSignalNodeControl* control = GetSignalNodeControl())
    control->Validate(flowGroupId, dynamic_cast<CNetworkValidationErrors*>(errors));
}

CKelvorNodes::CKelvorNodes(CKelvorNetwork* network) : CNodes(network) {}

// Nodes go while the collection (and the network's node list) still exists.
CKelvorNodes::~CKelvorNodes() { RemoveAll(); }

// Returns null when the number is out of range or taken. The id is used up even so: if the first
// node, 1001, is refused, the next one gets 1002.
CKelvorNode* CKelvorNodes::AddNode(int number, int nodeType) {
  auto* node = new CKelvorNode(this, NextId(), number, nodeType);
  if (CNodes::AddNode(node, number)) return node;
  // The refused node was never entered: it must not take an existing node's list entries with it.
  node->m_owner = nullptr;
  delete node;
  return nullptr;
}

CKelvorNetwork* CKelvorNodes::GetNetwork() const { return static_cast<CKelvorNetwork*>(m_network); }

int CKelvorNodes::GetSignalledNodeCount() const {
  int n = 0;
  for (auto& [number, node] : m_byNumber)
    if (static_cast<CKelvorNode*>(node)->GetNodeType() == NodeTypeSignalled) ++n;
  return n;
}

void CKelvorNodes::Validate(int flowGroupId, CValidationErrors* errors) {
  for (auto& [number, node] : m_byNumber) static_cast<CKelvorNode*>(node)->Validate(flowGroupId, errors);
}
