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
class QObject;

class CSelectableNodeDialogBarComponent {
public:
  explicit CSelectableNodeDialogBarComponent(int comboId) : m_comboId(comboId) {}
  virtual ~CSelectableNodeDialogBarComponent() = default;

  // The bar's combo box; picks by the user reach the callback with the entry's item data while
  // receiver (the view the callback calls) lives.
  void AttachCombo(QComboBox* combo, const QObject* receiver, std::function<void(int data)> onPick);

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

// The node a node view shows: with key -1 the selected node or the selected link's node, else
// the node of that number; null without a document or node.
CKelvorNode* FindNodeOfView(CKelvorDoc* doc, int key);
// Refills the bar's list for a node view of the document with the key.
void FillNodeListOfView(CSelectableNodeDialogBarComponent& bar, CKelvorDoc& doc, int key);
// The user's pick in a node view's selector: a new key is stored in the view and shown through
// the plain update 128; the entry already in force changes nothing.
void PickNodeOfView(CGenericResizeableView& view, int data);
