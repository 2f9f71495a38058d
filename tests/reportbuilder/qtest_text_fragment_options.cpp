// The options views of the header and footer and of the PRT file and TRANSYT cards fragments,
// driven with clicks: "Show File Name" and "Show Date" enable their second boxes; "Display Entire
// PRT File" disables the result set list; showing a new fragment's options picks the current
// flow group with no undo entry and no modified mark; choosing a flow group is one undo step.
#include <QLineEdit>
#include <string>
#include <vector>

#include "fragment_options_test_support.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "reportbuilder/header_footer_fragment.h"
#include "reportbuilder/text_fragments.h"

// Drives the options views with real clicks and list choices. After a step it checks the
// fragment's fields, which controls are enabled, and the document's undo labels and modified mark.
// Each test builds its own Bed and adds the fragment before opening the view, since the view looks
// for a fragment of its kind. Controls are found by object name, which is their numeric id as
// text. Undo labels come newest first, so front() is the step just made.
class TextFragmentOptionsTest : public QObject {
  Q_OBJECT

  struct Bed : FragmentOptionsBed {
    // Adds a second flow group so that the list offers something other than the current one;
    // prtFileOptions counts two entries and picks this one by its title.
    Bed() {
      CFlowGroup* second = doc->GetNetwork().GetFlowGroups().InsertFlowGroup(2, -1, true);
      second->SetTitle("PM peak");
    }
    bool Open(CReportFragmentOptionsView* view, QSize size = QSize(520, 360)) {
      return FragmentOptionsBed::Open(view, size);
    }
  };

private slots:
  void headerAndFooterBoxes() {
    Bed bed;
    auto* footer = static_cast<CHeaderFooterReportFragment*>(bed.AddFragment(kFragmentFooter));
    auto* view = new CHeaderFooterReportFragmentOptionsView;
    QVERIFY(bed.Open(view));
    auto box = [view](int id) { return view->findChild<QAbstractButton*>(QString::number(id)); };
    using V = CHeaderFooterReportFragmentOptionsView;
    QVERIFY(box(V::IdFooter)->isChecked());
    // The pair only tells which kind the fragment is: the footer box is checked, but neither can
    // be clicked.
    QVERIFY(!box(V::IdHeader)->isEnabled() && !box(V::IdFooter)->isEnabled());
    QVERIFY(box(V::IdShowTitle)->isChecked());
    QVERIFY(!box(V::IdShowPath)->isEnabled());
    QVERIFY(!box(V::IdShowTime)->isEnabled());
    QCOMPARE(view->NameEdit()->text(), QStringLiteral("Footer"));
    // Cleared here so that the mark found after the first click can only come from that click.
    bed.doc->SetModifiedFlag(false);

    // File name has to come before path, and date before time, because a click on a disabled box
    // does nothing.
    ClickButton(box(V::IdShowFileName));
    QVERIFY(footer->m_bShowFileName);
    QVERIFY(box(V::IdShowPath)->isEnabled());
    QVERIFY(bed.doc->IsModified());
    ClickButton(box(V::IdShowPath));
    ClickButton(box(V::IdShowDate));
    QVERIFY(box(V::IdShowTime)->isEnabled());
    ClickButton(box(V::IdShowTitle));
    QVERIFY(!footer->m_bShowTitle);
    // Newest first, so the labels read in the reverse order of the clicks. The title started
    // checked, hence "Don't" in its label.
    QCOMPARE(bed.UndoLabels(), (std::vector<std::string>{"Report: Don't Show Title", "Report: Show Date",
                                                         "Report: Show Path", "Report: Show FileName"}));
    QVERIFY(footer->m_bShowPath && footer->m_bShowDate);
    SaveArtefact(view, QStringLiteral("fragment_options_header_footer.png"));
  }

