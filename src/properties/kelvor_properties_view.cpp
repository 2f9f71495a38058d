/*
 * Ties property sheets to document views and to the dock that stacks them. A pane hands its
 * document to its sheet on the initial update and loads the pages. Later notices reload the sheet
 * only when they share a bit with the pane's refresh hints. SetSheet has to run before the initial
 * update, because without a sheet no document is handed on. Focus moves are followed across the
 * application, so that a pane can return the focus to the control last used in it.
 */
#include "properties/kelvor_properties_view.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

CKelvorPropertySheet::CKelvorPropertySheet(CKelvorPropertiesView* pane) : CDmvPropertySheet(pane) {}

CKelvorDoc* CKelvorPropertySheet::GetDocument() const {
  return dynamic_cast<CKelvorDoc*>(CDmvPropertySheet::GetDocument());
}

void CKelvorPropertySheet::AddPages(std::initializer_list<CommandPage> pages) {
  for (const CommandPage& page : pages) {
    // Only pages added here can be found by FindPage; one given straight to AddPage has no command
    // code.
    m_commandPages.push_back(page);
    AddPage(page.second);
  }
}

CDmvPropertyPage* CKelvorPropertySheet::FindPage(EPropertiesPage code) const {
  for (const auto& [pageCode, page] : m_commandPages)
    if (pageCode == code) return page;
  return nullptr;
}

void CKelvorPropertySheet::ShowCommandPage(EPropertiesPage code) {
  if (const CDmvPropertyPage* page = FindPage(code)) SetActivePage(GetPageIndex(page));
}

CKelvorPropertiesView::CKelvorPropertiesView(QWidget* parent) : TResizeableWidget(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  // The control last focused inside the pane, remembered as the focus moves.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // A null widget (the application lost the focus) and the pane itself are passed over, so
    // neither replaces the remembered control.
    if (now && now != this && isAncestorOf(now)) m_pRememberedFocus = now;
  });
}

CKelvorPropertiesView::~CKelvorPropertiesView() = default;

void CKelvorPropertiesView::SetSheet(CKelvorPropertySheet* sheet) {
  m_pSheet = sheet;
  setWidget(sheet);
}

void CKelvorPropertiesView::OnInitialUpdate() {
  TResizeableWidget::OnInitialUpdate();
  if (!m_pSheet) return;
  m_pSheet->SetDocument(GetDocument());
  m_pSheet->RefreshPages();
}

void CKelvorPropertiesView::OnUpdate(QWidget* sender, unsigned hint) {
  (void)sender;
  if (hint & GetRefreshHints()) RefreshSheet();
}

void CKelvorPropertiesView::focusInEvent(QFocusEvent* event) {
  QWidget* remembered = m_pRememberedFocus.data();
  // The QPointer is null once the control is destroyed; a control that is hidden, disabled or no
  // longer inside the pane is forgotten below.
  if (remembered && isAncestorOf(remembered) && remembered->isVisible() && remembered->isEnabled()) {
    remembered->setFocus(event->reason());
    return;
  }
  m_pRememberedFocus.clear();
  TResizeableWidget::focusInEvent(event);
}

CBlankPropertiesView::CBlankPropertiesView(QWidget* parent) : CResizeableFormView(140, parent) {
  setWindowTitle(QStringLiteral("No Properties"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(QStringLiteral("No item selected"), this);
  text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  layout->addWidget(text);
  layout->addStretch(1);
}

CPropertiesDock::CPropertiesDock(QWidget* parent)
    : QDockWidget(QStringLiteral("Properties"), parent), m_pPanes(new QStackedWidget(this)) {
  setObjectName(QStringLiteral("PropertiesDock"));
  // DockWidgetClosable is left out, so the dock offers no close button.
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  setWidget(m_pPanes);
}

void CPropertiesDock::AddPane(QWidget* pane) { m_pPanes->addWidget(pane); }

QWidget* CPropertiesDock::GetPane(int viewType) const {
  for (int i = 0; i < m_pPanes->count(); ++i) {
    // The stack holds plain widgets, so the view type is reached by a cast; other widgets are
    // skipped, and of two panes with one type the first added is found.
    const auto* view = dynamic_cast<const CGenericResizeableView*>(m_pPanes->widget(i));
    if (view && view->GetViewType() == viewType) return m_pPanes->widget(i);
  }
  return nullptr;
}

QWidget* CPropertiesDock::ShowPane(int viewType) {
  QWidget* pane = GetPane(viewType);
  if (pane) m_pPanes->setCurrentWidget(pane);
  return pane;
}

QWidget* CPropertiesDock::GetShownPane() const { return m_pPanes->currentWidget(); }

int CPropertiesDock::GetShownViewType() const {
  const auto* view = dynamic_cast<const CGenericResizeableView*>(GetShownPane());
  // 0 means that nothing is shown or that the widget has no view type; the pane numbers start at
  // 5.
  return view ? view->GetViewType() : 0;
}
