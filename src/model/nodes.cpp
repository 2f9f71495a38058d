#include "model/nodes.h"

#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/signal_node_control.h"

CNode::CNode(CNodes* owner, int id, int number, bool createLinksIndex) : m_owner(owner), m_number(number), m_id(id) {
  if (createLinksIndex) m_linksAtNode = new CLinksAtNode(this);
}

CNode::~CNode() { DeleteLinksAtNode(); }

void CNode::DeleteLinksAtNode() {
  CLinksAtNode* index = m_linksAtNode;
  if (!index) return;
  delete index;
  m_linksAtNode = nullptr;
}

CNodes::~CNodes() { RemoveAll(); }

CNode* CNodes::FindNode(int number) const {
  auto it = m_byNumber.find(number);
  return it == m_byNumber.end() ? nullptr : it->second;
}

CNode* CNodes::FindNodeById(int id) const {
  auto it = m_byId.find(id);
  return it == m_byId.end() ? nullptr : it->second;
}

CNode* CNodes::GetNextNode(int number) const {
  auto it = m_byNumber.find(number);
  if (it == m_byNumber.end()) return nullptr;
  ++it;
  return it == m_byNumber.end() ? m_byNumber.begin()->second : it->second;
}

CNode* CNodes::GetPreviousNode(int number) const {
  auto it = m_byNumber.find(number);
  if (it == m_byNumber.end()) return nullptr;
  if (it == m_byNumber.begin()) return m_byNumber.rbegin()->second;
  return std::prev(it)->second;
}

int CNodes::GetMaxNodeNumber() const { return m_byNumber.empty() ? 0 : m_byNumber.rbegin()->first; }

bool CNodes::AddNode(CNode* node, int number) {
  if (!node || number < 0 || number > kMaxNodeNumber) return false;
  // A file lists nodes in rising number and new nodes take rising ids: the hints at the ends save
  // the tree walks then.
  if (!m_byNumber.empty() && std::prev(m_byNumber.end())->first >= number) {
    if (!m_byNumber.try_emplace(number, node).second) return false;
  } else {
    m_byNumber.emplace_hint(m_byNumber.end(), number, node);
  }
  m_byId.insert_or_assign(m_byId.end(), node->GetId(), node);
  if (m_network) m_network->NoteGeometryChange(CGeometryChange::Node, node->GetId());
  return true;
}

bool CNodes::DeleteNode(int number) {
  auto it = m_byNumber.find(number);
  if (it == m_byNumber.end()) return false;
  CNode* node = it->second;
  m_byNumber.erase(it);
  m_byId.erase(node->GetId());
  if (m_network) m_network->NoteGeometryChange(CGeometryChange::Node, node->GetId());
  delete node;
  return true;
}

void CNodes::RenumberNode(int oldNumber, int newNumber) {
  auto it = m_byNumber.find(oldNumber);
  if (it == m_byNumber.end() || m_byNumber.count(newNumber)) return;
  CNode* node = it->second;
  m_byNumber.erase(it);
  m_byNumber[newNumber] = node;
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
  SetNodeType(nodeType);
}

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
  if (CSignalNodeControl* control = GetSignalNodeControl())
    control->Validate(flowGroupId, dynamic_cast<CNetworkValidationErrors*>(errors));
}

CKelvorNodes::CKelvorNodes(CKelvorNetwork* network) : CNodes(network) {}

// Nodes go while the collection (and the network's node list) still exists.
CKelvorNodes::~CKelvorNodes() { RemoveAll(); }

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
