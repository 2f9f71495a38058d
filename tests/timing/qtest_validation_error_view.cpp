// The error view in the program, with the errors made by a scripted validator: its window and
// columns, sorting by a click on a heading (the same heading turns the order round), errors
// that appear without a hint, the list left alone during a stage timings drag while the bar
// follows, Show Cause and the double click that take the user to the error's node or link,
// and a revalidation that deletes the listed errors before a heading click, a paint, a double
// click and Show Cause (clean under the sanitizer build). Its picture is kept in
// build/test-artefacts/error_view.png.
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>

#include "../app/app_test_support.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "timing/validation_errors_view.h"
#include "timing_test_support.h"
#include "viewkit/widget_ancestors.h"

namespace {

struct CErrorSpec {
  const char* text;
  int severity, category, pageCode;
  ValidationItem item;
};

// The errors every validation of the current flow group makes; each validation counts.
const CErrorSpec kErrors[] = {
    {"Zeta: stage 2 is shorter than its minimum", SeverityWarning, CategoryNode, 9, 7},
    {"Alpha: the link has no saturation flow", SeverityCannotCreateTransytFile, CategoryLink, 16, 31},
    {"Middle: the cycle time is out of range", SeverityCannotRunTransyt, CategoryNetworkParameters, 1, 0},
    {"Beta: link 32 has no flow", SeverityWarning, CategoryLink, 14, 32},
};

struct CErrorViewApp : CTimingsApp {
  int validations = 0;
  std::vector<CErrorSpec> errors{std::begin(kErrors), std::end(kErrors)};

  CErrorViewApp() {
    CKelvorDoc::SetNetworkValidator([this](CKelvorNetwork&, int, CNetworkValidationErrors& list) {
      ++validations;
      for (const CErrorSpec& e : errors) list.AddError(e.text, e.severity, e.category, e.pageCode, e.item);
    });
    Doc()->RefreshValidation();
  }
  ~CErrorViewApp() { CKelvorDoc::SetNetworkValidator(nullptr); }

  CNetworkValidationErrorsView* OpenErrors() {
    auto* view = dynamic_cast<CNetworkValidationErrorsView*>(Doc()->OpenView(CNetworkValidationErrorsView::kViewType, -1, true));
    if (view) QApplication::processEvents();
    return view;
  }
  CNetworkValidationErrors* List() { return Doc()->GetNetwork().GetValidationErrors().GetErrors(Doc()->GetNetwork().GetCurrentFlowGroupId()); }
};

CValidationErrorsChildFrame* FrameOf(QWidget* view) {
  return FindAncestor<CValidationErrorsChildFrame>(view);
}

QString Cell(CValidationErrorsView* view, int row, int column) {
  return view->model()->index(row, column).data().toString();
}

QStringList Descriptions(CValidationErrorsView* view) {
  QStringList texts;
  for (int row = 0; row < view->model()->rowCount(); ++row) texts << Cell(view, row, 2).section(':', 0, 0);
  return texts;
}

void ClickHeading(CValidationErrorsView* view, int column) {
  QHeaderView* header = view->horizontalHeader();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QPoint RowPoint(CValidationErrorsView* view, int row) {
  return view->visualRect(view->model()->index(row, 1)).center();
}

int RowOf(CValidationErrorsView* view, const QString& prefix) {
  for (int row = 0; row < view->model()->rowCount(); ++row)
    if (Cell(view, row, 2).startsWith(prefix)) return row;
  return -1;
}

bool ShowCauseEnabled(CValidationErrorsView* view) {
  CCommandUpdate update(kelvor::cmd::ShowCause);
  return view->OnUpdateCommand(kelvor::cmd::ShowCause, update) && update.IsEnabled();
}

}  // namespace

class TestValidationErrorView : public QObject {
  Q_OBJECT
private slots:
  void windowAndColumns() {
    CErrorViewApp a;
    CNetworkValidationErrorsView* view = a.OpenErrors();
    QVERIFY(view);
    CValidationErrorsChildFrame* frame = FrameOf(view);
    QVERIFY(frame);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Error View"));
    QCOMPARE(frame->size(), QSize(650, 200));
    QCOMPARE(view->model()->columnCount(), 3);
    const QStringList headings{"Location", "Severity", "Description"};
    for (int c = 0; c < 3; ++c) QCOMPARE(view->model()->headerData(c, Qt::Horizontal).toString(), headings[c]);
    // At least their first widths, and wide enough for their texts.
    QVERIFY(view->horizontalHeader()->sectionSize(0) >= 170);
    QVERIFY(view->horizontalHeader()->sectionSize(1) >= 150);
    QVERIFY(view->horizontalHeader()->sectionSize(1) >
            view->fontMetrics().horizontalAdvance(QStringLiteral("Cannot create TRANSYT file")));
    // In list order at first (location ascending: the network parameters' location has no
    // number, so it sorts first), with the texts of the error.
    QCOMPARE(view->model()->rowCount(), 4);
    const int zeta = RowOf(view, "Zeta");
    QCOMPARE(Cell(view, zeta, 0), QStringLiteral("Node 7"));
    QCOMPARE(Cell(view, zeta, 1), QStringLiteral("Warning"));
    QCOMPARE(Cell(view, RowOf(view, "Alpha"), 1), QStringLiteral("Cannot create TRANSYT file"));
    QCOMPARE(Cell(view, RowOf(view, "Middle"), 1), QStringLiteral("Cannot run TRANSYT"));
    // The bar names the current flow group.
    const CFlowGroup* group = a.Doc()->GetNetwork().GetFlowGroups().GetFlowGroup(1);
    QCOMPARE(frame->GetDialogBar()->FlowGroupName()->text(), QString::fromStdString(group->GetTitle()));
  }

