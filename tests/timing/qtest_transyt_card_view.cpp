// The TRANSYT card view on the rich document, driven offscreen like a user: opened from the View
// menu's command with the flow group on its bar, fields typed into cells (one checkpoint each,
// labelled by the field's heading; undo restores and the deck follows the new network), refused
// texts and values shown in the status bar with the card as it was, hints that rebuild the deck
// and one that does not, and a network whose deck cannot be built; its picture kept in
// build/test-artefacts/transyt_card_view.png.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>

#include "../cards/document_fixture.h"
#include "model/master_link.h"
#include "viewcore/command_table.h"
#include "model/kelvor_network.h"
#include "model/link_delays.h"
#include "model/stages.h"
#include "timing/transyt_card_view.h"
#include "timing_test_support.h"
#include "transyt/transyt_file_data.h"
#include "viewkit/widget_ancestors.h"

namespace {

// The rich document, whose negative end bonus green on link 20 stops its deck from being built
// unless `buildable`, when the bonus green is made positive.
struct CCardsApp : UndoApp {
  explicit CCardsApp(bool buildable = true) {
    Preferences() = CPreferences();
    app->OnFileNew();
    document_fixture::BuildRichDocument(Doc()->GetDocData().GetContent());
    if (buildable) {
      CSignalNodeControl* control = Doc()->GetNetwork().GetNodes()->FindNode(1)->GetSignalNodeControl();
      CStages& stages = control->GetStages();
      control->GetBonusGreens().FindDelay(stages.GetStage(2), stages.GetStage(1), Link(20))->SetValue(1);
    }
    Doc()->SetModifiedFlag(false);
  }
  CKelvorLink* Link(int number) const { return Doc()->GetNetwork().GetLinks()->FindLink(number); }
  QAction* MenuCommand(int id) const {
    for (QAction* menuAction : app->MainFrame()->menuBar()->actions())
      if (QMenu* menu = menuAction->menu()) emit menu->aboutToShow();
    return app->MainFrame()->Commands().FindAction(id);
  }
  CTransytCardView* Open() {
    app->MainFrame()->resize(1280, 760);
    QAction* show = MenuCommand(kelvor::cmd::ShowTransytCardView);
    if (show == nullptr || !show->isEnabled()) return nullptr;
    show->trigger();
    QApplication::processEvents();
    auto* frame = qobject_cast<CTransytCardViewChildFrame*>(app->MainFrame()->MdiArea()->activeSubWindow());
    if (frame == nullptr) return nullptr;
    frame->resize(935, 500);
    QApplication::processEvents();
    return frame->GetView();
  }
  static CTransytCardViewChildFrame* Frame(QWidget* view) {
    return FindAncestor<CTransytCardViewChildFrame>(view);
  }
};

// The first row holding a card of a number (whose field 10 holds a value, unless 0).
int RowOf(CTransytCardView* view, int cardNumber, int field10 = 0) {
  CTransytCardGridDataProvider& p = view->Provider();
  for (int row = 1; row <= p.GetRowCount(); ++row)
    if (p.GetCard(row)->GetCardNumber() == cardNumber && (field10 == 0 || p.GetCard(row)->GetFieldIntOrZero(10) == field10))
      return row;
  return 0;
}

// Makes (row, column) the current cell with a click, as a person does (the keys step over the
// grey cells).
void GoTo(CTransytCardView* view, int row, int column) { GoTo(static_cast<CGridView*>(view), row, column); }

void TypeAndPress(CTransytCardView* view, const QString& text, Qt::Key key) {
  view->Editor()->selectAll();
  QTest::keyClicks(view->Editor(), text);
  QTest::keyClick(view->Editor(), key);
}

}  // namespace

