// The graph settings pane of the TRANSYT graphs window: the page of the current graph type,
// display choices without undo steps, the time origin commands, scale edits in display units,
// the block size and the PCU counts of a highlighted range.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>

#include "transyt_graphs_test_support.h"

namespace {

template <class W>
W* Control(QWidget* page, int id) {
  return page->findChild<W*>(QString::number(id));
}

// A click on a button's indicator, which a check box takes even when it is wider than its text.
void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

void Enter(QLineEdit* edit, const QString& text) {
  edit->setFocus(Qt::MouseFocusReason);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Tab);  // the focus leaves: the value commits
  QApplication::processEvents();
}

}  // namespace

class TestTransytGraphPane : public QObject {
  Q_OBJECT

  struct CPane {
    CGraphsApp a;
    CTransytGraphChildFrame* frame = a.OpenFrame();
    CTransytGraphPropertiesView* pane = frame->GetPane();
    CTransytGraphPropertySheet* sheet = pane->GetGraphSheet();
    // The page of a graph type, made the active page.
    CTransytGraphPropertyPageDisplay* ShowType(int type) {
      CTransytGraphPropertyPageDisplay* page = &sheet->GetTypePage(type);
      sheet->SetActivePage(sheet->GetPageIndex(page));
      QApplication::processEvents();
      return page;
    }
  };

private slots:
  void typeRadiosSwapThePage() {
    CPane p;
    QVERIFY(p.sheet->GetActivePage() == &p.sheet->GetLayoutPage());
    QCOMPARE(p.sheet->GetTabBar()->count(), 2);
    QVERIFY(p.sheet->GetPageIndex(&p.sheet->GetTypePage(0)) >= 0);
    QVERIFY(p.sheet->GetPageIndex(&p.sheet->GetTypePage(1)) < 0);

    const int steps = p.a.Doc()->CountUndoSteps();
    CTransytGraphPropertyPageDisplay* flow = p.ShowType(0);
    Click(Control<QRadioButton>(flow, CTransytGraphPropertyPageDisplay::IdUniformQueue));
    QCOMPARE(p.a.Data().m_nDisplayedTransytGraphType, 1);
    QVERIFY(p.sheet->GetActivePage() == &p.sheet->GetTypePage(1));
    QVERIFY(p.sheet->GetPageIndex(&p.sheet->GetTypePage(0)) < 0);
    QCOMPARE(p.sheet->GetTabBar()->count(), 2);
    QVERIFY(Control<QRadioButton>(&p.sheet->GetTypePage(1), CTransytGraphPropertyPageDisplay::IdUniformQueue)->isChecked());
    QCOMPARE(Control<QLabel>(&p.sheet->GetTypePage(1), CTransytGraphPropertyPageDisplay::IdScaleMinLabel)->text(),
             QStringLiteral("Minimum scale value (pcu)"));
    // The layout page stays active when the type changes.
    p.sheet->SetActivePage(0);
    Click(Control<QRadioButton>(&p.sheet->GetTypePage(1), CTransytGraphPropertyPageDisplay::IdPI));
    QCOMPARE(p.a.Data().m_nDisplayedTransytGraphType, 2);
    QVERIFY(p.sheet->GetActivePage() == &p.sheet->GetLayoutPage());
    QVERIFY(p.sheet->GetPageIndex(&p.sheet->GetTypePage(2)) >= 0);
    QCOMPARE(p.a.Doc()->CountUndoSteps(), steps);
    QVERIFY(!p.a.Doc()->IsModified());

    // The size slider: every value is the tile width at once, no undo step.
    QSlider* size = Control<QSlider>(p.ShowType(2), CTransytGraphPropertyPageDisplay::IdSize);
    QCOMPARE(size->minimum(), 560);
    QCOMPARE(size->maximum(), 2800);
    size->setValue(800);
    QCOMPARE(Preferences().TransytGraphSize, 800);
    QCOMPARE(p.a.Doc()->CountUndoSteps(), steps);
  }

