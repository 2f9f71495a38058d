// The main window's toolbars, Toolbars dialog, status panes and edit guard, driven offscreen.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "app/main_frame.h"
#include "app/mdi_edit_guard.h"
#include "app/status_panes.h"
#include "app/toolbars.h"
#include "document/command_router.h"
#include "app_test_support.h"
#include "document/committing_edit.h"
#include "document/multi_view.h"
#include "model/flow_groups.h"
#include "model/preferences.h"

namespace {

QStringList Captions(const std::vector<QToolBar*>& bars) {
  QStringList captions;
  for (QToolBar* bar : bars) captions << bar->windowTitle();
  return captions;
}

// An edit field whose owner refuses its value while `refuse` is set.
class TestEdit : public QLineEdit, public CCommittingEdit {
public:
  using QLineEdit::QLineEdit;
  bool Commit() override {
    ++commits;
    return !refuse;
  }
  bool refuse = true;
  int commits = 0;
};

class TypedView : public QWidget, public CGenericResizeableView {
public:
  explicit TypedView(int viewType) : viewType_(viewType) {}
  int GetViewType() const override { return viewType_; }

private:
  int viewType_;
};

// A window of the given view type that counts how often it was made.
struct ViewCounter {
  int made = 0;
  CViewTemplate Template(int viewType) {
    return CViewTemplate::ForView(viewType, [this, viewType](CMultiViewDocument&) -> QWidget* {
      ++made;
      return new TypedView(viewType);
    });
  }
};

}  // namespace

class TestMainWindow : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  void firstStartShowsTheToolbarsOnThreeRows() {
    auto t = MakeTestServices();
    CKelvorApp app(std::move(t.services));
    QVERIFY(app.InitInstance({}));
    CMainFrame* frame = app.MainFrame();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    const auto& bars = frame->ToolBars();
    QCOMPARE(Captions(bars), (QStringList{"Main", "Data", "Link", "Network", "Node/Link Diagram", "Node", "TRANSYT",
                                          "Modes", "View"}));
    for (QToolBar* bar : bars) {
      QCOMPARE(frame->toolBarArea(bar), Qt::TopToolBarArea);
      QCOMPARE(bar->allowedAreas(), Qt::TopToolBarArea | Qt::BottomToolBarArea);
      QVERIFY(bar->isVisible());
    }
    // Rows by their height on the screen, bars in a row from left to right.
    const std::vector<std::vector<int>> rows = {{0, 4, 3, 5, 2}, {1, 6, 7}, {8}};
    int rowTop = -1;
    for (const auto& row : rows) {
      const int top = bars[row[0]]->geometry().top();
      QVERIFY2(top > rowTop, qPrintable(bars[row[0]]->windowTitle()));
      rowTop = top;
      for (size_t i = 1; i < row.size(); ++i) {
        QCOMPARE(bars[row[i]]->geometry().top(), top);
        QVERIFY(bars[row[i]]->geometry().left() > bars[row[i - 1]]->geometry().left());
      }
    }
    // A picture of the three rows, twice the size, so the artwork can be judged.
    QRect rowsArea;
    for (QToolBar* bar : bars) rowsArea |= bar->geometry();
    const QImage rowsPicture = frame->grab(rowsArea).toImage();
    QVERIFY(rowsPicture.scaled(rowsPicture.size() * 2).save(QDir(ArtefactFolder()).filePath("toolbars.png")));

