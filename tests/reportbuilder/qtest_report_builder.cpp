// The report builder window driven with the mouse and keyboard: the enabling of its controls,
// creating, renaming and deleting reports, the kinds on offer, adding, moving and removing
// fragments, the options pane that follows the selection, the names its save dialogs propose,
// templates that cannot be read, and a picture of the window.
#include <QMdiSubWindow>
#include <QDir>
#include <QTemporaryDir>
#include <stdexcept>

#include "model/flow_groups.h"
#include "platform/file_system.h"
#include "../app/menu_test_support.h"
#include "report_builder_test_support.h"
#include "reportbuilder/header_footer_fragment.h"
#include "reportbuilder/network_diagram_fragment.h"
#include "reportbuilder/report_file_io.h"
#include "reportbuilder/text_fragments.h"
#include "reports/report_document.h"

namespace {

using V = CReportBuilderView;

// Which of the builder's buttons are enabled, in id order 26002..26014.
QString EnabledButtons(const BuilderApp& a) {
  QStringList on;
  for (int id : {V::IdAdd, V::IdMoveUp, V::IdMoveDown, V::IdRemove, V::IdViewReport, V::IdSaveReport, V::IdSaveTemplate,
                 V::IdCreateReport, V::IdDeleteReport, V::IdCreateFromTemplate})
    if (a.Button(id)->isEnabled()) on << a.Button(id)->text();
  return on.join(QStringLiteral(", "));
}

// Creates reports with the button until there are n.
void CreateReports(BuilderApp& a, int n) {
  while (a.Reports().GetCount() < n) a.Click(V::IdCreateReport);
}

// Replaces the title as the user does: into the field, select all, type.
void TypeTitle(BuilderApp& a, const QString& text) {
  QLineEdit* edit = a.Titles()->lineEdit();
  edit->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
}

// Chooses the Edit menu's item whose text begins so ("Undo", "Redo": the text names the step),
// with a click on the menu bar and one on the item.
bool ChooseEditItem(BuilderApp& a, const QString& beginning) {
  QMainWindow& window = *a.app->MainFrame();
  QMenu* open = menu_test::OpenMenu(window, QStringLiteral("Edit"));
  QString item;
  for (QAction* action : open ? open->actions() : QList<QAction*>())
    if (!action->isSeparator() && menu_test::PlainText(action->text()).startsWith(beginning)) {
      item = menu_test::PlainText(action->text());
      break;
    }
  menu_test::CloseMenus();
  return !item.isEmpty() && menu_test::Choose(window, {QStringLiteral("Edit"), item});
}

}  // namespace

