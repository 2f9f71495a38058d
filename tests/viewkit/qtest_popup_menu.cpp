// The context menu a view builds when it is asked for: the click in the view's logical
// units, no menu when nothing was added, the items when something was.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "view_test_support.h"
#include "viewkit/popup_menu_builder_view.h"
#include "viewkit/resizeable_view.h"

namespace {

// A view at half scale with its origin moved, whose menu holds the given items.
class CMenuView : public CResizeableView, public CPopupMenuBuilderView {
public:
  void OnPrepareDC(CDeviceContext& dc) override {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(2, 2);
    dc.SetViewportExt(1, 1);
    dc.SetViewportOrg(100, 50);
  }
  void BuildPopupMenu(QMenu& menu, CPoint logical) override {
    ++builds;
    clicked = logical;
    for (const QString& item : items) menu.addAction(item);
  }
  QStringList items;
  int builds = 0;
  CPoint clicked;
};

// What the menu on screen showed, read while it is open, and then closes it.
struct CMenuWatcher {
  QStringList shown;
  bool appeared = false;
  QImage picture;
  void Arm() {
    QTimer::singleShot(0, [this] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        appeared = true;
        for (QAction* a : menu->actions()) shown << a->text();
        picture = menu->grab().toImage();
        menu->close();
      }
    });
  }
};

}  // namespace

class PopupMenuTest : public QObject {
  Q_OBJECT

private slots:
  void emptyMenuIsNotShown() {
    CMenuView view;
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    CMenuWatcher watcher;
    watcher.Arm();
    view.ShowPopupMenu({120, 70});
    QCoreApplication::processEvents();
    QCOMPARE(view.builds, 1);
    QVERIFY(!watcher.appeared);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
  }

  void menuWithItemsShowsThemAtTheClick() {
    CMenuView view;
    view.items = {"Properties...", "Delete Link", "Zoom To Fit"};
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    CMenuWatcher watcher;
    watcher.Arm();
    view.ShowPopupMenu({120, 70});
    QVERIFY(watcher.appeared);
    QCOMPARE(watcher.shown, view.items);
    // Client (120, 70) with the origin at (100, 50) and two units a pixel.
    QCOMPARE(view.clicked, (CPoint{40, 40}));
    QVERIFY(!watcher.picture.isNull());
    QVERIFY(watcher.picture.save(ArtefactFolder() + "/popup_menu.png"));
  }
};

QTEST_MAIN(PopupMenuTest)
#include "qtest_popup_menu.moc"
