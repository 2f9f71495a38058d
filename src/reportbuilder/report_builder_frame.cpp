/*
 * Puts the builder view in column 0 of a splitter and the options views, one shown at a time, in
 * column 1. The frame hands itself to the builder view as its options pane; that view later adds
 * the options views of its kinds through AddOptionsView and picks one by the id returned.
 */
#include "reportbuilder/report_builder_frame.h"

#include "document/multi_view_splitter.h"
#include "reportbuilder/report_fragment_options_view.h"

CReportBuilderMainFrame::CReportBuilderMainFrame(CMultiViewDocument* document, CReportBuilderView* view)
    : CMultiViewChildFrame(document), m_pView(view), m_pSplitter(new CMultiViewSplitterWnd(1, 2)) {
  SetBarAndView(nullptr, m_pSplitter);
  m_pSplitter->AddView(0, 0, m_pView);
  SetActiveView(m_pView);
  m_pView->SetOptionsPane(this);
  m_nBlankViewId = AddOptionsView(new CBlankReportFragmentOptionsView, nullptr);
  m_pSplitter->setChildrenCollapsible(false);
  m_pSplitter->setStretchFactor(1, 1);
  m_pSplitter->setSizes({360, 360});
  SetCaption(QStringLiteral("Report Builder"));
  resize(720, 560);
}

// A null view gives -1, which the builder view takes as having no options view and answers with
// the blank one.
int CReportBuilderMainFrame::AddOptionsView(CReportFragmentOptionsView* view, CReportBuilderData* data) {
  if (!view) return -1;
  view->SetBuilderData(data);
  view->FitControlsToPane();
  return m_pSplitter->AddView(0, 1, view);
}

void CReportBuilderMainFrame::ShowOptionsView(int viewId) { m_pSplitter->ShowView(viewId); }

void CReportBuilderMainFrame::ShowBlankOptionsView() { m_pSplitter->ShowView(m_nBlankViewId); }
