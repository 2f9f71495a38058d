#pragma once
// A row of items that wraps: the items left to right at their preferred widths, as many to a
// line as the width holds, the next ones on a new line below. An item that grows sideways (a
// slider) takes what its line leaves over. The height follows the width, so a bar built with it
// grows a line in a narrow window rather than cutting off or squeezing its controls.
#include "viewkit/item_list_layout.h"

class CFlowLayout : public CItemListLayout {
  Q_OBJECT
public:
  explicit CFlowLayout(QWidget* parent = nullptr, int horizontalSpacing = 8, int verticalSpacing = 2);
  int heightForWidth(int width) const override;
  // The widest item's least width; the height of every item on its own line.
  QSize minimumSize() const override;
  // Every item on one line.
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

private:
  // Lays the items out in the rectangle (placing them only when place is set); the height used.
  int LayOut(const QRect& rect, bool place) const;

  int m_hSpacing;
  int m_vSpacing;
};
