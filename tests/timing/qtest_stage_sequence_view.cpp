// The stage sequence view driven offscreen like a user, on the junction of the rich test document
// (node 1, stages 1 to 4 running in that order in the current flow group): a run dragged to
// another gap reorders the sequence with one checkpoint and hint 513, next to itself nothing; add,
// insert, remove and clear with their questions and the "too short" refusal; the selection held by
// run id; a node without stages; a stage dragged from the stage view beside it into a gap, and onto
// a view of another node. The frame grabbed during that drag is kept in
// build/test-artefacts/stage_sequence_view.png, the DXF export in stage_sequence_view.dxf.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "timing_test_support.h"
#include "../cards/document_fixture.h"
#include "model/flow_groups.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "model/stage_sequence.h"
#include "model/stages.h"
#include "timing/stage_sequence_view.h"
#include "timing/stage_view.h"
#include "viewcore/sample_stage_node.h"
#include "viewcore/stage_renderer.h"
#include "viewcore/stage_sequence_view_renderer.h"
#include "viewkit/renderer_clipboard.h"
#include "viewkit/widget_dc.h"

namespace {

QString ArtefactPath(const QString& name) { return ArtefactFolder() + "/" + name; }

// Answers the stage list with the stages it is given, in turn; 0 (Cancel) when out of answers.
class CScriptedChooser : public CStageSequenceStageChooser {
public:
  int ChooseStage(QWidget*, const CStages& stages) override {
    offered.push_back(stages.GetCount());
    if (answers.empty()) return 0;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  std::vector<int> answers;
  std::vector<int> offered;  // how many stages each question listed
};

// The rich document's node 1 laid out as a junction with stages 3 and 4 added (nothing running
// in them), its sequence in the current flow group (cycle 100) 1-2-3-4; node 3 is signalled and
// has no stages. The current flow group is pure blue.
struct CSequenceApp : UndoApp {
  CSequenceApp() {
    Preferences() = CPreferences();
    app->OnFileNew();
    document_fixture::BuildRichDocument(Doc()->GetDocData().GetContent());
    CKelvorNetwork& net = Doc()->GetNetwork();
    CKelvorNode* node = net.GetNodes()->FindNode(1);
    LayOutSampleJunction(*node, 1200, -1000);
    CStages& stages = node->GetSignalNodeControl()->GetStages();
    stages.InsertStage(3);
    stages.InsertStage(4);
    Sequence().InsertStage(3, stages.GetStage(3));
    Sequence().InsertStage(4, stages.GetStage(4));
    net.GetNodes()->AddNode(3, NodeTypeSignalled);
    net.GetFlowGroups().FindFlowGroupById(net.GetCurrentFlowGroupId())->SetColour(RGB(0, 0, 255));
    Doc()->SetModifiedFlag(false);
    Doc()->GetDocData().GetContent().Selection = {};
    app->MainFrame()->resize(1600, 900);
    app->MainFrame()->show();
  }
  CKelvorNode* Node(int number = 1) const { return Doc()->GetNetwork().GetNodes()->FindNode(number); }
  CStages& Stages() const { return Node()->GetSignalNodeControl()->GetStages(); }
  CStageSequence& Sequence(int node = 1) const {
    return *Node(node)->GetSignalNodeControl()->GetSequence(Doc()->GetNetwork().GetCurrentFlowGroupId());
  }
  std::vector<int> Order(int node = 1) const {
    std::vector<int> order;
    CStageSequence::CStageRunIter it(Sequence(node));
    for (CStageRun* r = it.First(); r; r = it.Next()) order.push_back(r->GetStage()->GetNumber());
    return order;
  }
  template <class View>
  View* Open(int key, QRect place) {
    auto* view = dynamic_cast<View*>(Doc()->OpenView(View::kViewType, key, false));
    QWidget* frame = FrameOf(view);
    frame->setGeometry(place);
    QApplication::processEvents();
    return view;
  }
  CStageSequenceView* OpenSequence(int key = 1, QRect place = QRect(0, 0, 1100, 280)) {
    return Open<CStageSequenceView>(key, place);
  }
  static QWidget* FrameOf(QWidget* view) {
    for (QWidget* w = view->parentWidget(); w; w = w->parentWidget())
      if (dynamic_cast<CMultiViewChildFrame*>(w)) return w;
    return nullptr;
  }
  std::size_t Checkpoints() const { return Doc()->GetCheckpoints().size(); }
};

// Where the boxes and gaps of a stage sequence view lie, in its client pixels.
struct CSequenceGeometry {
  CWidgetDC dc;
  std::unique_ptr<CStageSequenceViewRenderer> renderer;
  explicit CSequenceGeometry(CStageSequenceView* v) : dc(v) {
    v->OnPrepareDC(dc);
    renderer = v->CreateSequenceRenderer(&dc);
  }
  QPoint ToDevice(CPoint logical) {
    dc.LPtoDP(&logical);
    return {logical.x, logical.y};
  }
  QPoint BoxCentre(int column) {
    const CRect cell = renderer->GetCellRect(column, 1);
    return ToDevice({cell.left + cell.Width() / 8, cell.top + cell.Height() / 2});
  }
  QPoint GapAfter(int column) {
    const CRect cell = column > 0 ? renderer->GetCellRect(column, 1) : renderer->GetCellRect(1, 1);
    return ToDevice({column > 0 ? cell.right : cell.left + 2, cell.top + cell.Height() / 2});
  }
};

// The same for a stage view.
QPoint StageBoxCentre(CStageView* view, int column) {
  CWidgetDC dc(view);
  view->OnPrepareDC(dc);
  std::unique_ptr<CStageViewRenderer> renderer = view->CreateStageRenderer(&dc);
  const CRect cell = renderer->GetCellRect(column, 1);
  CPoint p{cell.left + cell.Width() / 8, cell.top + cell.Height() / 2};
  dc.LPtoDP(&p);
  return {p.x, p.y};
}

bool Enabled(QWidget* view, int id) {
  CCommandUpdate update(id);
  return dynamic_cast<CCommandTarget*>(view)->OnUpdateCommand(id, update) && update.IsEnabled();
}

// Whether the image holds a pixel of exactly that colour within the rectangle.
bool HasColour(const QImage& image, QColor colour, QRect within = QRect()) {
  if (within.isNull()) within = image.rect();
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x)
      if (image.rect().contains(x, y) && image.pixelColor(x, y) == colour) return true;
  return false;
}

}  // namespace