    // The zoom bar's buttons and tooltips; commands no window handles yet are disabled.
    QStringList zoomTips;
    for (QAction* a : bars[4]->actions()) zoomTips << a->toolTip();
    QCOMPARE(zoomTips, (QStringList{"Zoom To Fit", "Zoom In", "Zoom Out", "Maximum Zoom", "Minimum Zoom"}));
    QCOMPARE(bars[0]->actions().size(), 9);  // two separators among them
    frame->Commands().UpdateAll();
    QAction* run = frame->Commands().FindAction(32815);
    QVERIFY(frame->Commands().FindAction(57600)->isEnabled());
    // The buttons carry the menus' actions.
    QCOMPARE(bars[0]->actions().at(0), frame->Commands().FindAction(57600));
    QVERIFY(run->isEnabled());  // the blank document runs TRANSYT
    QVERIFY(frame->Commands().FindAction(32833)->isEnabled());   // the TRANSYT card window
    QVERIFY(frame->Commands().FindAction(32941)->isEnabled());   // the report builder
    QCOMPARE(run->toolTip(), QStringLiteral("Run TRANSYT"));
    QVERIFY(!run->icon().pixmap(16, 16).isNull());
  }

  void zoomCheckBoxHidesTheDiagramBarAlsoAfterARestart() {
    auto t = MakeTestServices();
    CKelvorApp app(std::move(t.services));
    QVERIFY(app.InitInstance({}));
    CMainFrame* frame = app.MainFrame();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QToolBar* diagram = frame->ToolBars()[4];

    // Cancel changes nothing, whatever was ticked.
    QList<bool> ticked;
    frame->m_runToolbarDialog = [&](CToolBarDlg& dialog) -> bool {
      dialog.show();
      for (int i = 0; i < kToolbarCount; ++i) ticked << dialog.CheckBox(i)->isChecked();
      QTest::mouseClick(dialog.findChild<QCheckBox*>("Zoom"), Qt::LeftButton);
      dialog.reject();
      return dialog.result() == QDialog::Accepted;
    };
    frame->OnViewToolbars();
    QCOMPARE(ticked, QList<bool>(kToolbarCount, true));
    QVERIFY(diagram->isVisible());

    QString zoomLabel;
    frame->m_runToolbarDialog = [&](CToolBarDlg& dialog) -> bool {
      dialog.show();
      QCheckBox* zoom = dialog.findChild<QCheckBox*>("Zoom");
      zoomLabel = zoom->text();
      QTest::mouseClick(zoom, Qt::LeftButton);
      QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
      return dialog.result() == QDialog::Accepted;
    };
    frame->OnViewToolbars();
    QCOMPARE(zoomLabel, QStringLiteral("Zoom"));
    QVERIFY(!diagram->isVisible());
    for (int i = 0; i < kToolbarCount; ++i)
      if (i != 4) QVERIFY(frame->ToolBars()[i]->isVisible());

    // The dialog shows the hidden bar unticked next time.
    ticked.clear();
    frame->m_runToolbarDialog = [&](CToolBarDlg& dialog) -> bool {
      dialog.show();
      for (int i = 0; i < kToolbarCount; ++i) ticked << dialog.CheckBox(i)->isChecked();
      return false;
    };
    frame->OnViewToolbars();
    QCOMPARE(ticked.count(false), 1);
    QVERIFY(!ticked[4]);

    // The layout is saved when the window closes and comes back at the next start.
    QVERIFY(frame->close());
    app.ExitInstance(0);
    const std::string layout = t.user->ReadString("Toolbars", "Settings");
    QVERIFY(!layout.empty());

    auto t2 = MakeTestServices();
    t2.user->Write("Toolbars", "Settings", layout);
    CKelvorApp again(std::move(t2.services));
    QVERIFY(again.InitInstance({}));
    QVERIFY(QTest::qWaitForWindowExposed(again.MainFrame()));
    QVERIFY(!again.MainFrame()->ToolBars()[4]->isVisible());
    QVERIFY(again.MainFrame()->ToolBars()[0]->isVisible());
    QCOMPARE(again.MainFrame()->ToolBars()[4]->windowTitle(), QStringLiteral("Node/Link Diagram"));
  }

  void paneLooksFollowTheExactTexts() {
    const QColor red(255, 0, 0), yellow(255, 255, 0);
    struct Case {
      int pane;
      const char* text;
      std::optional<QColor> fill, frame;
      QColor text_;
    } cases[] = {
        {CMainFrame::kPaneErrorStatus, "Errors Exist", std::nullopt, red, red},
        {CMainFrame::kPaneErrorStatus, "Warnings Exist", yellow, yellow, Qt::black},
        {CMainFrame::kPaneErrorStatus, "Network OK", std::nullopt, std::nullopt, Qt::black},
        {CMainFrame::kPaneErrorStatus, "errors exist", std::nullopt, std::nullopt, Qt::black},
        {CMainFrame::kPaneTransytStatus, "TRANSYT results out of date", std::nullopt, red, red},
        {CMainFrame::kPaneTransytStatus, "TRANSYT results available", std::nullopt, std::nullopt, Qt::black},
        {CMainFrame::kPaneTransytStatus, "Errors Exist", std::nullopt, std::nullopt, Qt::black},
        {CMainFrame::kPaneErrorStatus, "TRANSYT results out of date", std::nullopt, std::nullopt, Qt::black},
    };
    for (const Case& c : cases) {
      const auto look = CKelvorStatusBar::PaneLook(c.pane, QString::fromUtf8(c.text));
      QCOMPARE(look.fill, c.fill);
      QCOMPARE(look.frame, c.frame);
      QCOMPARE(look.text, c.text_);
    }
  }

  void statusPanesAreDrawnByTheirTexts() {
    auto t = MakeTestServices();
    CKelvorApp app(std::move(t.services));
    QVERIFY(app.InitInstance({}));
    CMainFrame* frame = app.MainFrame();
    frame->resize(1200, 400);
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    CKelvorStatusBar* bar = frame->KelvorStatusBar();
    frame->SetPaneText(CMainFrame::kPaneCycleTime, "90s");
    frame->SetPaneText(CMainFrame::kPaneFlowGroup, "Flow Group 1");
    frame->SetPaneText(CMainFrame::kPaneTotalPI, "1234.5");
    frame->SetPaneText(CMainFrame::kPaneErrorStatus, "Warnings Exist");
    frame->SetPaneText(CMainFrame::kPaneTransytStatus, "TRANSYT results out of date");
    // An id of no pane changes nothing.
    frame->SetPaneText(12345, "ignored");
    QCOMPARE(frame->PaneText(12345), QString());
    QApplication::processEvents();

    auto pixel = [](const QImage& image, QPoint p) { return QColor(image.pixel(p)); };
    auto centreLeft = [](const QRect& r) { return QPoint(r.left() + 1, r.center().y()); };
    QImage warnings = bar->grab().toImage();
    const QRect errorPane = bar->PaneRect(CMainFrame::kPaneErrorStatus).adjusted(1, 1, -1, -1);
    const QRect transytPane = bar->PaneRect(CMainFrame::kPaneTransytStatus).adjusted(1, 1, -1, -1);
    // Yellow box: its frame and a point inside it left of the text.
    QCOMPARE(pixel(warnings, centreLeft(errorPane)), QColor(255, 255, 0));
    QCOMPARE(pixel(warnings, QPoint(errorPane.left() + 3, errorPane.center().y())), QColor(255, 255, 0));
    // Red frame around the out-of-date results, nothing filled inside it.
    QCOMPARE(pixel(warnings, QPoint(transytPane.left(), transytPane.center().y())), QColor(255, 0, 0));
    QCOMPARE(pixel(warnings, QPoint(transytPane.center().x(), transytPane.top())), QColor(255, 0, 0));
    QVERIFY(pixel(warnings, QPoint(transytPane.left() + 3, transytPane.center().y())) != QColor(255, 0, 0));

    frame->SetPaneText(CMainFrame::kPaneErrorStatus, "Errors Exist");
    QApplication::processEvents();
    QImage errors = bar->grab().toImage();
    // The pane follows the length of its text.
    const QRect errorsPane = bar->PaneRect(CMainFrame::kPaneErrorStatus).adjusted(1, 1, -1, -1);
    QCOMPARE(pixel(errors, QPoint(errorsPane.left(), errorsPane.center().y())), QColor(255, 0, 0));
    QCOMPARE(pixel(errors, QPoint(errorsPane.center().x(), errorsPane.bottom())), QColor(255, 0, 0));

    // A text that differs only in case gets no frame.
    frame->SetPaneText(CMainFrame::kPaneErrorStatus, "errors exist");
    QApplication::processEvents();
    QVERIFY(pixel(bar->grab().toImage(), QPoint(errorsPane.left(), errorsPane.center().y())) != QColor(255, 0, 0));

    // The picture: the window's status bar once with warnings, once with errors, over each
    // other, so one image holds all three highlighted texts.
    QImage picture(warnings.width(), warnings.height() * 2 + 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
      QPainter painter(&picture);
      painter.drawImage(0, 0, warnings);
      painter.drawImage(0, warnings.height() + 4, errors);
    }
    QVERIFY(picture.save(QDir(ArtefactFolder()).filePath("status_panes.png")));
    // The message pane is left-aligned and follows the bar's messages.
    bar->showMessage("Selects a node");
    QCOMPARE(bar->PaneText(CKelvorStatusBar::kMessagePane), QStringLiteral("Selects a node"));
    bar->clearMessage();
    QCOMPARE(bar->PaneText(CKelvorStatusBar::kMessagePane), QStringLiteral("Ready"));
  }

  void panesFollowTheirTextsAndTheMessagePaneTakesTheRest() {
    CKelvorStatusBar bar;
    bar.setSizeGripEnabled(false);
    const auto width = [&bar](int pane) { return bar.PaneRect(pane).width(); };
    // A pane's text in its exact width, rounded up, with a pixel to spare, inside the border
    // and margins.
    const QFontMetricsF exact(bar.font());
    const auto textWidth = [&exact](const char* text) {
      return int(std::ceil(exact.horizontalAdvance(QString::fromLatin1(text)))) + 1 + 8;
    };
    // Wide: every pane at least its table width and as wide as its text; the message pane fills
    // the rest of the bar.
    bar.resize(2000, 24);
    QCOMPARE(width(CMainFrame::kPaneTransytStatus), 300);
    QCOMPARE(width(CMainFrame::kPaneCycleTime), std::max(40, textWidth("Cycle Time")));
    QCOMPARE(bar.PaneRect(CMainFrame::kPaneTransytStatus).right(), 2000 - 2 - 1);
    const int message = width(CKelvorStatusBar::kMessagePane);
    QVERIFY(message > 1000);
    // A longer text widens its pane, at the message pane's cost.
    bar.SetPaneText(CMainFrame::kPaneTotalPI, "Total PI=12345.6");
    const int totalPI = textWidth("Total PI=12345.6");
    QVERIFY(totalPI > 80);
    QCOMPARE(width(CMainFrame::kPaneTotalPI), totalPI);
    QCOMPARE(width(CKelvorStatusBar::kMessagePane), message - (totalPI - 80));
    // Narrow: the message pane gives up width down to its message's, at least 100, then the panes
    // what they have beyond their texts, the last first; the texts stay whole.
    bar.SetPaneText(CMainFrame::kPaneTransytStatus, "No TRANSYT results");
    int others = 2;
    for (int pane : CKelvorStatusBar::PaneIds())
      if (pane != CKelvorStatusBar::kMessagePane) others += width(pane) + 2;
    bar.resize(others + 2 + 100 - 50, 24);
    QCOMPARE(width(CKelvorStatusBar::kMessagePane), 100);
    QCOMPARE(width(CMainFrame::kPaneTransytStatus), 300 - 50);
    // A command's prompt in the message pane is shown whole as long as the panes have room beyond
    // their values to give.
    const char* prompt = "Zoom to fit the diagram";
    bar.showMessage(QString::fromLatin1(prompt));
    QCOMPARE(width(CKelvorStatusBar::kMessagePane), textWidth(prompt));
    QCOMPARE(width(CMainFrame::kPaneTransytStatus), 300 - (textWidth(prompt) - 50));
    bar.clearMessage();
    QCOMPARE(width(CKelvorStatusBar::kMessagePane), 100);
    bar.resize(400, 24);
    QCOMPARE(width(CMainFrame::kPaneTransytStatus), textWidth("No TRANSYT results"));
    QCOMPARE(width(CMainFrame::kPaneTotalPI), totalPI);
    QCOMPARE(width(CKelvorStatusBar::kMessagePane), 0);
  }

  void paneClicksOpenTheirViewsOnlyWithADocument() {
    ViewCounter errors, flowGroups;
    CViewTemplate errorsTemplate = errors.Template(18), flowGroupsTemplate = flowGroups.Template(13);
    auto t = MakeTestServices();
    t.user->Write("MainWindow", "BlankFileOnStartUp", "0");
    CKelvorApp app(std::move(t.services));
    QVERIFY(app.InitInstance({}));
    // The counting windows in place of the program's own error and flow groups windows.
    CMultiViewDocument::ClearViewTypes();
    CMultiViewDocument::RegisterViewType(18, &errorsTemplate);
    CMultiViewDocument::RegisterViewType(13, &flowGroupsTemplate);
    CMainFrame* frame = app.MainFrame();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    CKelvorStatusBar* bar = frame->KelvorStatusBar();
    auto click = [bar](int pane) { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->PaneRect(pane).center()); };

    click(CMainFrame::kPaneErrorStatus);
    click(CMainFrame::kPaneFlowGroup);
    QCOMPARE(errors.made + flowGroups.made, 0);

    QVERIFY(app.NewDocument());
    click(CMainFrame::kPaneTotalPI);
    QCOMPARE(errors.made + flowGroups.made, 0);
    click(CMainFrame::kPaneErrorStatus);
    QCOMPARE(errors.made, 1);
    click(CMainFrame::kPaneErrorStatus);  // brought forward, not made again
    QCOMPARE(errors.made, 1);
    click(CMainFrame::kPaneFlowGroup);
    QCOMPARE(flowGroups.made, 1);
    QCOMPARE(frame->MdiArea()->subWindowList().size(), 2);
    app.CloseAllDocuments();
    CMultiViewDocument::ClearViewTypes();
  }

  void aPressIntoAnotherChildIsSwallowedWhileTheEditRefuses() {
    auto t = MakeTestServices();
    t.user->Write("MainWindow", "BlankFileOnStartUp", "0");
    CKelvorApp app(std::move(t.services));
    QVERIFY(app.InitInstance({}));
    CMainFrame* frame = app.MainFrame();
    QMdiArea* area = frame->MdiArea();

    auto* editPage = new QWidget;
    auto* edit = new TestEdit(editPage);
    auto* sameWindowButton = new QPushButton("Same window", editPage);
    auto* editLayout = new QVBoxLayout(editPage);
    editLayout->addWidget(edit);
    editLayout->addWidget(sameWindowButton);
    QMdiSubWindow* editWindow = area->addSubWindow(editPage);
    editWindow->setGeometry(0, 0, 300, 200);
    auto* other = new QPushButton("Other window");
    int otherClicks = 0;
    connect(other, &QPushButton::clicked, [&] { ++otherClicks; });
    QMdiSubWindow* otherWindow = area->addSubWindow(other);
    otherWindow->setGeometry(320, 0, 300, 200);
    editWindow->show();
    otherWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    // Clicks arrive through the window, as the user's do, so the focus moves only after the
    // guard has looked at them.
    auto click = [frame](QWidget* w) {
      QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, {}, w->mapTo(frame, w->rect().center()));
    };
    QApplication::setActiveWindow(frame);
    area->setActiveSubWindow(editWindow);
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    click(other);
    QCOMPARE(otherClicks, 0);
    QCOMPARE(area->activeSubWindow(), editWindow);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->commits, 1);
    QCOMPARE(frame->MdiClient()->SwallowedPresses(), 1);

    // A press inside the edit's own window is not the guard's business.
    click(sameWindowButton);
    QCOMPARE(frame->MdiClient()->SwallowedPresses(), 1);

    // Once the value is accepted the press goes through and activates the other window.
    edit->setFocus();
    edit->refuse = false;
    click(other);
    QCOMPARE(otherClicks, 1);
    QCOMPARE(area->activeSubWindow(), otherWindow);
    QCOMPARE(frame->MdiClient()->SwallowedPresses(), 1);

    // Without an edit field holding the focus nothing is asked.
    const int commits = edit->commits;
    other->setFocus();
    click(edit);
    QCOMPARE(edit->commits, commits);
  }
};

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  TestMainWindow test;
  return QTest::qExec(&test, argc, argv);
}

#include "qtest_main_window.moc"
