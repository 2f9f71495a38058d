// The undo history window, driven with the mouse: rows of the undo list (grey redo side, black
// undo side), clicks that undo or redo several steps after a question, the hot band that
// follows the pointer, and a picture of the window.
#include <QDateTime>
#include <QDir>
#include <chrono>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>

#include "undo_test_support.h"
#include "viewkit/undo_history_view.h"

namespace {

struct HistoryApp : UndoApp {
  CUndoHistoryView* view = nullptr;
  bool exposed = false;

  // A new document with edits of the cycle time to 70, 80, 90, ..., and the history window open.
  explicit HistoryApp(int edits) {
    app->MainFrame()->resize(800, 600);
    app->MainFrame()->show();
    app->NewDocument();
    for (int i = 1; i <= edits; ++i) SetCycleTime("Cycle Time " + std::to_string(60 + 10 * i), 60 + 10 * i);
    view = dynamic_cast<CUndoHistoryView*>(Doc()->OpenView(CKelvorUndoHistoryView::kViewType, -1, false));
    exposed = view && QTest::qWaitForWindowExposed(view);
  }

  QString Action(int row) const { return view->model()->index(row, 1).data().toString(); }
  // A point in a row: the upper or the lower half.
  QPoint In(int row, bool upper) const {
    const QRect r = view->visualRect(view->model()->index(row, 1));
    return QPoint(r.center().x(), upper ? r.top() + 4 : r.bottom() - 4);
  }
  void Click(int row, bool upper = false) const {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, In(row, upper));
  }
};

}  // namespace