class TestReportBuilder : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  void emptyDocumentOffersOnlyTheCreateButtons() {
    BuilderApp a;
    QVERIFY(a.Open());
    QCOMPARE(a.frame->windowTitle(), QStringLiteral("Report Builder"));
    QCOMPARE(a.frame->size(), QSize(720, 560));
    QCOMPARE(a.view->GetViewType(), 21);
    QCOMPARE(EnabledButtons(a), QStringLiteral("Create New Report, Create New From Template..."));
    QVERIFY(!a.Titles()->isEnabled() && !a.PaperSizes()->isEnabled() && !a.Kinds()->isEnabled());
    QVERIFY(!a.Fragments()->isEnabled());
    QCOMPARE(a.Titles()->count(), 0);
    QCOMPARE(a.Fragments()->count(), 0);
    QVERIFY(dynamic_cast<CBlankReportFragmentOptionsView*>(a.ShownOptions()));
    QCOMPARE(ComboEntries(a.PaperSizes()), QStringList({"A4 (210x297mm)", "A3 (297x420mm)"}));
    // The command brings the open builder forward rather than opening a second one.
    QVERIFY(a.app->MainFrame()->Commands().Run(kelvor::cmd::ShowReportBuilder));
    int builders = 0;
    for (QWidget* view : a.Doc()->GetViews()) builders += dynamic_cast<CKelvorReportBuilderView*>(view) != nullptr;
    QCOMPARE(builders, 1);
    QVERIFY(!a.Doc()->IsModified());
    // The command is the Reports menu's "Report Builder..." item.
    QAction* item = nullptr;
    for (QAction* menu : a.app->MainFrame()->menuBar()->actions())
      if (menu->menu() && menu->menu()->title() == QStringLiteral("&Reports")) {
        emit menu->menu()->aboutToShow();
        for (QAction* entry : menu->menu()->actions())
          if (entry == a.app->MainFrame()->Commands().FindAction(kelvor::cmd::ShowReportBuilder)) item = entry;
      }
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Report &Builder..."));
  }

  void kindsInRegistrationOrder() {
    BuilderApp a;
    QVERIFY(a.Open());
    CreateReports(a, 1);
    QCOMPARE(ComboEntries(a.Kinds()),
             QStringList({"Network Diagram", "Stage Sequence Diagram", "Stages Diagram", "Stage Timings Diagram",
                          "Intergreen Table", "Phase Intergreen Table", "Phase Intergreen Converter Link Map",
                          "Time Distance Diagram", "TRANSYT Cards", "PRT File", "TRANSYT Node Results Summary",
                          "TRANSYT Link Results Summary", "TRANSYT Results Summary", "Flow Profile Graphs",
                          "Uniform Queue Graphs", "PI/Offset Graphs", "Header", "Footer"}));
    QCOMPARE(a.Kinds()->currentText(), QStringLiteral("Network Diagram"));
    // One options view per kind and the blank one, all views of the document.
    QCOMPARE(a.frame->GetSplitter()->GetShownViewId(0, 1), a.frame->GetBlankViewId());
    int optionsViews = 0;
    for (QWidget* view : a.Doc()->GetViews()) optionsViews += dynamic_cast<CReportFragmentOptionsView*>(view) != nullptr;
    QCOMPARE(optionsViews, 19);
  }

  void createThirdReportPutsTheFocusInItsTitle() {
    BuilderApp a;
    QVERIFY(a.Open());
    CreateReports(a, 2);
    a.Doc()->SetModifiedFlag(false);
    a.Click(V::IdCreateReport);
    QCOMPARE(a.Reports().GetCount(), 3);
    QCOMPARE(a.Reports().GetDefinition(3)->GetTitle(), std::string("<Enter Report 3 Title Here>"));
    QCOMPARE(a.Titles()->currentIndex(), 2);
    QCOMPARE(a.Titles()->currentText(), QStringLiteral("<Enter Report 3 Title Here>"));
    QCOMPARE(ComboEntries(a.Titles()), QStringList({"<Enter Report 1 Title Here>", "<Enter Report 2 Title Here>",
                                                    "<Enter Report 3 Title Here>"}));
    QVERIFY(a.Titles()->hasFocus() || a.Titles()->lineEdit()->hasFocus());
    QCOMPARE(a.TopUndo(), std::string("Create Report"));
    QCOMPARE(a.Doc()->CountUndoSteps(), 3);
    QVERIFY(a.Doc()->IsModified());
    QCOMPARE(EnabledButtons(a), QStringLiteral("Add, View Report, Save Report..., Save As Template..., Create New "
                                               "Report, Delete Report, Create New From Template..."));
    // Undo takes the report away; the position comes back into range at the refresh.
    a.Doc()->OnEditUndo();
    QCOMPARE(a.Reports().GetCount(), 2);
    QCOMPARE(a.Titles()->count(), 2);
    QCOMPARE(a.Titles()->currentIndex(), 1);
  }

  void typingATitleIsOneUndoStep() {
    BuilderApp a;
    QVERIFY(a.Open());
    CreateReports(a, 2);
    const int steps = a.Doc()->CountUndoSteps();
    TypeTitle(a, QStringLiteral("Ashby Road AM"));
    QCOMPARE(a.Current()->GetTitle(), std::string("Ashby Road AM"));
    QCOMPARE(a.Doc()->CountUndoSteps(), steps + 1);
    QCOMPARE(a.TopUndo(), std::string("Edit Report Title"));
    QVERIFY(a.view->IsEditingTitle());
    // Leaving the field ends the typing: the list shows the title, the next typing is a new step.
    a.Fragments()->setFocus(Qt::MouseFocusReason);
    QVERIFY(!a.view->IsEditingTitle());
    QCOMPARE(a.Titles()->itemText(1), QStringLiteral("Ashby Road AM"));
    QCOMPARE(a.Doc()->CountUndoSteps(), steps + 1);
    a.Doc()->OnEditUndo();
    QCOMPARE(a.Reports().GetDefinition(2)->GetTitle(), std::string("<Enter Report 2 Title Here>"));
    QCOMPARE(a.Titles()->currentText(), QStringLiteral("<Enter Report 2 Title Here>"));

    // Leaving the field without typing still marks the document modified, with no undo step.
    a.Doc()->SetModifiedFlag(false);
    const int before = a.Doc()->CountUndoSteps();
    a.Titles()->lineEdit()->setFocus(Qt::MouseFocusReason);
    a.Fragments()->setFocus(Qt::MouseFocusReason);
    QVERIFY(a.Doc()->IsModified());
    QCOMPARE(a.Doc()->CountUndoSteps(), before);

    // Dropping the list down ends a typing session too.
    TypeTitle(a, QStringLiteral("PM"));
    QVERIFY(a.view->IsEditingTitle());
    a.Titles()->showPopup();
    QVERIFY(!a.view->IsEditingTitle());
    a.Titles()->hidePopup();
    QCOMPARE(a.Titles()->itemText(1), QStringLiteral("PM"));
  }

  void choosingAReportAndItsPaperSize() {
    BuilderApp a;
    QVERIFY(a.Open());
    CreateReports(a, 2);
    QVERIFY(Choose(a.Titles(), QStringLiteral("<Enter Report 1 Title Here>")));
    QCOMPARE(a.view->GetBuilderData().m_nCurrentReportPosition, 1);
    const int steps = a.Doc()->CountUndoSteps();
    QVERIFY(Choose(a.PaperSizes(), QStringLiteral("A3 (297x420mm)")));
    QCOMPARE(a.Reports().GetDefinition(1)->m_nPaperSize, 1);
    QCOMPARE(a.Reports().GetDefinition(2)->m_nPaperSize, 0);
    QCOMPARE(a.TopUndo(), std::string("Report: Set Paper Size"));
    QCOMPARE(a.Doc()->CountUndoSteps(), steps + 1);
    QVERIFY(Choose(a.Titles(), QStringLiteral("<Enter Report 2 Title Here>")));
    QCOMPARE(a.PaperSizes()->currentText(), QStringLiteral("A4 (210x297mm)"));
  }

  void headerOfferedOnlyWhileTheReportHasNone() {
    BuilderApp a;
    QVERIFY(a.Open());
    CreateReports(a, 2);
    QVERIFY(Choose(a.Titles(), QStringLiteral("<Enter Report 1 Title Here>")));
    a.Doc()->SetModifiedFlag(false);
    QVERIFY(a.AddFragment("Header"));
    QCOMPARE(a.TopUndo(), std::string("Add Report Fragment"));
    QVERIFY(a.Doc()->IsModified());
    QCOMPARE(a.FragmentNames(), QStringList({"Header"}));
    QCOMPARE(a.Fragments()->currentRow(), 0);
    QVERIFY(!ComboEntries(a.Kinds()).contains("Header"));
    QVERIFY(ComboEntries(a.Kinds()).contains("Footer"));
    // The list of kinds does not stand blank: the first kind on offer is selected and Add adds it.
    QCOMPARE(a.Kinds()->currentText(), QStringLiteral("Network Diagram"));
    QVERIFY(a.Button(V::IdAdd)->isEnabled());
    QVERIFY(dynamic_cast<CHeaderFooterReportFragmentOptionsView*>(a.ShownOptions()));
    // The other report still offers it.
    QVERIFY(Choose(a.Titles(), QStringLiteral("<Enter Report 2 Title Here>")));
    QVERIFY(ComboEntries(a.Kinds()).contains("Header"));
    QCOMPARE(a.Fragments()->count(), 0);
    QVERIFY(dynamic_cast<CBlankReportFragmentOptionsView*>(a.ShownOptions()));
    // Removed, it is on offer again.
    QVERIFY(Choose(a.Titles(), QStringLiteral("<Enter Report 1 Title Here>")));
    a.SelectFragment(0);
    a.Click(V::IdRemove);
    QCOMPARE(a.TopUndo(), std::string("Remove Report Fragment"));
    QCOMPARE(a.Fragments()->count(), 0);
    QVERIFY(ComboEntries(a.Kinds()).contains("Header"));
    // Undo puts it back, and its options with it.
    a.Doc()->OnEditUndo();
    QCOMPARE(a.FragmentNames(), QStringList({"Header"}));
    QVERIFY(!ComboEntries(a.Kinds()).contains("Header"));
    QVERIFY(dynamic_cast<CHeaderFooterReportFragmentOptionsView*>(a.ShownOptions()));
  }

  void newFragmentTakesItsKindsNameAndTheDocumentsValues() {
    BuilderApp a;
    QVERIFY(a.Open());
    CreateReports(a, 1);
    QVERIFY(a.AddFragment("Network Diagram"));
    auto* fragment = dynamic_cast<CKelvorNetworkDiagramReportFragment*>(a.Current()->m_fragments.GetFragment(1));
    QVERIFY(fragment);
    QCOMPARE(fragment->m_strName, std::string("Network Diagram"));
    auto* options = dynamic_cast<CKelvorNetworkDiagramReportFragmentOptionsView*>(a.ShownOptions());
    QVERIFY(options);
    QCOMPARE(options->NameEdit()->text(), QStringLiteral("Network Diagram"));
    // A rename in the options pane shows in the builder's list at once.
    TypeInto(options->NameEdit(), QStringLiteral("Whole network"));
    QCOMPARE(a.FragmentNames(), QStringList({"Whole network"}));
  }

  void deletingTheLastOfThreeLeavesReportTwo() {
    BuilderApp a;
    QVERIFY(a.Open());
    CreateReports(a, 3);
    const int steps = a.Doc()->CountUndoSteps();
    a.Prompts().yesNo = {false};
    a.Click(V::IdDeleteReport);
    QCOMPARE(a.Prompts().questions.back(), std::string("Are you sure you want to delete this report ?"));
    QCOMPARE(a.Prompts().defaultNoQuestions, 1);  // Cancel is the default button
    QCOMPARE(a.Reports().GetCount(), 3);
    QCOMPARE(a.Doc()->CountUndoSteps(), steps);
    a.Prompts().yesNo = {true};
    a.Click(V::IdDeleteReport);
    QCOMPARE(a.Reports().GetCount(), 2);
    QCOMPARE(a.TopUndo(), std::string("Delete Report"));
    QCOMPARE(a.view->GetBuilderData().m_nCurrentReportPosition, 2);
    QCOMPARE(a.Titles()->currentText(), QStringLiteral("<Enter Report 2 Title Here>"));
    a.Doc()->OnEditUndo();
    QCOMPARE(a.Reports().GetCount(), 3);
  }

  void moveButtonsKeepTheFragmentSelected() {
    BuilderApp a;
    QVERIFY(a.Open());
    CreateReports(a, 1);
    for (const char* kind : {"Network Diagram", "Intergreen Table", "Footer"}) QVERIFY(a.AddFragment(kind));
    QCOMPARE(a.Fragments()->currentRow(), 2);  // the one added last
    QVERIFY(a.Button(V::IdMoveUp)->isEnabled());
    QVERIFY(!a.Button(V::IdMoveDown)->isEnabled());
    a.SelectFragment(0);
    QVERIFY(!a.Button(V::IdMoveUp)->isEnabled());
    QVERIFY(a.Button(V::IdMoveDown)->isEnabled());
    QVERIFY(dynamic_cast<CKelvorNetworkDiagramReportFragmentOptionsView*>(a.ShownOptions()));
    a.Click(V::IdMoveDown);
    QCOMPARE(a.FragmentNames(), QStringList({"Intergreen Table", "Network Diagram", "Footer"}));
    QCOMPARE(a.Fragments()->currentRow(), 1);
    QCOMPARE(a.TopUndo(), std::string("Move Report Fragment Down"));
    a.Click(V::IdMoveDown);
    QCOMPARE(a.FragmentNames(), QStringList({"Intergreen Table", "Footer", "Network Diagram"}));
    QCOMPARE(a.Fragments()->currentRow(), 2);
    QVERIFY(!a.Button(V::IdMoveDown)->isEnabled());
    a.Click(V::IdMoveUp);
    QCOMPARE(a.FragmentNames(), QStringList({"Intergreen Table", "Network Diagram", "Footer"}));
    QCOMPARE(a.Fragments()->currentRow(), 1);
    QCOMPARE(a.TopUndo(), std::string("Move Report Fragment Up"));
    for (int p = 1; p <= 3; ++p) QCOMPARE(a.Current()->m_fragments.GetFragment(p)->m_nPosition, p);
    // Removing the last fragment leaves the new last one selected after the refresh.
    a.SelectFragment(2);
    a.Click(V::IdRemove);
    QCOMPARE(a.Fragments()->currentRow(), 1);
    QCOMPARE(a.view->GetBuilderData().m_nCurrentFragmentPosition, 2);
  }

  void proposedNames() {
    BuilderApp a;
    QVERIFY(a.Open());
    CreateReports(a, 1);
    a.Doc()->SetPathName("/data/Net.kvr", false);
    a.Click(V::IdSaveReport);  // the dialog is cancelled
    QCOMPARE(a.Prompts().dialogTitles.back(), std::string("Report Save As"));
    QCOMPARE(a.Prompts().proposedNames.back(), std::string("/data/Net.rtf"));
    TypeTitle(a, QStringLiteral("A/B: test?"));
    a.Click(V::IdSaveTemplate);
    QCOMPARE(a.Prompts().dialogTitles.back(), std::string("Report Save Template As"));
    QCOMPARE(a.Prompts().proposedNames.back(), std::string("AB test.rep"));
    QVERIFY(a.Prompts().messages.empty());
  }

  void templatesThatCannotBeReadLeaveNoTrace() {
    BuilderApp a;
    QVERIFY(a.Open());
    CreateReports(a, 2);
    QVERIFY(a.AddFragment("TRANSYT Cards"));
    QTemporaryDir temp;
    // A template of format version 2, as a later program would write it.
    const std::string good = temp.filePath("good.rep").toStdString();
    std::string error;
    QVERIFY2(WriteReportTemplateFile(good, a.Current(), a.view->GetCardReportFragmentFactory(), &error), error.c_str());
    std::string text;
    QVERIFY(kelvor::ReadWholeFile(good, text));
    const std::string later = temp.filePath("later.rep").toStdString();
    QVERIFY(kelvor::WriteFileAtomically(later, LaterVersionTemplate(text)));
    // A folder where the file was chosen: it exists but cannot be read.
    const std::string folder = temp.filePath("x.rep").toStdString();
    QVERIFY(kelvor::MakeFolders(folder));

    const std::vector<std::string> undo = a.UndoLabels();
    struct Case {
      std::string path, message;
    };
    for (const Case& c :
         {Case{later, "The report template file was created on a later software version which is not compatible with "
                      "this version.\n"},
          Case{folder, "The file is not a valid report template file. Please consult Technical Support\n"}}) {
      a.Prompts().fileNames = {c.path};
      a.Click(V::IdCreateFromTemplate);
      QCOMPARE(a.Prompts().dialogTitles.back(), std::string("Create Report From Template"));
      QCOMPARE(a.Prompts().messages.back(), c.message);
      QCOMPARE(a.Reports().GetCount(), 2);
      QCOMPARE(a.Titles()->count(), 2);
      QVERIFY(a.UndoLabels() == undo);
      QVERIFY(!a.Doc()->HasPendingCheckpoint());
    }

    // The good one makes a third report, current, in one undo step.
    a.Prompts().fileNames = {good};
    a.Click(V::IdCreateFromTemplate);
    QCOMPARE(a.Reports().GetCount(), 3);
    QCOMPARE(a.view->GetBuilderData().m_nCurrentReportPosition, 3);
    QCOMPARE(a.FragmentNames(), QStringList({"TRANSYT Cards"}));
    QCOMPARE(a.Fragments()->currentRow(), 0);
    // Its fragment's options show the flow group it will report (the template names none).
    QWidget* options = a.ShownOptions();
    QVERIFY(options && options->isVisible());
    QComboBox* flowGroup = nullptr;
    for (QComboBox* list : options->findChildren<QComboBox*>())
      if (list->findText(QStringLiteral("Flow Group 1")) >= 0) flowGroup = list;
    QVERIFY(flowGroup);
    QVERIFY(flowGroup->isVisible());
    QCOMPARE(flowGroup->currentText(), QStringLiteral("Flow Group 1"));
    QCOMPARE(a.TopUndo(), std::string("Report: Create From Template"));
    QCOMPARE(a.Doc()->CountUndoSteps(), int(undo.size()) + 1);
  }

  void aFragmentThatFailsLeavesTheOldFileAndSaysWhy() {
    // The TRANSYT cards fragment of this report fails as it renders.
    class CFailingFragment : public CKelvorTransytCardsReportFragment {
    public:
      using CKelvorTransytCardsReportFragment::CKelvorTransytCardsReportFragment;
      void Render(CReportSourceDocument*, CReportBodiesOwner* section, CReportDefinition*) override {
        section->AddParagraph("half a report");
        throw std::runtime_error("the print file went missing");
      }
    };
    class CFailingFactory : public CReportFragmentAbstractFactory {
    public:
      CReportFragment* CreateFragment(int kind, CReportFragments* owner, int id, int position) override {
        if (kind == kFragmentTransytCards) return new CFailingFragment(owner, id, position);
        return KelvorReportFragmentFactory().CreateFragment(kind, owner, id, position);
      }
    } failing;
    BuilderApp a;
    QVERIFY(a.Open());
    CreateReports(a, 1);
    a.Fragments()->setFocus(Qt::MouseFocusReason);  // the title's typing ended
    // The builder's current report is one whose second fragment fails.
    CReportDefinitions reports(&failing);
    CReportDefinition* report = reports.CreateDefinition(1);
    report->m_fragments.CreateFragment(1, kFragmentHeader);
    report->m_fragments.CreateFragment(2, kFragmentTransytCards);
    a.view->GetBuilderData().m_pDefinitions = &reports;
    QTemporaryDir temp;
    const std::string old = temp.filePath("old.rtf").toStdString();
    QVERIFY(kelvor::WriteFileAtomically(old, "the report saved yesterday"));
    a.Prompts().fileNames = {old};
    a.Click(V::IdSaveReport);
    QCOMPARE(a.Prompts().messages.size(), std::size_t(1));
    QCOMPARE(a.Prompts().messages.back(), std::string("The report could not be generated: the print file went missing"));
    std::string bytes;
    QVERIFY(kelvor::ReadWholeFile(old, bytes));
    QCOMPARE(bytes, std::string("the report saved yesterday"));
    QCOMPARE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // Nothing is handed to the viewer either.
    a.Click(V::IdViewReport);
    QVERIFY(a.t.shell->opened.empty());
    QCOMPARE(a.Prompts().messages.size(), std::size_t(2));
    a.Doc()->UpdateAllViews(nullptr, 0);  // the builder takes the document's reports again
    QCOMPARE(a.view->GetBuilderData().m_pDefinitions, &a.Reports());
  }

  // A report's title and a fragment's name typed as a person types them: one undo step each,
  // which Undo (its key, the Edit menu) takes back whole, the document as it was to the byte, and
  // Redo makes again. An Undo while the text is still being typed puts the document back too: the
  // field, left afterwards, writes nothing over it, and what is typed next is a step of its own.
  void typedTextsAreTakenBackByUndo_data() {
    QTest::addColumn<bool>("fragmentName");
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("title, Ctrl+Z") << false << false;
    QTest::newRow("title, Edit menu") << false << true;
    QTest::newRow("fragment name, Ctrl+Z") << true << false;
    QTest::newRow("fragment name, Edit menu") << true << true;
  }
  void typedTextsAreTakenBackByUndo() {
    QFETCH(bool, fragmentName);
    QFETCH(bool, byMenu);
    BuilderApp a;
    QVERIFY(a.Open());
    CreateReports(a, 1);
    QVERIFY(a.AddFragment("Network Diagram"));
    // The keys reach the shortcuts of the window in front, as a person's do.
    // (The list of kinds, chosen from, had its popup in front.)
    a.app->MainFrame()->activateWindow();
    QTRY_VERIFY(QGuiApplication::focusWindow() == a.app->MainFrame()->windowHandle());
    auto* options = dynamic_cast<CReportFragmentOptionsView*>(a.ShownOptions());
    QVERIFY(options);
    QLineEdit* field = fragmentName ? options->NameEdit() : a.Titles()->lineEdit();
    // Looked up anew each time: Undo and Redo put other report definitions in place.
    const auto stored = [&] {
      CReportDefinition* report = a.Reports().GetDefinition(1);
      CReportFragment* fragment = report ? report->m_fragments.GetFragment(1) : nullptr;
      if (!fragment) return std::string("(none)");
      return fragmentName ? fragment->m_strName : report->GetTitle();
    };
    const auto bytes = [&] {
      std::string snapshot;
      a.Doc()->SaveState(snapshot);
      return snapshot;
    };
    const auto step = [&](const char* which) {
      if (byMenu) {
        QVERIFY2(ChooseEditItem(a, QString::fromLatin1(which)), which);
      } else {
        // From the fragment list, where the focus went when the typing was committed.
        QTest::keyClick(a.Fragments(), which[0] == 'U' ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
      }
      QApplication::processEvents();
    };
    const auto type = [&](const QString& text) {
      field->setFocus(Qt::MouseFocusReason);
      QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(field, text);
    };
    const std::string original = stored();
    const std::string before = bytes();
    const int steps = a.Doc()->CountUndoSteps();

    // Typed, then committed with Tab (the name) or by clicking the fragment list (the title).
    type(QStringLiteral("Ashby Road AM"));
    if (fragmentName) QTest::keyClick(field, Qt::Key_Tab);
    a.Fragments()->setFocus(Qt::MouseFocusReason);
    QCOMPARE(stored(), std::string("Ashby Road AM"));
    QCOMPARE(a.Doc()->CountUndoSteps(), steps + 1);
    const std::string typed = bytes();
    step("Undo");
    QCOMPARE(stored(), original);
    QVERIFY2(bytes() == before, "Undo left the document other than before the typing");
    QCOMPARE(field->text().toStdString(), original);
    step("Redo");
    QCOMPARE(stored(), std::string("Ashby Road AM"));
    QVERIFY2(bytes() == typed, "Redo left the document other than after the typing");

    // Undone while still being typed (the field keeps the focus through the menu), then left.
    type(QStringLiteral("Ashby Road PM"));
    QCOMPARE(stored(), std::string("Ashby Road PM"));
    QVERIFY(ChooseEditItem(a, QStringLiteral("Undo")));
    QCOMPARE(stored(), std::string("Ashby Road AM"));
    QCOMPARE(field->text(), QStringLiteral("Ashby Road AM"));
    a.Fragments()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    QCOMPARE(stored(), std::string("Ashby Road AM"));
    QVERIFY2(bytes() == typed, "the field wrote over the document Undo put back");
    // Undone while being typed, and typed on at once: what follows the Undo is a step of its own,
    // which Undo takes back alone.
    type(QStringLiteral("Ashby Road PM"));
    QVERIFY(ChooseEditItem(a, QStringLiteral("Undo")));
    QCOMPARE(stored(), std::string("Ashby Road AM"));
    QVERIFY(field->hasFocus() || (!fragmentName && a.Titles()->hasFocus()));
    QTest::keyClicks(field, QStringLiteral(" late"));
    a.Fragments()->setFocus(Qt::MouseFocusReason);
    QCOMPARE(stored(), std::string("Ashby Road AM late"));
    step("Undo");
    QCOMPARE(stored(), std::string("Ashby Road AM"));
    QVERIFY2(bytes() == typed, "the text typed after an Undo was not a step of its own");
    step("Undo");
    QCOMPARE(stored(), original);
    QVERIFY(bytes() == before);
  }

  void picture() {
    BuilderApp a;
    QVERIFY(a.Open());
    CreateReports(a, 2);
    TypeTitle(a, QStringLiteral("Ashby Road junction: AM peak"));
    for (const char* kind : {"Header", "Network Diagram", "Stage Sequence Diagram", "TRANSYT Link Results Summary",
                             "Footer"})
      QVERIFY(a.AddFragment(kind));
    a.SelectFragment(1);
    QVERIFY(Choose(a.Kinds(), QStringLiteral("Intergreen Table")));
    a.frame->setFocus();
    QTest::qWait(50);
    SaveArtefact(a.frame, QStringLiteral("report_builder.png"));
  }

private:
  // The template with its format version (columns 6 to 10 of its first card) made 2.
  static std::string LaterVersionTemplate(std::string text) {
    if (text.rfind("REPTS", 0) == 0 && text.size() > 10) text.replace(5, 5, "    2");
    return text;
  }
};

QTEST_MAIN(TestReportBuilder)
#include "qtest_report_builder.moc"
