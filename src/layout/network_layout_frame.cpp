#include "layout/network_layout_frame.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "document/kelvor_doc.h"
#include "document/multi_view_splitter.h"
#include "layout/link_text_key_view.h"
#include "layout/network_layout_animation.h"
#include "layout/network_layout_dialog_bar.h"
#include "model/preferences.h"
#include "properties/kelvor_properties_view.h"
#include "properties/label_properties_view.h"
#include "properties/link_connector_properties_view.h"
#include "properties/link_properties_view.h"
#include "properties/node_properties_view.h"
#include "properties/print_page_properties_view.h"
#include "viewkit/pane_width.h"

CNetworkLayoutFrameView* MakeNetworkLayoutView() { return new CNetworkLayoutFrameView; }

// ---- CNetworkLayoutFrame ----

CNetworkLayoutFrame::CNetworkLayoutFrame(CNetworkLayoutFrameView* view, QWidget* parent)
    : QWidget(parent), m_pBar(new CNetworkLayoutDialogBar), m_pView(view) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_pBar);
  layout->addWidget(view, 1);

  // The display check boxes and the link text format list follow the view's own state.
  QCheckBox* stoplines = m_pBar->ShowStoplinesBox();
  QCheckBox* connectors = m_pBar->ShowInflowsOutflowsBox();
  view->AttachDisplayBar(m_pBar->FormatList(), stoplines, connectors);
  connect(stoplines, &QCheckBox::clicked, this, [this, stoplines] {
    m_pView->ToggleShowStoplines();
    stoplines->setChecked(m_pView->IsShowStoplines());
  });
  connect(connectors, &QCheckBox::clicked, this, [this] { m_pView->OnShowLinkConnectors(); });
  m_pBar->ManageFormatsButton()->setEnabled(true);
  connect(m_pBar->ManageFormatsButton(), &QPushButton::clicked, this,
          [this] { m_pView->OnCommand(kelvor::cmd::ManageLinkTextFormats); });
}

// ---- CNetworkLayoutMainFrame ----

CNetworkLayoutMainFrame::CNetworkLayoutMainFrame(CMultiViewDocument* document, CNetworkLayoutFrameView* view)
    : CMultiViewChildFrame(document),
      m_pMain(new QSplitter(Qt::Horizontal)),
      m_pLeft(new CMultiViewSplitterWnd(2, 1)),
      m_pKey(new CLinkTextKeyView),
      m_pLayoutFrame(new CNetworkLayoutFrame(view != nullptr ? view : MakeNetworkLayoutView())) {
  // Each pane added hides the one before: the blank pane shows first.
  m_nNodePane = m_pLeft->AddView(0, 0, new CNodePropertiesView);
  m_nConnectorPane = m_pLeft->AddView(0, 0, new CLinkConnectorPropertiesView);
  m_nLinkPane = m_pLeft->AddView(0, 0, new CLinkPropertiesView);
  m_nLabelPane = m_pLeft->AddView(0, 0, new CLabelPropertiesView);
  // The print page pane is also a window of its own (View > "Show Print Page Properties"), found
  // by key -1: this one, often hidden behind another pane, keeps out of that search.
  auto* printPagePane = new CPrintPagePropertiesView;
  printPagePane->m_nKey = kEmbeddedPaneKey;
  m_nPrintPagePane = m_pLeft->AddView(0, 0, printPagePane);
  m_nBlankPane = m_pLeft->AddView(0, 0, new CBlankPropertiesView);
  m_pLeft->AddView(1, 0, m_pKey);
  m_pLeft->installEventFilter(this);

  m_pMain->addWidget(m_pLeft);
  m_pMain->addWidget(m_pLayoutFrame);
  m_pMain->setStretchFactor(1, 1);
  m_pMain->setStretchFactor(0, 0);
  m_pMain->installEventFilter(this);
  connect(m_pMain, &QSplitter::splitterMoved, this, [this] { m_nWantedColumn = m_pMain->sizes().value(0); });
  SetBarAndView(nullptr, m_pMain);
  CNetworkLayoutFrameView* layoutView = GetView();
  SetActiveView(layoutView);
  SetCaption(QStringLiteral("Network Layout View"));
  resize(700, 500);

  connect(layoutView, &CNetworkLayoutFrameView::PaneRequested, this, &CNetworkLayoutMainFrame::OnPaneCommand);
  connect(layoutView, &CNetworkLayoutFrameView::ViewActivated, this, [this] { OnPaneCommand(kelvor::cmd::LayoutViewActivated); });
  connect(m_pKey, &CLinkTextKeyView::CommandToParent, this, &CNetworkLayoutMainFrame::OnPaneCommand);
  m_pAnimation = new CNetworkLayoutAnimation(dynamic_cast<CKelvorDoc*>(document), GetDialogBar(),
                                             layoutView->GetMode(), this);
  connect(layoutView, &CNetworkLayoutFrameView::ModeChanged, m_pAnimation, &CNetworkLayoutAnimation::OnModeChanged);
  LayOutLeftRows();
}

