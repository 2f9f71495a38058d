#pragma once
// The report builder: the window in which the user composes the document's reports. Its left
// pane (this view) creates, renames and deletes reports, chooses their paper size, adds fragments
// of the registered kinds, orders and removes them, views a report in the program the desktop
// registers for RTF files, saves it as RTF, and saves it as a template or makes a report from
// one. The right pane shows the options view of the selected fragment's kind, or the blank one.
//
// Every change is an edit of the document: a named undo checkpoint first, then an update of all
// views with hint 0 and the document marked modified. The current report and fragment are held
// as positions, brought back into range at every refresh, so they survive undo and redo.
#include <QComboBox>
#include <memory>
#include <string>

#include "document/view_with_undo.h"
#include "reportbuilder/report_builder_data.h"
#include "viewkit/resizeable_view.h"

class QListWidget;
class QPushButton;
class CCardDerivedReportFragmentAbstractFactory;
class CKelvorCardReportFragmentFactory;
class CKelvorNetwork;
class CReportFragmentOptionsView;
class CTypedTextStep;

// What the builder asks of the window around it: the options pane on the right.
class CReportOptionsPane {
public:
  virtual ~CReportOptionsPane() = default;
  // Puts a new options view into the pane, connected to the builder data (null: the blank
  // view); returns its id.
  virtual int AddOptionsView(CReportFragmentOptionsView* view, CReportBuilderData* data) = 0;
  virtual void ShowOptionsView(int viewId) = 0;
  virtual void ShowBlankOptionsView() = 0;
};

// The title combo: tells when its list is about to drop down, which ends a typing session.
class CReportTitleCombo : public QComboBox {
  Q_OBJECT
public:
  explicit CReportTitleCombo(QWidget* parent = nullptr);
  void showPopup() override;
signals:
  void popupAboutToShow();
};

class CReportBuilderView : public CResizeableFormView, public CViewWithUndo {
  Q_OBJECT
public:
  static constexpr int kFormId = 25001;
  // Control ids, also the controls' object names.
  enum EControl {
    IdKinds = 26001,
    IdAdd = 26002,
    IdFragments = 26003,
    IdMoveUp = 26004,
    IdMoveDown = 26005,
    IdRemove = 26006,
    IdViewReport = 26007,
    IdSaveReport = 26008,
    IdSaveTemplate = 26009,
    IdTitle = 26010,
    IdCreateReport = 26011,
    IdDeleteReport = 26012,
    IdPaperSize = 26013,
    IdCreateFromTemplate = 26014,
  };

  explicit CReportBuilderView(QWidget* parent = nullptr);
  ~CReportBuilderView() override;

  // The frame's options pane; set before the view is first shown.
  void SetOptionsPane(CReportOptionsPane* pane) { m_pPane = pane; }

  // Registers a kind with its name and the options view that shows it; returns the number of
  // registered kinds.
  int RegisterFragmentKind(int kind, const std::string& name, ReportFragmentKind::OptionsViewMaker makeOptionsView);

  void OnInitialUpdate() override;
  // Every hint refreshes the lists and the enabling, and shows the current fragment's options.
  void OnUpdate(QWidget* sender, unsigned hint) override;
  // Whether the kind may be added to the current report; always in the base.
  virtual bool CanAddFragmentKind(int kind) const {
    (void)kind;
    return true;
  }
  // The option cards templates are read and written with; none in the base (no templates).
  virtual CCardDerivedReportFragmentAbstractFactory* GetCardReportFragmentFactory() { return nullptr; }

  CReportBuilderData& GetBuilderData() { return m_data; }
  const CReportBuilderData& GetBuilderData() const { return m_data; }
  bool IsEditingTitle() const;

  // The commands, as the controls call them.
  void OnCreateReport();
  void OnDeleteReport();
  void OnAddFragment();
  void OnRemoveFragment();
  void OnMoveUp();
  void OnMoveDown();
  void OnViewReport();
  void OnSaveReport();
  void OnSaveAsTemplate();
  void OnCreateFromTemplate();

  // The report as RTF bytes, built in memory under the wait cursor; false, after a message
  // saying why, when a fragment fails.
  bool GenerateReport(CReportDefinition& report, std::string& bytes);

protected:
  // The source the fragments render from and new fragments take their starting values from;
  // none in the base.
  virtual std::unique_ptr<CReportSourceDocument> MakeReportSource() { return nullptr; }
  // The document's path, for the proposed report name.
  std::string DocumentPath() const;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Refresh();
  void UpdateControlStates();
  void ShowCurrentOptionsView();
  // The plain update of all views (hint 0) and the document marked modified.
  void UpdateViews();
  void MarkModified();
  void OnTitleSelected(int index);
  void OnTitleEdited();
  void EndTitleEditing();
  void OnPaperSizeSelected(int index);
  void OnKindSelected(int index);
  void OnFragmentSelected(int row);
  // Moves the selected fragment by one place up (-1) or down (1), as one undo step.
  void MoveSelectedFragment(int step, const char* label);

  CReportBuilderData m_data;
  CTypedTextStep* m_pTitleStep = nullptr;  // the title being typed and its undo step (a child)
  bool m_bRefreshing = false;
  CReportOptionsPane* m_pPane = nullptr;  // not owned

  CReportTitleCombo* m_pTitle;
  QComboBox* m_pPaperSize;
  QComboBox* m_pKinds;
  QListWidget* m_pFragments;
  QPushButton *m_pCreateReport, *m_pCreateFromTemplate, *m_pDeleteReport, *m_pAdd, *m_pMoveUp, *m_pMoveDown,
      *m_pRemove, *m_pViewReport, *m_pSaveReport, *m_pSaveTemplate;
};

// The program's builder: the document's reports, the eighteen kinds with their options views,
// at most one header and one footer per report, templates through the document's option cards.
class CKelvorReportBuilderView : public CReportBuilderView {
  Q_OBJECT
public:
  static constexpr int kViewType = 21;
  explicit CKelvorReportBuilderView(QWidget* parent = nullptr);
  ~CKelvorReportBuilderView() override;
  int GetViewType() const override { return kViewType; }

  void OnInitialUpdate() override;
  // Ignores hint 64 (diagram geometry only); otherwise takes the document's reports afresh and
  // refreshes.
  void OnUpdate(QWidget* sender, unsigned hint) override;
  // No second header or footer in a report.
  bool CanAddFragmentKind(int kind) const override;
  // The factory over the document's present network: made again when undo or open replaced it.
  CCardDerivedReportFragmentAbstractFactory* GetCardReportFragmentFactory() override;

protected:
  std::unique_ptr<CReportSourceDocument> MakeReportSource() override;

private:
  void TakeDocumentReports();
  std::unique_ptr<CKelvorCardReportFragmentFactory> m_pCards;
  CKelvorNetwork* m_pCardsNetwork = nullptr;  // the network the factory was made for
};

// The folder "View Report" writes to, made private when used: the one set at start-up, else
// "Reports/" in the user's private cache folder of the program.
std::string ReportBuilderViewFolder();
// Sets that folder and removes the report files an earlier session left there.
void PrepareReportBuilderViewFolder(const std::string& folder);
