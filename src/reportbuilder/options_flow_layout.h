#pragma once
// The check boxes of an options form in columns of equal width, row by row in their order, as
// many columns side by side as the pane's width holds (at most the form's own number): a form
// narrower than its boxes in pairs shows them one under the other instead of cutting them off.
#include "viewkit/item_list_layout.h"

class COptionsFlowLayout : public CItemListLayout {
  Q_OBJECT
public:
  explicit COptionsFlowLayout(int maxColumns, QWidget* parent = nullptr);

  // The number of columns the width (of the layout's rectangle, margins included) holds.
  int ColumnsFor(int width) const;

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
};
