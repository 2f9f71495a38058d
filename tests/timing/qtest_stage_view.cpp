// The stage view driven offscreen like a user, on the junction of the rich test document (node 1,
// laid out with its arms round the node and two more signalled links): a box dragged along the row
// renumbers its stage with one checkpoint; double clicks run and stop links, refuse blocked ones
// with the model's words and leave a refused edit without a trace; the caption edits the stage;
// the commands, the delete question and the context menu; a node without signals; sideways
// scrolling; every "Min:" caption in view at any height, a wide junction's boxes scaled to the
// view's width (build/test-artefacts/stage_view_sizes.png), legible boxes that scroll in a small
// window (stage_view_small_window.png); the selection held by id. Its picture
// is kept in build/test-artefacts/stage_view.png and its DXF export, read back by ezdxf, in
// stage_view.dxf.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "timing_test_support.h"
#include "../cards/document_fixture.h"
#include "model/kelvor_link.h"
#include "model/link_controls.h"
#include "model/links.h"
#include "model/master_link.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "model/stages.h"
#include "printing/renderer_to_dxf.h"
#include "timing/stage_view.h"
#include "viewcore/sample_stage_node.h"
#include "viewcore/stage_renderer.h"
#include "viewkit/renderer_clipboard.h"
#include "viewkit/widget_dc.h"
#include "viewkit/widget_ancestors.h"

