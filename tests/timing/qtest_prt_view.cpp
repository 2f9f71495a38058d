// The PRT viewer on the stand-in's TRANSYT 11 print file read by the print-file parser: the
// selected set's lines with the reader's marks (shaded lines, red columns), the whole file with the
// check box, the text size slider kept in the settings, the save as a CR LF file, Undo reaching
// the document. Its picture is kept in build/test-artefacts/prt_view.png, the saved file in
// prt_view.prt.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>

#include "timing_test_support.h"
#include "../cards/document_fixture.h"
#include "model/flow_groups.h"
#include "model/transyt_results.h"
#include "platform/file_system.h"
#include "timing/prt_view.h"
#include "transyt/print_file_parser.h"
#include "viewkit/widget_ancestors.h"

namespace {

struct CPrtApp : UndoApp {
  CPrtApp() {
    Preferences() = CPreferences();
    app->OnFileNew();
    document_fixture::BuildRichDocument(Doc()->GetDocData().GetContent());
    CTransytResult* result = Doc()->GetCurrentTransytResult();
    std::string bytes;
    kelvor::ReadWholeFile(std::string(KELVOR_TEST_DATA) + "/transyt/transyt11.prt", bytes);
    result->SetTransytVersion(CTransytResult::Transyt11);
    kelvor::CTransytTextLines lines(bytes);
    kelvor::CTransytPrintFileParser(*result, nullptr).Parse(lines);
    result->SetHasResults(true);
    Doc()->GetDocData().SetSelectedResultSet(2);
    Doc()->SetModifiedFlag(false);
  }
  CTransytResult& Result() const { return *Doc()->GetCurrentTransytResult(); }
  CPrtView* Open() {
    auto* view = dynamic_cast<CPrtView*>(Doc()->OpenView(CPrtView::kViewType, -1, false));
    Frame(view)->resize(900, 520);
    QApplication::processEvents();
    return view;
  }
  static CPrtViewChildFrame* Frame(QWidget* view) {
    return FindAncestor<CPrtViewChildFrame>(view);
  }
};

// The stored print line, without its line end.
QString StoredLine(const CTransytResult& result, int line) {
  return QString::fromStdString(result.GetPrtLines(line, line)).chopped(1);
}

// The shaded lines, or the lines with columns in red.
int Marks(CPrtView* view, bool shaded) {
  int n = 0;
  for (QTextBlock block = view->document()->firstBlock(); block.isValid(); block = block.next()) {
    if (shaded) {
      n += block.blockFormat().background().color() == QColor(230, 230, 230) ? 1 : 0;
      continue;
    }
    bool red = false;
    for (auto it = block.begin(); !it.atEnd(); ++it)
      red = red || it.fragment().charFormat().foreground().color() == QColor(255, 0, 0);
    n += red ? 1 : 0;
  }
  return n;
}

}  // namespace

