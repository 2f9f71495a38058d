// The network layout window opened as view type 1 in the program offscreen on the small town:
// its splitters and panes, the panes following the view's selection and print page, the key pane's
// height following its setting, the bar's display boxes, and the signal animation: controls live
// only in Signal Animation mode, ticks stepping and wrapping the time without marking the
// document modified, the speed and time boxes, the spin wrapping, no time controls without a
// cycle, the timer stopped on leaving the mode and on closing the window. Keeps
// build/test-artefacts/layout_frame.png, the whole window in Signal Animation mode.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <set>

#include "../app/menu_test_support.h"
#include "../app/undo_test_support.h"
#include "../diagram/layout_fixtures.h"
#include "bar_test_support.h"
#include "layout_app_fixture.h"
#include "model/nodes.h"
#include "viewkit/pane_width.h"
#include "document/change_hints.h"
#include "document/multi_view_splitter.h"
#include "layout/link_text_key_view.h"
#include "layout/network_layout_animation.h"
#include "layout/network_layout_dialog_bar.h"
#include "layout/network_layout_frame.h"
#include "viewkit/pane_width.h"
#include "model/labels.h"
#include "model/preferences.h"
#include "printing/print_pages.h"
#include "properties/kelvor_properties_view.h"
#include "properties/label_properties_view.h"
#include "properties/link_connector_properties_view.h"
#include "properties/link_properties_view.h"
#include "properties/node_properties_view.h"
#include "properties/print_page_properties_view.h"

using namespace layout_fixtures;

