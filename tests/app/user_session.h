#pragma once
// A user at the real main window, for the tests that go through a working session: the menu bar,
// shortcuts, the mouse in the views and the keyboard in their boxes. Dialogs, menus of the right
// button and the desktop's file chooser are driven with keys and clicks once they show, from a
// timer that runs in the event loop they run. The session keeps a picture of the main window
// at every step it is asked for, numbered, in its pictures folder.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/kelvor_app.h"
#include "app/main_frame.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_frames.h"
#include "layout/network_layout_view.h"
#include "menu_test_support.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/links.h"
#include "properties/link_connector_properties_view.h"
#include "properties/link_flow_pages.h"
#include "properties/node_property_pages.h"
#include "timing/stage_view.h"
#include "viewcore/stage_renderer.h"
#include "viewkit/widget_dc.h"

namespace user_session {

using menu_test::Choose;
using menu_test::PlainText;

enum class EShown { Popup, Modal };

// Runs `act` on the next popup menu or modal dialog as soon as it shows, from a timer that runs
// in the event loop the menu or dialog runs.
inline void WhenShown(std::function<void(QWidget*)> act, EShown kind = EShown::Modal) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  // Nothing shown within 20 s: the step that should have shown it fails on its own.
  QTimer::singleShot(20000, timer, [timer] { timer->deleteLater(); });
  QObject::connect(timer, &QTimer::timeout, [timer, act, kind] {
    QWidget* shown = kind == EShown::Popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
    if (!shown || !shown->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(shown);
    // A dialog the step could not finish is closed, with any message it put up over itself, so
    // that the step fails instead of waiting.
    if (auto* dialog = qobject_cast<QDialog*>(shown))
      QTimer::singleShot(5000, dialog, [dialog] {
        while (QWidget* top = QApplication::activeModalWidget()) {
          auto* over = qobject_cast<QDialog*>(top);
          if (!over || over == dialog || !dialog->isAncestorOf(over)) break;
          over->reject();
        }
        if (dialog->isVisible()) dialog->reject();
      });
  });
  timer->start();
}

// A click on the item of an open popup menu.
inline bool ClickItem(QWidget* popup, const QString& text) {
  auto* menu = qobject_cast<QMenu*>(popup);
  QAction* item = menu ? menu_test::FindItem(menu->actions(), text) : nullptr;
  if (!item || !item->isEnabled()) {
    if (popup) popup->close();
    return false;
  }
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  return true;
}

// The visible child of the given id (the controls' object names are their ids).
template <class T>
inline T* Control(QWidget* in, int id) {
  for (T* w : in->findChildren<T*>(QString::number(id)))
    if (w->isVisible()) return w;
  return nullptr;
}

// The visible push button of the window with the text (as the user reads it), or null.
inline QPushButton* ButtonIn(QWidget* window, const QString& text) {
  for (auto* b : window->findChildren<QPushButton*>())
    if (b->isVisible() && menu_test::PlainText(b->text()) == text) return b;
  return nullptr;
}

// The file chooser as a person uses it: its folder made the file's (as a person finds it in the
// folder list), the file's name typed into its name box and Enter.
inline bool TypeFileName(QWidget* dialog, const QString& path) {
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!name) {
    dialog->close();
    return false;
  }
  const QFileInfo file(path);
  QString typed = path;
  if (auto* chooser = qobject_cast<QFileDialog*>(dialog)) {
    chooser->setDirectory(file.absolutePath());
    typed = file.fileName();
  }
  // The first Enter may go to the completer's list, which then closes; the name is typed again
  // should the folder's listing have replaced it meanwhile.
  for (int tries = 0; tries < 5 && dialog->isVisible(); ++tries) {
    if (name->text() != typed) {
      name->selectAll();
      QTest::keyClicks(name, typed);
    }
    if (QWidget* completions = QApplication::activePopupWidget()) completions->close();
    QTest::keyClick(name, Qt::Key_Return);
    // Whether it closed is answered below.
    static_cast<void>(QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 500));
  }
  if (dialog->isVisible()) qWarning("The file chooser kept \"%s\"", qPrintable(name->text()));
  return !dialog->isVisible();
}

