#pragma once
// A node's control: what the node's type decides (a signalled node's signal data, or nothing for
// other nodes). Apart from model/nodes.h, so that the signal data does not bring in the nodes.

class CKelvorNode;

// What a node's type decides: a signalled node's signal data, or nothing for other nodes.
class CNodeControl {
public:
  explicit CNodeControl(CKelvorNode* node) : m_node(node) {}
  CNodeControl(const CNodeControl&) = delete;
  CNodeControl& operator=(const CNodeControl&) = delete;
  virtual ~CNodeControl() = default;
  CKelvorNode* GetNode() const { return m_node; }

protected:
  CKelvorNode* m_node;
};

class CNonSignalNodeControl : public CNodeControl {
public:
  using CNodeControl::CNodeControl;
};