class TestStageSequenceView : public QObject {
  Q_OBJECT
private slots:
  void registeredAsWindowTypeThreeWithItsMenuAndBar() {
    CSequenceApp a;
    CStageSequenceView* view = a.OpenSequence();
    QVERIFY(view);
    QWidget* frame = CSequenceApp::FrameOf(view);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Stage Sequence View: Node 1"));
    auto* sequenceFrame = dynamic_cast<CStageSequenceViewChildFrame*>(frame);
    QVERIFY(sequenceFrame);
    QCOMPARE(sequenceFrame->GetDialogBar()->FlowGroupNameLabel()->text(),
             QString::fromStdString(a.Doc()->GetNetwork().GetFlowGroups().FindFlowGroupById(
                 a.Doc()->GetNetwork().GetCurrentFlowGroupId())->GetTitle()));
    QStringList menus;
    for (QAction* m : a.app->MainFrame()->menuBar()->actions())
      if (m->isVisible()) menus << m->text();
    QVERIFY(menus.contains(QStringLiteral("Stage Se&quence")));
    QVERIFY(!menus.contains(QStringLiteral("&Stage")));
    QAction* show = a.app->MainFrame()->Commands().FindAction(kelvor::cmd::ShowStageSequenceView);
    QVERIFY(show);
    for (QAction* m : a.app->MainFrame()->menuBar()->actions())
      if (m->menu() && m->text() == QStringLiteral("&View")) emit m->menu()->aboutToShow();
    QVERIFY(show->isEnabled());
    // A freshly made frame has the size and caption of its kind.
    CStageSequenceViewChildFrame fresh(a.Doc(), new CStageSequenceView);
    QCOMPARE(fresh.size(), QSize(600, 200));
    QCOMPARE(fresh.windowTitle(), QStringLiteral("Stage Sequence View: Node -"));
  }

