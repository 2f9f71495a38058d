// A document whose flow group title and description are a megabyte long (a card file holds
// such texts): every window that shows them hands Qt only what a line can show, marked as cut,
// and asks for no more room than a short text would. The whole text stays in the document and in
// the fields that edit it.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>

#include "app/main_frame.h"
#include "app/status_panes.h"
#include "app_test_support.h"
#include "document/change_hints.h"
#include "document/document_commands.h"
#include "document/kelvor_doc.h"
#include "document/shown_text.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "model/preferences.h"

namespace {

const QChar kEllipsis(0x2026);

std::string LongText(char first, std::size_t bytes) {
  std::string text(1, first);
  while (text.size() < bytes) text += " Evening peak, market day, with the bridge closed";
  text.resize(bytes);
  return text;
}

// Every text a widget of the window holds for showing (labels, the cells and tool tips of lists
// and tables, combo items) that is longer than a shown text may be, with where it was found.
QStringList OverlongTexts(QWidget* window) {
  QStringList found;
  const auto check = [&](const QString& text, const QString& where) {
    if (text.size() > kShownTextLength + 1) found << QStringLiteral("%1 (%2 characters)").arg(where).arg(text.size());
  };
  for (QLabel* label : window->findChildren<QLabel*>()) check(label->text(), QStringLiteral("label ") + label->objectName());
  for (QComboBox* combo : window->findChildren<QComboBox*>())
    for (int i = 0; i < combo->count(); ++i) check(combo->itemText(i), QStringLiteral("combo item"));
  for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
    QAbstractItemModel* model = view->model();
    if (!model) continue;
    for (int row = 0; row < model->rowCount(); ++row)
      for (int column = 0; column < model->columnCount(); ++column)
        for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
          check(model->data(model->index(row, column), role).toString(),
                QStringLiteral("%1 cell %2,%3").arg(QString::fromUtf8(view->metaObject()->className())).arg(row).arg(column));
  }
  return found;
}

}  // namespace

class TestLongTexts : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  void windowsShowWhatALineCanHoldOfAMegabyteTitle() {
    TestServices t = MakeTestServices();
    t.user->Write("MainWindow", "BlankFileOnStartUp", "1");
    CKelvorApp app(std::move(t.services));
    QVERIFY(app.InitInstance({}));
    CMainFrame* frame = app.MainFrame();
    frame->resize(1600, 1000);
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    auto* doc = dynamic_cast<CKelvorDoc*>(app.GetDocument());
    QVERIFY(doc);
    CKelvorNetwork& net = doc->GetNetwork();
    CFlowGroup* group = net.GetFlowGroups().FindFlowGroupById(net.GetCurrentFlowGroupId());
    QVERIFY(group);
    const std::string title = LongText('T', 1 << 20), description = LongText('D', 1 << 20);
    group->SetTitle(title);
    group->SetDescription(description);
    doc->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintFlowGroups);

    // The windows that show the flow group: its list, the errors, the TRANSYT cards, the PRT
    // text, the stage sequence and timings, the time-distance diagram.
    for (int type : {ViewTypeFlowGroups, ViewTypeErrors, ViewTypeTransytCards, ViewTypePrtViewer,
                     ViewTypeStageSequence, ViewTypeStageTimings, ViewTypeTimeDistance, ViewTypeNetworkParameters,
                     ViewTypeCycleTimeOpt, ViewTypeReportBuilder})
      doc->OpenView(type, -1, true);
    doc->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintFlowGroups);
    QApplication::processEvents();

    const QStringList overlong = OverlongTexts(frame);
    QVERIFY2(overlong.isEmpty(), qPrintable(overlong.join(QStringLiteral("\n"))));

    // The status bar's pane: the beginning of the title, marked as cut.
    const QString pane = frame->PaneText(CMainFrame::kPaneFlowGroup);
    QCOMPARE(pane.size(), kShownTextLength + 1);
    QVERIFY(pane.startsWith(QStringLiteral("T Evening peak")));
    QCOMPARE(pane.back(), kEllipsis);
    // It leaves room for every other pane.
    CKelvorStatusBar* bar = frame->KelvorStatusBar();
    for (int id : CKelvorStatusBar::PaneIds())
      QVERIFY2(bar->PaneRect(id).right() < bar->width(), qPrintable(QString::number(id)));
    QVERIFY(bar->grab().save(ArtefactFolder() + QStringLiteral("/long_texts_status_bar.png")));

    // No window is made wider by the title.
    for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
      QVERIFY2(window->minimumSizeHint().width() < 1000,
               qPrintable(window->windowTitle() + QStringLiteral(": ") +
                          QString::number(window->minimumSizeHint().width())));

    // The document keeps the whole text.
    QCOMPARE(group->GetTitle().size(), title.size());
    QCOMPARE(group->GetDescription(), description);

    for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
      if (window->windowTitle() == QStringLiteral("Traffic Flow Groups")) {
        window->showMaximized();
        QApplication::processEvents();
        QVERIFY(frame->grab().save(ArtefactFolder() + QStringLiteral("/long_texts_flow_groups.png")));
      }
    app.ExitInstance(0);
  }
};

QTEST_MAIN(TestLongTexts)
#include "qtest_long_texts.moc"
