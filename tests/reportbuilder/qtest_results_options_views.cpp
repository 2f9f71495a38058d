// The options views of the TRANSYT results tables (link results, node results, results summary),
// driven with clicks: every column and row box of the three forms flips its flag in one undo step
// of its own label; the summary's routes box under TRANSYT 11 and 12; undo bringing a flag back
// into the box; a fragment of another kind left alone; the forms' common controls.
#include <QGroupBox>
#include <QLineEdit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fragment_options_test_support.h"
#include "model/kelvor_network.h"
#include "model/preferences.h"
#include "reportbuilder/results_options_views.h"

namespace {

// One of the three forms: how to make it, its kind and its table of boxes.
struct Form {
  const char* what;
  int kind;
  std::function<CKelvorResultsTableFragmentOptionsView*()> make;
  std::span<const ResultsFlagBox> boxes;
  CReportFragmentOptionsView::CommonControlIds common;
  int flowGroup, showDescription, resultSet, showResultSetName;
  const char* picture;
};

std::vector<Form> Forms() {
  return {
      {"link results", kFragmentLinkResults, [] { return new CKelvorLinkResultsReportFragmentOptionsView; },
       LinkResultsFlagBoxes(), {1440, 1441, 1453, 1454}, 1442, 1443, 1456, 1458, "fragment_options_link_results.png"},
      {"node results", kFragmentNodeResults, [] { return new CKelvorNodeResultsReportFragmentOptionsView; },
       NodeResultsFlagBoxes(), {1433, 1434, 1464, 1466}, 1435, 1436, 1507, 1508, "fragment_options_node_results.png"},
      {"results summary", kFragmentSummaryResults, [] { return new CKelvorSummaryResultsReportFragmentOptionsView; },
       SummaryResultsFlagBoxes(), {1481, 1484, 1482, 1483}, 1485, 1486, 1509, 1510,
       "fragment_options_results_summary.png"},
  };
}

}  // namespace

class ResultsOptionsViewsTest : public QObject {
  Q_OBJECT

  // The document's reports, which its undo snapshots carry.
  struct Bed : FragmentOptionsBed {
    // Shown and loaded with nothing modified.
    bool Open(CReportFragmentOptionsView* view) {
      const bool open = FragmentOptionsBed::Open(view, QSize(560, 620));
      doc->SetModifiedFlag(false);
      return open;
    }
  };

private slots:
  void cleanup() { Preferences().TranVersion = 2; }

  // Each box twice: its flag flips each time, in a checkpoint "Report: Don't Show <word>" or
  // "Report: Show <word>" as the box now is, the document marked modified.
  void everyBoxFlipsItsFlagInItsOwnUndoStep() {
    Preferences().TranVersion = 2;
    for (const Form& form : Forms()) {
      Bed bed;
      CReportFragment* fragment = bed.AddFragment(form.kind);
      CKelvorResultsTableFragmentOptionsView* view = form.make();
      QVERIFY(bed.Open(view));
      int steps = bed.doc->CountUndoSteps();
      for (const ResultsFlagBox& entry : form.boxes) {
        QAbstractButton* box = view->findChild<QAbstractButton*>(QString::number(entry.id));
        QVERIFY2(box, entry.label);
        QCOMPARE(box, view->FlagBox(entry.id));
        QCOMPARE(box->text(), QString::fromUtf8(entry.label));
        bool& flag = *entry.flag(*fragment);
        QCOMPARE(box->isChecked(), flag);
        QVERIFY2(box->isEnabled(), entry.label);
        for (int click = 0; click < 2; ++click) {
          const bool before = flag;
          bed.doc->SetModifiedFlag(false);
          ClickButton(box);
          QCOMPARE(flag, !before);
          QCOMPARE(box->isChecked(), flag);
          QCOMPARE(bed.doc->CountUndoSteps(), ++steps);
          QCOMPARE(bed.UndoLabels().front(), std::string(flag ? "Report: Show " : "Report: Don't Show ") + entry.word);
          QVERIFY(bed.doc->IsModified());
        }
      }
      if (form.kind == kFragmentSummaryResults) {
        // The labels of the summary's delay column spell the words out in full.
        ClickButton(view->FlagBox(1491));
        QCOMPARE(bed.UndoLabels().front(), std::string("Report: Don't Show Total Random + Oversaturated Delay"));
        ClickButton(view->FlagBox(1491));
      }
      if (form.kind == kFragmentLinkResults) {
        ClickButton(view->FlagBox(1446));
        QCOMPARE(bed.UndoLabels().front(), std::string("Report: Don't Show Rand + OverSat Delay"));
        ClickButton(view->FlagBox(1446));
      }
      SaveArtefact(view, QString::fromUtf8(form.picture));
    }
  }

