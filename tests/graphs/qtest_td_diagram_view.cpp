// The time-distance diagram window driven offscreen like a user: a stage change and a node offset
// dragged on a three-link connected route (one checkpoint a drag, hint 513, back to the start
// within the same step, undo), press and release changing nothing, the pointer shapes and
// tooltips, the message without a route or with an unconnected one, the form bar's route list,
// cycles box and direction; its picture kept in build/test-artefacts/td_diagram_view.png.
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>

#include "graphs_test_support.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"

namespace {

CStageSequence* Sequence(CTDApp& a, int node) {
  CKelvorNode* n = a.Doc()->GetNetwork().GetNodes()->FindNode(node);
  return n->GetSignalNodeControl()->GetSequence(a.Doc()->GetNetwork().GetCurrentFlowGroupId());
}

// A run whose start may move the given seconds later without reaching its minimum.
int RunWithRoom(CStageSequence* sequence, int seconds) {
  for (int r = 1; r <= sequence->GetCount(); ++r) {
    CStageRun* run = sequence->GetStageRun(r);
    if (run->GetLength() - run->GetMinimumLength() >= seconds) return r;
  }
  return 0;
}

// Dark pixels in the middle third of a picture: where the message is written.
int DarkPixelsInMiddle(const QImage& image) {
  int dark = 0;
  for (int y = image.height() / 3; y < 2 * image.height() / 3; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 100) ++dark;
  return dark;
}

}  // namespace

class TestTDDiagramView : public QObject {
  Q_OBJECT
private slots:
  void opensAsWindowTypeFifteenWithTheFormBarBesideIt() {
    CTDApp a;
    a.AddSampleRoute();
    CKelvorTDGraphView* view = a.OpenDiagram();
    QVERIFY(view);
    CKelvorTDGraphChildFrame* frame = CTDApp::Frame(view);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Time-Distance Diagram View"));
    QCOMPARE(frame->size(), QSize(700, 450));
    QCOMPARE(frame->GetSplitter()->widget(0), frame->GetFormView());
    // No current route yet: the form bar makes the first connected one current, quietly.
    CKelvorTDGraphFormView* form = frame->GetFormView();
    QCOMPARE(form->Routes()->count(), 1);
    QCOMPARE(form->Routes()->item(0)->text(), QStringLiteral("Route 1: 101 - 111 - 121"));
    QVERIFY(form->Routes()->item(0)->isSelected());
    QCOMPARE(a.CurrentRouteId(), a.Routes().GetRoute(1)->GetId());
    QVERIFY(!a.Doc()->IsModified());
    QCOMPARE(view->GetDrawnRoute(), a.Routes().GetRoute(1));
    QCOMPARE(form->CyclesEdit()->text(), QStringLiteral("4"));
    QVERIFY(form->TopToBottom()->isChecked());
    QCOMPARE(view->GetCycleTime(), 60);
  }

