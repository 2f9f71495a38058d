#pragma once
// The link text key pane below the properties of the network layout window: a sample link and a
// sample connector labelled with the short titles of the items the current link text display
// format writes at each place. Its context menu offers "Hide This Key".
#include "viewkit/osb_view.h"
#include "viewkit/popup_menu_builder_view.h"

class CLinkTextDisplayFormat;
class QMouseEvent;

class CLinkTextKeyView : public COSBView, public CPopupMenuBuilderView {
  Q_OBJECT
public:
  static constexpr int kViewType = 20;
  // Height of the pane's texts, in tenths of a millimetre.
  static constexpr int kTextHeight = 40;

  explicit CLinkTextKeyView(QWidget* parent = nullptr);

  int GetViewType() const override { return kViewType; }
  // True size: 254 logical units per inch, origin at the top left.
  void OnPrepareDC(CDeviceContext& dc) override;
  void OnDraw(CDeviceContext& dc) override;
  void BuildPopupMenu(QMenu& menu, CPoint logical) override;

  // "Hide This Key": the setting that shows the pane is cleared and the window is asked to
  // hide it.
  void OnHideThisKey();

  // The format the pane explains: the application's current one, or none.
  static const CLinkTextDisplayFormat* CurrentFormat();

signals:
  // Sent to the window that holds the pane, with the command that hides it
  // (kelvor::cmd::LayOutLinkTextKeyPane).
  void CommandToParent(int command);

protected:
  void mousePressEvent(QMouseEvent* event) override;
};
