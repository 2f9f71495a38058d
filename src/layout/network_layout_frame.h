#pragma once
// The network layout window (view type 1): on the left the properties of the current selection
// (one of six panes shown at a time) over the link text key pane; on the right the bar with the
// display choices and the signal animation over the layout view. The view asks for its panes;
// the window switches them, keeps the key pane's height and runs the animation.
#include <QWidget>

#include "document/multi_view_frames.h"
#include "layout/network_layout_view.h"

class CLinkTextKeyView;
class CMultiViewSplitterWnd;
class CNetworkLayoutAnimation;
class CNetworkLayoutDialogBar;
class QSplitter;

// The view the window holds.
using CNetworkLayoutFrameView = CNetworkLayoutView;

// Makes the layout view of a new window.
CNetworkLayoutFrameView* MakeNetworkLayoutView();

// The right-hand part: the bar above the view.
class CNetworkLayoutFrame : public QWidget {
  Q_OBJECT
public:
  explicit CNetworkLayoutFrame(CNetworkLayoutFrameView* view, QWidget* parent = nullptr);
  CNetworkLayoutDialogBar* GetDialogBar() const { return m_pBar; }
  CNetworkLayoutFrameView* GetView() const { return m_pView; }

private:
  CNetworkLayoutDialogBar* m_pBar;
  CNetworkLayoutFrameView* m_pView;
};

class CNetworkLayoutMainFrame : public CMultiViewChildFrame {
  Q_OBJECT
public:
  static constexpr int kViewType = 1;
  static constexpr int kLeftColumnWidth = 230;
  static constexpr int kKeyPaneHeight = 120;
  // The key of the window's print page pane.
  static constexpr int kEmbeddedPaneKey = 0;

  CNetworkLayoutMainFrame(CMultiViewDocument* document, CNetworkLayoutFrameView* view);
  ~CNetworkLayoutMainFrame() override;

  CNetworkLayoutFrameView* GetView() const { return m_pLayoutFrame->GetView(); }
  CNetworkLayoutDialogBar* GetDialogBar() const { return m_pLayoutFrame->GetDialogBar(); }
  CNetworkLayoutAnimation* GetAnimation() const { return m_pAnimation; }
  QSplitter* GetMainSplitter() const { return m_pMain; }
  CMultiViewSplitterWnd* GetLeftSplitter() const { return m_pLeft; }
  CLinkTextKeyView* GetKeyView() const { return m_pKey; }
  // The properties pane shown now.
  QWidget* GetShownPane() const;
  // The pane of a pane command; null for another id.
  QWidget* GetPane(int commandId) const;

  // The commands the view sends to the window: a pane shown, the view made the active one, the
  // key pane laid out again.
  void OnPaneCommand(int commandId);
  // The left column's rows: the key pane 120 high while the program shows it in the window, else
  // none; the properties take the rest.
  void LayOutLeftRows();
  // The left column's width in a window this wide: as wide as the widest properties page needs
  // (at least 230), at most a third of the window.
  int LeftColumnWidth(int windowWidth) const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  int PaneId(int commandId) const;
  int WantedColumnWidth() const;
  void LayOutLeftRows(int height);

  QSplitter* m_pMain;
  CMultiViewSplitterWnd* m_pLeft;
  CLinkTextKeyView* m_pKey;
  CNetworkLayoutFrame* m_pLayoutFrame;
  CNetworkLayoutAnimation* m_pAnimation = nullptr;
  // The left column's width where the window is wide enough: the widest page's, then the
  // user's; 0 until the window first has a width.
  int m_nWantedColumn = 0;
  // Whether the window was shown once: it opens wide enough for its bar where there is room.
  bool m_bShown = false;
  // The ids of the panes in the left splitter, in the order they were added.
  int m_nNodePane = -1, m_nConnectorPane = -1, m_nLinkPane = -1, m_nLabelPane = -1, m_nPrintPagePane = -1,
      m_nBlankPane = -1;
};
