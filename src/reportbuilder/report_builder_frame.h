#pragma once
// The report builder's window (view type 21, "Report Builder", 720 x 560): the builder view on
// the left and, on the right, one options view per registered fragment kind plus the blank one,
// of which the pane shows one at a time.
#include "document/multi_view_frames.h"
#include "reportbuilder/report_builder_view.h"

class CMultiViewSplitterWnd;

class CReportBuilderMainFrame : public CMultiViewChildFrame, public CReportOptionsPane {
  Q_OBJECT
public:
  CReportBuilderMainFrame(CMultiViewDocument* document, CReportBuilderView* view);

  int AddOptionsView(CReportFragmentOptionsView* view, CReportBuilderData* data) override;
  void ShowOptionsView(int viewId) override;
  void ShowBlankOptionsView() override;

  CMultiViewSplitterWnd* GetSplitter() const { return m_pSplitter; }
  int GetBlankViewId() const { return m_nBlankViewId; }

private:
  CReportBuilderView* m_pView;
  CMultiViewSplitterWnd* m_pSplitter;
  int m_nBlankViewId = -1;
};
