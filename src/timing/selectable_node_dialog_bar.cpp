#include "timing/selectable_node_dialog_bar.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "viewcore/node_stage_view_logic.h"

void CSelectableNodeDialogBarComponent::AttachCombo(QComboBox* combo, std::function<void(int)> onPick) {
  m_combo = combo;
  QObject::connect(combo, &QComboBox::activated, combo, [combo, onPick](int index) {
    if (index >= 0 && onPick) onPick(combo->itemData(index).toInt());
  });
}

void CSelectableNodeDialogBarComponent::FillNodeList() {
  const CNodeSelectorList list = BuildNodeSelectorList(nodes, key, selectedNode);
  nodes = nullptr;
  selectedNode = nullptr;
  if (m_combo == nullptr) return;
  const QSignalBlocker blocker(m_combo);
  m_combo->clear();
  for (const CNodeSelectorEntry& entry : list.entries) m_combo->addItem(QString::fromStdString(entry.text), entry.data);
  m_combo->setCurrentIndex(list.selected);
}