  void dragReordersWithOneCheckpointAndHint513() {
    CSequenceApp a;
    CStageSequenceView* view = a.OpenSequence();
    const std::size_t checkpoints = a.Checkpoints();
    CRecordingView recorder;
    a.Doc()->AddView(&recorder);
    // Run 2 next to itself (gaps 1 and 2): nothing, no checkpoint, no update.
    for (int gap : {1, 2}) {
      CSequenceGeometry g(view);
      Press(view, g.BoxCentre(2));
      QCOMPARE(view->GetSelectedPosition(), 2);
      QCOMPARE(view->cursor().shape(), Qt::SizeAllCursor);
      DragMove(view, g.GapAfter(gap));
      QCOMPARE(view->GetDropGap(), gap);
      Release(view, g.GapAfter(gap));
      QCOMPARE(view->GetDropGap(), -1);
    }
    QCOMPARE(a.Order(), (std::vector<int>{1, 2, 3, 4}));
    QCOMPARE(a.Checkpoints(), checkpoints);
    QVERIFY(recorder.hints.empty());
    // Outside the client the drop is refused; back over gap 3 it is taken: 1-3-2-4.
    {
      CSequenceGeometry g(view);
      Press(view, g.BoxCentre(2));
      DragMove(view, QPoint(view->width() + 30, 10));
      QCOMPARE(view->GetDropGap(), -1);
      QCOMPARE(view->cursor().shape(), Qt::ForbiddenCursor);
      DragMove(view, g.GapAfter(3));
      QCOMPARE(view->GetDropGap(), 3);
      Release(view, g.GapAfter(3));
    }
    QCOMPARE(a.Order(), (std::vector<int>{1, 3, 2, 4}));
    QCOMPARE(view->GetSelectedPosition(), 3);  // the selection follows the run
    QCOMPARE(a.Checkpoints(), checkpoints + 1);
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Reorder Stage Sequence"));
    QCOMPARE(recorder.hints, std::vector<unsigned>{HintNetworkData | HintCurrentFlowGroupOnly});
    // Run 3 (stage 2) to the front.
    {
      CSequenceGeometry g(view);
      Press(view, g.BoxCentre(3));
      DragMove(view, g.GapAfter(0));
      QCOMPARE(view->GetDropGap(), 0);
      Release(view, g.GapAfter(0));
    }
    QCOMPARE(a.Order(), (std::vector<int>{2, 1, 3, 4}));
    a.Doc()->OnEditUndo();
    QCOMPARE(a.Order(), (std::vector<int>{1, 3, 2, 4}));
    QCOMPARE(view->GetSelectedRun(), nullptr);  // undo sends bit 2: the selection goes

    // A cycle that holds 1-3-2-4 only (stage 2 after stage 1 needs their intergreen): putting
    // stage 2 back after stage 1 is refused with the model's words; the order, the document and
    // its undo history stay as they were.
    CKelvorNetwork& net = a.Doc()->GetNetwork();
    const int tight = a.Sequence().GetSumOfRunMinimums();
    net.SetCycleTime(net.GetCurrentFlowGroupId(), tight, false);
    std::string before;
    a.Doc()->SaveState(before);
    const std::size_t afterUndo = a.Checkpoints();
    recorder.hints.clear();
    {
      CSequenceGeometry g(view);
      Press(view, g.BoxCentre(3));
      DragMove(view, g.GapAfter(1));
      Release(view, g.GapAfter(1));
    }
    QCOMPARE(a.Prompts().messages.back(),
             std::string("This stage sequence order cannot be set because the cycle time is not long enough in one or "
                         "more Flow Groups."));
    QCOMPARE(a.Order(), (std::vector<int>{1, 3, 2, 4}));
    QCOMPARE(a.Checkpoints(), afterUndo);
    QVERIFY(recorder.hints.empty());
    std::string after;
    a.Doc()->SaveState(after);
    QVERIFY(after == before);
    a.Doc()->RemoveView(&recorder);
  }

