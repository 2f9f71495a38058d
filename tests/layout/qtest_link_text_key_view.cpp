// The link text key pane: the short titles of the application's current format beside a sample
// link and connector, and "Hide This Key" in its context menu.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "../platform/logging_dc.h"
#include "../viewkit/view_test_support.h"
#include "document/multi_view_app.h"
#include "layout/link_text_key_view.h"
#include "model/link_text_formats.h"
#include "model/preferences.h"
#include "viewcore/command_table.h"

namespace {

// Stands in for a user who turns everything down: questions get No or Cancel and the file dialogs
// give no name, so no test can stop at a prompt waiting for an answer.
class CNoPrompts : public CUserPrompts {
public:
  void ShowMessage(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return false; }
  Answer AskYesNoCancel(const std::string&) override { return Answer::Cancel; }
  std::optional<std::string> AskOpenFileName(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> AskSaveFileName(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
};

class CNoShell : public CShellOpener {
public:
  bool OpenWithRegisteredProgram(const std::string&) override { return false; }
};

// An application whose current link text format is one of the built-ins.
class CFormatApp : public CMultiViewApp {
public:
  explicit CFormatApp(int formatId)
      : CMultiViewApp(std::make_unique<CNoPrompts>(), std::make_unique<CNoShell>()), m_formatId(formatId) {
    // Filled here because the application base is built first and the formats after it;
    // GetLinkTextFormat has built-ins to look through only once this constructor has run.
    m_formats.CreateBuiltInFormats();
  }
  CLinkTextDisplayFormat* GetLinkTextFormat() const override { return m_formats.FindFormatOrFirst(m_formatId); }

private:
  CLinkTextDisplayFormats m_formats;
  int m_formatId;
};

// Keeps the order the texts were drawn in, so comparing the list checks the sequence as well as
// the words.
QStringList Texts(const CLoggingDC& dc) {
  QStringList out;
  for (const CLoggedCall& c : dc.Drawn("text")) out << QString::fromStdString(c.text);
  return out;
}

}  // namespace

class LinkTextKeyViewTest : public QObject {
  Q_OBJECT

private slots:
  void showsTheShortTitlesOfTheCurrentFormat() {
    CFormatApp app(8);
    CLinkTextKeyView view;
    QCOMPARE(view.GetViewType(), 20);
    view.resize(420, 260);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    CLoggingDC dc;
    view.OnPrepareDC(dc);
    view.OnDraw(dc);
    // The heading must come first, then the titles of the three places above the link and the
    // three below, each row from tail to head.
    QStringList expected{"KEY"};
    const CLinkInfoDisplay& link = app.GetLinkTextFormat()->GetLinkInfoDisplay();
    for (int p : {InfoAboveTail, InfoAboveCentre, InfoAboveHead, InfoBelowTail, InfoBelowCentre, InfoBelowHead})
      expected << QString::fromStdString(link.GetText(p, InfoShortTitle, nullptr, -1, nullptr));
    QCOMPARE(Texts(dc), expected);
    // Both samples, the connector's whatever the diagram shows, each with its arrowhead.
    QCOMPARE(dc.Drawn("polygon").size(), std::size_t(2));
    // Index 1 is the second arrowhead drawn, so the link sample has to be drawn before the
    // connector.
    QCOMPARE(dc.Drawn("polygon")[1].brush.color, COLORREF(Preferences().DefLinkConnectorColour));

    const QImage picture = view.grab().toImage();
    QVERIFY(picture.save(ArtefactFolder() + "/link_text_key_view.png"));
    // Glyphs and smoothing vary with the machine's fonts, so only a floor is asked for: more than
    // 200 pixels darker than grey 100, out of 109,200 at a device pixel ratio of 1.
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) dark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
    QVERIFY2(dark > 200, "the pane shows little or nothing");
  }

  void narrowPaneShowsOnlyTheHeading() {
    CFormatApp app(8);
    CLinkTextKeyView view;
    view.resize(22, 200);  // 58 units across at 96 pixels per inch
    CLoggingDC dc;
    view.OnPrepareDC(dc);
    view.OnDraw(dc);
    QCOMPARE(Texts(dc), QStringList{"KEY"});
    QVERIFY(dc.Drawn("line").empty());
  }

  void hideThisKeyClearsTheSettingAndAsksToBeHidden() {
    // Set first, so that the 0 found after the click shows a change made by the menu entry.
    Preferences().ShowLinkTextKeyInWindow = 1;
    CFormatApp app(8);
    CLinkTextKeyView view;
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy asked(&view, &CLinkTextKeyView::CommandToParent);

    QStringList shown;
    // Queued before the click, because the menu runs its own event loop inside mouseClick and the
    // code after that call waits until it closes. The timer fires within that loop, reads the
    // entries, triggers the first and closes the menu. With no popup the list stays empty and the
    // comparison below fails.
    QTimer::singleShot(0, [&shown] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* a : menu->actions()) shown << a->text();
      if (!menu->actions().isEmpty()) menu->actions().first()->trigger();
      menu->close();
    });
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(150, 100));
    QCOMPARE(shown, QStringList{"Hide This Key"});
    QCOMPARE(int(Preferences().ShowLinkTextKeyInWindow), 0);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.first().first().toInt(), kelvor::cmd::LayOutLinkTextKeyPane);
    Preferences().ShowLinkTextKeyInWindow = 1;
  }
};

QTEST_MAIN(LinkTextKeyViewTest)
#include "qtest_link_text_key_view.moc"
