// The "Show:" node selector of a node view's bar, driven on a real stage timings window: what it
// lists, what it keeps selected, and that only a user's pick of another entry changes the key,
// with the plain display update and nothing else.
#include <QComboBox>

#include "timing_test_support.h"

namespace {

QStringList Items(QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

}  // namespace

class TestNodeSelector : public QObject {
  Q_OBJECT
private slots:
  void followsTheSelectionAndListsOnlySignalledNodes() {
    CTimingsApp a;
    CNodeStageView* view = a.Open(-1);
    CNodeStageChildFrame* frame = CTimingsApp::Frame(view);
    QComboBox* combo = frame->GetDialogBar()->ComboBox();
    QCOMPARE(Items(combo), (QStringList{"Currently Selected Node (None)", "Locked to Node 7", "Locked to Node 9"}));
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(combo->itemData(0).toInt(), -1);
    QCOMPARE(combo->itemData(2).toInt(), 9);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Stage Timings View: Currently Selected Node (None)"));
    QVERIFY(!view->HasTimingsNode());

    a.Doc()->SelectNode(a.Doc()->GetNetwork().GetNodes()->FindNode(9));
    QCOMPARE(combo->itemText(0), QStringLiteral("Currently Selected Node (9)"));
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Stage Timings View: Currently Selected Node (9)"));
    QVERIFY(view->HasTimingsNode());

    // A node that stops being signalled drops out at the next refill.
    a.Doc()->GetNetwork().GetNodes()->FindNode(7)->SetNodeType(NodeTypeNotSignalled);
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QCOMPARE(Items(combo), (QStringList{"Currently Selected Node (9)", "Locked to Node 9"}));
  }

  void aLockedNodeThatIsDeletedKeepsTheKey() {
    CTimingsApp a;
    CNodeStageView* view = a.Open(9);
    CNodeStageChildFrame* frame = CTimingsApp::Frame(view);
    QComboBox* combo = frame->GetDialogBar()->ComboBox();
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Stage Timings View: Node 9"));

    QVERIFY(a.Doc()->GetNetwork().DeleteNode(9));
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QCOMPARE(view->m_nKey, 9);
    QCOMPARE(Items(combo), (QStringList{"Currently Selected Node (None)", "Locked to Node 7"}));
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Stage Timings View: No Node"));
    QVERIFY(!view->HasTimingsNode());
    QVERIFY(!view->CanExportDxf());
  }

  void onlyAPickOfAnotherEntryBroadcasts() {
    CTimingsApp a;
    CNodeStageView* view = a.Open(-1);
    CRecordingView recorder;
    a.Doc()->AddView(&recorder);
    QComboBox* combo = CTimingsApp::Frame(view)->GetDialogBar()->ComboBox();

    // Refills (here after a selection change) never count as picks.
    a.Doc()->SelectNode(a.Doc()->GetNetwork().GetNodes()->FindNode(7));
    QCOMPARE(recorder.hints, std::vector<unsigned>{HintNodeSelection});
    recorder.hints.clear();

    // The entry in force picked again: nothing.
    emit combo->activated(0);
    QVERIFY(recorder.hints.empty());
    QCOMPARE(view->m_nKey, -1);

    // Another entry: the key changes and the plain update 128 goes out; the document is not
    // marked modified.
    a.Doc()->SetModifiedFlag(false);
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    QCOMPARE(view->m_nKey, 9);
    QCOMPARE(recorder.hints, std::vector<unsigned>{HintDisplay});
    QVERIFY(!a.Doc()->IsModified());
    QCOMPARE(CTimingsApp::Frame(view)->windowTitle(), QStringLiteral("Stage Timings View: Node 9"));
    QCOMPARE(combo->currentIndex(), 2);
    a.Doc()->RemoveView(&recorder);
  }
};

QTEST_MAIN(TestNodeSelector)
#include "qtest_node_selector.moc"
#include "model/kelvor_network.h"