namespace {

QString ArtefactPath(const QString& name) {
  QString folder = qEnvironmentVariable("KELVOR_TEST_ARTEFACTS");
  if (folder.isEmpty()) folder = QDir::tempPath() + "/kelvor-test-artefacts";
  QDir().mkpath(folder);
  return folder + "/" + name;
}

// Answers "Stage Properties" by typing a minimum; the network refuses as the dialog would.
class CScriptedStageEditor : public CStagePropertiesEditor {
public:
  bool EditStageProperties(QWidget*, CKelvorNetwork& network, CStage& stage) override {
    ++shown;
    if (!ok) return false;
    const int before = stage.GetMinimum();
    stage.SetMinimum(minimum);
    if (!network.EnsureStageMinimumsAtNode(stage.GetNode())) stage.SetMinimum(before);
    return true;
  }
  int shown = 0;
  bool ok = true;
  int minimum = 0;
};

// Press, release, double click and release, as a double click arrives.
void DoubleClick(QWidget* w, QPoint p) {
  Press(w, p);
  Release(w, p);
  SendMouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
  Release(w, p);
}

// The rich document's node 1 as a junction: links 10 (with minors 11 and 12) and 50 run in
// stage 1, link 20 in stage 2; 50 has a link delay from stage 1 to stage 2 and no intergreen;
// 60 may run anywhere; 70 has no signals. A third stage runs nothing.
struct CStageApp : UndoApp {
  CStageApp() {
    Preferences() = CPreferences();
    app->OnFileNew();
    document_fixture::BuildRichDocument(Doc()->GetDocData().GetContent());
    CKelvorNetwork& net = Doc()->GetNetwork();
    CKelvorNode* node = net.GetNodes()->FindNode(1);
    CMasterLink* l50 = document_fixture::MajorAt(net, 50, node);
    l50->SetControlType(ControlSignal, false);
    CMasterLink* l60 = document_fixture::MajorAt(net, 60, node);
    l60->SetControlType(ControlSignal, false);
    document_fixture::MajorAt(net, 70, node);
    LayOutSampleJunction(*node, 1200, -1000);
    CSignalNodeControl* control = node->GetSignalNodeControl();
    CStage* s1 = control->GetStages().GetStage(1);
    s1->AddLink(l50, false);
    control->GetLinkDelays().AddDelay(s1, control->GetStages().GetStage(2), l50)->SetValue(3);
    control->GetStages().InsertStage(3);
    Doc()->SetModifiedFlag(false);
    Doc()->GetDocData().GetContent().Selection = {};
  }
  CKelvorNode* Node(int number = 1) const { return Doc()->GetNetwork().GetNodes()->FindNode(number); }
  CStages& Stages() const { return Node()->GetSignalNodeControl()->GetStages(); }
  CKelvorLink* Link(int number) const { return Doc()->GetNetwork().GetLinks()->FindLink(number); }
  std::string Snapshot() const {
    std::string s;
    Doc()->SaveState(s);
    return s;
  }
  CStageView* Open(int key, QSize size = QSize(900, 260)) {
    auto* view = dynamic_cast<CStageView*>(Doc()->OpenView(CStageView::kViewType, key, false));
    Frame(view)->resize(size);
    QApplication::processEvents();
    return view;
  }
  static CStageViewChildFrame* Frame(QWidget* view) {
    return FindAncestor<CStageViewChildFrame>(view);
  }
  // The running numbers of the links in each stage, stage by stage.
  std::vector<std::vector<int>> Running() const {
    std::vector<std::vector<int>> all;
    CStages::CStageIter it(Stages());
    for (CStage* s = it.First(); s; s = it.Next()) {
      std::vector<int> numbers;
      for (CKelvorLink* l : s->GetRunningLinks()) numbers.push_back(l->GetNumber());
      all.push_back(numbers);
    }
    return all;
  }
};

// Where things lie in the view, from a renderer made as the view makes it.
struct CGeometry {
  CWidgetDC dc;
  std::unique_ptr<CStageViewRenderer> renderer;
  CStageView* view;
  explicit CGeometry(CStageView* v) : dc(v), view(v) {
    v->OnPrepareDC(dc);
    renderer = v->CreateStageRenderer(&dc);
  }
  QPoint ToDevice(CPoint logical) {
    dc.LPtoDP(&logical);
    return {logical.x, logical.y};
  }
  // The middle of a box's drawing area, away from the node and its links' middles.
  QPoint BoxCentre(int column) {
    const CRect cell = renderer->GetCellRect(column, 1);
    return ToDevice({cell.left + cell.Width() / 8, cell.top + cell.Height() / 2});
  }
  QPoint GapAfter(int column) {
    const CRect cell = renderer->GetCellRect(column, 1);
    return ToDevice({cell.right, cell.top + cell.Height() / 2});
  }
  // A point on a link's line in a box.
  QPoint OnLink(int column, CKelvorLink* link) {
    const CPoint origin = renderer->GetCellOrigin(column, 1);
    const CRect& area = renderer->GetArea();
    const CDblPoint p = link->GetGraphics().GetLine().GetLinePointAtPercent(40);
    return ToDevice({int(p.x) + origin.x - area.left, int(p.y) + origin.y - area.top});
  }
  QPoint OnCaption(int column) {
    const CRect cell = renderer->GetCellRect(column, 1);
    return ToDevice({cell.right - 20, cell.bottom - renderer->GetBottomMargin() / 2});
  }
};

bool Enabled(CStageView* view, int id) {
  CCommandUpdate update(id);
  return view->OnUpdateCommand(id, update) && update.IsEnabled();
}

}  // namespace

class TestStageView : public QObject {
  Q_OBJECT
private slots:
  void registeredAsWindowTypeFourWithItsMenus() {
    CStageApp a;
    QWidget* view = a.Doc()->OpenView(CStageView::kViewType, 1, false);
    QVERIFY(dynamic_cast<CStageView*>(view));
    QCOMPARE(CStageApp::Frame(view)->windowTitle(), QStringLiteral("Stage View: Node 1"));
    QCOMPARE(CStageApp::Frame(view)->size(), QSize(600, 200));
    QStringList menus;
    for (QAction* m : a.app->MainFrame()->menuBar()->actions())
      if (m->isVisible()) menus << m->text();
    QVERIFY(menus.contains(QStringLiteral("&Stage")));
    QAction* show = a.app->MainFrame()->Commands().FindAction(kelvor::cmd::ShowStageView);
    QVERIFY(show);
    for (QAction* m : a.app->MainFrame()->menuBar()->actions())
      if (m->menu() && m->text() == QStringLiteral("&View")) emit m->menu()->aboutToShow();
    QVERIFY(show->isEnabled());
  }

