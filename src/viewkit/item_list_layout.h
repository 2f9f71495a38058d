#pragma once
// A layout that keeps its items in a list of its own and places them as its subclass decides
// (CFlowLayout, the report options' columns): it owns the items, and its height follows its width.
#include <QLayout>
#include <QList>

class CItemListLayout : public QLayout {
public:
  using QLayout::QLayout;
  ~CItemListLayout() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }

  void addItem(QLayoutItem* item) override { m_items.append(item); }
  int count() const override { return int(m_items.size()); }
  QLayoutItem* itemAt(int index) const override {
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
  }
  QLayoutItem* takeAt(int index) override {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
  }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }

protected:
  QList<QLayoutItem*> m_items;
};