  void timeOriginCommands() {
    CPane p;
    CTransytGraphPropertyPageDisplay* flow = p.ShowType(0);
    auto* independent = Control<QCheckBox>(flow, CTransytGraphPropertyPageDisplay::IdIndependentOrigins);
    QVERIFY(!independent->isChecked());
    const int steps = p.a.Doc()->CountUndoSteps();
    Click(independent);
    QCOMPARE(Preferences().LockXAxis, 0);
    QCOMPARE(p.a.Doc()->CountUndoSteps(), steps);
    p.a.Data().SetGraphStepOffset(0, 1, 0, 7);
    p.a.Data().SetGraphStepOffset(1, 1, 0, 3);
    p.a.Data().SetGraphStepOffset(2, 2, 2, 9);
    // Locking again: every type of every graph takes the flow profile's origin, one step.
    Click(independent);
    QCOMPARE(Preferences().LockXAxis, 1);
    QCOMPARE(p.a.Doc()->CountUndoSteps(), steps + 1);
    QCOMPARE(p.a.Doc()->GetUndoDescription(), std::string("Set Graph Origin"));
    for (int type = 0; type < 3; ++type) {
      QCOMPARE(p.a.Data().GetGraphStepOffset(type, 1, 0), 7);
      QCOMPARE(p.a.Data().GetGraphStepOffset(type, 2, 2), 0);
    }
    // Start of effective red: link 101's green ends at 40 (+ end displacement), in steps.
    Click(Control<QPushButton>(flow, CTransytGraphPropertyPageDisplay::IdStartOfRed));
    const int red = (40 + p.a.Doc()->GetNetwork().GetEndDisplacement()) % 60;
    QCOMPARE(p.a.Data().GetGraphStepOffset(1, 1, 0), red);
    QCOMPARE(p.a.Data().GetGraphStepOffset(2, 2, 2), (45 + p.a.Doc()->GetNetwork().GetEndDisplacement()) % 60);
    QCOMPARE(p.a.Doc()->GetUndoDescription(), std::string("Set Graph Origin Start Of Red"));
    Click(Control<QPushButton>(flow, CTransytGraphPropertyPageDisplay::IdArbitraryZero));
    QCOMPARE(p.a.Data().GetGraphStepOffset(2, 1, 0), 0);
    QCOMPARE(p.a.Doc()->CountUndoSteps(), steps + 3);
  }

  void scaleEditsStoreConvertedValues() {
    CPane p;
    p.a.Data().m_nDisplayedTransytGraphType = 1;
    p.a.Doc()->UpdateAllViews(nullptr, HintDisplay);
    CTransytGraphPropertyPageDisplay* queue = p.ShowType(1);
    auto* autoScale = Control<QCheckBox>(queue, CTransytGraphPropertyPageDisplay::IdAutoScale);
    auto* minimum = Control<QLineEdit>(queue, CTransytGraphPropertyPageDisplay::IdScaleMin);
    auto* maximum = Control<QLineEdit>(queue, CTransytGraphPropertyPageDisplay::IdScaleMax);
    // All graphs auto-scaled: both boxes empty and disabled.
    QVERIFY(autoScale->isChecked());
    QVERIFY(!maximum->isEnabled());
    Click(autoScale);
    QCOMPARE(p.a.Doc()->GetUndoDescription(), std::string("Don't Auto Scale Graphs"));
    QVERIFY(!p.a.Data().GetGraphAutoScale(1, 2, 3));
    // The default queue maximum 36000 shows as 10 PCU (60 s, 60 steps); 12 entered stores 43200.
    QCOMPARE(maximum->text(), QStringLiteral("10"));
    Enter(maximum, "12");
    QCOMPARE(p.a.Doc()->GetUndoDescription(), std::string("Set Graph Scale Maximum"));
    QCOMPARE(p.a.Data().GetGraphScale(1, 1, 0).second, 43200);
    QCOMPARE(p.a.Data().GetGraphScale(1, 2, 2).second, 43200);
    // Different minima: the minimum box is empty, the common maximum still shows.
    p.a.Data().SetGraphScale(1, 1, 1, {3600, 43200});
    p.a.Doc()->UpdateAllViews(nullptr, HintDisplay);
    QCOMPARE(minimum->text(), QString());
    QCOMPARE(maximum->text(), QStringLiteral("12"));

    // Selected graph on the PI page: 5 entered is stored as 50 for that graph only.
    p.a.Data().m_nDisplayedTransytGraphType = 2;
    p.a.Data().SetClickedGraph(1);
    p.a.Data().SetClickedGraphSlot(1);
    p.a.Doc()->UpdateAllViews(nullptr, HintDisplay);
    CTransytGraphPropertyPageDisplay* pi = p.ShowType(2);
    Click(Control<QRadioButton>(pi, CTransytGraphPropertyPageDisplay::IdSelectedGraph));
    Click(Control<QCheckBox>(pi, CTransytGraphPropertyPageDisplay::IdAutoScale));
    QVERIFY(!p.a.Data().GetGraphAutoScale(2, 1, 1));
    QVERIFY(p.a.Data().GetGraphAutoScale(2, 1, 0));
    Enter(Control<QLineEdit>(pi, CTransytGraphPropertyPageDisplay::IdScaleMin), "5");
    QCOMPARE(p.a.Data().GetGraphScale(2, 1, 1).first, 50);
    QCOMPARE(p.a.Data().GetGraphScale(2, 1, 0).first, 0);
  }