class TestTransytCardView : public QObject {
  Q_OBJECT
private slots:
  void openedFromTheViewMenuWithTheFlowGroupOnItsBar() {
    CCardsApp a;
    CTransytCardView* view = a.Open();
    QVERIFY(view);
    QCOMPARE(view->GetViewType(), 10);
    CTransytCardViewChildFrame* frame = CCardsApp::Frame(view);
    QCOMPARE(frame->windowTitle(), QStringLiteral("TRANSYT Card View"));
    QCOMPARE(frame->GetDialogBar()->NameLabel()->text(), QStringLiteral("PM peak"));
    CTransytFileData deck(&a.Doc()->GetNetwork(), a.Doc()->GetNetwork().GetCurrentFlowGroupId(), false);
    QCOMPARE(view->Provider().GetRowCount(), deck.GetCards().GetCount());
    QCOMPARE(view->Provider().GetCellText(RowOf(view, 1), 2), std::string("100"));
    // The current flow group changes: the deck and the bar follow.
    CKelvorNetwork& net = a.Doc()->GetNetwork();
    CFlowGroup* am = net.GetFlowGroups().GetFlowGroup(1);
    net.SetCurrentFlowGroup(am);
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintFlowGroups);
    QCOMPARE(frame->GetDialogBar()->NameLabel()->text(), QStringLiteral("AM peak"));
    QCOMPARE(view->Provider().GetCellText(RowOf(view, 1), 2), std::string("90"));
    QCOMPARE(view->Provider().GetFlowGroupId(), am->GetId());
  }

  void typedFieldsAreOneCheckpointEachAndUndoRestores() {
    CCardsApp a;
    CTransytCardView* view = a.Open();
    QVERIFY(view);
    CTransytCardViewChildFrame* frame = CCardsApp::Frame(view);
    GoTo(view, RowOf(view, 1), 2);
    TypeAndPress(view, " 96 ", Qt::Key_Down);
    QCOMPARE(a.CycleTime(), 96);
    QCOMPARE(frame->GetStatusText(), QString());
    QCOMPARE(a.EditItem(57643)->text(), QStringLiteral("&Undo Edit Cycle time"));
    QVERIFY(a.Doc()->IsModified());
    // A link's saturation flow through its card 31; the deck is built again and shows it.
    const int row31 = RowOf(view, 31, 20);
    GoTo(view, row31, 14);
    TypeAndPress(view, "1750", Qt::Key_Tab);
    QCOMPARE(static_cast<CMasterLink*>(a.Doc()->GetNetwork().GetLinks()->FindLink(20))->GetSaturationFlow(), 1750);
    QCOMPARE(view->Provider().GetCellText(row31, 14), std::string("1750"));
    QVERIFY(a.EditItem(57643)->text().startsWith(QStringLiteral("&Undo Edit ")));
    // Two undos: the first value back, the grid on the restored network.
    a.EditItem(57643)->trigger();
    a.EditItem(57643)->trigger();
    QCOMPARE(a.CycleTime(), 100);
    QCOMPARE(view->Provider().GetCellText(RowOf(view, 1), 2), std::string("100"));
    QCOMPARE(view->Provider().GetCellText(row31, 14), std::string("1800"));
  }

  void refusedTextsAndValuesKeepTheCard() {
    CCardsApp a;
    CTransytCardView* view = a.Open();
    QVERIFY(view);
    CTransytCardViewChildFrame* frame = CCardsApp::Frame(view);
    const int row = RowOf(view, 1);
    GoTo(view, row, 2);
    // Text that is no whole number is refused whole, naming the field and its range: nothing of
    // "45x" is taken, with Enter, Tab or an arrow.
    for (const auto& [text, key] : {std::pair{"abc", Qt::Key_Down}, std::pair{"45x", Qt::Key_Return},
                                    std::pair{"50 s", Qt::Key_Tab}, std::pair{"0.5", Qt::Key_Right}}) {
      TypeAndPress(view, text, key);
      QCOMPARE(frame->GetStatusText(), QStringLiteral("Cycle time must be a whole number in the range 30 to 300"));
      QCOMPARE(view->Controller().GetCurrentRow(), row);  // stays on the refused cell
      QCOMPARE(view->Controller().GetCurrentColumn(), 2);
      QCOMPARE(a.CycleTime(), 100);
    }
    TypeAndPress(view, "0", Qt::Key_Down);
    QCOMPARE(frame->GetStatusText(), QStringLiteral("Cycle time must be in the range 30 to 300 seconds."));
    QCOMPARE(view->Provider().GetCellText(row, 2), std::string("100"));
    QCOMPARE(a.CycleTime(), 100);
    QTest::keyClick(view->Editor(), Qt::Key_Escape);
    QCOMPARE(view->Editor()->text(), QStringLiteral("100"));
    QVERIFY(!a.Doc()->IsModified());
    // A grey field takes no editing (field 55 of card 1), and typing into it says why.
    GoTo(view, row, 11);
    QVERIFY(view->Editor()->isReadOnly());
    QTest::keyClicks(view->Editor(), "7");
    QCOMPARE(frame->GetStatusText(), QStringLiteral("This field is written from the network and cannot be changed here."));
    QCOMPARE(view->Provider().GetCellText(row, 11), view->Editor()->text().toStdString());
  }

  void onlyNetworkAndFlowGroupHintsRebuildTheDeck() {
    CCardsApp a;
    CTransytCardView* view = a.Open();
    QVERIFY(view);
    CTransytFileData* deck = view->Provider().GetDeck();
    a.Doc()->UpdateAllViews(nullptr, 64);
    QCOMPARE(view->Provider().GetDeck(), deck);
    a.Doc()->UpdateAllViews(nullptr, HintNetworkData);
    QVERIFY(view->Provider().GetDeck() != deck);
  }

  void aNetworkWithoutADeckShowsTheMessage() {
    CCardsApp a(false);
    CTransytCardView* view = a.Open();
    QVERIFY(view);
    QVERIFY(!a.Doc()->IsValidForExport());
    QCOMPARE(view->Provider().GetRowCount(), 0);
    QCOMPARE(CCardsApp::Frame(view)->GetDialogBar()->NameLabel()->text(), QStringLiteral("PM peak"));
    const QImage image = view->viewport()->grab().toImage();
    QVERIFY(image.save(ArtefactFolder() + "/transyt_card_view_not_valid.png"));
    bool dark = false;
    for (int x = 0; x < image.width() && !dark; ++x)
      for (int y = image.height() / 2 - 6; y < image.height() / 2 + 6 && !dark; ++y)
        dark = image.pixelColor(x, y).lightness() < 100;
    QVERIFY(dark);
  }

  void picture() {
    CCardsApp a;
    CTransytCardView* view = a.Open();
    QVERIFY(view);
    GoTo(view, RowOf(view, 32, 10), 7);
    QApplication::processEvents();
    const QImage picture = CCardsApp::Frame(view)->widget()->grab().toImage();
    QVERIFY(picture.save(ArtefactFolder() + "/transyt_card_view.png"));
    // Grey (read-only) and white (editable) cells both shown.
    const QRect cycle = view->CellRectOnViewport(RowOf(view, 1), 2);
    const QRect notUsed = view->CellRectOnViewport(RowOf(view, 1), 11);
    const QImage grid = view->viewport()->grab().toImage();
    QCOMPARE(grid.pixelColor(cycle.left() + 3, cycle.top() + 3), QColor(255, 255, 255));
    QCOMPARE(grid.pixelColor(notUsed.left() + 3, notUsed.top() + 3), QColor(200, 200, 200));
  }
};

QTEST_MAIN(TestTransytCardView)
#include "qtest_transyt_card_view.moc"