  void addInsertAndTheTooShortRefusal() {
    CSequenceApp a;
    CStageSequenceView* view = a.OpenSequence();
    CScriptedChooser chooser;
    view->SetStageChooser(&chooser);
    QVERIFY(Enabled(view, kelvor::cmd::AddStageToSequenceEnd));
    QVERIFY(!Enabled(view, kelvor::cmd::InsertSequenceStageBefore));
    const std::size_t checkpoints = a.Checkpoints();

    // Stage 2 at the end, then stage 4 before and stage 3 after the selected run 2.
    chooser.answers = {2, 4, 3};
    view->AddStageToEnd();
    QCOMPARE(a.Order(), (std::vector<int>{1, 2, 3, 4, 2}));
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Add Stage To End Of Stage Sequence"));
    view->SelectRun(a.Sequence().GetStageRun(2));
    QVERIFY(Enabled(view, kelvor::cmd::InsertSequenceStageBefore));
    view->InsertStage(false);
    QCOMPARE(a.Order(), (std::vector<int>{1, 4, 2, 3, 4, 2}));
    QCOMPARE(view->GetSelectedPosition(), 3);
    view->InsertStage(true);
    QCOMPARE(a.Order(), (std::vector<int>{1, 4, 2, 3, 3, 4, 2}));
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Insert Stage Into Stage Sequence"));
    QCOMPARE(a.Checkpoints(), checkpoints + 3);
    QCOMPARE(chooser.offered, (std::vector<int>{4, 4, 4}));

    // Cancel in the list: nothing.
    view->AddStageToEnd();
    QCOMPARE(a.Checkpoints(), checkpoints + 3);

    // A stage whose minimum does not fit the cycle: the message, the document and its undo
    // history as they were.
    a.Stages().GetStage(4)->SetMinimum(90);
    std::string before;
    a.Doc()->SaveState(before);
    chooser.answers = {4};
    view->AddStageToEnd();
    QCOMPARE(a.Prompts().messages.back(), std::string("The cycle time is not long enough to add this stage"));
    QCOMPARE(a.Checkpoints(), checkpoints + 3);
    std::string after;
    a.Doc()->SaveState(after);
    QVERIFY(after == before);
  }

  void removeAndClearAskFirstAndClearIsBounded() {
    CSequenceApp a;
    CStageSequenceView* view = a.OpenSequence();
    const std::size_t checkpoints = a.Checkpoints();
    view->SelectRun(a.Sequence().GetStageRun(3));
    QVERIFY(Enabled(view, kelvor::cmd::RemoveSequenceStage));
    a.Prompts().yesNo = {false, true};
    view->RemoveStage();
    QCOMPARE(a.Prompts().questions.back(),
             std::string("Are you sure you want to remove this Stage from the Stage Sequence"));
    QCOMPARE(a.Order(), (std::vector<int>{1, 2, 3, 4}));
    view->RemoveStage();
    QCOMPARE(a.Order(), (std::vector<int>{1, 2, 4}));
    QCOMPARE(view->GetSelectedRun(), nullptr);
    QVERIFY(!Enabled(view, kelvor::cmd::RemoveSequenceStage));
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Delete Stage From Stage Sequence"));

    // Clear: Cancel keeps the runs, OK takes every one in one step.
    const int defaultNo = a.Prompts().defaultNoQuestions;
    a.Prompts().yesNo = {false, true};
    QVERIFY(Enabled(view, kelvor::cmd::ClearStageSequence));
    view->ClearSequence();
    QCOMPARE(a.Prompts().questions.back(), std::string("Are you sure you want to clear the stage sequence ?"));
    QCOMPARE(a.Prompts().defaultNoQuestions, defaultNo + 1);  // Cancel is the default
    QCOMPARE(a.Sequence().GetCount(), 3);
    view->ClearSequence();
    QCOMPARE(a.Sequence().GetCount(), 0);
    QCOMPARE(a.Checkpoints(), checkpoints + 2);
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Clear Stage Sequence"));
    // An empty sequence cannot be cleared, nor is it asked.
    QVERIFY(!Enabled(view, kelvor::cmd::ClearStageSequence));
    const std::size_t asked = a.Prompts().questions.size();
    view->ClearSequence();
    QCOMPARE(a.Prompts().questions.size(), asked);
    QVERIFY(!view->grab().toImage().isNull());  // an empty row draws
  }