// A click into a window makes it the active one on a desktop; offscreen the test says so, as a
// closed dialog does not give the activation back by itself.
inline void ActivateWindowOf(QWidget* widget) {
  QWidget* window = widget->window();
  if (window->isActiveWindow()) return;
  window->activateWindow();
  // Offscreen a window may never report itself active: the test goes on either way.
  static_cast<void>(QTest::qWaitForWindowActive(window));
}

// Types into a box as a person does: a click into it, its text selected, the new text, Tab.
inline bool TypeInto(QLineEdit* edit, const QString& text) {
  if (!edit || !edit->isEnabled()) return false;
  ActivateWindowOf(edit);
  QTest::mouseClick(edit, Qt::LeftButton);
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Tab);
  QApplication::processEvents();
  return true;
}

// The helpers of a session test: derived test objects set m_app once the program runs.
class CUserSession {
public:
  virtual ~CUserSession() = default;

protected:
  CKelvorApp* m_app = nullptr;
  QString pictures;
  int pictureCount = 0;

  CMainFrame& Main() const { return *m_app->MainFrame(); }
  CKelvorDoc* Doc() const { return dynamic_cast<CKelvorDoc*>(m_app->GetDocument()); }
  QString Pane(int id) const { return Main().PaneText(id); }
  CMultiViewChildFrame* ActiveFrame() const {
    return qobject_cast<CMultiViewChildFrame*>(Main().MdiArea()->activeSubWindow());
  }
  QWidget* ActiveView() const { return ActiveFrame() ? ActiveFrame()->GetActiveView() : nullptr; }
  CNetworkLayoutView* Layout() const { return Main().findChild<CNetworkLayoutView*>(); }
  // The main window as the user sees it, kept as the step's picture.
  QImage Picture(const QString& step) {
    QApplication::processEvents();
    const QImage image = Main().grab().toImage();
    image.save(pictures + QStringLiteral("/%1_%2.png").arg(++pictureCount, 2, 10, QLatin1Char('0')).arg(step));
    return image;
  }
  // A key to the window that has the focus, as the keyboard sends it.
  void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
    menu_test::CloseMenus();
    ActivateWindowOf(&Main());
    QApplication::processEvents();
    QWidget* target = QApplication::focusWidget();
    if (!target) target = &Main();
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QApplication::processEvents();
  }
  // A point of the layout view for a point of the diagram.
  QPoint InLayout(CPoint diagram) const {
    const CPoint c = Layout()->DiagramToClient(diagram);
    return {c.x, c.y};
  }
  // The first item of the Edit menu as the open menu shows it: "Undo <the last edit>".
  QString UndoItem() {
    QMenu* edit = menu_test::OpenMenu(Main(), "Edit");
    const QString text = edit && !edit->actions().isEmpty() ? PlainText(edit->actions().first()->text()) : QString();
    menu_test::CloseMenus();
    return text;
  }
  // A menu item that opens a dialog, and the dialog's OK by the Enter key (its values as proposed,
  // after `fill`).
  bool ChooseAndConfirm(const QStringList& path, std::function<void(QDialog&)> fill = {}) {
    auto confirmed = std::make_shared<bool>(false);
    WhenShown([confirmed, fill](QWidget* shown) {
      auto* dialog = qobject_cast<QDialog*>(shown);
      if (!dialog) return;
      if (fill) fill(*dialog);
      QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
      QTest::keyClick(focus, Qt::Key_Return);
      *confirmed = !dialog->isVisible();
    });
    return Choose(Main(), path) && QTest::qWaitFor([confirmed] { return *confirmed; }, 5000);
  }
  // The right button's menu at a point of the layout view, and a click on its item.
  bool LayoutPopup(QPoint at, const QString& item) {
    auto chosen = std::make_shared<bool>(false);
    WhenShown([chosen, item](QWidget* shown) { *chosen = ClickItem(shown, item); }, EShown::Popup);
    LayoutClick(at, Qt::RightButton);
    return QTest::qWaitFor([chosen] { return *chosen; }, 5000);
  }
  // A click on the named tab of the visible page tabs (of the properties pane).
  bool ClickTab(const QString& name) {
    for (QTabBar* tabs : Main().findChildren<QTabBar*>()) {
      if (!tabs->isVisible()) continue;
      for (int i = 0; i < tabs->count(); ++i)
        if (PlainText(tabs->tabText(i)) == name) {
          QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
          QApplication::processEvents();
          return tabs->currentIndex() == i;
        }
    }
    return false;
  }
  // Types into the visible box of the given id.
  bool TypeInBox(int id, const QString& text) { return TypeInto(Control<QLineEdit>(&Main(), id), text); }
  QString BoxText(int id) {
    QLineEdit* edit = Control<QLineEdit>(&Main(), id);
    return edit ? edit->text() : QStringLiteral("<no box %1>").arg(id);
  }
  // Brings the window whose title starts with the text forward from the Window menu's list.
  bool BringForward(const QString& title) {
    QMenu* window = menu_test::OpenMenu(Main(), "Window");
    QString item;
    for (QAction* a : window ? window->actions() : QList<QAction*>()) {
      const QString text = PlainText(a->text());
      const qsizetype space = text.indexOf(QLatin1Char(' '));
      if (space > 0 && text.at(0).isDigit() && text.mid(space + 1).contains(title)) item = text;
    }
    menu_test::CloseMenus();
    return !item.isEmpty() && Choose(Main(), {"Window", item});
  }
  // Where a link lies in a stage's picture in the Stage View.
  QPoint OnStageLink(CStageView* view, int stage, int linkNumber) {
    CWidgetDC dc(view);
    view->OnPrepareDC(dc);
    std::unique_ptr<CStageViewRenderer> renderer = view->CreateStageRenderer(&dc);
    const CPoint origin = renderer->GetCellOrigin(stage, 1);
    const CRect& area = renderer->GetArea();
    const CKelvorLink* link = Doc()->GetNetwork().GetLinks()->FindLink(linkNumber);
    if (!link) return {};
    const CDblPoint p = link->GetGraphics().GetLine().GetLinePointAtPercent(40);
    CPoint logical{int(p.x) + origin.x - area.left, int(p.y) + origin.y - area.top};
    dc.LPtoDP(&logical);
    return {logical.x, logical.y};
  }
  // Where a link's body lies in the layout view.
  QPoint OnLink(int number) const {
    const CKelvorLink* link = Doc()->GetNetwork().GetLinks()->FindLink(number);
    if (!link) return {};
    const CDblPoint p = link->GetGraphics().GetLine().GetLinePointAtPercent(50);
    return InLayout({int(p.x), int(p.y)});
  }
  // Chooses the item wherever it is in the menu bar's menus (first level).
  bool ChooseAnywhere(const QString& text) {
    for (QAction* menu : Main().menuBar()->actions())
      if (menu->menu() && menu->isVisible() && menu_test::FindItem(menu->menu()->actions(), text))
        return Choose(Main(), {PlainText(menu->text()), text});
    return false;
  }
  // A drag with the left button in the layout view, in steps as a hand moves.
  void LayoutDrag(QPoint from, QPoint to) {
    ActivateWindowOf(Layout());
    QTest::mouseMove(Layout(), from);
    QTest::mousePress(Layout(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 5; ++step) {
      const QPoint at = from + (to - from) * step / 5;
      QMouseEvent move(QEvent::MouseMove, QPointF(at), Layout()->mapToGlobal(QPointF(at)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(Layout(), &move);
    }
    QTest::mouseRelease(Layout(), Qt::LeftButton, {}, to);
    QApplication::processEvents();
  }
  // The connector from link `from` into link `to`, opened by a double click on its line among
  // the inflows of `to` on that link's Flow Group Data page.
  bool OpenInflow(int from, int to) {
    LayoutClick(OnLink(to));
    if (!ClickTab("Flow Group Data")) return false;
    auto* inflows = Control<QAbstractItemView>(&Main(), CLinkPropertyPageFlows::IdInflows);
    if (!inflows) return false;
    const QModelIndexList lines = inflows->model()->match(inflows->model()->index(0, 0), Qt::DisplayRole,
                                                          QString::number(from), 1, Qt::MatchExactly);
    if (lines.isEmpty()) return false;
    const QPoint at = inflows->visualRect(lines.first()).center();
    QTest::mouseClick(inflows->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(inflows->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    return BoxText(CLinkConnectorPropertyPageFlow::IdFlow) != QStringLiteral("<no box %1>").arg(CLinkConnectorPropertyPageFlow::IdFlow);
  }
  void LayoutClick(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
    ActivateWindowOf(Layout());
    QTest::mouseMove(Layout(), at);
    QTest::mouseClick(Layout(), button, keys, at);
    QApplication::processEvents();
  }

};

}  // namespace user_session

using user_session::CUserSession;