CNetworkLayoutMainFrame::~CNetworkLayoutMainFrame() {
  // The timer goes before the views it tells.
  delete m_pAnimation;
  m_pAnimation = nullptr;
}

int CNetworkLayoutMainFrame::PaneId(int commandId) const {
  switch (commandId) {
    case kelvor::cmd::ShowNodePane: return m_nNodePane;
    case kelvor::cmd::ShowLinkPane: return m_nLinkPane;
    case kelvor::cmd::ShowConnectorPane: return m_nConnectorPane;
    case kelvor::cmd::ShowLabelPane: return m_nLabelPane;
    case kelvor::cmd::ShowPrintPagePane: return m_nPrintPagePane;
    case kelvor::cmd::ShowBlankPane: return m_nBlankPane;
    default: return -1;
  }
}

QWidget* CNetworkLayoutMainFrame::GetPane(int commandId) const {
  const int id = PaneId(commandId);
  return id < 0 ? nullptr : m_pLeft->GetViewById(id);
}

QWidget* CNetworkLayoutMainFrame::GetShownPane() const { return m_pLeft->GetShownView(0, 0); }

void CNetworkLayoutMainFrame::OnPaneCommand(int commandId) {
  if (commandId == kelvor::cmd::LayoutViewActivated) {
    SetActiveView(GetView());
  } else if (commandId == kelvor::cmd::LayOutLinkTextKeyPane) {
    LayOutLeftRows();
  } else if (const int id = PaneId(commandId); id >= 0) {
    m_pLeft->ShowView(id);
  }
}

int CNetworkLayoutMainFrame::WantedColumnWidth() const {
  // At least 230, and wide enough for the widest properties page, so that no field of a page is
  // cut off at the right.
  int needed = kLeftColumnWidth;
  for (int command : {kelvor::cmd::ShowNodePane, kelvor::cmd::ShowLinkPane, kelvor::cmd::ShowConnectorPane, kelvor::cmd::ShowLabelPane, kelvor::cmd::ShowPrintPagePane})
    if (const auto* pane = qobject_cast<const QScrollArea*>(GetPane(command)))
      needed = std::max(needed, PaneWidthForPage(pane));
  return needed;
}

void CNetworkLayoutMainFrame::showEvent(QShowEvent* event) {
  CMultiViewChildFrame::showEvent(event);
  if (m_bShown) return;
  m_bShown = true;
  // A new window opens wide enough for the bar's controls beside the properties column, as far
  // as the area leaves room; a place kept in the document file is set after this.
  QWidget* area = parentWidget();
  if (!area || isMaximized() || isMinimized() || !widget()) return;
  if (layout()) layout()->activate();
  const int frame = width() - widget()->width();
  const int wanted = WantedColumnWidth() + m_pMain->handleWidth() + GetDialogBar()->sizeHint().width() + frame;
  const int room = area->width() - x();
  if (wanted > width() && room > width()) resize(std::min(wanted, room), height());
}

int CNetworkLayoutMainFrame::LeftColumnWidth(int windowWidth) const {
  // Never more than a third of the window: the diagram and its bar keep the rest (a narrower
  // column scrolls the page).
  return std::min(WantedColumnWidth(), windowWidth / 3);
}

void CNetworkLayoutMainFrame::LayOutLeftRows() { LayOutLeftRows(m_pLeft->height()); }

void CNetworkLayoutMainFrame::LayOutLeftRows(int height) {
  const int key = Preferences().ShowLinkTextKeyInWindow ? kKeyPaneHeight : 0;
  const int rows = std::max(height - m_pLeft->handleWidth(), 0);
  m_pLeft->setSizes({std::max(rows - key, 0), std::min(key, rows)});
}

bool CNetworkLayoutMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    const QSize size = static_cast<QResizeEvent*>(event)->size();
    if (watched == m_pLeft) LayOutLeftRows(size.height());
    // The left column gets its width once the window has one, then the width the user drags it
    // to; in a window too narrow for that it takes a third of the window.
    if (watched == m_pMain && size.width() > 0) {
      if (m_nWantedColumn <= 0) m_nWantedColumn = WantedColumnWidth();
      const int column = std::min(m_nWantedColumn, size.width() / 3);
      m_pMain->setSizes({column, std::max(size.width() - column - m_pMain->handleWidth(), 0)});
    }
  }
  return CMultiViewChildFrame::eventFilter(watched, event);
}

void CNetworkLayoutMainFrame::closeEvent(QCloseEvent* event) {
  // A value typed into a properties field is kept as when the user leaves the window, before
  // the window (or the document with it) goes.
  OfferFocusedField(this);
  CMultiViewChildFrame::closeEvent(event);
  if (event->isAccepted() && m_pAnimation) m_pAnimation->StopAnimation();
}