  void dragRenumbersWithOneCheckpoint() {
    CStageApp a;
    CStageView* view = a.Open(1);
    CStage* first = a.Stages().GetStage(1);
    const int id = first->GetId();
    const std::size_t checkpoints = a.Doc()->GetCheckpoints().size();
    CRecordingView recorder;
    a.Doc()->AddView(&recorder);
    {
      CGeometry g(view);
      const QPoint grab = g.BoxCentre(1);
      Press(view, grab);
      QCOMPARE(view->GetSelectedStageNumber(), 1);
      QCOMPARE(view->cursor().shape(), Qt::SizeAllCursor);
      // Next to itself: no change, no checkpoint.
      DragMove(view, g.GapAfter(1));
      QCOMPARE(view->GetDropGap(), 1);
      Release(view, g.GapAfter(1));
    }
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints);
    QVERIFY(recorder.hints.empty());
    {
      CGeometry g(view);
      Press(view, g.BoxCentre(1));
      DragMove(view, g.BoxCentre(2));
      DragMove(view, g.GapAfter(2));
      QCOMPARE(view->GetDropGap(), 2);
      // Outside the view the drop is refused...
      DragMove(view, QPoint(view->width() + 40, 20));
      QCOMPARE(view->GetDragState(), int(CStageView::DragRefused));
      QCOMPARE(view->cursor().shape(), Qt::ForbiddenCursor);
      QCOMPARE(view->GetDropGap(), -1);
      // ... and back over the gap after box 2 it is taken.
      DragMove(view, g.GapAfter(2));
      Release(view, g.GapAfter(2));
    }
    QCOMPARE(a.Stages().FindStageById(id)->GetNumber(), 2);
    QCOMPARE(view->GetSelectedStageNumber(), 2);  // the selection follows the stage
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints + 1);
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Renumber Stage"));
    QCOMPARE(recorder.hints, std::vector<unsigned>{HintNetworkData});
    a.Doc()->OnEditUndo();
    QCOMPARE(a.Stages().GetStage(1)->GetRunningLinks().size(), std::size_t(2));
    QCOMPARE(view->GetSelectedStageNumber(), 0);  // undo sends bit 2: the selection goes
    a.Doc()->RemoveView(&recorder);
  }

  void doubleClicksRunStopAndRefuseLinks() {
    CStageApp a;
    CStageView* view = a.Open(1);
    const std::size_t checkpoints = a.Doc()->GetCheckpoints().size();
    const std::string before = a.Snapshot();

    // Link 50 has a link delay out of stage 1: it cannot join stage 2.
    {
      CGeometry g(view);
      DoubleClick(view, g.OnLink(2, a.Link(50)));
    }
    QCOMPARE(a.Prompts().messages.size(), std::size_t(1));
    QCOMPARE(a.Prompts().messages[0],
             std::string("This link cannot be added to the stage as it would be incompatible with one or more Link "
                         "Delays already defined."));
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints);
    QVERIFY(a.Snapshot() == before);

    // Link 60 joins stage 2 and leaves it again: two named steps.
    {
      CGeometry g(view);
      DoubleClick(view, g.OnLink(2, a.Link(60)));
    }
    QVERIFY(a.Stages().GetStage(2)->IsLinkRunning(a.Link(60)));
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Run Link In Stage"));
    {
      CGeometry g(view);
      DoubleClick(view, g.OnLink(2, a.Link(60)));
    }
    QVERIFY(!a.Stages().GetStage(2)->IsLinkRunning(a.Link(60)));
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Stop Link Running In Stage"));
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints + 2);

    // A minimum green the cycle cannot hold: refused with the model's words, the document byte
    // for byte as it was, no checkpoint.
    a.Link(60)->GetMasterLink()->GetSignalControl()->SetMinimumGreen(95, false);
    const std::string unchanged = a.Snapshot();
    const std::size_t afterRuns = a.Doc()->GetCheckpoints().size();
    {
      CGeometry g(view);
      DoubleClick(view, g.OnLink(2, a.Link(60)));
    }
    QCOMPARE(a.Prompts().messages.back(),
             std::string("The Link cannot be added to the stage because the cycle time is not long enough in one or "
                         "more Flow Groups."));
    QVERIFY(a.Snapshot() == unchanged);
    QCOMPARE(a.Doc()->GetCheckpoints().size(), afterRuns);
    QCOMPARE(a.Running()[1], std::vector<int>{20});
  }

  void captionEditsTheStageAndCommandsAddInsertDelete() {
    CStageApp a;
    CStageView* view = a.Open(1);
    CScriptedStageEditor editor;
    view->SetStagePropertiesEditor(&editor);
    const std::size_t checkpoints = a.Doc()->GetCheckpoints().size();
    editor.minimum = 12;
    {
      CGeometry g(view);
      DoubleClick(view, g.OnCaption(2));
    }
    QCOMPARE(editor.shown, 1);
    QCOMPARE(a.Stages().GetStage(2)->GetMinimum(), 12);
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Edit Stage Properties"));
    // OK with the same minimum, and Cancel: no step.
    view->EditStageProperties();
    editor.ok = false;
    view->EditStageProperties();
    QCOMPARE(editor.shown, 3);
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints + 1);

    // Add, then insert before and after the selected stage 2.
    QVERIFY(Enabled(view, kelvor::cmd::AddStage));
    view->AddStage();
    QCOMPARE(a.Stages().GetCount(), 4);
    const int id = a.Stages().GetStage(2)->GetId();
    view->SelectStage(a.Stages().GetStage(2));
    view->InsertStage(false);
    QCOMPARE(a.Stages().FindStageById(id)->GetNumber(), 3);
    view->InsertStage(true);
    QCOMPARE(a.Stages().GetCount(), 6);
    QCOMPARE(a.Stages().FindStageById(id)->GetNumber(), 3);
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Add Stage"));

    // Delete asks first; No keeps the stage.
    a.Prompts().yesNo = {false, true};
    view->DeleteStage();
    QCOMPARE(a.Prompts().questions.back(), std::string("Are you sure you want to delete this Stage"));
    QCOMPARE(a.Stages().GetCount(), 6);
    view->DeleteStage();
    QCOMPARE(a.Stages().GetCount(), 5);
    QVERIFY(!a.Stages().FindStageById(id));
    QCOMPARE(view->GetSelectedStageNumber(), 0);
    QVERIFY(!Enabled(view, kelvor::cmd::DeleteStage));
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Delete Stage"));
  }

  void selectionByIdSurvivesADeletionElsewhere() {
    CStageApp a;
    CStageView* view = a.Open(1);
    view->SelectStage(a.Stages().GetStage(3));
    QVERIFY(Enabled(view, kelvor::cmd::DeleteStage));
    // Another window deletes the stage and tells the views with hint 1 only.
    a.Doc()->AddCheckpoint("Delete Stage");
    a.Stages().DeleteStage(3);
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QCOMPARE(view->GetSelectedStage(), nullptr);
    QVERIFY(!Enabled(view, kelvor::cmd::DeleteStage));
    QVERIFY(!view->grab().toImage().isNull());  // drawn without the stage
    // A stage of another node with the same id is not taken for it.
    view->SelectStage(a.Stages().GetStage(1));
    view->OnNodePicked(-1);
    QCOMPARE(view->GetSelectedStage(), nullptr);
  }

  void nodeWithoutSignalsShowsTheMessageAndDisablesEveryCommand() {
    CStageApp a;
    CStageView* view = a.Open(2);
    QCOMPARE(CStageApp::Frame(view)->windowTitle(), QStringLiteral("Stage View: Node 2"));
    for (int id : {kelvor::cmd::AddStage, kelvor::cmd::InsertStageBefore, kelvor::cmd::InsertStageAfter,
                   kelvor::cmd::DeleteStage, kelvor::cmd::EditStageProperties})
      QVERIFY2(!Enabled(view, id), qPrintable(QString::number(id)));
    QVERIFY(!view->CanExportDxf());
    Press(view, QPoint(100, 60));
    Release(view, QPoint(100, 60));
    QCOMPARE(view->GetSelectedStage(), nullptr);
    const QImage picture = view->grab().toImage();
    QVERIFY(picture.save(ArtefactPath("stage_view_no_node.png")));
    QCOMPARE(picture.pixelColor(5, 5), QColor(Qt::white));
    bool text = false;
    for (int x = 0; x < picture.width() && !text; ++x) text = picture.pixelColor(x, picture.height() / 2 - 10) != Qt::white ||
                                                            picture.pixelColor(x, picture.height() / 2 - 4) != Qt::white;
    QVERIFY(text);
    // The titles of key -1.
    a.Doc()->SelectNode(a.Node(1));
    view->OnNodePicked(-1);
    QCOMPARE(CStageApp::Frame(view)->windowTitle(), QStringLiteral("Stage View: Currently Selected Node (1)"));
    QVERIFY(Enabled(view, kelvor::cmd::AddStage));
    a.Doc()->SelectNode(nullptr);
    QCOMPARE(CStageApp::Frame(view)->windowTitle(), QStringLiteral("Stage View: Currently Selected Node (None)"));
  }

  void nonSignalledLinksStayOutOfTheBoxArea() {
    CStageApp a;
    // Link 70 (no signals) far off its arm.
    a.Link(70)->GetGraphics().SetStartPoint(9000, 9000, false);
    a.Link(70)->GetGraphics().SetEndPoint(9500, 9000, false);
    CStageView* view = a.Open(1);
    QVERIFY(view->GetBoxArea().right < 9000);
    Preferences().DefStageDrawNonSignalledLinks = 1;
    a.Doc()->UpdateAllViews(nullptr, HintDisplay);
    QCOMPARE(view->GetBoxArea().right, 9600);
  }

  void scrollsByWholeBoxes() {
    CStageApp a;
    for (int i = 0; i < 2; ++i) a.Stages().InsertStage(a.Stages().GetCount() + 1);
    CStageView* view = a.Open(1, QSize(420, 260));  // five boxes, about two fit
    QScrollBar* bar = view->HorizontalBar();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->isEnabled());
    const int visible = view->GetVisibleColumns();
    QVERIFY(visible >= 1 && visible < 5);
    QCOMPARE(bar->maximum(), 5 - visible + 1);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(view->GetFirstColumn(), 5 - visible + 1);
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(view->GetFirstColumn(), 5 - visible + 1);
    // The arrows move the current stage, and scroll only to keep it in view.
    QCOMPARE(view->GetSelectedStageNumber(), 5);
    for (int stage = 4; stage >= 5 - visible; --stage) {
      QTest::keyClick(view, Qt::Key_Left);
      QCOMPARE(view->GetSelectedStageNumber(), stage);
      QCOMPARE(view->GetFirstColumn(), std::min(stage, 5 - visible + 1));
    }
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(view->GetFirstColumn(), 1);
    bar->setValue(2);
    QCOMPARE(view->GetFirstColumn(), 2);
    // Wide enough for all: the bar stays, disabled.
    CStageApp::Frame(view)->resize(1900, 260);
    QApplication::processEvents();
    QVERIFY(bar->isVisible());
    QVERIFY(!bar->isEnabled());
    QCOMPARE(view->GetFirstColumn(), 1);
    // The zoom commands are handled and never enabled.
    for (int id : {kelvor::cmd::ZoomToFit, kelvor::cmd::ZoomIn, kelvor::cmd::ZoomOut, kelvor::cmd::MaximumZoom,
                   kelvor::cmd::MinimumZoom})
      QVERIFY(!Enabled(view, id));
    // A window lower than the margins still draws.
    CStageApp::Frame(view)->resize(300, 150);
    QApplication::processEvents();
    QVERIFY(!view->grab().toImage().isNull());
  }

  // A window the size of a tile cell: the boxes keep a legible size, their "Min:" captions side
  // by side, and the row scrolls down to them; in a larger window they fill the height again.
  void boxesStayLegibleInASmallWindow() {
    CStageApp a;
    a.Stages().InsertStage(a.Stages().GetCount() + 1);
    CStageView* view = a.Open(1, QSize(260, 150));
    QVERIFY(view->VerticalBar()->isVisible());
    const QRect client = view->ClientRect();
    QImage shots(2 * view->width() + 10, view->height(), QImage::Format_RGB32);
    shots.fill(Qt::darkGray);
    QPainter painter(&shots);
    for (int shot = 0; shot < 2; ++shot) {
      if (shot == 1) view->VerticalBar()->setValue(view->VerticalBar()->maximum());
      QApplication::processEvents();
      painter.drawImage(shot * (view->width() + 10), 0, view->grab().toImage());
      CGeometry g(view);
      const int visible = std::max(1, view->GetVisibleColumns());
      int lastRight = -1;
      for (int column = view->GetFirstColumn(); column < view->GetFirstColumn() + visible; ++column) {
        const CRect cell = g.renderer->GetCellRect(column, 1);
        const QRect box(g.ToDevice({cell.left, cell.top}), g.ToDevice({cell.right, cell.bottom}));
        QVERIFY2(box.width() >= CGridBoxView::kLegibleBoxPixels, qPrintable(QString::number(box.width())));
        QVERIFY(g.dc.GetViewportExt().cy >= CGridBoxView::kLegibleBoxPixels);
        // Each caption inside its own box, clear of its neighbour's.
        const std::string caption = CStageViewRenderer::MinimumCaption(g.renderer->ElementAt(column));
        const CRect tab = GetCaptionRect(&g.dc, cell, g.renderer->GetBottomMargin(), caption);
        const QRect onView(g.ToDevice({tab.left, tab.top}), g.ToDevice({tab.right, tab.bottom}));
        QVERIFY(onView.left() >= box.left());
        QVERIFY(onView.left() > lastRight);
        lastRight = onView.right();
        // Scrolled to the bottom, the caption is in view.
        if (shot == 1) QVERIFY2(client.contains(onView.adjusted(0, 0, -1, -1)), qPrintable(QString::number(column)));
      }
    }
    painter.end();
    QVERIFY(shots.save(ArtefactPath("stage_view_small_window.png")));
    // Room enough: the boxes fill the height again and nothing scrolls up or down.
    CStageApp::Frame(view)->resize(700, 300);
    QApplication::processEvents();
    QVERIFY(!view->VerticalBar()->isVisible());
    QCOMPARE(view->GetScrolledPixels(), 0);
    CGeometry g(view);
    QCOMPARE(g.dc.GetViewportExt().cy, view->ClientRect().height() - 44);
  }

  void everyMinimumCaptionInViewAtAnyHeight() {
    // Six stages, first on the junction as laid out, then on one three times as wide as it is
    // high: filling the view's height would make a box wider than the view, its caption off to
    // the right. Such a box is scaled down to the view's width instead.
    CStageApp a;
    for (int i = 0; i < 3; ++i) a.Stages().InsertStage(a.Stages().GetCount() + 1);
    QCOMPARE(a.Stages().GetCount(), 6);
    CStageView* view = a.Open(1, QSize(900, 450));
    CStageViewChildFrame* frame = CStageApp::Frame(view);
    frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);  // a screen taller than the test's
    QList<QList<QImage>> shots;
    for (bool wide : {false, true}) {
      if (wide) {
        CKelvorLinksAtNode::CLinkIter it(*a.Node()->GetLinksAtNode());
        const double centreX = 1200;
        for (CKelvorLink* link = it.First(); link != nullptr; link = it.Next()) {
          if (!link->IsMajorLink()) continue;
          const CDiagramLine line = link->GetGraphics().GetLine();
          link->GetGraphics().SetStartPoint(centreX + 3 * (line.startX - centreX), line.startY, false);
          link->GetGraphics().SetEndPoint(centreX + 3 * (line.endX - centreX), line.endY, false);
          link->GetGraphics().UpdateSharedLinkLines();
        }
        a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
        QVERIFY(view->GetBoxArea().Width() > 2 * view->GetBoxArea().Height());
      }
      for (int height : {450, 1000}) {
        frame->resize(900 + frame->width() - view->width(), height + frame->height() - view->height());
        QApplication::processEvents();
        QCOMPARE(view->size(), QSize(900, height));
        const QRect client = view->ClientRect();
        const int visible = std::max(1, view->GetVisibleColumns());
        QList<QImage> row;
        for (int first = 1; first + visible - 1 <= 6; ++first) {
          view->ScrollColumns(EGridBoxScroll::Thumb, first);
          QCOMPARE(view->GetFirstColumn(), first);
          CGeometry g(view);
          // Each box shown whole lies in the view with its "Min:" caption; it fills the height,
          // or the width when filling the height would make it too wide.
          for (int column = first; column < first + visible; ++column) {
            const CRect cell = g.renderer->GetCellRect(column, 1);
            const std::string caption = CStageViewRenderer::MinimumCaption(g.renderer->ElementAt(column));
            QVERIFY(caption.rfind("Min: ", 0) == 0);
            const CRect tab = GetCaptionRect(&g.dc, cell, g.renderer->GetBottomMargin(), caption);
            const QRect onView(g.ToDevice({tab.left, tab.top}), g.ToDevice({tab.right, tab.bottom}) - QPoint(1, 1));
            QVERIFY2(client.contains(onView), qPrintable(QString("caption of stage %1, view %2 high%3")
                                                             .arg(column)
                                                             .arg(height)
                                                             .arg(wide ? ", wide junction" : "")));
          }
          const CRect cell = g.renderer->GetCellRect(first, 1);
          const int boxWidth = g.ToDevice({cell.right, cell.top}).x() - g.ToDevice({cell.left, cell.top}).x();
          const int boxHeight = g.dc.GetViewportExt().cy;
          QVERIFY(boxWidth <= client.width());
          QVERIFY(boxHeight == client.height() - 44 || boxWidth >= client.width() - 4);
          QCOMPARE(boxHeight == client.height() - 44, !wide);
          row << view->grab().toImage();
        }
        shots << row;
      }
    }
    // Every view and scroll position, at half size: the junction as laid out at 450 and 1000
    // pixels high, then the wide junction at both heights.
    int sheetHeight = 0;
    for (const QList<QImage>& row : shots) sheetHeight += row.front().height() / 2;
    QImage sheet(6 * 450, sheetHeight, QImage::Format_RGB32);
    sheet.fill(Qt::darkGray);
    QPainter painter(&sheet);
    int y = 0;
    for (const QList<QImage>& row : shots) {
      int x = 0;
      for (const QImage& shot : row) {
        painter.drawImage(x, y, shot.scaledToWidth(450, Qt::SmoothTransformation));
        x += 450;
      }
      y += row.front().height() / 2;
    }
    painter.end();
    QVERIFY(sheet.save(ArtefactPath("stage_view_sizes.png")));
  }

  void contextMenus() {
    CStageApp a;
    CStageView* view = a.Open(1);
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
    CGeometry g(view);
    watch();
    Press(view, g.BoxCentre(1), Qt::RightButton);
    QCOMPARE(shown, (QStringList{"Insert Stage Before", "Insert Stage After", "Delete Stage", "Edit Stage Properties...",
                                 "Copy Diagram To Clipboard", "Network Diagram DXF Export..."}));
    QCOMPARE(view->GetDragState(), int(CStageView::DragNone));
    watch();
    Press(view, QPoint(view->width() - 5, 5), Qt::RightButton);
    QCOMPARE(shown, (QStringList{"Add a Stage...", "Copy Diagram To Clipboard", "Network Diagram DXF Export..."}));
  }

  void pictureDxfAndCopy() {
    CStageApp a;
    a.Doc()->SetPathName("/tmp/kelvor-stages/junction.kvr", false);
    CStageView* view = a.Open(1, QSize(1000, 300));
    view->SelectStage(a.Stages().GetStage(2));
    view->update();
    const QImage picture = CStageApp::Frame(view)->widget()->grab().toImage();
    QVERIFY(picture.save(ArtefactPath("stage_view.png")));
    // Running links in green, available ones grey, the selected frame red.
    bool green = false, grey = false, red = false;
    const QImage image = view->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        green = green || c == QColor(0, 255, 0);
        grey = grey || c == QColor(192, 192, 192);
        red = red || c == QColor(255, 0, 0);
      }
    QVERIFY(green && grey && red);

    const QString path = ArtefactPath("stage_view.dxf");
    QFile::remove(path);
    CScriptedSaveDialog dialog(path.toStdString());
    view->SetSaveFileDialog(&dialog);
    QAction* exportItem = a.app->MainFrame()->Commands().FindAction(kelvor::cmd::FileDiagramDxfExport);
    QAction* copyItem = a.app->MainFrame()->Commands().FindAction(kelvor::cmd::FileCopyDiagram);
    for (QAction* m : a.app->MainFrame()->menuBar()->actions())
      if (m->menu() && m->text() == QStringLiteral("&File")) emit m->menu()->aboutToShow();
    // The view's own wording keeps the items' access keys.
    QCOMPARE(exportItem->text(), QStringLiteral("Stage View &DXF Export"));
    QCOMPARE(copyItem->text(), QStringLiteral("&Copy Stage View To Clipboard"));
    exportItem->trigger();
    QCOMPARE(dialog.requests.size(), std::size_t(1));
    const std::string proposed = dialog.requests[0].proposedName;
    QCOMPARE(proposed.substr(proposed.rfind('/') + 1), std::string("junction_StageView_Node1.dxf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray dxf = file.readAll();
    QVERIFY(dxf.contains("\r\nMin: 7\r\n"));
    QVERIFY(dxf.contains("\r\nMin: 0\r\n"));
    QByteArray said;
    const int checked = AuditDxfWithEzdxf(path, said);
    if (checked == 77) QSKIP("ezdxf is not installed");
    QVERIFY2(checked == 0, said.constData());

    // The copy: every box, whatever the window's size and scroll position.
    QApplication::clipboard()->clear();
    copyItem->trigger();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied && copied->hasFormat(kEmfMimeType) && copied->hasFormat(kPngMimeType));
    const QSize size = QImage::fromData(copied->data(kPngMimeType), "PNG").size();
    QVERIFY(size.width() > 2 * size.height());
    CStageApp::Frame(view)->resize(400, 200);
    QApplication::processEvents();
    copyItem->trigger();
    QCOMPARE(QImage::fromData(QApplication::clipboard()->mimeData()->data(kPngMimeType), "PNG").size(), size);
  }
};

QTEST_MAIN(TestStageView)
#include "qtest_stage_view.moc"