namespace {

constexpr int kSignalAnimation = 2, kPrintLayout = 4;

// Counts the hints the document sends.
class CHintRecorder : public QWidget, public CGenericResizeableView {
public:
  void OnUpdate(QWidget*, unsigned hint) override { hints.push_back(hint); }
  std::vector<unsigned> hints;
};


// The height the left column's rows share.
int Rows(const QSplitter* left) { return left->height() - left->handleWidth(); }

void TypeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace

class TestLayoutFrame : public QObject {
  Q_OBJECT
private slots:
  void opensAsViewTypeOneWithItsPanesAndBar() {
    LayoutApp a;
    // The new document's first window is the layout window; View > Network Layout brings it forward.
    CNetworkLayoutFrameView* view = a.View();
    QVERIFY(view);
    QVERIFY(a.app->MainFrame()->Commands().Run(kelvor::cmd::ShowNetworkLayoutView));
    QCOMPARE(a.View(), view);
    CNetworkLayoutMainFrame* frame = a.Frame();
    QVERIFY(frame);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Network Layout View"));
    // 500 high and at least 700 wide: wider where the area has room for the bar beside the
    // properties column.
    QCOMPARE(a.openedSize.height(), 500);
    QVERIFY(a.openedSize.width() >= 700);
    QCOMPARE(frame->GetActiveView(), static_cast<QWidget*>(view));
    // The left column opens wide enough for the widest properties page where the window allows,
    // never over a third of the window.
    const int column = frame->GetMainSplitter()->sizes().at(0);
    QCOMPARE(column, frame->GetMainSplitter()->width() / 3);
    int widest = 0;
    for (int command : {32846, 32848, 32850, 32851, 32946}) {
      const auto* pane = qobject_cast<const QScrollArea*>(frame->GetPane(command));
      QVERIFY(pane);
      widest = std::max(widest, PaneWidthForPage(pane));
    }
    QVERIFY(widest > CNetworkLayoutMainFrame::kLeftColumnWidth);
    QCOMPARE(frame->LeftColumnWidth(4000), widest);
    QCOMPARE(frame->LeftColumnWidth(300), 100);
    // Maximised, the column takes its full width; restored, a third of the window again.
    frame->showMaximized();
    QApplication::processEvents();
    QCOMPARE(frame->GetMainSplitter()->sizes().at(0), std::min(widest, frame->GetMainSplitter()->width() / 3));
    frame->showNormal();
    QApplication::processEvents();
    QCOMPARE(frame->GetMainSplitter()->sizes().at(0), column);
    // Six properties panes in the left column's top row, the blank one showing; the key below.
    QCOMPARE(a.ShownPaneType(), int(CBlankPropertiesView::kViewType));
    QVERIFY(dynamic_cast<CNodePropertiesView*>(frame->GetPane(kelvor::cmd::ShowNodePane)));
    QVERIFY(dynamic_cast<CLinkPropertiesView*>(frame->GetPane(kelvor::cmd::ShowLinkPane)));
    QVERIFY(dynamic_cast<CLinkConnectorPropertiesView*>(frame->GetPane(kelvor::cmd::ShowConnectorPane)));
    QVERIFY(dynamic_cast<CLabelPropertiesView*>(frame->GetPane(kelvor::cmd::ShowLabelPane)));
    QVERIFY(dynamic_cast<CPrintPagePropertiesView*>(frame->GetPane(kelvor::cmd::ShowPrintPagePane)));
    QCOMPARE(frame->GetLeftSplitter()->GetShownView(1, 0), static_cast<QWidget*>(frame->GetKeyView()));
    // Every pane is a view of the document, so the hidden ones keep up with it too.
    for (int command : {32846, 32848, 32850, 32851, 32946, 32853})
      QVERIFY(a.Doc()->GetViews().end() !=
              std::find(a.Doc()->GetViews().begin(), a.Doc()->GetViews().end(), frame->GetPane(command)));
    // View > "Show Print Page Properties" still opens the pane's own window, not the hidden one here.
    QWidget* printPageWindow = a.Doc()->OpenView(ViewTypePrintPageProperties, -1, false);
    QVERIFY(printPageWindow && printPageWindow != frame->GetPane(kelvor::cmd::ShowPrintPagePane));
    QVERIFY(GetMDIChildOfView(printPageWindow) != frame);
    // The bar's group titles and display boxes.
    CNetworkLayoutDialogBar* bar = a.Bar();
    QCOMPARE(bar->AnimationGroup()->title(), QStringLiteral("Cycle Time Animation"));
    QCOMPARE(bar->ShowStoplinesBox()->text(), QStringLiteral("Show Stoplines"));
    QCOMPARE(bar->ShowInflowsOutflowsBox()->text(), QStringLiteral("Show Inflows/Outflows"));
    QCOMPARE(bar->ShowStoplinesBox()->isChecked(), view->IsShowStoplines());
    const bool stoplines = view->IsShowStoplines();
    bar->ShowStoplinesBox()->click();
    QCOMPARE(view->IsShowStoplines(), !stoplines);
    QCOMPARE(bar->ShowStoplinesBox()->isChecked(), !stoplines);
    const bool connectors = view->IsShowLinkConnectors();
    bar->ShowInflowsOutflowsBox()->click();
    QCOMPARE(view->IsShowLinkConnectors(), !connectors);
    QCOMPARE(bar->ShowInflowsOutflowsBox()->isChecked(), !connectors);
  }

  // The window from a tile cell's width to a wide one: the bar's controls wrap onto more lines
  // as the window narrows, each whole and clear of the others, its labels uncut.
  void barFlowsItsControlsIntoTheWindowsWidth() {
    LayoutApp a;
    CNetworkLayoutMainFrame* frame = a.Frame();
    frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    CNetworkLayoutDialogBar* bar = a.Bar();
    QList<QImage> bars;
    int lines = 0, previousHeight = 0;
    for (int width : {1600, 1100, 800, 600, 420, 260}) {
      frame->resize(width, 600);
      QApplication::processEvents();
      bar_test::ExpectWhole(bar);
      if (QTest::currentTestFailed()) return;
      // Narrower, never lower.
      QVERIFY(bar->height() >= previousHeight);
      lines += bar->height() > previousHeight;
      previousHeight = bar->height();
      bars << bar->grab().toImage();
    }
    QVERIFY(lines >= 3);
    int height = 0, widest = 0;
    for (const QImage& image : bars) height += image.height() + 6, widest = std::max(widest, image.width());
    QImage sheet(widest, height, QImage::Format_RGB32);
    sheet.fill(Qt::darkGray);
    QPainter painter(&sheet);
    int y = 0;
    for (const QImage& image : bars) {
      painter.drawImage(0, y, image);
      y += image.height() + 6;
    }
    painter.end();
    QVERIFY(sheet.save(QDir(ArtefactFolder()).filePath(QStringLiteral("layout_bar_widths.png"))));
  }