  void prtFileOptions() {
    Bed bed;
    auto* prt = static_cast<CKelvorPrtFileReportFragment*>(bed.AddFragment(kFragmentPrtFile));
    // Must be read before the view opens, because the first showing fills in the flow group.
    QCOMPARE(prt->m_nFlowGroupId, NO_FLOW_GROUP);
    bed.doc->SetModifiedFlag(false);
    auto* view = new CKelvorPrtFileReportFragmentOptionsView;
    QVERIFY(bed.Open(view));
    // The first showing picks the current flow group, silently.
    const int current = bed.doc->GetNetwork().GetCurrentFlowGroupId();
    QCOMPARE(prt->m_nFlowGroupId, current);
    QCOMPARE(bed.doc->CountUndoSteps(), 0);
    QVERIFY(!bed.doc->IsModified());
    QComboBox* groups = view->findChild<QComboBox*>(QStringLiteral("1402"));
    QComboBox* sets = view->findChild<QComboBox*>(QStringLiteral("1687"));
    auto* entire = view->findChild<QAbstractButton*>(QStringLiteral("1688"));
    QVERIFY(groups && sets && entire);
    QCOMPARE(groups->count(), 2);
    QCOMPARE(groups->currentData().toInt(), current);
    QCOMPARE(sets->currentText(), QStringLiteral("Final Settings"));
    QVERIFY(sets->isEnabled());

    QVERIFY(Choose(groups, QStringLiteral("PM peak")));
    // The fragment stores the flow group's id, not its position in the list.
    QCOMPARE(prt->m_nFlowGroupId, bed.doc->GetNetwork().GetFlowGroups().GetFlowGroup(2)->GetId());
    // Comparing the whole list, not just its front, also shows that the silent first choice left
    // no step behind.
    QCOMPARE(bed.UndoLabels(), std::vector<std::string>{"Report: Set Flow Group"});
    QVERIFY(bed.doc->IsModified());

    ClickButton(entire);
    QVERIFY(prt->DisplaysEntirePrtFile());
    QVERIFY(!sets->isEnabled());
    QCOMPARE(bed.UndoLabels().front(), std::string("Report: Display entire PRT File"));
    SaveArtefact(view, QStringLiteral("fragment_options_prt_file.png"));
    // The second click undoes the choice through a step of its own, and the result set list has to
    // be enabled again before the next choice.
    ClickButton(entire);
    QVERIFY(sets->isEnabled());
    QCOMPARE(bed.UndoLabels().front(), std::string("Report: Don't display entire PRT File"));

    QVERIFY(Choose(sets, QStringLiteral("Initial Settings")));
    // "Initial Settings" is stored as result set number 1.
    QCOMPARE(prt->m_nResultSetNumber, 1);
    QCOMPARE(bed.UndoLabels().front(), std::string("Report: Set Result Set"));
    auto* description = view->findChild<QAbstractButton*>(QStringLiteral("1403"));
    ClickButton(description);
    QVERIFY(!prt->m_bShowDescription);
    QCOMPARE(bed.UndoLabels().front(), std::string("Report: Don't Show Flow Group Description"));
  }

  void transytCardsOptions() {
    Bed bed;
    auto* cards = static_cast<CKelvorTransytCardsReportFragment*>(bed.AddFragment(kFragmentTransytCards));
    auto* view = new CKelvorTransytCardsReportFragmentOptionsView;
    QVERIFY(bed.Open(view));
    QCOMPARE(cards->m_nFlowGroupId, bed.doc->GetNetwork().GetCurrentFlowGroupId());
    QVERIFY(view->findChild<QComboBox*>(QStringLiteral("1398")));
    // 1687 is the result set list of the PRT view; the cards have no result sets to choose from.
    QVERIFY(!view->findChild<QComboBox*>(QStringLiteral("1687")));
    QCOMPARE(view->NameEdit()->objectName(), QStringLiteral("1396"));
    // A PRT view beside it finds no fragment of its kind and keeps its list empty.
    auto* prtView = new CKelvorPrtFileReportFragmentOptionsView;
    prtView->SetBuilderData(&bed.data);
    bed.doc->AddView(prtView);
    bed.doc->UpdateAllViews(nullptr, 0);
    QCOMPARE(prtView->FlowGroupList()->count(), 0);
    // Deleted by hand while bed, whose data it was given, is still alive.
    delete prtView;
    SaveArtefact(view, QStringLiteral("fragment_options_transyt_cards.png"));
  }
};

QTEST_MAIN(TextFragmentOptionsTest)
#include "qtest_text_fragment_options.moc"
