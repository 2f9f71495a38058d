#include "properties/link_properties_view.h"

CLinkPropertySheet::CLinkPropertySheet(CKelvorPropertiesView* pane) : CKelvorPropertySheet(pane) {
  for (CDmvPropertyPage* page : std::initializer_list<CDmvPropertyPage*>{&m_link, &m_weights, &m_queueLimits, &m_flows,
                                                                          &m_flares, &m_priority, &m_signal})
    AddPage(page);
}

void CLinkPropertySheet::UpdatePageSet() {
  CKelvorDoc* doc = GetDocument();
  const CKelvorLink* link = doc ? doc->GetDocData().GetSelectedLink() : nullptr;
  if (!link) return;
  ShowPage(&m_link, true);
  ShowPage(&m_weights, true);
  ShowPage(&m_queueLimits, true);
  ShowPage(&m_flows, true);
  // A minor link answers these from its major link.
  ShowPage(&m_flares, link->IsFlared());
  ShowPage(&m_priority, link->HasPriorityControl());
  ShowPage(&m_signal, link->HasSignalControl());
}

CLinkPropertyPage* CLinkPropertySheet::FindPage(EPropertiesPage page) {
  switch (page) {
    case EPropertiesPage::First:
      return &m_link;
    case EPropertiesPage::LinkWeights:
      return &m_weights;
    case EPropertiesPage::LinkQueueLimits:
      return &m_queueLimits;
    case EPropertiesPage::LinkFlows:
      return &m_flows;
    case EPropertiesPage::LinkFlares:
      return &m_flares;
    case EPropertiesPage::LinkGiveWay:
      return &m_priority;
    case EPropertiesPage::LinkTimings:
      return &m_signal;
    default:
      return nullptr;
  }
}

CLinkPropertiesView::CLinkPropertiesView(QWidget* parent) : CKelvorPropertiesView(parent) {
  setWindowTitle(QStringLiteral("Link Properties"));
  SetSheet(new CLinkPropertySheet(this));
}

CLinkPropertySheet* CLinkPropertiesView::GetLinkSheet() const { return static_cast<CLinkPropertySheet*>(GetSheet()); }

void CLinkPropertiesView::RefreshSheet() {
  CKelvorDoc* doc = GetSheet()->GetDocument();
  if (doc && doc->GetDocData().GetSelectedLink()) GetSheet()->RefreshPages();
}

void CLinkPropertiesView::ShowPropertiesPage(EPropertiesPage page) {
  CLinkPropertySheet* sheet = GetLinkSheet();
  const CLinkPropertyPage* shown = sheet->FindPage(page);
  const int index = shown ? sheet->GetPageIndex(shown) : -1;
  if (index >= 0) sheet->SetActivePage(index);
}