class TestUndoHistoryView : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  void windowLayout() {
    HistoryApp a(3);
    QVERIFY(a.view && a.exposed);
    auto* frame = dynamic_cast<CUndoHistoryViewChildFrame*>(GetMDIChildOfView(a.view));
    QVERIFY(frame);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Undo History View"));
    QCOMPARE(frame->size(), QSize(280, 400));
    QCOMPARE(frame->SmallestTrackingSize(), QSize(150, 100));
    // Like every child window it can be maximised.
    QVERIFY(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    const QList<QAction*> buttons = frame->GetToolBar()->actions();
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons[0], a.app->MainFrame()->Commands().FindAction(kelvor::cmd::EditUndo));
    QCOMPARE(buttons[1], a.app->MainFrame()->Commands().FindAction(kelvor::cmd::EditRedo));
    QCOMPARE(a.view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Time"));
    QCOMPARE(a.view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Action"));
    QCOMPARE(a.view->rowHeight(0), 24);
    // Newest first, all black, the time of each edit.
    QCOMPARE(a.view->model()->rowCount(), 3);
    QCOMPARE(a.Action(0), QStringLiteral("Cycle Time 90"));
    QCOMPARE(a.Action(2), QStringLiteral("Cycle Time 70"));
    const auto created = a.Doc()->GetCheckpoints().front()->GetCreated();
    const QDateTime local = QDateTime::fromSecsSinceEpoch(std::chrono::system_clock::to_time_t(created));
    QCOMPARE(a.view->model()->index(0, 0).data().toString(), local.toString("HH:mm"));
    QVERIFY(a.view->Layout().IsUndoRow(0));
    QCOMPARE(a.view->Layout().CurrentBand(0), CUndoHistoryLayout::Band::Top);
  }

  void clickOnTheThirdRowUndoesThreeStepsAfterTheQuestion() {
    HistoryApp a(3);
    QVERIFY(a.view && a.exposed);
    a.Click(2);
    QCOMPARE(a.Prompts().questions.back(), std::string("Are you sure you want to Undo to this point ?"));
    QCOMPARE(a.CycleTime(), 90);  // No changes nothing
    QCOMPARE(a.Doc()->CountRedoEntries(), 0);

    a.Prompts().yesNo.push_back(true);
    a.Click(2);
    QCOMPARE(a.CycleTime(), 60);
    QVERIFY(!a.Doc()->CanUndo());
    // Rebuilt at the broadcast: every row grey, the red band along the bottom of the last.
    QCOMPARE(a.view->model()->rowCount(), 3);
    QVERIFY(a.view->Layout().IsRedoRow(0) && a.view->Layout().IsRedoRow(2));
    QCOMPARE(a.view->Layout().CurrentBand(2), CUndoHistoryLayout::Band::Bottom);
    // The Edit menu agrees.
    QCOMPARE(a.EditItem(kelvor::cmd::EditUndo)->text(), QStringLiteral("Can't &Undo"));
    QCOMPARE(a.EditItem(kelvor::cmd::EditRedo)->text(), QStringLiteral("&Redo Cycle Time 70"));

    // The top grey row redoes everything.
    a.Prompts().yesNo.push_back(true);
    a.Click(0, true);
    QCOMPARE(a.Prompts().questions.back(), std::string("Are you sure you want to Redo to this point ?"));
    QCOMPARE(a.CycleTime(), 90);
    QVERIFY(!a.Doc()->CanRedo());
  }

  void afterOneUndoTheGreyTopRowRedoesIt() {
    HistoryApp a(3);
    QVERIFY(a.view && a.exposed);
    a.Doc()->OnEditUndo();
    QCOMPARE(a.CycleTime(), 80);
    // One grey row (the undone edit) above the red band, two black rows below.
    QCOMPARE(a.view->model()->rowCount(), 3);
    QCOMPARE(a.Action(0), QStringLiteral("Cycle Time 90"));
    QVERIFY(a.view->Layout().IsRedoRow(0));
    QVERIFY(a.view->Layout().IsUndoRow(1));
    QCOMPARE(a.view->Layout().CurrentBand(1), CUndoHistoryLayout::Band::Top);

    a.Prompts().yesNo.push_back(true);
    a.Click(0);
    QCOMPARE(a.Prompts().questions.back(), std::string("Are you sure you want to Redo to this point ?"));
    QCOMPARE(a.CycleTime(), 90);
    QCOMPARE(a.Doc()->CountRedoEntries(), 1);  // only the present state is in front
    QVERIFY(!a.Doc()->CanRedo());
    QVERIFY(a.view->Layout().IsUndoRow(0));
  }

  void emptyHistoryHasNoRowsAndClicksDoNothing() {
    HistoryApp a(0);
    QVERIFY(a.view && a.exposed);
    QCOMPARE(a.view->model()->rowCount(), 0);
    QTest::mouseClick(a.view->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(a.Prompts().questions.empty());

    // The view's undo helpers reach the document; a view without one does nothing.
    QCOMPARE(a.view->GetUndoDocument(), static_cast<CDocumentWithUndo*>(a.Doc()));
    a.view->AddUndoCheckpoint("Edit Cycle Time");
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Edit Cycle Time"));
    a.view->BeginUndoCheckpoint("Move Node");
    a.view->CancelUndoCheckpoint();
    a.view->CommitUndoCheckpoint();
    QCOMPARE(a.Doc()->GetCheckpoints().size(), std::size_t(1));
    CKelvorUndoHistoryView alone;
    QCOMPARE(alone.GetUndoDocument(), nullptr);
    alone.AddUndoCheckpoint("Nothing");
    alone.Fill();
    QCOMPARE(alone.model()->rowCount(), 0);
  }

  void hotBandFollowsThePointer() {
    HistoryApp a(3);
    QVERIFY(a.view && a.exposed);
    QWidget* viewport = a.view->viewport();
    QTest::mouseMove(viewport, a.In(1, false));
    QCOMPARE(a.view->GetHotItem(), 1);
    QCOMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
    // The upper half of the second black row points at the bottom of the first.
    QTest::mouseMove(viewport, a.In(1, true));
    QCOMPARE(a.view->GetHotItem(), 0);
    // The upper half of the first points at its own bottom.
    QTest::mouseMove(viewport, a.In(0, true));
    QCOMPARE(a.view->GetHotItem(), 0);
    QCOMPARE(a.view->Layout().HotBand(0, 0), CUndoHistoryLayout::Band::Bottom);
    // Below the rows: nothing is hot, the cursor is the list's own.
    QTest::mouseMove(viewport, QPoint(20, viewport->height() - 5));
    QCOMPARE(a.view->GetHotItem(), -1);
    QVERIFY(viewport->cursor().shape() != Qt::PointingHandCursor);
    QTest::mouseMove(viewport, a.In(2, false));
    QCOMPARE(a.view->GetHotItem(), 2);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(viewport, &leave);
    QCOMPARE(a.view->GetHotItem(), -1);
  }

  // Five edits, two undone, the pointer on the fourth row: grey and black rows, the red band
  // between them and the light-red band under the pointed row.
  void picture() {
    HistoryApp a(5);
    QVERIFY(a.view && a.exposed);
    a.Doc()->OnEditUndo();
    a.Doc()->OnEditUndo();
    QTest::mouseMove(a.view->viewport(), a.In(3, false));
    QCOMPARE(a.view->GetHotItem(), 3);
    // The window's toolbar follows the document's Undo and Redo.
    CCommandRouter& commands = a.app->MainFrame()->Commands();
    commands.UpdateAll();
    QVERIFY(commands.FindAction(kelvor::cmd::EditUndo)->isEnabled());
    QVERIFY(commands.FindAction(kelvor::cmd::EditRedo)->isEnabled());
    QMdiSubWindow* frame = GetMDIChildOfView(a.view);
    const QImage image = frame->grab().toImage();
    // The red band at the top of the first black row, the light red one under the hot row.
    const QRect current = a.view->visualRect(a.view->model()->index(2, 1));
    const QRect hot = a.view->visualRect(a.view->model()->index(3, 1));
    const QImage viewImage = a.view->viewport()->grab().toImage();
    QCOMPARE(viewImage.pixelColor(current.center().x(), current.top() + 1), QColor(0xFF0000));
    QCOMPARE(viewImage.pixelColor(hot.center().x(), hot.top() + hot.height() - 3), QColor(0xFFC8C8));

    const QByteArray folder = qgetenv("KELVOR_TEST_ARTEFACTS");
    if (!folder.isEmpty()) {
      QDir().mkpath(QString::fromLocal8Bit(folder));
      QVERIFY(image.save(QString::fromLocal8Bit(folder) + "/undo_history_view.png"));
    }
  }
};

QTEST_MAIN(TestUndoHistoryView)
#include "qtest_undo_history_view.moc"
