#pragma once
// The check boxes of an options form in columns of equal width, row by row in their order, as
// many columns side by side as the pane's width holds (at most the form's own number): a form
// narrower than its boxes in pairs shows them one under the other instead of cutting them off.
#include <QLayout>
#include <QList>

class COptionsFlowLayout : public QLayout {
  Q_OBJECT
public:
  explicit COptionsFlowLayout(int maxColumns, QWidget* parent = nullptr);
  ~COptionsFlowLayout() override;

  // The number of columns the width (of the layout's rectangle, margins included) holds.
  int ColumnsFor(int width) const;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(m_items.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

private:
  QSize Cell() const;  // the widest and tallest shown item
  int Spacing() const;
  int RowsFor(int columns) const;
  int HeightFor(int columns) const;  // without margins

  int m_nMaxColumns;
  QList<QLayoutItem*> m_items;
};
