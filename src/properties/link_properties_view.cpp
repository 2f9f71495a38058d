/*
 * Joins the link pages into one sheet and lets the selected link decide which of them are shown.
 * The pane's constructor makes the sheet and passes it to the base class, and later calls reach it
 * through GetSheet. While no link is selected, both the page set and the page contents stay as
 * they were.
 */
#include "properties/link_properties_view.h"

CLinkPropertySheet::CLinkPropertySheet(CKelvorPropertiesView* pane) : CKelvorPropertySheet(pane) {
  using P = EPropertiesPage;
  AddPages({{P::First, &m_link},
            {P::LinkWeights, &m_weights},
            {P::LinkQueueLimits, &m_queueLimits},
            {P::LinkFlows, &m_flows},
            {P::LinkFlares, &m_flares},
            {P::LinkGiveWay, &m_priority},
            {P::LinkTimings, &m_signal}});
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

CLinkPropertiesView::CLinkPropertiesView(QWidget* parent) : CKelvorPropertiesView(parent) {
  setWindowTitle(QStringLiteral("Link Properties"));
  SetSheet(new CLinkPropertySheet(this));
}

// The downcast holds because the constructor installs a CLinkPropertySheet; setting another kind
// of sheet would break it.
CLinkPropertySheet* CLinkPropertiesView::GetLinkSheet() const { return static_cast<CLinkPropertySheet*>(GetSheet()); }

void CLinkPropertiesView::RefreshSheet() {
  CKelvorDoc* doc = GetSheet()->GetDocument();
  if (doc && doc->GetDocData().GetSelectedLink()) GetSheet()->RefreshPages();
}

void CLinkPropertiesView::ShowPropertiesPage(EPropertiesPage page) { GetLinkSheet()->ShowCommandPage(page); }
