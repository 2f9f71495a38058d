// The stage timings view driven offscreen like a user: stage changes dragged with the left
// button held (one checkpoint a press, undo restores), Shift moving the whole sequence, drags
// held within the cycle, a right press ending the grab, the time cursor, the interval box, the
// titles; its picture kept in build/test-artefacts/stage_timings_view.png and its DXF export,
// made through the File menu command with a scripted dialog, read back by ezdxf.
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>

#include "timing_test_support.h"
#include "model/kelvor_network.h"
#include "viewkit/diagram_export_commands.h"
#include "viewkit/renderer_clipboard.h"

namespace {

QString ArtefactPath(const QString& name) {
  QString folder = qEnvironmentVariable("KELVOR_TEST_ARTEFACTS");
  if (folder.isEmpty()) folder = QDir::tempPath() + "/kelvor-test-artefacts";
  QDir().mkpath(folder);
  return folder + "/" + name;
}

// Drags from one device point to another in steps of a few pixels, as a hand would.
void Drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const int steps = std::max(1, std::abs(to.x() - from.x()) / 4);
  for (int i = 1; i <= steps; ++i)
    DragMove(w, from + (to - from) * i / steps, modifiers);
}

}  // namespace

class TestStageTimingsView : public QObject {
  Q_OBJECT
private slots:
  void registeredAsWindowTypeTwo() {
    CTimingsApp a;
    QWidget* view = a.Doc()->OpenView(CNodeStageView::kViewType, 7, false);
    QVERIFY(dynamic_cast<CNodeStageView*>(view));
    QCOMPARE(CTimingsApp::Frame(view)->windowTitle(), QStringLiteral("Stage Timings View: Node 7"));
    QCOMPARE(CTimingsApp::Frame(view)->size(), QSize(600, 400));
  }

  void dragRightAndBackIsOneCheckpointAndUndoRestores() {
    CTimingsApp a;
    CScriptedStageView* view = a.Open(7);
    const std::vector<int> before = a.Starts(7);
    const std::size_t checkpoints = a.Doc()->GetCheckpoints().size();
    CRecordingView recorder;
    a.Doc()->AddView(&recorder);
    {
      CViewGeometry g(view);
      const QPoint grab = g.OnStrip(before[0], 1);
      Press(view, grab);
      QCOMPARE(view->GetGrabbedRun(), 1);
      Drag(view, grab, g.OnStrip(before[0] + 7, 1));
      QCOMPARE(a.Starts(7)[0], before[0] + 7);
      QCOMPARE(view->GetTimeCursorSecond(), -1);  // no cursor while dragging
      Drag(view, g.OnStrip(before[0] + 7, 1), grab);
      Release(view, grab);
    }
    QCOMPARE(a.Starts(7), before);
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints + 1);
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Edit Node Stage Timings"));
    // 1537 at every change, 513 once at the release.
    QVERIFY(!recorder.hints.empty());
    QCOMPARE(recorder.hints.back(), 513u);
    for (std::size_t i = 0; i + 1 < recorder.hints.size(); ++i) QCOMPARE(recorder.hints[i], 1537u);