  void headingClicksSortAndTurnTheOrderRound() {
    CErrorViewApp a;
    CNetworkValidationErrorsView* view = a.OpenErrors();
    // Severity ascending: the errors that stop the TRANSYT file last, the rest in list order.
    ClickHeading(view, 1);
    QCOMPARE(view->GetSortColumn(), 1);
    QVERIFY(view->IsAscending());
    QCOMPARE(Descriptions(view).last(), QStringLiteral("Alpha"));
    // Severity twice: descending.
    ClickHeading(view, 1);
    QVERIFY(!view->IsAscending());
    QCOMPARE(Descriptions(view).first(), QStringLiteral("Alpha"));
    QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Another heading sorts ascending by its own comparison.
    ClickHeading(view, 2);
    QVERIFY(view->IsAscending());
    QCOMPARE(Descriptions(view), QStringList({"Alpha", "Beta", "Middle", "Zeta"}));
    ClickHeading(view, 2);
    QCOMPARE(Descriptions(view), QStringList({"Zeta", "Middle", "Beta", "Alpha"}));
    // The selection stays on its error through a sort.
    view->selectRow(RowOf(view, "Beta"));
    ClickHeading(view, 2);
    QCOMPARE(Cell(view, view->selectionModel()->selectedRows().front().row(), 2).section(':', 0, 0),
             QStringLiteral("Beta"));
  }

  void newErrorsShowWithoutAHint() {
    CErrorViewApp a;
    CNetworkValidationErrorsView* view = a.OpenErrors();
    QCOMPARE(view->model()->rowCount(), 4);
    a.List()->AddError("Gamma: added by the network", SeverityWarning, CategoryNode, 10, 9);
    // No update reaches the view; its next paint finds the list changed and fills it again.
    view->viewport()->repaint();
    QTRY_COMPARE(view->model()->rowCount(), 5);
    QVERIFY(RowOf(view, "Gamma") >= 0);
    QVERIFY(!a.List()->m_changed);
  }

  void aStageTimingsDragRefreshesTheBarOnly() {
    CErrorViewApp a;
    CNetworkValidationErrorsView* view = a.OpenErrors();
    CValidationErrorsDialogBar* bar = FrameOf(view)->GetDialogBar();
    CFlowGroup* group = a.Doc()->GetNetwork().GetFlowGroups().GetFlowGroup(1);
    group->SetTitle("Evening peak");
    group->SetColour(0x0000FF);
    QSignalSpy resets(view->model(), &QAbstractItemModel::modelReset);
    a.Doc()->UpdateAllViews(nullptr, HintNetworkData | HintStageTimings);
    QCOMPARE(bar->FlowGroupName()->text(), QStringLiteral("Evening peak"));
    QCOMPARE(bar->Swatch()->palette().color(QPalette::Window), QColor(255, 0, 0));
    QCOMPARE(resets.count(), 0);
    // Neither bit 1 nor 32: nothing at all.
    group->SetTitle("Morning peak");
    a.Doc()->UpdateAllViews(nullptr, HintDisplay | HintStageTimings);
    QCOMPARE(bar->FlowGroupName()->text(), QStringLiteral("Evening peak"));
    QCOMPARE(resets.count(), 0);
    // A plain change of the network fills the list again.
    a.Doc()->UpdateAllViews(nullptr, HintNetworkData);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(bar->FlowGroupName()->text(), QStringLiteral("Morning peak"));
  }