class TestPrtView : public QObject {
  Q_OBJECT
private slots:
  void selectedSetOrWholeFileWithTheReadersMarks() {
    CPrtApp a;
    CPrtView* view = a.Open();
    QVERIFY(view);
    QCOMPARE(CPrtApp::Frame(view)->windowTitle(), QStringLiteral("PRT Viewer"));
    const CTransytResultSet* set = a.Result().GetResultSet(2);
    QCOMPARE(view->document()->firstBlock().text(), StoredLine(a.Result(), set->GetFirstLine()));
    QCOMPARE(view->document()->blockCount(), set->GetLastLine() - set->GetFirstLine() + 2);  // and the empty last
    // The final set's marks only, each on its own stored line.
    int inSet = 0;
    for (const CMarker& m : a.Result().Markers())
      if (m.line >= set->GetFirstLine() && m.line <= set->GetLastLine())
        inSet += (m.shadeLine ? 1 : 0) + (m.highlightColumns ? 1 : 0);
    QVERIFY(inSet > 0);
    QCOMPARE(Marks(view, true) + Marks(view, false), inSet);
    CPrtDialogBar* bar = CPrtApp::Frame(view)->GetDialogBar();
    QCOMPARE(bar->FlowGroupNameLabel()->text(),
             QString::fromStdString(a.Doc()->GetNetwork().GetFlowGroups().FindFlowGroupById(
                 a.Doc()->GetNetwork().GetCurrentFlowGroupId())->GetTitle()));
    QVERIFY(bar->SaveButton()->isEnabled());

    // The whole file: every stored line, all seven marks, from the top.
    view->verticalScrollBar()->setValue(10);
    bar->EntireFileBox()->setChecked(true);
    QVERIFY(view->IsDisplayingEntireFile());
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    QCOMPARE(view->document()->firstBlock().text(), StoredLine(a.Result(), 1));
    int shaded = 0, columns = 0;
    for (const CMarker& m : a.Result().Markers()) {
      shaded += m.shadeLine ? 1 : 0;
      columns += m.highlightColumns ? 1 : 0;
    }
    QVERIFY(shaded > 1 && columns > 1);
    QCOMPARE(Marks(view, true), shaded);
    QCOMPARE(Marks(view, false), columns);
    // A refill by an update keeps the line on top.
    view->verticalScrollBar()->setValue(12);
    a.Doc()->UpdateAllViews(nullptr, HintDisplay);
    QCOMPARE(view->verticalScrollBar()->value(), 12);

    // A set number beyond the sets: nothing shown.
    bar->EntireFileBox()->setChecked(false);
    a.Doc()->GetDocData().SetSelectedResultSet(5);
    a.Doc()->UpdateAllViews(nullptr, HintDisplay);
    QCOMPARE(view->toPlainText(), QString());
    QCOMPARE(Marks(view, true) + Marks(view, false), 0);
    // No results: the message, and nothing to save.
    a.Result().SetHasResults(false);
    a.Doc()->UpdateAllViews(nullptr, HintTransytResults);
    QCOMPARE(view->toPlainText(), QStringLiteral("No TRANSYT results are available."));
    QVERIFY(!bar->SaveButton()->isEnabled());
  }

  void textSizeSaveAndUndo() {
    CPrtApp a;
    CPrtView* view = a.Open();
    CPrtDialogBar* bar = CPrtApp::Frame(view)->GetDialogBar();
    QCOMPARE(bar->TextSizeSlider()->value(), 10);
    QCOMPARE(bar->TextSizeSlider()->minimum(), 2);
    QCOMPARE(bar->TextSizeSlider()->maximum(), 20);
    QVERIFY(view->font().bold());
    QCOMPARE(view->font().pointSize(), 10);
    bar->TextSizeSlider()->setValue(20);
    QCOMPARE(Preferences().PRTViewerFontSize, 20);
    QCOMPARE(view->font().pointSize(), 20);
    bar->TextSizeSlider()->setValue(8);
    QCOMPARE(view->font().pointSize(), 8);

    // The picture: the set with its shaded line and red columns.
    view->verticalScrollBar()->setValue(0);
    const QImage picture = CPrtApp::Frame(view)->grab().toImage();
    QVERIFY(picture.save(ArtefactFolder() + "/prt_view.png"));
    bool shade = false, red = false;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        shade = shade || c == QColor(230, 230, 230);
        red = red || (c.red() > 200 && c.green() < 60 && c.blue() < 60);
      }
    QVERIFY(shade);
    QVERIFY(red);

    // Save: a document never saved proposes its title; every line ends CR LF.
    const QString path = ArtefactFolder() + "/prt_view.prt";
    QFile::remove(path);
    a.Prompts().fileNames = {path.toStdString()};
    bar->SaveButton()->click();
    QCOMPARE(a.Prompts().proposedNames.back(), a.Doc()->GetTitle() + ".prt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.count("\r\n"), 61);
    QCOMPARE(bytes.count('\n'), 61);
    QVERIFY(bytes.endsWith("\r\n"));
    // A save that cannot be written says why.
    a.Prompts().fileNames = {std::string("/nonexistent-folder/x.prt")};
    view->SavePrt();
    QVERIFY(QString::fromStdString(a.Prompts().messages.back()).startsWith("The PRT file could not be saved as"));
    // Cancel writes nothing.
    const std::size_t asked = a.Prompts().proposedNames.size();
    view->SavePrt();
    QCOMPARE(a.Prompts().proposedNames.size(), asked + 1);

    // Undo in this window takes back the document's last edit.
    a.SetCycleTime("Change Cycle Time", 120);
    CCommandUpdate update(kelvor::cmd::EditUndo);
    QVERIFY(view->OnUpdateCommand(kelvor::cmd::EditUndo, update) && update.IsEnabled());
    view->OnCommand(kelvor::cmd::EditUndo);
    QVERIFY(a.CycleTime() != 120);
  }
};

QTEST_MAIN(TestPrtView)
#include "qtest_prt_view.moc"