    // A plain click takes no checkpoint and tells nobody.
    recorder.hints.clear();
    {
      CViewGeometry g(view);
      Press(view, g.OnStrip(before[1], 2));
      Release(view, g.OnStrip(before[1], 2));
    }
    QVERIFY(recorder.hints.empty());
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints + 1);

    // A drag 7 s right, then Undo: the network is replaced and the timings come back; the view
    // looks everything up again.
    {
      CViewGeometry g(view);
      const QPoint grab = g.OnStrip(before[0], 1);
      Press(view, grab);
      Drag(view, grab, g.OnStrip(before[0] + 7, 1));
      Release(view, g.OnStrip(before[0] + 7, 1));
    }
    QCOMPARE(a.Starts(7)[0], before[0] + 7);
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints + 2);
    a.Doc()->OnEditUndo();
    QCOMPARE(a.Starts(7), before);
    {
      CViewGeometry g(view);
      HoverMove(view, g.OnRows(20));
      QCOMPARE(view->GetTimeCursorSecond(), 20);
    }
    a.Doc()->RemoveView(&recorder);
    QVERIFY(a.Prompts().messages.empty());
  }

  void shiftMovesEveryChangeAndWrapsTheOffset() {
    CTimingsApp a;
    CScriptedStageView* view = a.Open(7);
    const std::vector<int> before = a.Starts(7);
    const int cycle = a.Sequence(7)->GetCycleTime();
    const int offset = a.Sequence(7)->GetOffset();
    // Run 3 starts just after the cycle's start; moving it 55 s carries the offset past the end.
    const int step = 55;
    QVERIFY(offset + step >= cycle);
    CViewGeometry g(view);
    const QPoint grab = g.OnStrip(before[2], 3);
    Press(view, grab);
    Drag(view, grab, g.OnStrip(before[2] + step, 3), Qt::ShiftModifier);
    Release(view, g.OnStrip(before[2] + step, 3));
    const std::vector<int> after = a.Starts(7);
    for (std::size_t i = 0; i < before.size(); ++i)
      QCOMPARE(after[i], CStageSequence::NormaliseTime(before[i] + step, cycle));
    QCOMPARE(a.Sequence(7)->GetOffset(), offset + step - cycle);
  }

  void dragsStopAtTheCycleEndsAndNeverWrap() {
    CTimingsApp a;
    CScriptedStageView* view = a.Open(7);
    // Run 2: 13 s (minimum 7) after run 1 of 40 s (minimum 13).
    const std::vector<int> before = a.Starts(7);
    CStageRun* run1 = a.Sequence(7)->GetStageRun(1);
    const int run1Minimum = run1->GetMinimumLength();
    const int run2Minimum = a.Sequence(7)->GetStageRun(2)->GetMinimumLength();
    const int run2End = before[1] + a.Sequence(7)->GetStageRun(2)->GetLength();
    CViewGeometry g(view);
    const QPoint grab = g.OnStrip(before[1], 2);
    const QPoint farRight(view->width() + 300, grab.y());
    Press(view, grab);
    Drag(view, grab, farRight);
    // Run 2 shrank to its minimum: its start never passed round the end of the cycle.
    QCOMPARE(a.Starts(7)[1], run2End - run2Minimum);
    const QPoint farLeft(-300, grab.y());
    Drag(view, farRight, farLeft);
    QCOMPARE(a.Starts(7)[1], before[0] + run1Minimum);
    Release(view, farLeft);
    QCOMPARE(a.Starts(7)[0], before[0]);
  }

  void aRightPressEndsTheGrab() {
    CTimingsApp a;
    CScriptedStageView* view = a.Open(7);
    const std::vector<int> before = a.Starts(7);
    const std::size_t checkpoints = a.Doc()->GetCheckpoints().size();
    CViewGeometry g(view);
    const QPoint grab = g.OnStrip(before[0], 1);
    Press(view, grab, Qt::RightButton);
    QCOMPARE(view->menusShown, 1);
    QCOMPARE(view->menuTexts, (QStringList{"Network &Diagram DXF Export...", "&Copy Diagram To Clipboard"}));
    Release(view, grab, Qt::RightButton);
    Drag(view, grab, g.OnStrip(before[0] + 9, 1));
    Release(view, g.OnStrip(before[0] + 9, 1));
    QCOMPARE(a.Starts(7), before);
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints);
    QVERIFY(!a.Doc()->IsModified());
  }

  void timeCursorAndPointerShape() {
    CTimingsApp a;
    CScriptedStageView* view = a.Open(7);
    CViewGeometry g(view);
    HoverMove(view, g.OnRows(25));
    QCOMPARE(view->GetTimeCursorSecond(), 25);
    QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);
    // Over the stage strip the cursor hides and a stage box offers a horizontal drag.
    HoverMove(view, g.OnStrip(a.Starts(7)[1], 2));
    QCOMPARE(view->GetTimeCursorSecond(), -1);
    QCOMPARE(view->cursor().shape(), Qt::SizeHorCursor);
  }

  void intervalBoxAndTitles() {
    CTimingsApp a;
    CScriptedStageView* seven = a.Open(7);
    CScriptedStageView* nine = a.Open(9);
    CRecordingView recorder;
    a.Doc()->AddView(&recorder);
    const QImage before = nine->grab().toImage();
    QLineEdit* box = CTimingsApp::Frame(seven)->GetDialogBar()->IntervalEdit();
    QCOMPARE(box->text(), QStringLiteral("5"));
    // An interval of 0 and text that is no number are refused with their messages: the setting
    // stays, nothing is told, the text is selected to be typed over.
    box->setFocus();
    for (const auto& [typed, message] :
         {std::pair{"0", "Time scale interval must be in the range 1 to 300 seconds"},
          std::pair{"2x", "Time Scale Interval must be a whole number in the range 1 to 300"}}) {
      a.Prompts().messages.clear();
      box->selectAll();
      QTest::keyClicks(box, typed);
      QTest::keyClick(box, Qt::Key_Return);
      QApplication::processEvents();
      QCOMPARE(a.Prompts().messages, std::vector<std::string>{message});
      QCOMPARE(Preferences().TimeScaleInterval, 5);
      QVERIFY(recorder.hints.empty());
      QCOMPARE(box->selectedText(), QString::fromLatin1(typed));
    }
    box->selectAll();
    QTest::keyClicks(box, "1");
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(Preferences().TimeScaleInterval, 1);
    QCOMPARE(recorder.hints, std::vector<unsigned>{HintDisplay});
    QVERIFY(!a.Doc()->IsModified());
    QCOMPARE(box->text(), QStringLiteral("1"));
    QCOMPARE(CTimingsApp::Frame(nine)->GetDialogBar()->IntervalEdit()->text(), QStringLiteral("1"));
    QVERIFY(nine->grab().toImage() != before);  // the other view's axis is labelled every second

    // Leaving the box without typing tells nothing.
    recorder.hints.clear();
    emit box->editingFinished();
    QVERIFY(recorder.hints.empty());
    QCOMPARE(box->text(), QStringLiteral("1"));
    a.Doc()->RemoveView(&recorder);

    // The four titles.
    const struct {
      int key;
      int selected;  // node selected in the document, -1 none
      const char* title;
    } cases[] = {{-1, 7, "Stage Timings View: Currently Selected Node (7)"},
                 {-1, -1, "Stage Timings View: Currently Selected Node (None)"},
                 {9, -1, "Stage Timings View: Node 9"},
                 {42, -1, "Stage Timings View: No Node"}};
    for (const auto& c : cases) {
      a.Doc()->SelectNode(c.selected > 0 ? a.Doc()->GetNetwork().GetNodes()->FindNode(c.selected) : nullptr);
      seven->OnNodePicked(c.key);
      QCOMPARE(CTimingsApp::Frame(seven)->windowTitle(), QString::fromUtf8(c.title));
    }
  }

  void pictureAndDxfExportThroughTheFileMenu() {
    CTimingsApp a;
    a.Doc()->SetPathName("/tmp/kelvor-timings/junction.kvr", false);
    CScriptedStageView* view = a.Open(7);
    a.Doc()->GetDocData().m_bAnimationMode = true;
    a.Doc()->GetDocData().m_nAnimationSecond = 33;
    {
      CViewGeometry g(view);
      HoverMove(view, g.OnRows(12));
    }
    QCOMPARE(view->GetTimeCursorSecond(), 12);
    const QImage picture = CTimingsApp::Frame(view)->widget()->grab().toImage();
    QVERIFY(picture.save(ArtefactPath("stage_timings_view.png")));

    const QString path = ArtefactPath("stage_timings_view.dxf");
    QFile::remove(path);
    CScriptedSaveDialog dialog(path.toStdString());
    view->SetSaveFileDialog(&dialog);
    QAction* exportItem = nullptr;
    for (QAction* menuAction : a.app->MainFrame()->menuBar()->actions()) {
      QMenu* menu = menuAction->menu();
      if (!menu || menu->title() != QStringLiteral("&File")) continue;
      emit menu->aboutToShow();
      exportItem = a.app->MainFrame()->Commands().FindAction(kelvor::cmd::FileDiagramDxfExport);
    }
    QVERIFY(exportItem);
    QCOMPARE(exportItem->text(), QStringLiteral("Stage Timings &DXF Export"));
    QVERIFY(exportItem->isEnabled());
    exportItem->trigger();
    QCOMPARE(dialog.requests.size(), std::size_t(1));
    QCOMPARE(dialog.requests[0].title, std::string("DXF Export As"));
    QCOMPARE(dialog.requests[0].proposedName.substr(dialog.requests[0].proposedName.rfind('/') + 1),
             std::string("junction_NodeStageView.dxf"));
    QVERIFY(dialog.requests[0].overwritePrompt);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray dxf = file.readAll();
    QVERIFY(dxf.contains("\r\nLink Number\r\n"));
    QVERIFY(dxf.contains("\r\nTime (sec)\r\n"));
    QByteArray said;
    const int audit = AuditDxfWithEzdxf(path, said);
    if (audit == 77) QSKIP("ezdxf is not installed");
    QVERIFY2(audit == 0, said.constData());

    // File > Copy Diagram To Clipboard: the metafile, SVG and PNG of the diagram.
    QApplication::clipboard()->clear();
    QAction* copyItem = a.app->MainFrame()->Commands().FindAction(kelvor::cmd::FileCopyDiagram);
    QVERIFY(copyItem);
    QCOMPARE(copyItem->text(), QStringLiteral("&Copy Stage Timings Diagram To Clipboard"));
    copyItem->trigger();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied && copied->hasFormat(kEmfMimeType) && copied->hasFormat(kPngMimeType));
    // On its default area, whatever the window's size.
    const QSize copiedSize = QImage::fromData(copied->data(kPngMimeType), "PNG").size();
    QVERIFY(copiedSize.width() > 100 && copiedSize.height() > 100);
    CTimingsApp::Frame(view)->resize(500, 300);
    QApplication::processEvents();
    copyItem->trigger();
    QCOMPARE(QImage::fromData(QApplication::clipboard()->mimeData()->data(kPngMimeType), "PNG").size(), copiedSize);

    // Without a signalled node the export is disabled and the copy does nothing.
    view->OnNodePicked(3);
    for (QAction* menuAction : a.app->MainFrame()->menuBar()->actions())
      if (QMenu* menu = menuAction->menu(); menu && menu->title() == QStringLiteral("&File")) emit menu->aboutToShow();
    QVERIFY(!exportItem->isEnabled());
    const QImage empty = view->grab().toImage();
    QVERIFY(empty.save(ArtefactPath("stage_timings_view_no_node.png")));
    QCOMPARE(empty.pixelColor(5, 5), QColor(Qt::white));
  }
};

QTEST_MAIN(TestStageTimingsView)
#include "qtest_stage_timings_view.moc"