  void blockSizesAndHighlightedCounts() {
    CPane p;
    CTransytGraphPropertyPageDisplay* flow = p.ShowType(0);
    auto* height = Control<QLineEdit>(flow, CTransytGraphFlowProfilePropertyPageDisplay::IdBlockHeight);
    auto* blocks = Control<QLineEdit>(flow, CTransytGraphFlowProfilePropertyPageDisplay::IdBlocksPerPcu);
    QCOMPARE(height->text(), QStringLiteral("100"));
    QCOMPARE(blocks->text(), QStringLiteral("36"));
    // Below a block of 1 pcu/Hr, or text that is no number: refused, the height kept.
    Enter(height, "0.5");
    QCOMPARE(p.a.Prompts().messages.back(), std::string("Block height must be in the range 1 to 99999 pcu/Hr"));
    QCOMPARE(p.a.Data().FlowProfileSettings().blockHeight, 100.0);
    QTest::keyClick(height, Qt::Key_Escape);
    Enter(height, "1e2");
    QCOMPARE(p.a.Prompts().messages.back(),
             std::string("Block height (pcu/Hr) must be a number in the range 1.00 to 99999.00"));
    QTest::keyClick(height, Qt::Key_Escape);
    Enter(height, "1");
    QCOMPARE(p.a.Data().FlowProfileSettings().blockHeight, 1.0);
    QCOMPARE(p.a.Doc()->GetUndoDescription(), std::string("Set Graph Block Height"));
    Enter(blocks, "2");  // 1 s a step
    QCOMPARE(p.a.Data().FlowProfileSettings().blockHeight, 1800.0);
    QCOMPARE(p.a.Doc()->GetUndoDescription(), std::string("Set Graph Blocks per PCU"));
    QCOMPARE(height->text(), QStringLiteral("1800"));

    auto* in = Control<QLabel>(flow, CTransytGraphFlowProfilePropertyPageDisplay::IdInPcus);
    QCOMPARE(in->text(), QStringLiteral("No area is highlighted on a graph"));
    // Link 101, steps 58 to 1 (wrapping): arrivals 900, 900, 1500, 1500 and no departures.
    p.a.Data().SetClickedGraph(1);
    p.a.Data().SetClickedGraphSlot(0);
    p.a.Data().SetHighlightedArea(58, 1);
    p.a.Doc()->UpdateAllViews(nullptr, HintDisplay);
    const CTransytLinkFlowProfile* profile = p.a.Result()->GetLinkFlowProfiles().FindLinkProfile(101);
    double sum = 0;
    for (int s : {58, 59, 0, 1}) sum += profile->GetInProfile().GetAt(s);
    QCOMPARE(in->text(), QStringLiteral("PCUs: %1").arg(sum / 3600.0, 0, 'f', 1));
    QCOMPARE(Control<QLabel>(flow, CTransytGraphFlowProfilePropertyPageDisplay::IdInOutPcus)->text(),
             QStringLiteral("PCUs: 0.0"));

    Click(Control<QCheckBox>(flow, CTransytGraphFlowProfilePropertyPageDisplay::IdShowMME));
    QVERIFY(p.a.Data().FlowProfileSettings().showMME);
    QCOMPARE(p.a.Doc()->GetUndoDescription(), std::string("Show M.M.E Value"));
    p.pane->grab().save(ArtefactPath("transyt_graph_pane.png"));
  }
};

QTEST_MAIN(TestTransytGraphPane)
#include "qtest_transyt_graph_pane.moc"
#include "model/kelvor_network.h"