  void panesFollowTheSelectionAndThePrintPage() {
    LayoutApp a;
    CKelvorDocData& data = a.Data();
    // Clicks in the view select, and the view asks for the pane of what it selected.
    a.Click(a.At(a.Node(6)->GetGraphics().GetCentre()));
    QCOMPARE(data.GetSelectedNodeNumber(), 6);
    QCOMPARE(a.ShownPaneType(), int(CNodePropertiesView::kViewType));
    a.Click(a.At(a.Street(5, 6)->GetGraphics().GetLine().GetLinePointAtPercent(50)));
    QCOMPARE(data.GetSelectedLinkNumber(), a.Street(5, 6)->GetNumber());
    QCOMPARE(a.ShownPaneType(), int(CLinkPropertiesView::kViewType));
    CLabel* label = CLabels::CLabelIter(data.GetLabels()).First();
    a.Click(a.At(label->GetBaseLine().GetLinePointAtPercent(50)) - QPoint(0, 3));
    QCOMPARE(data.GetSelectedLabelId(), label->GetId());
    QCOMPARE(a.ShownPaneType(), int(CLabelPropertiesView::kViewType));
    CKelvorLinkConnector* connector = a.Net().GetLinkConnectors()->FindConnectorBetween(a.Street(1, 5), a.Street(5, 6));
    QVERIFY(connector);
    a.Click(a.At(connector->GetGraphics().GetLine().GetLinePointAtPercent(50)));
    QCOMPARE(data.GetSelectedConnectorId(), connector->GetKey());
    QCOMPARE(a.ShownPaneType(), int(CLinkConnectorPropertiesView::kViewType));
    // Nothing selected: the blank pane.
    a.Doc()->SelectLinkConnector(nullptr);
    QCOMPARE(a.ShownPaneType(), int(CBlankPropertiesView::kViewType));
    // A node numbered 0, as files may hold, is clicked like any other.
    CKelvorNode* zero = a.Net().GetNodes()->AddNode(0, NodeTypeSignalled);
    a.Net().GetNodeList().AddNode(0, false, false);
    zero->GetGraphics().SetCentre(-300, -300);
    a.Doc()->UpdateAllViews(nullptr, HintFullRefresh);
    QApplication::processEvents();
    a.Click(a.At(zero->GetGraphics().GetCentre()));
    QCOMPARE(data.GetSelectedNodeNumber(), 0);
    QCOMPARE(a.ShownPaneType(), int(CNodePropertiesView::kViewType));
    a.Doc()->SelectNode(nullptr);

    // In print layout the current print page decides.
    a.EnterMode(kPrintLayout);
    a.Doc()->SelectPrintPage(data.GetPrintPages().GetPage(2));
    QCOMPARE(a.ShownPaneType(), int(CPrintPagePropertiesView::kViewType));
    a.Doc()->SelectPrintPage(nullptr);
    QCOMPARE(a.ShownPaneType(), int(CBlankPropertiesView::kViewType));

    // The view taking the focus makes it the window's active view again.
    CNetworkLayoutMainFrame* frame = a.Frame();
    frame->SetActiveView(frame->GetPane(kelvor::cmd::ShowBlankPane));
    emit a.View()->ViewActivated();
    QCOMPARE(frame->GetActiveView(), static_cast<QWidget*>(a.View()));
  }

