// Every item of every menu of the main window can be chosen from the keyboard: each has an access
// key ('&' before a character of its words, the words themselves unchanged), and no two items of
// one menu share one. The menus are looked at as they open, with the items of that moment: every
// window kind registered, the Window list filled to twelve windows (items past the ninth chosen
// by a letter no other item takes), the recent files listed, an item whose handler words it for
// the moment (Undo, the copy of the active window's drawing) keeping its key.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

#include "app/main_frame.h"
#include "app/main_menu.h"
#include "app_test_support.h"
#include "document/command_router.h"
#include "document/kelvor_doc.h"
#include "menu_test_support.h"
#include "model/preferences.h"
#include "viewcore/command_table.h"

namespace {

namespace cmd = kelvor::cmd;

// The access key of a menu text, upper case; a null character without one.
QChar AccessKey(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i)
    if (text[i] == QLatin1Char('&')) {
      if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toUpper();
      ++i;
    }
  return {};
}

// Opens the menu as it opens for the user (its items brought up to date) and checks its items,
// then those of its submenus. `path` names the menu in the failures.
void CheckMenu(QMenu* menu, const QString& path) {
  emit menu->aboutToShow();
  QApplication::processEvents();
  std::map<QChar, QString> keys;
  for (QAction* item : menu->actions()) {
    if (item->isSeparator() || !item->isVisible()) continue;
    const QString where = path + " > " + menu_test::PlainText(item->text());
    const QChar key = AccessKey(item->text());
    QVERIFY2(!key.isNull(), qPrintable(where + ": no access key"));
    QVERIFY2(!keys.count(key), qPrintable(where + ": access key " + QString(key) + " also of " + keys[key]));
    keys[key] = menu_test::PlainText(item->text());
    if (item->menu()) {
      CheckMenu(item->menu(), where);
      if (QTest::currentTestFailed()) return;
    }
  }
  emit menu->aboutToHide();
}

}  // namespace

class TestMenuAccessKeys : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  void MenuAccessKeysAreUnique() {
    TestServices t = MakeTestServices();
    auto app = std::make_unique<CKelvorApp>(std::move(t.services));
    QVERIFY(app->InitInstance({}));
    CMainFrame* frame = app->MainFrame();
    QTemporaryDir dir;
    for (int i = 1; i <= 4; ++i) app->RecentFiles().Add((dir.path() + QStringLiteral("/net%1.kvr").arg(i)).toStdString());
    emit app->RecentFilesChanged();
    // Twelve windows, the stage view last so that the Stage menu is there; an undo step.
    const int windows[] = {cmd::ShowStageTimingsView,   cmd::ShowStageSequenceView, cmd::ShowLinkIntergreensView,
                           cmd::ShowTransytCardView,    cmd::ShowFlowGroupsView,    cmd::ShowErrorView,
                           cmd::ShowPrtViewer,          cmd::ShowTimeDistanceView,  cmd::ShowTransytGraphsView,
                           cmd::ShowUndoHistoryView,    cmd::ShowStageView};
    for (int command : windows) QVERIFY(frame->Commands().Run(command));
    QCOMPARE(int(frame->MdiArea()->subWindowList().size()), 12);
    auto* doc = dynamic_cast<CKelvorDoc*>(app->GetDocument());
    QVERIFY(doc);
    doc->AddCheckpoint("Move Node");
    frame->Commands().Update(cmd::EditUndo);

    QStringList checked;
    for (QAction* top : frame->menuBar()->actions()) {
      if (!top->menu()) continue;
      const QString title = menu_test::PlainText(top->text());
      checked << title;
      QVERIFY2(!AccessKey(top->text()).isNull(), qPrintable(title));
      CheckMenu(top->menu(), title);
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY(checked.contains(QStringLiteral("Stage")) && checked.contains(QStringLiteral("Window")));

    // The Window list past the ninth: letters, none of Cascade's, Tile's or Report Builder's.
    QMenu* window = menu_test::OpenMenu(*frame, QStringLiteral("Window"));
    QVERIFY(window);
    QStringList listed;
    for (QAction* item : window->actions())
      if (item->isCheckable()) listed << item->text().left(2);
    menu_test::CloseMenus();
    QCOMPARE(listed, (QStringList{"&1", "&2", "&3", "&4", "&5", "&6", "&7", "&8", "&9", "&A", "&D", "&E"}));
    // Undo words itself for the step and keeps its key.
    QCOMPARE(frame->Commands().Action(cmd::EditUndo)->text(), QStringLiteral("&Undo Move Node"));
  }

  // The list's texts: digits, then the letters the menu leaves, then none; an '&' of a title shown.
  void listedEntriesTakeTheLettersLeft() {
    QCOMPARE(MenuListText(0, QStringLiteral("A & B"), QStringLiteral("CT")), QStringLiteral("&1 A && B"));
    QCOMPARE(MenuListText(8, QStringLiteral("x"), QString()), QStringLiteral("&9 x"));
    QCOMPARE(MenuListText(9, QStringLiteral("x"), QStringLiteral("ABT")), QStringLiteral("&C x"));
    QCOMPARE(MenuListText(10, QStringLiteral("x"), QStringLiteral("ABT")), QStringLiteral("&D x"));
    QCOMPARE(MenuListText(9 + 26, QStringLiteral("x"), QString()), QStringLiteral("x"));
  }
};

QTEST_MAIN(TestMenuAccessKeys)
#include "qtest_menu_access_keys.moc"