  // The box counts of the forms and the common controls each form carries under its own ids.
  void formsCarryTheirControls() {
    const int counts[] = {16, 4, 13};
    // The boxes in their group boxes, each group a run of its table's entries.
    const QStringList groups[] = {{"Columns: 16"}, {"Columns: 4"}, {"Rows: 4", "Columns: 9"}};
    int i = 0;
    for (const Form& form : Forms()) {
      Bed bed;
      auto* fragment = dynamic_cast<CKelvorResultSetReportFragmentComponent*>(bed.AddFragment(form.kind));
      CKelvorResultsTableFragmentOptionsView* view = form.make();
      QVERIFY(bed.Open(view));
      QCOMPARE(int(form.boxes.size()), counts[i]);
      QStringList shown;
      for (QGroupBox* group : view->findChildren<QGroupBox*>())
        if (group->title() == "Rows" || group->title() == "Columns")
          shown << QStringLiteral("%1: %2").arg(group->title()).arg(group->findChildren<QAbstractButton*>().size());
      QCOMPARE(shown, groups[i++]);
      auto button = [view](int id) { return view->findChild<QAbstractButton*>(QString::number(id)); };
      QCOMPARE(view->NameEdit()->objectName(), QString::number(form.common.nameEdit));
      QCOMPARE(view->NameEdit()->text(), QString::fromUtf8(GetReportFragmentKindName(form.kind)));
      QVERIFY(button(form.common.showName) && button(form.common.portrait) && button(form.common.landscape));
      QCOMPARE(button(form.common.landscape)->isChecked(), form.kind == kFragmentLinkResults);
      QCOMPARE(view->FlowGroupList()->objectName(), QString::number(form.flowGroup));
      QCOMPARE(view->FlowGroupList()->currentData().toInt(), bed.doc->GetNetwork().GetCurrentFlowGroupId());
      QVERIFY(button(form.showDescription)->isChecked());
      QCOMPARE(view->ResultSetList()->objectName(), QString::number(form.resultSet));
      QCOMPARE(view->ResultSetList()->currentText(), QStringLiteral("Final Settings"));
      QCOMPARE(bed.doc->CountUndoSteps(), 0);

      QVERIFY(Choose(view->ResultSetList(), QStringLiteral("Initial Settings")));
      QCOMPARE(fragment->m_nResultSetNumber, 1);
      QCOMPARE(bed.UndoLabels().front(), std::string("Report: Set Result Set"));
      ClickButton(button(form.showResultSetName));
      QVERIFY(fragment->m_bShowResultSetName);
      QCOMPARE(bed.UndoLabels().front(), std::string("Report: Show Result Set Name"));
      ClickButton(button(form.showDescription));
      QCOMPARE(bed.UndoLabels().front(), std::string("Report: Don't Show Flow Group Description"));
    }
  }

