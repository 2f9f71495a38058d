#pragma once
// The program with its main window and a new document, the report builder opened through its
// command, and the builder's controls by their ids.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "../app/standin_test_support.h"
#include "../app/undo_test_support.h"
#include "document/multi_view_splitter.h"
#include "fragment_options_test_support.h"
#include "model/flow_groups.h"
#include "reportbuilder/report_builder_frame.h"
#include "reportbuilder/report_builder_view.h"
#include "transyt/transyt_file_data.h"
#include "transyt/transyt_runner.h"

struct BuilderApp : UndoApp {
  CKelvorReportBuilderView* view = nullptr;
  CReportBuilderMainFrame* frame = nullptr;

  explicit BuilderApp(bool newDocument = true) {
    app->MainFrame()->resize(1100, 760);
    app->MainFrame()->show();
    if (newDocument) app->NewDocument();
  }
  // Opens the builder as "Reports > Report Builder..." does.
  bool Open() {
    if (!app->MainFrame()->Commands().Run(kelvor::cmd::ShowReportBuilder)) return false;
    view = dynamic_cast<CKelvorReportBuilderView*>(Doc()->FindView(CKelvorReportBuilderView::kViewType, -1));
    frame = view ? dynamic_cast<CReportBuilderMainFrame*>(GetMDIChildOfView(view)) : nullptr;
    return frame && QTest::qWaitForWindowExposed(view);
  }

  template <class W>
  W* Control(int id) const {
    return view->findChild<W*>(QString::number(id));
  }
  QPushButton* Button(int id) const { return Control<QPushButton>(id); }
  QComboBox* Titles() const { return Control<QComboBox>(CReportBuilderView::IdTitle); }
  QComboBox* Kinds() const { return Control<QComboBox>(CReportBuilderView::IdKinds); }
  QComboBox* PaperSizes() const { return Control<QComboBox>(CReportBuilderView::IdPaperSize); }
  QListWidget* Fragments() const { return Control<QListWidget>(CReportBuilderView::IdFragments); }
  void Click(int id) const { ClickButton(Button(id)); }

  CReportDefinitions& Reports() const { return Doc()->GetDocData().GetReportDefinitions(); }
  CReportDefinition* Current() const { return view->GetBuilderData().GetCurrentReport(); }
  // Adds a fragment of the kind to the current report as the user does: choose, Add.
  bool AddFragment(const char* kindName) const {
    if (!Choose(Kinds(), QString::fromUtf8(kindName))) return false;
    Click(CReportBuilderView::IdAdd);
    return true;
  }
  // Clicks the fragment list's row.
  void SelectFragment(int row) const {
    QListWidget* list = Fragments();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }
  QStringList FragmentNames() const {
    QStringList names;
    for (int i = 0; i < Fragments()->count(); ++i) names << Fragments()->item(i)->text();
    return names;
  }
  // The options view the right pane shows.
  QWidget* ShownOptions() const { return frame->GetSplitter()->GetShownView(0, 1); }

  std::vector<std::string> UndoLabels() const {
    std::vector<std::string> labels;
    for (const auto& checkpoint : Doc()->GetCheckpoints()) labels.push_back(checkpoint->GetDescription());
    return labels;
  }
  std::string TopUndo() const { return Doc()->GetUndoDescription(); }
};

// The builder on the golden network with results of the stand-in TRANSYT, which runs in a
// temporary folder; afterwards TRANSYT's instance folders are removed and its version put back.
struct FreshPreferences {
  FreshPreferences() { Preferences() = CPreferences(); }
};
struct GoldenBuilderApp : FreshPreferences, BuilderApp {
  QTemporaryDir temp;
  CKelvorDoc* doc = nullptr;

  GoldenBuilderApp() : BuilderApp(false) {
    UseStandInTransyt(temp);
    CTransytFileData::SetVersionSource([] { return Preferences().TranVersion; });
    doc = ImportRunnableGoldenDeck(*app);
  }
  ~GoldenBuilderApp() {
    Preferences().TranVersion = 1;
    RemoveTransytInstanceFolders();
  }
  // Runs TRANSYT for the network and opens the builder.
  bool RunAndOpen() { return doc && doc->RunTransyt(false) && Open(); }
};