  void keyPaneHeightFollowsTheSetting() {
    LayoutApp a;
    CNetworkLayoutMainFrame* frame = a.Frame();
    CMultiViewSplitterWnd* left = frame->GetLeftSplitter();
    QVERIFY(Preferences().ShowLinkTextKeyInWindow);
    QCOMPARE(left->sizes().at(1), CNetworkLayoutMainFrame::kKeyPaneHeight);
    QCOMPARE(left->sizes().at(0), Rows(left) - CNetworkLayoutMainFrame::kKeyPaneHeight);
    frame->resize(800, 640);
    QApplication::processEvents();
    QCOMPARE(left->sizes().at(1), CNetworkLayoutMainFrame::kKeyPaneHeight);
    QCOMPARE(left->sizes().at(0), Rows(left) - CNetworkLayoutMainFrame::kKeyPaneHeight);

    // "Hide This Key": the setting goes off and the properties fill the column, also after a resize.
    frame->GetKeyView()->OnHideThisKey();
    QVERIFY(!Preferences().ShowLinkTextKeyInWindow);
    QCOMPARE(left->sizes().at(1), 0);
    QCOMPARE(left->sizes().at(0), Rows(left));
    frame->resize(700, 500);
    QApplication::processEvents();
    QCOMPARE(left->sizes().at(1), 0);
    QCOMPARE(left->sizes().at(0), Rows(left));

    // Shown again from the settings: the next layout brings the key back.
    Preferences().ShowLinkTextKeyInWindow = 1;
    frame->OnPaneCommand(kelvor::cmd::LayOutLinkTextKeyPane);
    QCOMPARE(left->sizes().at(1), CNetworkLayoutMainFrame::kKeyPaneHeight);
  }

  void animationControlsAreLiveOnlyInSignalAnimationMode() {
    LayoutApp a;
    CNetworkLayoutDialogBar* bar = a.Bar();
    a.Prompts().yesNo.push_back(true);  // Auto Link Repositioning's question
    for (int mode : {0, 1, 3, 4}) {
      a.EnterMode(mode);
      QCOMPARE(a.View()->GetMode(), mode);
      QVERIFY2(!bar->StartStopButton()->isEnabled(), qPrintable(QString::number(mode)));
      QVERIFY(!bar->TimeSlider()->isEnabled());
      QVERIFY(!bar->SpeedEdit()->isEnabled());
      QCOMPARE(bar->AnimationGroup()->title(), QStringLiteral("Cycle Time Animation"));
      QVERIFY(!a.Data().m_bAnimationMode);
    }
    a.Doc()->SetModifiedFlag(false);  // the repositioning was an edit
    a.EnterMode(kSignalAnimation);
    QVERIFY(a.Data().m_bAnimationMode);
    QVERIFY(bar->StartStopButton()->isEnabled());
    QVERIFY(bar->TimeSlider()->isEnabled() && bar->TimeSpin()->isEnabled() && bar->TimeEdit()->isEnabled());
    QCOMPARE(bar->AnimationGroup()->title(), QStringLiteral("Signal Time Animation"));
    // The cycle of the current flow group gives the range.
    QCOMPARE(bar->TimeSlider()->maximum(), 59);
    QCOMPARE(bar->TimeSpin()->maximum(), 59);
    QCOMPARE(bar->SpeedEdit()->text(), QStringLiteral("100"));

    // Started, the timer runs at the speed's period; leaving the mode stops it.
    QTest::mouseClick(bar->StartStopButton(), Qt::LeftButton);
    QVERIFY(a.Data().m_bAnimationRunning);
    QVERIFY(a.Animation()->IsTimerActive());
    QCOMPARE(a.Animation()->GetTimer()->interval(), 1000);
    a.EnterMode(0);
    QVERIFY(!a.Data().m_bAnimationRunning);
    QVERIFY(!a.Animation()->IsTimerActive());
    QVERIFY(!bar->StartStopButton()->isEnabled());
    QVERIFY(!a.Data().m_bAnimationMode);
    QVERIFY(!a.Doc()->IsModified());
  }

