/*
 * Keeps the tabs of the node pane in step with the node on show. The sheet registers its pages
 * under the keys of the page commands, and UpdatePageSet shows or hides the signal pages by the
 * node's type. The view owns no node: it asks the document for it at each refresh.
 */
#include "properties/node_properties_view.h"
#include "model/nodes.h"

CNodePropertySheet::CNodePropertySheet(CKelvorPropertiesView* pane) : CKelvorPropertySheet(pane) {
  using P = EPropertiesPage;
  AddPages({{P::First, &m_general},
            {P::NodeTiming, &m_timings},
            {P::NodeLinkDelays, &m_lags},
            {P::NodeBonusGreens, &m_bonusGreens}});
}

void CNodePropertySheet::UpdatePageSet() {
  CKelvorDoc* doc = GetDocument();
  const CKelvorNode* node = doc ? doc->GetDocData().GetSelectedOrLinkNode() : nullptr;
  if (!node) return;
  ShowPage(&m_general, true);
  const int type = node->GetNodeType();
  if (type != NodeTypeSignalled && type != NodeTypeNotSignalled) return;
  // The casts give the braced list one element type; pointers to three different page classes
  // would not deduce one.
  for (CDmvPropertyPage* page : {static_cast<CDmvPropertyPage*>(&m_timings), static_cast<CDmvPropertyPage*>(&m_lags),
                                 static_cast<CDmvPropertyPage*>(&m_bonusGreens)})
    ShowPage(page, type == NodeTypeSignalled);
}

CNodePropertiesView::CNodePropertiesView(QWidget* parent) : CKelvorPropertiesView(parent) {
  setWindowTitle(QStringLiteral("Node Properties"));
  SetSheet(new CNodePropertySheet(this));
}

// The cast holds because the constructor hands SetSheet a CNodePropertySheet; a sheet of another
// class there would break it.
CNodePropertySheet* CNodePropertiesView::GetNodeSheet() const { return static_cast<CNodePropertySheet*>(GetSheet()); }

void CNodePropertiesView::RefreshSheet() {
  CKelvorDoc* doc = GetSheet()->GetDocument();
  if (doc && doc->GetDocData().GetSelectedOrLinkNode()) GetSheet()->RefreshPages();
}

void CNodePropertiesView::ShowPropertiesPage(EPropertiesPage page) { GetNodeSheet()->ShowCommandPage(page); }
