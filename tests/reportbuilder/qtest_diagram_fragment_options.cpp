// The options views of the stage timings (form 206), time-distance (207) and TRANSYT graph (208)
// fragments, driven with typing, Tab and clicks: every time the focus leaves a number's edit is
// one undo step, changed or not, with the number put right (interval and width at least 1, a
// negative cycle count 1, 0 cycles kept); the route list offers connected routes only; the graph
// view's note shows while no graph slot is occupied. Their edits tell the views with hint 1 and
// leave the stored TRANSYT results up to date.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "../properties/property_test_support.h"
#include "fragment_options_test_support.h"
#include "model/flow_groups.h"
#include "model/graph_plot_pages.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/td_routes.h"
#include "model/transyt_results.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reportbuilder/network_diagram_fragment.h"
#include "reportbuilder/report_builder_data.h"
#include "reportbuilder/stage_diagram_fragments.h"
#include "reportbuilder/stage_timings_fragment.h"
#include "reportbuilder/td_diagram_fragment.h"
#include "reportbuilder/transyt_graph_fragments.h"
#include "viewcore/sample_td_route.h"

class DiagramFragmentOptionsTest : public QObject {
  Q_OBJECT

  // A document with route 1 (links 101, 111, 121, connected) and route 2 (101 and 121, not),
  // stored results that are up to date, and the builder's report with one fragment.
  struct Bed : FragmentOptionsBed {
    Bed() {
      CKelvorNetwork& net = doc->GetNetwork();
      BuildSampleTDRoute(net, CSampleTDRouteShape{})->SetName("Main Road");
      CTDRoute* broken = net.GetRoutes().CreateRoute(2);
      broken->SetName("Gap");
      broken->AddDownstreamLink(101);
      broken->AddDownstreamLink(121);
      CTransytResult* result = net.GetTransytResults().GetOrAddResult(net.GetCurrentFlowGroupId());
      result->SetHasResults(true);
      result->SetUpToDate(true);
      doc->SetModifiedFlag(false);
    }
    using FragmentOptionsBed::Open;
    bool Open(CReportFragmentOptionsView* view) { return Open(view, QSize(540, 520)); }
    bool ResultsUpToDate() const {
      const CKelvorNetwork& net = doc->GetNetwork();
      return net.GetTransytResults().FindResult(net.GetCurrentFlowGroupId())->IsUpToDate();
    }
  };