  void ticksStepTheTimeAndWrapAtTheCycle() {
    LayoutApp a;
    CHintRecorder recorder;
    a.Doc()->AddView(&recorder);
    CNetworkLayoutDialogBar* bar = a.Bar();
    a.EnterMode(kSignalAnimation);
    TypeInto(bar->TimeEdit(), "58");
    QCOMPARE(a.Data().m_nAnimationSecond, 58);
    QCOMPARE(bar->TimeSlider()->value(), 58);
    QCOMPARE(recorder.hints.back(), unsigned(HintNetworkData));

    QTest::mouseClick(bar->StartStopButton(), Qt::LeftButton);
    std::vector<int> seen{a.Data().m_nAnimationSecond};
    for (int i = 0; i < 3; ++i) {
      a.Animation()->OnTimer();
      seen.push_back(a.Data().m_nAnimationSecond);
      QCOMPARE(recorder.hints.back(), unsigned(HintAnimation));
    }
    QCOMPARE(seen, (std::vector<int>{58, 59, 0, 1}));
    QCOMPARE(bar->TimeEdit()->text(), QStringLiteral("1"));
    QCOMPARE(bar->TimeSlider()->value(), 1);
    QCOMPARE(bar->TimeSpin()->value(), 1);
    // The timer itself ticks too (at 1000 %, every 100 ms).
    TypeInto(bar->SpeedEdit(), "1000");
    QCOMPARE(bar->SpeedEdit()->text(), QStringLiteral("1000"));
    QCOMPARE(a.Animation()->GetTimer()->interval(), 100);
    QVERIFY(a.Animation()->IsTimerActive());
    QTRY_VERIFY_WITH_TIMEOUT(a.Data().m_nAnimationSecond != 1, 20000);
    // Start / Stop again stops it; the time stays.
    QTest::mouseClick(bar->StartStopButton(), Qt::LeftButton);
    QVERIFY(!a.Animation()->IsTimerActive());
    QVERIFY(!a.Data().m_bAnimationRunning);
    const int stoppedAt = a.Data().m_nAnimationSecond;
    a.Animation()->OnTimer();
    QCOMPARE(a.Data().m_nAnimationSecond, stoppedAt);
    // None of it is an edit of the document.
    QVERIFY(!a.Doc()->IsModified());
    a.Doc()->RemoveView(&recorder);
  }

  void speedTimeAndSpinBoxes() {
    LayoutApp a;
    CNetworkLayoutDialogBar* bar = a.Bar();
    a.EnterMode(kSignalAnimation);
    // A speed outside 10 to 1000 %, or text that is no number, is refused with its message: the
    // speed stays, the text stays selected.
    for (const auto& [typed, message] :
         {std::pair{"5", "Speed must be in the range 10 to 1000 %"},
          std::pair{"5000", "Speed must be in the range 10 to 1000 %"},
          std::pair{"fast", "Speed % must be a whole number in the range 10 to 1000"}}) {
      a.Prompts().messages.clear();
      TypeInto(bar->SpeedEdit(), typed);
      QApplication::processEvents();
      QCOMPARE(a.Prompts().messages, std::vector<std::string>{message});
      QCOMPARE(a.Data().m_nAnimationSpeed, 100);
      QCOMPARE(bar->SpeedEdit()->selectedText(), QString::fromLatin1(typed));
    }
    TypeInto(bar->SpeedEdit(), "10");
    QCOMPARE(a.Data().m_nAnimationSpeed, 10);
    QCOMPARE(bar->SpeedEdit()->text(), QStringLiteral("10"));
    QTest::mouseClick(bar->StartStopButton(), Qt::LeftButton);
    QCOMPARE(a.Animation()->GetTimer()->interval(), 10000);
    TypeInto(bar->SpeedEdit(), "1000");
    QCOMPARE(a.Animation()->GetTimer()->interval(), 100);  // the running timer restarted
    QTest::mouseClick(bar->StartStopButton(), Qt::LeftButton);

    // The spin wraps at both ends.
    TypeInto(bar->TimeEdit(), "59");
    QTest::keyClick(bar->TimeSpin(), Qt::Key_Up);
    QCOMPARE(a.Data().m_nAnimationSecond, 0);
    QCOMPARE(bar->TimeEdit()->text(), QStringLiteral("0"));
    QTest::keyClick(bar->TimeSpin(), Qt::Key_Down);
    QCOMPARE(a.Data().m_nAnimationSecond, 59);
    QCOMPARE(bar->TimeSlider()->value(), 59);
    // The slider sets the time.
    bar->TimeSlider()->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(a.Data().m_nAnimationSecond, 0);

    // A time at or past the cycle's end is refused with the cycle's range, as is a negative one:
    // the box never shows a time the slider and the spin cannot.
    TypeInto(bar->TimeEdit(), "12");
    for (const char* typed : {"60", "1000"}) {
      a.Prompts().messages.clear();
      TypeInto(bar->TimeEdit(), typed);
      QApplication::processEvents();
      QCOMPARE(a.Prompts().messages, std::vector<std::string>{"Time within cycle must be in the range 0 to 59 seconds"});
      QCOMPARE(a.Data().m_nAnimationSecond, 12);
      QCOMPARE(bar->TimeSpin()->value(), 12);
      QCOMPARE(bar->TimeEdit()->selectedText(), QString::fromLatin1(typed));
    }
    TypeInto(bar->TimeEdit(), "59");
    QCOMPARE(a.Data().m_nAnimationSecond, 59);
    QCOMPARE(bar->TimeSpin()->value(), 59);
    TypeInto(bar->TimeEdit(), "12");
    a.Prompts().messages.clear();
    TypeInto(bar->TimeEdit(), "-3");
    QApplication::processEvents();
    QCOMPARE(a.Data().m_nAnimationSecond, 12);
    QCOMPARE(a.Prompts().messages, std::vector<std::string>{"Time within cycle must not be negative"});
    QCOMPARE(bar->TimeEdit()->text(), QStringLiteral("-3"));
    QVERIFY(!a.Doc()->IsModified());
  }

