// The splitter of several views per pane: views added to two panes, switching between the
// views of a pane, ids that were never given out, and hints reaching hidden views.
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QTest>
#include <utility>
#include <vector>

#include "document/multi_view.h"
#include "document/multi_view_frames.h"
#include "document/multi_view_splitter.h"

namespace {

class HintView : public QLabel, public CGenericResizeableView {
public:
  explicit HintView(const QString& text) : QLabel(text) {
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
  }
  void OnUpdate(QWidget*, unsigned hint) override { hints.push_back(hint); }
  std::vector<unsigned> hints;
};

using Pane = std::pair<int, int>;

}  // namespace

class TestSplitter : public QObject {
  Q_OBJECT
private slots:
  void threeViewsInTwoPanes() {
    CMultiViewMainFrame main;
    main.resize(800, 500);
    CMultiViewDocument doc;
    auto* frame = new CMultiViewChildFrame(&doc);
    auto* splitter = new CMultiViewSplitterWnd(1, 2);
    frame->setWidget(splitter);
    main.MdiArea()->addSubWindow(frame);
    frame->setGeometry(20, 20, 700, 400);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    auto* properties = new HintView(QStringLiteral("Node properties"));
    auto* diagram = new HintView(QStringLiteral("Network diagram"));
    auto* linkPane = new HintView(QStringLiteral("Link properties"));
    QCOMPARE(splitter->AddView(0, 0, properties), 0);
    QCOMPARE(splitter->AddView(0, 1, diagram), 1);
    QCOMPARE(splitter->AddView(0, 0, linkPane), 2);
    // The newest view of a pane is the one shown.
    QCOMPARE(splitter->GetShownView(0, 0), linkPane);
    QCOMPARE(splitter->GetShownViewId(0, 1), 1);
    QVERIFY(linkPane->isVisible() && diagram->isVisible() && !properties->isVisible());
    QCOMPARE(splitter->GetViewPane(2), Pane(0, 0));
    QCOMPARE(splitter->GetViewPane(1), Pane(0, 1));
    QCOMPARE(splitter->GetViewById(0), properties);
    // The views joined the document of the window around the splitter.
    QCOMPARE(doc.GetViews().size(), std::size_t(3));

    // Switching shows the other view in its pane; the other pane stays.
    splitter->ShowView(0);
    QCOMPARE(splitter->GetShownView(0, 0), properties);
    QVERIFY(properties->isVisible() && !linkPane->isVisible() && diagram->isVisible());
    splitter->ShowView(0);  // already shown: nothing changes
    QCOMPARE(splitter->GetShownViewId(0, 0), 0);

    // The hidden view still gets the document's hints.
    doc.UpdateAllViews(nullptr, 64);
    QCOMPARE(linkPane->hints, std::vector<unsigned>{64});
    QCOMPARE(properties->hints, std::vector<unsigned>{64});

    const QString folder = qEnvironmentVariable("KELVOR_TEST_ARTEFACTS", QStringLiteral("test-artefacts"));
    QDir().mkpath(folder);
    QVERIFY(main.grab().save(folder + QStringLiteral("/splitter.png")));
  }

  void unknownIdsAndPanes() {
    CMultiViewSplitterWnd splitter(2, 2);
    auto* a = new QLabel(QStringLiteral("a"));
    auto* b = new QLabel(QStringLiteral("b"));
    QCOMPARE(splitter.AddView(1, 1, a), 0);
    // No such pane, no view: -1, and the id is not used up.
    auto* stray = new QLabel(QStringLiteral("stray"));
    QCOMPARE(splitter.AddView(2, 0, stray), -1);
    QCOMPARE(splitter.AddView(0, -1, stray), -1);
    QCOMPARE(splitter.AddView(0, 0, nullptr), -1);
    delete stray;
    QCOMPARE(splitter.AddView(1, 0, b), 1);
    QCOMPARE(splitter.GetViewPane(0), Pane(1, 1));
    QCOMPARE(splitter.GetViewPane(1), Pane(1, 0));

    // Ids never given out: (0, 0) and no view; showing one changes nothing.
    for (int id : {-1, 2, 65536}) {
      QCOMPARE(splitter.GetViewPane(id), Pane(0, 0));
      QVERIFY(splitter.GetViewById(id) == nullptr);
      splitter.ShowView(id);
    }
    QCOMPARE(splitter.GetShownViewId(1, 1), 0);
    QCOMPARE(splitter.GetShownViewId(1, 0), 1);
    QCOMPARE(splitter.GetShownViewId(0, 0), -1);
    QVERIFY(splitter.GetShownView(0, 1) == nullptr);

    // A view that is gone leaves its id unused for good.
    delete a;
    QVERIFY(splitter.GetViewById(0) == nullptr);
    auto* c = new QLabel(QStringLiteral("c"));
    QCOMPARE(splitter.AddView(1, 1, c), 2);

    // Pane keys: column * 65536 + row, and back.
    QCOMPARE(CMultiViewSplitterWnd::PaneKey(1, 2), 2 * 65536 + 1);
    QCOMPARE(CMultiViewSplitterWnd::PaneOfKey(CMultiViewSplitterWnd::PaneKey(3, 4)), Pane(3, 4));
  }
};

QTEST_MAIN(TestSplitter)
#include "qtest_splitter.moc"