  void showCauseNeedsASelectionAndGoesToTheError() {
    CErrorViewApp a;
    a.Doc()->SelectNode(nullptr);
    CNetworkValidationErrorsView* view = a.OpenErrors();
    QVERIFY(!ShowCauseEnabled(view));
    {
      QMenu menu;
      view->BuildPopupMenu(menu, CPoint{0, 0});
      QCOMPARE(menu.actions().size(), 1);
      QCOMPARE(menu.actions().front()->text(), QStringLiteral("Show Cause"));
      QVERIFY(!menu.actions().front()->isEnabled());
    }
    // Node 7, page code 9: node 7 selected and its stage timings view opened, locked to it.
    view->selectRow(RowOf(view, "Zeta"));
    QVERIFY(ShowCauseEnabled(view));
    const int windows = a.app->MainFrame()->MdiArea()->subWindowList().size();
    view->OnShowCause();
    QCOMPARE(a.Doc()->GetDocData().GetSelectedNodeNumber(), 7);
    auto* timings = dynamic_cast<CNodeStageView*>(a.Doc()->FindView(CNodeStageView::kViewType, 7));
    QVERIFY(timings);
    QCOMPARE(a.app->MainFrame()->MdiArea()->subWindowList().size(), windows + 1);
    // A double click on link 31's error (page "Link" beside the layout): link 31 selected.
    a.OpenErrors();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(view, RowOf(view, "Alpha")));
    QCOMPARE(a.Doc()->GetDocData().GetSelectedLinkNumber(), 31);
    // The error of a link that is gone opens what it opens and selects nothing.
    a.errors = {{"Omega: a deleted link", SeverityWarning, CategoryLink, 16, 99}};
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QCOMPARE(view->model()->rowCount(), 1);
    view->selectRow(0);
    view->OnShowCause();
    QCOMPARE(a.Doc()->GetDocData().GetSelectedLinkNumber(), 31);
    QVERIFY(a.Prompts().messages.empty());
  }

  // The status bar revalidates on a stage timings drag (1|1024), which the list skips: the
  // listed errors are deleted under it. Nothing may read them afterwards.
  void aRevalidationThenAHeadingClickReadsNoDeletedError() {
    CErrorViewApp a;
    CNetworkValidationErrorsView* view = a.OpenErrors();
    view->selectRow(RowOf(view, "Zeta"));
    const int before = a.validations;
    a.errors.push_back({"Delta: found by the new validation", SeverityWarning, CategoryNode, 11, 9});
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintStageTimings);
    QVERIFY(a.validations > before);  // the old errors are gone
    QVERIFY(a.List()->m_changed);
    QCOMPARE(view->model()->rowCount(), 4);  // the list was left alone
    // Every access finds the change: no text, no cause, and a heading click fills afresh.
    QVERIFY(!ShowCauseEnabled(view));
    QCOMPARE(view->GetSelectedError(), nullptr);
    view->OnShowCause();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(view, 0));
    ClickHeading(view, 2);
    QCOMPARE(view->model()->rowCount(), 5);
    QCOMPARE(Descriptions(view), QStringList({"Alpha", "Beta", "Delta", "Middle", "Zeta"}));
    // And once more, with a paint as the first access.
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintStageTimings);
    QVERIFY(a.List()->m_changed);
    view->viewport()->repaint();
    QTRY_VERIFY(!a.List()->m_changed);
    QCOMPARE(view->model()->rowCount(), 5);
    QVERIFY(Cell(view, 0, 2).startsWith("Alpha"));
    QCOMPARE(a.Doc()->GetDocData().GetSelectedLinkNumber(), -1);
  }

  void picture() {
    CErrorViewApp a;
    CFlowGroup* group = a.Doc()->GetNetwork().GetFlowGroups().GetFlowGroup(1);
    group->SetTitle("Morning peak 07:45-08:45");
    group->SetColour(0x0000FF);
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintFlowGroups);
    CNetworkValidationErrorsView* view = a.OpenErrors();
    QMdiSubWindow* frame = FrameOf(view);
    frame->resize(760, 220);
    ClickHeading(view, 1);
    ClickHeading(view, 1);
    view->selectRow(1);
    QApplication::processEvents();
    const QImage image = frame->grab().toImage();
    QVERIFY(image.save(ArtefactFolder() + "/error_view.png"));
    // The swatch on the bar is red.
    CValidationErrorsDialogBar* bar = FrameOf(view)->GetDialogBar();
    const QPoint swatch = bar->Swatch()->mapTo(frame, bar->Swatch()->rect().center());
    QCOMPARE(image.pixelColor(swatch * image.devicePixelRatio()), QColor(255, 0, 0));
  }
};

QTEST_MAIN(TestValidationErrorView)
#include "qtest_validation_error_view.moc"