  // Under TRANSYT 11 the routes box is disabled and shown clear while the flag stays set; under
  // TRANSYT 12 it shows the flag again.
  void routesBoxOnlyUnderTransyt12() {
    Preferences().TranVersion = 1;
    Bed bed;
    auto* summary = static_cast<CKelvorSummaryResultsReportFragment*>(bed.AddFragment(kFragmentSummaryResults));
    auto* view = new CKelvorSummaryResultsReportFragmentOptionsView;
    QVERIFY(bed.Open(view));
    QAbstractButton* routes = view->FlagBox(kSummaryRoutesBoxId);
    QVERIFY(!routes->isEnabled());
    QVERIFY(!routes->isChecked());
    QVERIFY(summary->m_bShowRoutes);
    ClickButton(routes);
    QVERIFY(summary->m_bShowRoutes);
    QCOMPARE(bed.doc->CountUndoSteps(), 0);
    QVERIFY(view->FlagBox(1499)->isEnabled());
    SaveArtefact(view, QStringLiteral("fragment_options_results_summary_transyt11.png"));

    Preferences().TranVersion = 2;
    bed.doc->UpdateAllViews(nullptr, 0);
    QVERIFY(routes->isEnabled());
    QVERIFY(routes->isChecked());
    ClickButton(routes);
    QVERIFY(!summary->m_bShowRoutes);
    QCOMPARE(bed.UndoLabels().front(), std::string("Report: Don't Show Summary For Routes"));
  }

  // Undo puts the flag back, and the box shows it when the view next loads the fragment.
  void undoBringsTheFlagBackIntoTheBox() {
    Bed bed;
    bed.AddFragment(kFragmentLinkResults);
    auto* view = new CKelvorLinkResultsReportFragmentOptionsView;
    QVERIFY(bed.Open(view));
    // An undo restores the whole document, reports and all: the fragment is looked up afresh.
    const auto links = [&bed] { return dynamic_cast<CKelvorLinkResultsReportFragment*>(bed.Current()); };
    QAbstractButton* random = view->FlagBox(1446);
    QAbstractButton* greens = view->FlagBox(1467);
    ClickButton(random);
    ClickButton(greens);
    QVERIFY(!links()->m_bShowRandomOversatDelay && !links()->m_bShowGreenTimes);
    QCOMPARE(bed.doc->GetUndoDescription(), std::string("Report: Don't Show Green Times"));
    bed.doc->OnEditUndo();
    QVERIFY(links());
    QVERIFY(links()->m_bShowGreenTimes);
    QVERIFY(!links()->m_bShowRandomOversatDelay);
    QVERIFY(greens->isChecked());
    QVERIFY(!random->isChecked());
    bed.doc->OnEditUndo();
    QVERIFY(links()->m_bShowRandomOversatDelay);
    QVERIFY(random->isChecked());
    bed.doc->OnEditRedo();
    QVERIFY(!links()->m_bShowRandomOversatDelay);
    QVERIFY(!random->isChecked());
  }

  // With a node results fragment current, the link results form changes nothing and keeps its
  // boxes as they were.
  void aFragmentOfAnotherKindIsLeftAlone() {
    Bed bed;
    auto* links = static_cast<CKelvorLinkResultsReportFragment*>(bed.AddFragment(kFragmentLinkResults));
    auto* nodes = static_cast<CKelvorNodeResultsReportFragment*>(bed.AddFragment(kFragmentNodeResults));
    auto* view = new CKelvorLinkResultsReportFragmentOptionsView;
    QVERIFY(bed.Open(view));
    ClickButton(view->FlagBox(1444));
    QVERIFY(!links->m_bShowPI);
    bed.data.m_nCurrentFragmentPosition = 2;
    bed.doc->UpdateAllViews(nullptr, 0);
    QVERIFY(!view->FlagBox(1444)->isChecked());
    const int steps = bed.doc->CountUndoSteps();
    ClickButton(view->FlagBox(1444));
    ClickButton(view->FlagBox(1445));
    QCOMPARE(bed.doc->CountUndoSteps(), steps);
    QVERIFY(nodes->m_bShowPI && nodes->m_bShowUniformDelay);
    QVERIFY(!links->m_bShowPI && links->m_bShowUniformDelay);
  }
};

QTEST_MAIN(ResultsOptionsViewsTest)
#include "qtest_results_options_views.moc"