  void noCycleTimeDisablesTheTimeControls() {
    LayoutApp a(false);
    CNetworkLayoutDialogBar* bar = a.Bar();
    a.EnterMode(kSignalAnimation);
    QVERIFY(bar->TimeSlider()->isEnabled());
    // A flow group without a cycle time, as a file may bring it.
    a.Net().SetCycleTime(a.Net().GetCurrentFlowGroupId(), 0, false);
    a.Doc()->UpdateAllViews(nullptr, HintNetworkData);
    QCOMPARE(a.Animation()->GetCycleTime(), 0);
    QVERIFY(bar->StartStopButton()->isEnabled());
    QVERIFY(!bar->TimeSlider()->isEnabled());
    QVERIFY(!bar->TimeSpin()->isEnabled());
    QVERIFY(!bar->TimeEdit()->isEnabled());
    QVERIFY(bar->TimeSlider()->minimum() <= bar->TimeSlider()->maximum());
    a.Data().m_bAnimationRunning = true;
    a.Animation()->OnTimer();
    QCOMPARE(a.Data().m_nAnimationSecond, 0);
    a.Data().m_bAnimationRunning = false;
  }

  // Shortening the cycle on the network's Cycle Time page takes the animation time with it: 58 s
  // of a 60 s cycle is 8 s of a 50 s one; the bar, its slider and the diagram follow.
  void animationTimeFollowsAShorterCycle() {
    LayoutApp a;
    CNetworkLayoutDialogBar* bar = a.Bar();
    a.EnterMode(kSignalAnimation);
    TypeInto(bar->TimeEdit(), "58");
    QCOMPARE(a.Data().m_nAnimationSecond, 58);
    QVERIFY(menu_test::Choose(*a.app->MainFrame(), {"Network", "Show Network Cycle Time"}));
    QLineEdit* cycle = nullptr;
    for (auto* edit : a.app->MainFrame()->findChildren<QLineEdit*>(QStringLiteral("1078")))
      if (edit->isVisible()) cycle = edit;
    QVERIFY(cycle);
    TypeInto(cycle, "50");
    QTest::keyClick(cycle, Qt::Key_Tab);
    QApplication::processEvents();
    QVERIFY2(a.Prompts().messages.empty(), a.Prompts().messages.empty() ? "" : a.Prompts().messages.back().c_str());
    QCOMPARE(a.Net().GetNetworkFlowGroup(a.Net().GetCurrentFlowGroupId())->GetCycleTime(), 50);
    QCOMPARE(a.Data().m_nAnimationSecond, 8);
    QCOMPARE(bar->TimeEdit()->text(), QStringLiteral("8"));
    QCOMPARE(bar->TimeSlider()->maximum(), 49);
    QCOMPARE(bar->TimeSlider()->value(), 8);
    QCOMPARE(bar->TimeSpin()->value(), 8);
    // A longer cycle again (the edit undone) keeps the time, which lies within it.
    a.app->MainFrame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(a.app->MainFrame()));
    a.View()->setFocus();
    QTest::keyClick(a.View(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    QCOMPARE(a.Net().GetNetworkFlowGroup(a.Net().GetCurrentFlowGroupId())->GetCycleTime(), 60);
    QCOMPARE(a.Data().m_nAnimationSecond, 8);
    QCOMPARE(bar->TimeSlider()->maximum(), 59);
  }

  // Holding Ctrl enters Link Connector mode, which shows the connectors: the bar's box follows, so
  // its next click hides them.
  void ctrlShowsTheConnectorsInTheBar() {
    LayoutApp a;
    QCheckBox* connectors = a.Bar()->ShowInflowsOutflowsBox();
    QTest::mouseClick(connectors, Qt::LeftButton);
    QVERIFY(!connectors->isChecked());
    QCOMPARE(int(Preferences().ShowLinkConnectors), 0);
    a.View()->setFocus();
    QTest::keyPress(a.View(), Qt::Key_Control);
    QCOMPARE(a.View()->GetMode(), 1);
    QCOMPARE(int(Preferences().ShowLinkConnectors), 1);
    QVERIFY(connectors->isChecked());
    QTest::keyRelease(a.View(), Qt::Key_Control);
    QCOMPARE(a.View()->GetMode(), 0);
    QVERIFY(connectors->isChecked());
    QTest::mouseClick(connectors, Qt::LeftButton);
    QCOMPARE(int(Preferences().ShowLinkConnectors), 0);
    QVERIFY(!connectors->isChecked());
  }

  void closingTheWindowStopsTheTimer() {
    LayoutApp a;
    a.EnterMode(kSignalAnimation);
    QTest::mouseClick(a.Bar()->StartStopButton(), Qt::LeftButton);
    QVERIFY(a.Data().m_bAnimationRunning);
    // A second window keeps the document open when the first closes.
    a.Doc()->OpenView(ViewTypeFlowGroups, -1, false);
    QPointer<CNetworkLayoutMainFrame> frame = a.Frame();
    QPointer<CNetworkLayoutAnimation> animation = frame->GetAnimation();
    QVERIFY(frame->close());
    QApplication::processEvents();
    QVERIFY(!a.Data().m_bAnimationRunning);
    QTRY_VERIFY(frame.isNull());
    QVERIFY(animation.isNull());
  }

  void signalledLinkChangesColourAsTheAnimationRunsAndThePicture() {
    LayoutApp a(true, true);
    CNetworkLayoutMainFrame* frame = a.Frame();
    a.EnterMode(kSignalAnimation);
    QTest::mouseClick(a.Bar()->StartStopButton(), Qt::LeftButton);
    // The link into the signals at 6 from the west, 40 % along: clear of its texts.
    const QPoint at = a.At(a.Street(5, 6)->GetGraphics().GetLine().GetLinePointAtPercent(40));
    const QColor go = QColor::fromRgb(0, 255, 0), stop = QColor::fromRgb(255, 0, 0);
    auto seen = [&] {
      const QImage image = a.View()->grab().toImage();
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const QColor c = image.pixelColor(at + QPoint(dx, dy));
          if (c == go || c == stop) return c;
        }
      return image.pixelColor(at);
    };
    // A cycle of ticks: the link shows green for part of it and red for the rest.
    std::set<QRgb> colours;
    for (int second = 0; second < 60; ++second) {
      a.Animation()->OnTimer();
      if (second % 5 == 0) colours.insert(seen().rgb());
    }
    QVERIFY(colours.count(go.rgb()) == 1);
    QVERIFY(colours.count(stop.rgb()) == 1);
    QTest::mouseClick(a.Bar()->StartStopButton(), Qt::LeftButton);

    // The whole window with the whole town at a time within the cycle, the node at 6 selected.
    a.View()->OnZoomToFit();
    a.Doc()->SelectNode(a.Node(6));
    TypeInto(a.Bar()->TimeEdit(), "20");
    a.Doc()->SetModifiedFlag(false);
    QApplication::processEvents();
    const QImage picture = frame->grab().toImage();
    QVERIFY(picture.save(ArtefactFolder() + QStringLiteral("/layout_frame.png")));
  }
};

QTEST_MAIN(TestLayoutFrame)
#include "qtest_layout_frame.moc"