  // Types into the edit and leaves it with Tab: one undo step with the label, hint 1 to the
  // views, the edit showing what was stored.
  static bool TypeAndLeave(Bed& bed, QLineEdit* edit, const QString& text, const char* label, const QString& shown) {
    const std::size_t steps = bed.UndoLabels().size();
    const int notices = bed.counter->notices;
    TypeInto(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    const std::vector<std::string> labels = bed.UndoLabels();
    bool ok = true;
    auto check = [&ok](bool condition, const char* what) {
      if (!condition) qWarning("%s", what);
      ok = ok && condition;
    };
    check(!edit->hasFocus(), "the focus left the edit");
    check(labels.size() == steps + 1, "one undo step");
    check(!labels.empty() && labels.front() == label, "its label");
    check(bed.counter->notices == notices + 1 && bed.counter->lastHint == 1, "one notice with hint 1");
    check(edit->text() == shown, "the stored number shown");
    check(bed.ResultsUpToDate(), "the stored results stay up to date");
    return ok;
  }

  // Types into the edit and leaves it with Tab, and the entry is refused: the message, no undo
  // step, no notice, the focus back in the edit with the text selected.
  static bool TypeAndRefuse(Bed& bed, QLineEdit* edit, const QString& text, const char* message) {
    const std::size_t steps = bed.UndoLabels().size();
    const int notices = bed.counter->notices;
    bed.prompts->messages.clear();
    TypeInto(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
    bool ok = true;
    auto check = [&ok](bool condition, const char* what) {
      if (!condition) qWarning("%s", what);
      ok = ok && condition;
    };
    check(bed.prompts->messages == std::vector<std::string>{message}, "the message");
    check(bed.UndoLabels().size() == steps, "no undo step");
    check(bed.counter->notices == notices, "no notice");
    check(edit->hasFocus() && edit->selectedText() == text, "the text selected in the edit");
    return ok;
  }

private slots:

  // Every options view's number field as a person uses it: Enter commits in place, Escape takes
  // the text back to the stored value, and text refused is said once, in the builder, never
  // when another window is picked, which keeps the focus.
  void numberOptionsEnterEscapeAndOtherWindows() {
    struct Field {
      const char* what;
      int kind;
      std::function<CReportFragmentOptionsView*()> make;
      int id;
      QString valid;
    };
    const Field fields[] = {
        {"stage timings interval", kFragmentStageTimingsDiagram,
         [] { return new CKelvorStageTimingsDiagramReportFragmentOptionsView; },
         CKelvorStageTimingsDiagramReportFragmentOptionsView::IdInterval, "7"},
        {"time-distance cycles", kFragmentTimeDistanceDiagram,
         [] { return new CKelvorTDDiagramReportFragmentOptionsView; }, CKelvorTDDiagramReportFragmentOptionsView::IdCycles,
         "2"},
        {"graph width", kFragmentUniformQueueGraphs, [] { return new CKelvorTransytGraphReportFragmentOptionsView; },
         CKelvorTransytGraphReportFragmentOptionsView::IdWidth, "50"},
        {"stage box width", kFragmentStagesDiagram, [] { return new CKelvorStageDiagramReportFragmentOptionsView; },
         CKelvorStageDiagramReportFragmentOptionsView::IdBoxWidth, "30"},
        {"link text height", kFragmentNetworkDiagram,
         [] { return new CKelvorNetworkDiagramReportFragmentOptionsView; },
         CKelvorNetworkDiagramReportFragmentOptionsView::IdLinkTextHeight, "2.5"},
    };
    for (const Field& f : fields) {
      Bed bed;
      bed.AddFragment(f.kind);
      CReportFragmentOptionsView* view = f.make();
      QVERIFY2(bed.Open(view), f.what);
      auto* edit = view->findChild<QLineEdit*>(QString::number(f.id));
      QVERIFY2(edit, f.what);

      // Enter takes a valid value and stays in the field.
      std::size_t steps = bed.UndoLabels().size();
      TypeInto(edit, f.valid);
      QTest::keyClick(edit, Qt::Key_Return);
      QApplication::processEvents();
      QVERIFY2(bed.prompts->messages.empty(), f.what);
      QVERIFY2(bed.UndoLabels().size() == steps + 1, f.what);
      QVERIFY2(edit->hasFocus() && edit->text() == f.valid, f.what);

      // Enter on refused text: said once, the text selected; Escape takes it back, and leaving
      // then says nothing and changes nothing.
      steps = bed.UndoLabels().size();
      TypeInto(edit, QStringLiteral("abc"));
      QTest::keyClick(edit, Qt::Key_Enter);
      QApplication::processEvents();
      QVERIFY2(bed.prompts->messages.size() == 1, f.what);
      QVERIFY2(edit->hasFocus() && edit->selectedText() == QStringLiteral("abc"), f.what);
      QTest::keyClick(edit, Qt::Key_Escape);
      QVERIFY2(edit->text() == f.valid && !edit->isModified(), f.what);
      bed.prompts->messages.clear();
      QTest::keyClick(edit, Qt::Key_Tab);
      QApplication::processEvents();
      QVERIFY2(bed.prompts->messages.empty(), f.what);
      QVERIFY2(bed.UndoLabels().size() <= steps + 1, f.what);

      // Refused text left for another window: nothing said or stored, the other window keeps the
      // focus, the typed text waits in the field; picking the builder again and leaving the
      // field there says it once.
      steps = bed.UndoLabels().size();
      TypeInto(edit, QStringLiteral("abc"));
      bed.area->setActiveSubWindow(bed.otherFrame);
      bed.other->setFocus(Qt::MouseFocusReason);
      for (int i = 0; i < 3; ++i) QApplication::processEvents();
      QVERIFY2(bed.prompts->messages.empty(), f.what);
      QVERIFY2(bed.area->activeSubWindow() == bed.otherFrame && bed.other->hasFocus(), f.what);
      QVERIFY2(bed.UndoLabels().size() == steps && edit->text() == QStringLiteral("abc"), f.what);
      bed.area->setActiveSubWindow(bed.paneFrame);
      edit->setFocus(Qt::MouseFocusReason);
      QTest::keyClick(edit, Qt::Key_Tab);
      QApplication::processEvents();
      QVERIFY2(bed.prompts->messages.size() == 1, f.what);
      QTest::keyClick(edit, Qt::Key_Escape);
      QVERIFY2(edit->text() == f.valid, f.what);
    }
  }
  void timeDistanceOptions() {
    Bed bed;
    auto* td = static_cast<CKelvorTDDiagramReportFragment*>(bed.AddFragment(kFragmentTimeDistanceDiagram));
    auto* view = new CKelvorTDDiagramReportFragmentOptionsView;
    QVERIFY(bed.Open(view));
    using V = CKelvorTDDiagramReportFragmentOptionsView;
    auto* routes = view->findChild<QComboBox*>(QString::number(V::IdRoute));
    auto* cycles = view->findChild<QLineEdit*>(QString::number(V::IdCycles));
    auto* down = view->findChild<QAbstractButton*>(QString::number(V::IdTopToBottom));
    auto* up = view->findChild<QAbstractButton*>(QString::number(V::IdBottomToTop));
    auto* scale = view->findChild<QComboBox*>(QString::number(V::IdScale));
    QVERIFY(routes && cycles && down && up && scale);
    QCOMPARE(view->NameEdit()->objectName(), QStringLiteral("1412"));

    // Connected routes only; a new fragment's route is none.
    QCOMPARE(ComboEntries(routes), QStringList{QStringLiteral("Main Road: 101 - 111 - 121")});
    QCOMPARE(routes->currentIndex(), -1);
    QCOMPARE(cycles->text(), QStringLiteral("3"));
    QVERIFY(down->isChecked() && !up->isChecked());
    QCOMPARE(scale->currentText(), QStringLiteral("Fit To Page Width"));
    QCOMPARE(bed.doc->CountUndoSteps(), 0);

    QVERIFY(Choose(routes, QStringLiteral("Main Road: 101 - 111 - 121")));
    QCOMPARE(td->m_nRoute, bed.doc->GetNetwork().GetRoutes().GetRoute(1)->GetId());
    QCOMPARE(bed.UndoLabels(), std::vector<std::string>{"Report: Edit Time Distance Route"});
    QCOMPARE(bed.counter->lastHint, 1u);
    QVERIFY(bed.doc->IsModified());

    // The fragment's cycles and direction are its own: the time-distance view's settings stay.
    const CPreferences viewSettings = Preferences();
    const char* cyclesLabel = "Report: Edit Time Distance Number Of Cycles";
    const char* cyclesRange = "Number of cycles to display must be in the range 0 to 100";
    QVERIFY(TypeAndRefuse(bed, cycles, QStringLiteral("-5"), cyclesRange));
    QCOMPARE(td->m_nNumberOfCycles, 3);
    QVERIFY(TypeAndLeave(bed, cycles, QStringLiteral("0"), cyclesLabel, QStringLiteral("0")));
    QCOMPARE(td->m_nNumberOfCycles, 0);
    QVERIFY(TypeAndRefuse(bed, cycles, QStringLiteral("twelve"),
                          "Number of cycles to display must be a whole number in the range 0 to 100"));
    QVERIFY(TypeAndRefuse(bed, cycles, QStringLiteral("250"), cyclesRange));
    QVERIFY(TypeAndLeave(bed, cycles, QStringLiteral("100"), cyclesLabel, QStringLiteral("100")));
    QCOMPARE(td->m_nNumberOfCycles, 100);
    // In and out again without typing is one more step.
    const std::size_t steps = bed.UndoLabels().size();
    cycles->setFocus(Qt::MouseFocusReason);
    QVERIFY(cycles->hasFocus());
    bed.other->setFocus(Qt::MouseFocusReason);
    QCOMPARE(bed.UndoLabels().size(), steps + 1);
    QCOMPARE(bed.UndoLabels().front(), std::string(cyclesLabel));

    ClickButton(up);
    QCOMPARE(td->m_nDisplayDirection, 1);
    QCOMPARE(bed.UndoLabels().front(), std::string("Report: Set Time Distance Display Bottom To Top"));
    QVERIFY(up->isChecked() && !down->isChecked());
    ClickButton(down);
    QCOMPARE(td->m_nDisplayDirection, 0);
    QCOMPARE(bed.UndoLabels().front(), std::string("Report: Set Time Distance Display Top To Bottom"));

    QCOMPARE(Preferences().NumberOfCycles, viewSettings.NumberOfCycles);
    QCOMPARE(Preferences().DisplayDirection, viewSettings.DisplayDirection);

    QVERIFY(Choose(scale, QStringLiteral("50%")));
    QCOMPARE(td->m_nScale, 50);
    QCOMPARE(bed.UndoLabels().front(), std::string("Report: Edit Scale"));
    QVERIFY(bed.ResultsUpToDate());

    SaveArtefact(view, QStringLiteral("fragment_options_time_distance.png"));

    // A route that stops being connected is no longer offered and shows no selection.
    bed.doc->GetNetwork().GetRoutes().GetRoute(1)->AddDownstreamLink(101);
    bed.doc->UpdateAllViews(nullptr, 0);
    QCOMPARE(routes->count(), 0);
    QCOMPARE(routes->currentIndex(), -1);
  }

  void stageTimingsOptions() {
    Bed bed;
    auto* timings = static_cast<CKelvorStageTimingsDiagramReportFragment*>(bed.AddFragment(kFragmentStageTimingsDiagram));
    auto* view = new CKelvorStageTimingsDiagramReportFragmentOptionsView;
    QVERIFY(bed.Open(view));
    using V = CKelvorStageTimingsDiagramReportFragmentOptionsView;
    auto* nodes = view->findChild<QComboBox*>(QString::number(V::IdNode));
    auto* interval = view->findChild<QLineEdit*>(QString::number(V::IdInterval));
    auto* number = view->findChild<QAbstractButton*>(QString::number(V::IdShowNodeNumber));
    QVERIFY(nodes && interval && number);
    QCOMPARE(ComboEntries(nodes), (QStringList{"1", "2", "3"}));
    QCOMPARE(interval->text(), QStringLiteral("5"));
    QVERIFY(number->isChecked());

    QVERIFY(Choose(nodes, QStringLiteral("2")));
    QCOMPARE(timings->m_nNodeId, bed.doc->GetNetwork().GetNodes()->FindNode(2)->GetId());
    QCOMPARE(bed.UndoLabels().front(), std::string("Report: Set Node"));

    const char* label = "Report: Edit Stage Timings Tick Interval";
    const char* range = "Time scale interval must be in the range 1 to 300 seconds";
    QVERIFY(TypeAndRefuse(bed, interval, QStringLiteral("0"), range));
    QCOMPARE(timings->m_nTimeScaleInterval, 5);
    QVERIFY(TypeAndRefuse(bed, interval, QStringLiteral("-10"), range));
    QVERIFY(TypeAndRefuse(bed, interval, QStringLiteral("10s"),
                          "Time Scale Interval (s) must be a whole number in the range 1 to 300"));
    QVERIFY(TypeAndLeave(bed, interval, QStringLiteral("1"), label, QStringLiteral("1")));
    QCOMPARE(timings->m_nTimeScaleInterval, 1);
    QVERIFY(TypeAndLeave(bed, interval, QStringLiteral("10"), label, QStringLiteral("10")));
    QCOMPARE(timings->m_nTimeScaleInterval, 10);
    QVERIFY(TypeAndLeave(bed, interval, QStringLiteral("10"), label, QStringLiteral("10")));

    ClickButton(number);
    QVERIFY(!timings->m_bShowNodeNumber);
    QCOMPARE(bed.UndoLabels().front(), std::string("Report: Don't Show Node Number"));
    SaveArtefact(view, QStringLiteral("fragment_options_stage_timings.png"));
  }

  void transytGraphOptions() {
    Bed bed;
    auto* queue = static_cast<CKelvorTransytGraphReportFragment*>(bed.AddFragment(kFragmentUniformQueueGraphs));
    auto* view = new CKelvorTransytGraphReportFragmentOptionsView;
    QVERIFY(view->ShowsKind(kFragmentFlowProfileGraphs) && view->ShowsKind(kFragmentUniformQueueGraphs) &&
            view->ShowsKind(kFragmentOffsetPIGraphs) && !view->ShowsKind(kFragmentTimeDistanceDiagram));
    QVERIFY(bed.Open(view));
    using V = CKelvorTransytGraphReportFragmentOptionsView;
    auto* width = view->findChild<QLineEdit*>(QString::number(V::IdWidth));
    auto* note = view->findChild<QLabel*>(QString::number(V::IdNoGraphsNote));
    QVERIFY(width && note);
    QCOMPARE(view->GetGraphFragment(), queue);
    QCOMPARE(width->text(), QStringLiteral("80"));
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("NOTE: There are currently no graphs defined"));
    SaveArtefact(view, QStringLiteral("fragment_options_transyt_graphs_none.png"));

    const char* label = "Report: Edit TRANSYT Graph Width";
    const char* range = "Graph width must be in the range 1 to 369mm";
    QVERIFY(TypeAndRefuse(bed, width, QStringLiteral("0"), range));
    QCOMPARE(queue->m_nGraphWidth, 80);
    QVERIFY(TypeAndRefuse(bed, width, QStringLiteral("-3"), range));
    QVERIFY(TypeAndRefuse(bed, width, QStringLiteral("370"), range));
    QVERIFY(TypeAndLeave(bed, width, QStringLiteral("1"), label, QStringLiteral("1")));
    QCOMPARE(queue->m_nGraphWidth, 1);
    QVERIFY(TypeAndLeave(bed, width, QStringLiteral("120"), label, QStringLiteral("120")));
    QCOMPARE(queue->m_nGraphWidth, 120);

    // A graph placed on a page hides the note at the next update.
    CKelvorNetwork& net = bed.doc->GetNetwork();
    net.GetGraphPlotPages().AddPage()->SetPlotLink(1, net.GetLinks()->FindLink(111));
    bed.doc->UpdateAllViews(nullptr, 0);
    QVERIFY(!note->isVisible());

    // Another kind's fragment leaves the view alone.
    bed.AddFragment(kFragmentTimeDistanceDiagram);
    bed.data.m_nCurrentFragmentPosition = 2;
    QCOMPARE(view->GetGraphFragment(), nullptr);
    const std::size_t steps = bed.UndoLabels().size();
    width->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(width, Qt::Key_Tab);
    QCOMPARE(bed.UndoLabels().size(), steps);
    bed.data.m_nCurrentFragmentPosition = 1;
    bed.doc->UpdateAllViews(nullptr, 0);
    SaveArtefact(view, QStringLiteral("fragment_options_transyt_graphs.png"));
  }
};

QTEST_MAIN(DiagramFragmentOptionsTest)
#include "qtest_diagram_fragment_options.moc"