  void selectionIsTheRunOfTheShownSequence() {
    CSequenceApp a;
    CStageSequenceView* view = a.OpenSequence();
    view->SelectRun(a.Sequence().GetStageRun(2));
    QVERIFY(view->GetSelectedRun());
    // The other flow group's sequence has runs of the same ids: they are not taken for it.
    CKelvorNetwork& net = a.Doc()->GetNetwork();
    CFlowGroup* other = net.GetFlowGroups().GetFlowGroup(1);
    CFlowGroup* current = net.GetFlowGroups().FindFlowGroupById(net.GetCurrentFlowGroupId());
    QVERIFY(other != current);
    net.SetCurrentFlowGroup(other);
    a.Doc()->UpdateAllViews(nullptr, HintDisplay);
    QVERIFY(other->GetId() != current->GetId());
    QCOMPARE(view->GetSelectedRun(), nullptr);
    QVERIFY(!Enabled(view, kelvor::cmd::RemoveSequenceStage));
    net.SetCurrentFlowGroup(current);
    a.Doc()->UpdateAllViews(nullptr, HintDisplay);
    QCOMPARE(view->GetSelectedPosition(), 2);
    // Another window removes the run and says so with hint 513 only.
    a.Doc()->AddCheckpoint("Delete Stage From Stage Sequence");
    a.Sequence().DeleteStageRun(2);
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintCurrentFlowGroupOnly);
    QCOMPARE(view->GetSelectedRun(), nullptr);
    QVERIFY(!view->grab().toImage().isNull());
  }

  // The keys move the current run as a grid's current cell: the arrows, Home and End, Tab; the run
  // they make current is the one the menu's commands take, scrolled into view.
  void keysMoveTheCurrentRun() {
    CSequenceApp a;
    CStageSequenceView* view = a.OpenSequence();
    const int runs = a.Sequence().GetCount();
    QVERIFY(runs >= 3);
    view->SelectRun(nullptr);
    view->setFocus();
    QVERIFY(!Enabled(view, kelvor::cmd::RemoveSequenceStage));
    const struct {
      Qt::Key key;
      int position;
    } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Left, 1}, {Qt::Key_Left, 1},
                 {Qt::Key_End, runs}, {Qt::Key_Right, runs}, {Qt::Key_Home, 1}, {Qt::Key_Tab, 2}};
    for (const auto& step : steps) {
      QTest::keyClick(view, step.key);
      QCOMPARE(view->GetSelectedPosition(), step.position);
    }
    QVERIFY(Enabled(view, kelvor::cmd::RemoveSequenceStage));
    QTest::keyClick(view, Qt::Key_Backtab);
    QCOMPARE(view->GetSelectedPosition(), 1);
    // A narrow window: the current run is scrolled into view.
    view->resize(160, view->height());
    QApplication::processEvents();
    QTest::keyClick(view, Qt::Key_End);
    QVERIFY(view->GetFirstColumn() + view->GetVisibleColumns() - 1 >= runs);
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(view->GetFirstColumn(), 1);
  }

  void nodeWithoutStagesOrSignals() {
    CSequenceApp a;
    CStageSequenceView* view = a.OpenSequence(3);
    QCOMPARE(CSequenceApp::FrameOf(view)->windowTitle(), QStringLiteral("Stage Sequence View: Node 3"));
    QVERIFY(Enabled(view, kelvor::cmd::AddStageToSequenceEnd));
    QVERIFY(!Enabled(view, kelvor::cmd::ClearStageSequence));
    view->AddStageToEnd();
    QCOMPARE(a.Prompts().messages.back(),
             std::string("No stages have been created yet.Stages can be created in the Stage View."));
    // Node 2 has no signals: the message and every command disabled.
    view->OnNodePicked(2);
    for (int id : {kelvor::cmd::AddStageToSequenceEnd, kelvor::cmd::InsertSequenceStageBefore,
                   kelvor::cmd::InsertSequenceStageAfter, kelvor::cmd::RemoveSequenceStage,
                   kelvor::cmd::ClearStageSequence})
      QVERIFY2(!Enabled(view, id), qPrintable(QString::number(id)));
    QVERIFY(!view->CanExportDxf());
    const QImage picture = view->grab().toImage();
    QCOMPARE(picture.pixelColor(5, 5), QColor(Qt::white));
    QVERIFY(picture.save(ArtefactPath("stage_sequence_view_no_node.png")));
    a.Doc()->SelectNode(a.Node(1));
    view->OnNodePicked(-1);
    QCOMPARE(CSequenceApp::FrameOf(view)->windowTitle(),
             QStringLiteral("Stage Sequence View: Currently Selected Node (1)"));
  }

  void stageDroppedFromTheStageViewBesideIt() {
    CSequenceApp a;
    CStageView* stages = a.Open<CStageView>(1, QRect(0, 0, 900, 280));
    CStageSequenceView* view = a.OpenSequence(1, QRect(0, 300, 1300, 300));
    const std::size_t checkpoints = a.Checkpoints();
    CRecordingView recorder;
    a.Doc()->AddView(&recorder);

    // Stage 4 grabbed in the stage view and carried over gap 2 of the sequence view.
    Press(stages, StageBoxCentre(stages, 4));
    QCOMPARE(stages->GetSelectedStageNumber(), 4);
    const QPoint gap2 = stages->mapFromGlobal(view->mapToGlobal(CSequenceGeometry(view).GapAfter(2)));
    DragMove(stages, gap2);
    QCOMPARE(stages->GetDragState(), int(CStageView::DragOverSequence));
    QCOMPARE(stages->GetDropTargetView(), view);
    QCOMPARE(stages->cursor().shape(), Qt::SizeAllCursor);
    QCOMPARE(view->GetDropGap(), 2);

    // The frame during the drag: the red marker in the gap, the blue swatch on the bar.
    QApplication::processEvents();
    QWidget* frame = CSequenceApp::FrameOf(view);
    const QImage picture = frame->grab().toImage();
    QVERIFY(picture.save(ArtefactPath("stage_sequence_view.png")));
    const QRect inView(view->mapTo(frame, QPoint(0, 0)), view->size());
    QVERIFY(HasColour(picture, QColor(255, 0, 0), inView));
    auto* bar = dynamic_cast<CStageSequenceViewChildFrame*>(frame)->GetDialogBar();
    const QRect swatch(bar->Swatch()->mapTo(frame, QPoint(0, 0)), bar->Swatch()->size());
    QVERIFY(HasColour(picture, QColor(0, 0, 255), swatch));

    Release(stages, gap2);
    QCOMPARE(a.Order(), (std::vector<int>{1, 2, 4, 3, 4}));
    QCOMPARE(view->GetDropGap(), -1);
    QCOMPARE(a.Checkpoints(), checkpoints + 1);
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Insert Stage Into Stage Sequence"));
    QCOMPARE(recorder.hints, std::vector<unsigned>{HintNetworkData | HintCurrentFlowGroupOnly});
    QCOMPARE(a.Stages().GetCount(), 4);  // no renumbering in the stage view

    // A stage that does not fit: the message, nothing changed.
    a.Stages().GetStage(3)->SetMinimum(95);
    Press(stages, StageBoxCentre(stages, 3));
    DragMove(stages, gap2);
    Release(stages, gap2);
    QCOMPARE(a.Prompts().messages.back(), std::string("The cycle time is not long enough to add this stage"));
    QCOMPARE(a.Order(), (std::vector<int>{1, 2, 4, 3, 4}));
    QCOMPARE(a.Checkpoints(), checkpoints + 1);

    // The same drag onto the view of another node: the forbidden cursor, no marker, no change.
    view->OnNodePicked(3);
    Press(stages, StageBoxCentre(stages, 1));
    DragMove(stages, stages->mapFromGlobal(view->mapToGlobal(QPoint(view->width() / 2, view->height() / 2))));
    QCOMPARE(stages->GetDragState(), int(CStageView::DragRefused));
    QCOMPARE(stages->cursor().shape(), Qt::ForbiddenCursor);
    QCOMPARE(view->GetDropGap(), -1);
    Release(stages, stages->mapFromGlobal(view->mapToGlobal(QPoint(view->width() / 2, view->height() / 2))));
    QCOMPARE(a.Order(), (std::vector<int>{1, 2, 4, 3, 4}));
    QCOMPARE(a.Sequence(3).GetCount(), 0);
    QCOMPARE(a.Checkpoints(), checkpoints + 1);
    a.Doc()->RemoveView(&recorder);
  }

  void contextMenus() {
    CSequenceApp a;
    CStageSequenceView* view = a.OpenSequence();
    QStringList shown;
    const auto watch = [&shown] {
      QTimer::singleShot(0, [&shown] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
          shown.clear();
          for (QAction* action : menu->actions())
            if (!action->isSeparator()) shown << action->text().remove(QLatin1Char('&'));
          menu->close();
        }
      });
    };
    CSequenceGeometry g(view);
    watch();
    Press(view, g.BoxCentre(1), Qt::RightButton);
    QCOMPARE(shown, (QStringList{"Insert Stage before Selected Stage...", "Insert Stage after Selected Stage...",
                                 "Remove selected Stage from Sequence", "Clear Stage Sequence",
                                 "Network Diagram DXF Export...", "Copy Diagram To Clipboard"}));
    QCOMPARE(view->GetDragState(), int(CStageSequenceView::DragNone));
    watch();
    Press(view, QPoint(view->width() - 5, 5), Qt::RightButton);
    QCOMPARE(shown, (QStringList{"Add a Stage to the end of the Sequence...", "Clear Stage Sequence",
                                 "Copy Diagram To Clipboard", "Network Diagram DXF Export..."}));
  }

  void dxfAndCopy() {
    CSequenceApp a;
    a.Doc()->SetPathName("/tmp/kelvor-sequences/junction.kvr", false);
    CStageSequenceView* view = a.OpenSequence();
    const QString path = ArtefactPath("stage_sequence_view.dxf");
    QFile::remove(path);
    CScriptedSaveDialog dialog(path.toStdString());
    view->SetSaveFileDialog(&dialog);
    QAction* exportItem = a.app->MainFrame()->Commands().FindAction(kelvor::cmd::FileDiagramDxfExport);
    QAction* copyItem = a.app->MainFrame()->Commands().FindAction(kelvor::cmd::FileCopyDiagram);
    for (QAction* m : a.app->MainFrame()->menuBar()->actions())
      if (m->menu() && m->text() == QStringLiteral("&File")) emit m->menu()->aboutToShow();
    QCOMPARE(exportItem->text(), QStringLiteral("Stage Sequence &DXF Export"));
    QCOMPARE(copyItem->text(), QStringLiteral("&Copy Stage Sequence Diagram To Clipboard"));
    exportItem->trigger();
    QCOMPARE(dialog.requests.size(), std::size_t(1));
    const std::string proposed = dialog.requests[0].proposedName;
    QCOMPARE(proposed.substr(proposed.rfind('/') + 1), std::string("junction_StageSequence_Node1.dxf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray dxf = file.readAll();
    const QByteArray caption = QByteArray::number(a.Sequence().GetStageRun(1)->GetMinimumLength());
    QVERIFY(dxf.contains("\r\n" + caption + "\r\n"));
    QByteArray said;
    const int checked = AuditDxfWithEzdxf(path, said);
    if (checked != 77) QVERIFY2(checked == 0, said.constData());

    QApplication::clipboard()->clear();
    copyItem->trigger();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied && copied->hasFormat(kEmfMimeType) && copied->hasFormat(kPngMimeType));
    const QSize size = QImage::fromData(copied->data(kPngMimeType), "PNG").size();
    QVERIFY(!size.isEmpty());
    // Every run, whatever the window's size: a narrow window copies the same picture.
    CSequenceApp::FrameOf(view)->resize(300, 200);
    QApplication::processEvents();
    copyItem->trigger();
    QCOMPARE(QImage::fromData(QApplication::clipboard()->mimeData()->data(kPngMimeType), "PNG").size(), size);
  }
};

QTEST_MAIN(TestStageSequenceView)
#include "qtest_stage_sequence_view.moc"