  void draggingAStageChangeIsOneStepAndBackRestoresIt() {
    CTDApp a;
    a.AddSampleRoute();
    CKelvorTDGraphView* view = a.OpenDiagram();
    CTDApp::Frame(view)->resize(1100, 600);
    QApplication::processEvents();
    CRecordingView recorder;
    a.Doc()->AddView(&recorder);
    const std::size_t checkpoints = a.Doc()->GetCheckpoints().size();

    CStageSequence* sequence = Sequence(a, 2);
    const int run = RunWithRoom(sequence, 12);
    QVERIFY(run > 0);
    CTDLink* link = view->GetCurrentRoute()->GetLink(1);
    const int before = link->GetStageChangeTime(run);
    const int cycle = link->GetCycleTime();
    CDiagramGeometry g(view);
    const QPoint grab = g.At(1, before);
    const QPoint to = g.At(1, before + 8);
    Press(view, grab);
    QVERIFY(view->IsMouseCaptured());
    QCOMPARE(view->GetDrag().GetKind(), CTDGraphDrag::EKind::StageChange);
    QCOMPARE(view->GetDrag().GetStageChangeDrag().run, run);
    Drag(view, grab, to);
    const int dt = g.SecondsBetween(grab, to);
    QVERIFY(dt >= 7 && dt <= 8);
    QCOMPARE(link->GetStageChangeTime(run), CStageSequence::NormaliseTime(before + dt, cycle));
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints + 1);
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Edit Stage Timings"));
    QVERIFY(!recorder.hints.empty());
    for (unsigned hint : recorder.hints) QCOMPARE(hint, 513u);
    QVERIFY(view->GetLastToolTip().startsWith(QStringLiteral("Node 2, Stage Change ")));
    // Back to the press: the change time of the press, in the same step.
    Drag(view, to, grab);
    QCOMPARE(link->GetStageChangeTime(run), before);
    Release(view, grab);
    QVERIFY(!view->IsMouseCaptured());
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints + 1);

    // Dragged away and released: Undo brings the time back.
    Press(view, grab);
    Drag(view, grab, to);
    Release(view, to);
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints + 2);
    QVERIFY(a.Doc()->IsModified());
    a.Doc()->OnEditUndo();
    QCOMPARE(view->GetCurrentRoute()->GetLink(1)->GetStageChangeTime(run), before);
    a.Doc()->RemoveView(&recorder);
  }

  void draggingAStagePeriodMovesTheNodeOffset() {
    CTDApp a;
    a.AddSampleRoute();
    CKelvorTDGraphView* view = a.OpenDiagram();
    CTDApp::Frame(view)->resize(1100, 600);
    QApplication::processEvents();
    CStageSequence* sequence = Sequence(a, 1);
    const int offset = sequence->GetOffset();
    CStageRun* run = sequence->GetStageRun(1);
    const int middle = run->GetStartTime() + run->GetLength() / 2;
    CDiagramGeometry g(view);
    const QPoint grab = g.At(0, middle);
    const QPoint to = g.At(0, middle - 20);
    Press(view, grab);
    QCOMPARE(view->GetDrag().GetKind(), CTDGraphDrag::EKind::Offset);
    Drag(view, grab, to);
    Release(view, to);
    const int dt = g.SecondsBetween(grab, to);
    QVERIFY(dt <= -19 && dt >= -20);
    QCOMPARE(Sequence(a, 1)->GetOffset(), CStageSequence::NormaliseTime(offset + dt, 60));
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Edit Node Offset"));
  }

  void pressAndReleaseAddNothing() {
    CTDApp a;
    a.AddSampleRoute();
    CKelvorTDGraphView* view = a.OpenDiagram();
    CRecordingView recorder;
    a.Doc()->AddView(&recorder);
    const std::size_t checkpoints = a.Doc()->GetCheckpoints().size();
    CDiagramGeometry g(view);
    const int change = view->GetCurrentRoute()->GetLink(0)->GetStageChangeTime(1);
    for (QPoint p : {g.At(0, change), g.At(2, 3), QPoint(5, 5)}) {
      Press(view, p);
      Release(view, p);
    }
    // A drag off every stage: nothing either.
    Press(view, QPoint(5, 5));
    Drag(view, QPoint(5, 5), QPoint(200, 5));
    Release(view, QPoint(200, 5));
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints);
    QVERIFY(recorder.hints.empty());
    QVERIFY(!a.Doc()->IsModified());
    a.Doc()->RemoveView(&recorder);
  }

  void pointerShapesAndTooltipsOverTheDiagram() {
    CTDApp a;
    a.AddSampleRoute();
    CKelvorTDGraphView* view = a.OpenDiagram();
    CTDApp::Frame(view)->resize(1100, 600);
    QApplication::processEvents();
    CTDLink* link = view->GetCurrentRoute()->GetLink(2);
    CDiagramGeometry g(view);
    HoverMove(view, g.At(2, link->GetStageChangeTime(2)));
    QCOMPARE(view->cursor().shape(), Qt::UpArrowCursor);
    QCOMPARE(view->GetLastToolTip(), QString::fromStdString(TDStageChangeTooltip(*link, 2)));
    QCOMPARE(view->GetLastToolTip(),
             QStringLiteral("Node 3, Stage Change %1->%2").arg(link->GetStageNumber(1)).arg(link->GetStageNumber(2)));
    HoverMove(view, g.At(2, link->GetStageChangeTime(2) + 4));
    QCOMPARE(view->cursor().shape(), Qt::SizeHorCursor);
    QCOMPARE(view->GetLastToolTip(), QStringLiteral("Node 3, Stage %1").arg(link->GetStageNumber(2)));
    HoverMove(view, QPoint(3, 3));
    QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);
  }

  void withoutARouteTheMessageShowsAndNothingDrags() {
    CTDApp a;
    CKelvorTDGraphView* view = a.OpenDiagram();
    QCOMPARE(view->GetCurrentRoute(), nullptr);
    const QImage empty = view->grab().toImage();
    QVERIFY(DarkPixelsInMiddle(empty) > 20);
    QVERIFY(empty.save(ArtefactPath("td_diagram_view_no_route.png")));
    Press(view, view->rect().center());
    QVERIFY(!view->IsMouseCaptured());
    Release(view, view->rect().center());

    // A route chosen in the route editor that is not connected: not in the form bar's list, not drawn.
    a.AddSampleRoute();
    CTDRoute* loose = a.Routes().CreateRoute(2);
    loose->AddDownstreamLink(121);
    loose->AddDownstreamLink(101);
    a.Doc()->GetDocData().SetCurrentTDRoute(loose);
    a.Doc()->UpdateAllViews(nullptr, 0);
    CKelvorTDGraphFormView* form = CTDApp::Frame(view)->GetFormView();
    QCOMPARE(form->Routes()->count(), 1);
    QVERIFY(form->Routes()->selectedItems().isEmpty());
    QCOMPARE(view->GetDrawnRoute(), nullptr);
    QVERIFY(DarkPixelsInMiddle(view->grab().toImage()) > 20);
    Press(view, view->rect().center());
    QVERIFY(!view->IsMouseCaptured());
    Release(view, view->rect().center());
    // Choosing the connected one in the list shows it at once, without marking the document.
    form->Routes()->item(0)->setSelected(true);
    QCOMPARE(a.CurrentRouteId(), a.Routes().GetRoute(1)->GetId());
    QCOMPARE(view->GetDrawnRoute(), a.Routes().GetRoute(1));
    QVERIFY(!a.Doc()->IsModified());
  }

  void cyclesBoxStoresZeroToOneHundredAndDirectionButtons() {
    CTDApp a;
    a.AddSampleRoute();
    CKelvorTDGraphView* view = a.OpenDiagram();
    CKelvorTDGraphFormView* form = CTDApp::Frame(view)->GetFormView();
    CRecordingView recorder;
    a.Doc()->AddView(&recorder);
    auto type = [&](const char* text) {
      form->CyclesEdit()->setFocus();
      form->CyclesEdit()->selectAll();
      QTest::keyClicks(form->CyclesEdit(), text);
      QTest::keyClick(form->CyclesEdit(), Qt::Key_Return);
    };
    const int before = Preferences().NumberOfCycles;
    // More cycles than the diagram draws, fewer than none, and text that is no number are refused
    // with their messages: the setting stays, nothing is told, the text is selected.
    for (const auto& [typed, message] :
         {std::pair{"1000000", "Number of cycles to display must be in the range 0 to 100"},
          std::pair{"-3", "Number of cycles to display must be in the range 0 to 100"},
          std::pair{"3x", "Number of cycles to display must be a whole number in the range 0 to 100"}}) {
      a.Prompts().messages.clear();
      type(typed);
      QApplication::processEvents();
      QCOMPARE(a.Prompts().messages, std::vector<std::string>{message});
      QCOMPARE(Preferences().NumberOfCycles, before);
      QVERIFY(recorder.hints.empty());
      QCOMPARE(form->CyclesEdit()->selectedText(), QString::fromLatin1(typed));
    }
    type("100");
    QCOMPARE(Preferences().NumberOfCycles, 100);
    QCOMPARE(form->CyclesEdit()->text(), QStringLiteral("100"));
    QCOMPARE(recorder.hints, std::vector<unsigned>{0});
    QCOMPARE(view->GetNumberOfCycles(), 100);
    type("0");
    QCOMPARE(Preferences().NumberOfCycles, 0);
    QVERIFY(!view->grab().toImage().isNull());  // lines, labels and frame only
    type("3");
    QCOMPARE(Preferences().NumberOfCycles, 3);

    recorder.hints.clear();
    form->BottomToTop()->click();
    QCOMPARE(Preferences().DisplayDirection, 1);
    QCOMPARE(recorder.hints, std::vector<unsigned>{0});
    QVERIFY(!a.Doc()->IsModified());
    CDiagramGeometry g(view);
    QVERIFY(g.renderer.GetLinkY(0) > g.renderer.GetLinkY(2));
    form->TopToBottom()->click();
    QCOMPARE(Preferences().DisplayDirection, 0);
    a.Doc()->RemoveView(&recorder);
  }

  void editRoutesOpensTheRouteDefinitionView() {
    CTDApp a;
    CKelvorTDGraphView* view = a.OpenDiagram();
    CTDApp::Frame(view)->GetFormView()->EditRoutesButton()->click();
    QVERIFY(a.Doc()->FindView(ViewTypeRouteDefinition, -1));
  }

  void picture() {
    CTDApp a;
    CSampleTDRouteShape shape;
    shape.linkCount = 5;
    shape.unsignalledEvery = 3;
    shape.doubleCycledEvery = 4;
    a.AddSampleRoute(shape);
    CKelvorTDGraphView* view = a.OpenDiagram();
    CTDApp::Frame(view)->resize(1200, 640);
    QApplication::processEvents();
    const QImage picture = CTDApp::Frame(view)->widget()->grab().toImage();
    QVERIFY(picture.save(ArtefactPath("td_diagram_view.png")));
    // At the window's first size, the route drawn from the bottom up over three cycles.
    CKelvorTDGraphFormView* form = CTDApp::Frame(view)->GetFormView();
    form->BottomToTop()->click();
    form->CyclesEdit()->setFocus();
    form->CyclesEdit()->selectAll();
    QTest::keyClicks(form->CyclesEdit(), "3");
    QTest::keyClick(form->CyclesEdit(), Qt::Key_Return);
    CTDApp::Frame(view)->resize(700, 450);
    QApplication::processEvents();
    QVERIFY(CTDApp::Frame(view)->widget()->grab().toImage().save(ArtefactPath("td_diagram_view_bottom_up.png")));
  }
};

QTEST_MAIN(TestTDDiagramView)
#include "qtest_td_diagram_view.moc"
