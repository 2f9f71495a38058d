/*
 * Fills a node selector's combo box from the document and turns the user's pick into the key of a
 * view. A refresh runs SetNodesFrom and then FillNodeList, which uses up the pointers the first
 * call stored. A pick goes the other way, through the attached callback; PickNodeOfView then
 * stores the key and updates the document's views.
 */
#include "timing/selectable_node_dialog_bar.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "document/change_hints.h"
#include "document/kelvor_doc.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "viewcore/node_stage_view_logic.h"

void CSelectableNodeDialogBarComponent::AttachCombo(QComboBox* combo, const QObject* receiver,
                                                     std::function<void(int)> onPick) {
  m_combo = combo;
  QObject::connect(combo, &QComboBox::activated, receiver, [combo, onPick](int index) {
    // The key is the entry's item data, not its row: a pick in row 2 with data 7 hands over 7.
    if (index >= 0 && onPick) onPick(combo->itemData(index).toInt());
  });
}

void CSelectableNodeDialogBarComponent::FillNodeList() {
  // The pointers are cleared before the early return below, so none outlives the call even without
  // a combo box.
  const CNodeSelectorList list = BuildNodeSelectorList(nodes, key, selectedNode);
  nodes = nullptr;
  selectedNode = nullptr;
  if (m_combo == nullptr) return;
  // Animation ticks renew the title many times a second: an unchanged list is left alone, so
  // that an open drop-down list stays as it is.
  bool same = m_combo->count() == static_cast<int>(list.entries.size()) && m_combo->currentIndex() == list.selected;
  for (int i = 0; same && i < m_combo->count(); ++i) {
    const CNodeSelectorEntry& entry = list.entries[static_cast<std::size_t>(i)];
    same = m_combo->itemText(i).toStdString() == entry.text && m_combo->itemData(i).toInt() == entry.data;
  }
  if (same) return;
  // Clearing and refilling would otherwise emit currentIndexChanged for changes the user did not
  // make.
  const QSignalBlocker blocker(m_combo);
  m_combo->clear();
  for (const CNodeSelectorEntry& entry : list.entries) m_combo->addItem(QString::fromStdString(entry.text), entry.data);
  m_combo->setCurrentIndex(list.selected);
}

CKelvorNode* FindNodeOfView(CKelvorDoc* doc, int key) {
  if (doc == nullptr) return nullptr;
  if (key == -1) return doc->GetDocData().GetSelectedOrLinkNode();
  return doc->GetNetwork().GetNodes()->FindNode(key);
}

void CSelectableNodeDialogBarComponent::SetNodesFrom(CKelvorDoc& doc, int viewKey) {
  nodes = doc.GetNetwork().GetNodes();
  key = viewKey;
  selectedNode = doc.GetDocData().GetSelectedOrLinkNode();
}

void FillNodeListOfView(CSelectableNodeDialogBarComponent& bar, CKelvorDoc& doc, int key) {
  bar.SetNodesFrom(doc, key);
  bar.FillNodeList();
}

void PickNodeOfView(CGenericResizeableView& view, int data) {
  if (data == view.m_nKey) return;
  view.m_nKey = data;
  if (CMultiViewDocument* doc = view.GetDocument()) doc->UpdateAllViews(nullptr, HintDisplay);
}
