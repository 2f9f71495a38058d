#include "properties/cycle_time_graph_properties_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSplitter>
#include <QTabBar>
#include <algorithm>

#include "viewkit/pane_width.h"

CCycleTimeGraphPropertySheet::CCycleTimeGraphPropertySheet(CKelvorPropertiesView* pane) : CKelvorPropertySheet(pane) {
  AddPage(&m_input);
  AddPage(&m_display);
}

void CCycleTimeGraphPropertySheet::UpdatePageSet() {
  if (!GetDocument()) return;
  ShowPage(&m_input, true);
  ShowPage(&m_display, true);
}

CCycleTimeGraphPropertiesView::CCycleTimeGraphPropertiesView(QWidget* parent) : CKelvorPropertiesView(parent) {
  setWindowTitle(QStringLiteral("Cycle-time Graph Properties"));
  auto* sheet = new CCycleTimeGraphPropertySheet(this);
  SetSheet(sheet);
  sheet->GetInputParametersPage().onBuilt = [this] { ShowDisplaySettingsPage(); };
  // A page made on its first showing grows the sheet; the scroll bars follow at once.
  sheet->installEventFilter(this);
  connect(sheet->GetTabBar(), &QTabBar::currentChanged, this, [this] { FitSheetLater(); });
}

bool CCycleTimeGraphPropertiesView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::LayoutRequest) FitSheetLater();
  return CKelvorPropertiesView::eventFilter(watched, event);
}

// The sheet is never squeezed below what its pages need: the scroll bars take over. Pages are
// made on their first showing, so this is asked again whenever one is shown.
void CCycleTimeGraphPropertiesView::FitSheetLater() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (QWidget* sheet = widget()) sheet->setMinimumSize(sheet->minimumSizeHint());
      },
      Qt::QueuedConnection);
}

CCycleTimeGraphPropertySheet* CCycleTimeGraphPropertiesView::GetCycleTimeSheet() const {
  return static_cast<CCycleTimeGraphPropertySheet*>(GetSheet());
}

void CCycleTimeGraphPropertiesView::OnUpdate(QWidget* sender, unsigned hint) {
  (void)sender;
  if (!(hint & HintCycleTimeGraph)) RefreshSheet();
}

void CCycleTimeGraphPropertiesView::RefreshSheet() {
  if (GetSheet()->GetDocument()) GetSheet()->RefreshPages();
}

void CCycleTimeGraphPropertiesView::ShowDisplaySettingsPage() {
  CCycleTimeGraphPropertySheet* sheet = GetCycleTimeSheet();
  sheet->SetActivePage(sheet->GetPageIndex(&sheet->GetDisplayDataPage()));
}

CCycleTimeGraphChildFrame::CCycleTimeGraphChildFrame(CMultiViewDocument* document, CCycleTimeGraphPropertiesView* pane,
                                                     QWidget* graph)
    : CMultiViewChildFrame(document), m_pPane(pane), m_pGraph(graph), m_pSplitter(new QSplitter(Qt::Horizontal)) {
  m_pSplitter->setChildrenCollapsible(false);
  m_pSplitter->addWidget(pane);
  if (graph) m_pSplitter->addWidget(graph);
  SetContent(m_pSplitter);
  // Commands go to the graph when there is one.
  SetActiveView(graph ? graph : pane);
  SetCaption(QStringLiteral("CycleTime Optimisation View"));
  SetSmallestTrackingSize(QSize(300, 100));
  if (graph) {
    m_pSplitter->setStretchFactor(0, 0);
    m_pSplitter->setStretchFactor(1, 1);
    // The pane at least as wide as its pages need (their texts are wider than the 310 pixels
    // the window was first laid out for).
    const int paneWidth = std::max(310, PaneWidthForPage(pane));
    m_pSplitter->setSizes({paneWidth, 460});
    resize(paneWidth + 460, 610);
  } else {
    resize(480, 760);
  }
}
