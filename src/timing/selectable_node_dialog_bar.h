#pragma once
// The "Show:" combo box of the node views' bars: the entry that follows the document's
// selection and one entry per signalled node that locks the view to it. The view keeps the
// choice as its key; only a pick by the user (QComboBox::activated) hands it back.
#include <functional>

class CGenericResizeableView;
class CKelvorDoc;
class CKelvorNode;
class CKelvorNodes;
class QComboBox;

class CSelectableNodeDialogBarComponent {
public:
  explicit CSelectableNodeDialogBarComponent(int comboId) : m_comboId(comboId) {}
  virtual ~CSelectableNodeDialogBarComponent() = default;

  // The bar's combo box; picks by the user reach the callback with the entry's item data.
  void AttachCombo(QComboBox* combo, std::function<void(int data)> onPick);
  QComboBox* GetCombo() const { return m_combo; }
  int GetComboId() const { return m_comboId; }

  // Refills the combo box from the fields, without signalling; the view sets the fields first.
  // The model pointers are only used for the fill and then let go.
  void FillNodeList();

  // Sets the fields from the document for a view of that key: its nodes and the node that its
  // selection (or selected link) gives.
  void SetNodesFrom(CKelvorDoc& doc, int key);

  const CKelvorNodes* nodes = nullptr;
  int key = -1;
  const CKelvorNode* selectedNode = nullptr;

private:
  int m_comboId;
  QComboBox* m_combo = nullptr;
};

// A pick in a node view's selector: a new key is stored and shown through the plain update with
// hint 128 to every view of the document.
void ApplyNodePick(CGenericResizeableView& view, int data);

// The node a node view shows for its key: -1 follows the document's selection (the selected node
// or the selected link's node), any other key is a node number. Null without a document or node.
CKelvorNode* FindNodeOfViewKey(CKelvorDoc* doc, int key);
