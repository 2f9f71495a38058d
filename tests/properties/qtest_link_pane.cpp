// The link pane on a small network, driven as the user drives it: which pages it shows and in
// what order, stepping through the links, renumbering, the weights and queue limits with the
// model's refusals, the Link page's enable rules, the shared links' display order, and the two
// "Change..." dialogs as one undo step or none.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "model/nodes.h"
#include "viewcore/command_table.h"
#include "link_pane_test_support.h"
#include "properties/link_dialogs.h"

namespace {

// Node 1 (signalled): link 11 signal controlled, fed by link 21; link 12 signal controlled and
// flared, sharing its stop line with minor links 13 and 14 (display order 13, 12, 14). Node 2
// (not signalled): link 21 give-way controlled, link 10000 a bottleneck. Node 3: no links.
void Fixture(CKelvorNetwork& net) {
  CKelvorNode* one = net.CreateNode(1, NodeTypeSignalled);
  CKelvorNode* two = net.CreateNode(2, NodeTypeNotSignalled);
  net.CreateNode(3, NodeTypeNotSignalled);
  Major(net, 11, one, ControlSignal);
  CMasterLink* twelve = Major(net, 12, one, ControlSignal);
  twelve->SetControlType(ControlSignal, true);
  Minor(net, 13, twelve);
  Minor(net, 14, twelve);
  twelve->GetChildLinks().SetMasterPosition(1, false);
  Major(net, 21, two, ControlGiveWay);
  Major(net, 10000, two, ControlBottleneck);
  net.GetLinkConnectors()->AddConnector(net.GetLinks()->FindLink(21), net.GetLinks()->FindLink(11));
}

struct LinkPaneBed : LinkBed {
  explicit LinkPaneBed(int selected = 12, const Build& build = Fixture) : LinkBed(selected, build) {}
  QListWidget* SharedLinks() const { return Control<QListWidget>(LinkPage(), CLinkPropertyPageLink::IdSharedLinks); }
  QStringList SharedEntries() const {
    QStringList entries;
    for (int i = 0; i < SharedLinks()->count(); ++i) entries << SharedLinks()->item(i)->text();
    return entries;
  }
};

const QStringList kSignalFlaredTabs = {"Link", "Weights", "Queue Limits", "Flow Group Data", "Flares", "Timings"};
const QStringList kGiveWayTabs = {"Link", "Weights", "Queue Limits", "Flow Group Data", "Give-way"};

QPushButton* OkOf(QDialog& dialog) {
  for (QPushButton* b : dialog.findChildren<QPushButton*>())
    if (b->text().remove('&') == "OK") return b;
  return nullptr;
}

}  // namespace

class TestLinkPane : public QObject {
  Q_OBJECT
private slots:
  void tabsFollowTheOrderPagesAppeared() {
    LinkPaneBed b(21);
    QVERIFY(b.shown);
    QCOMPARE(b.pane->GetViewType(), 7);
    QCOMPARE(b.Tabs(), kGiveWayTabs);
    // Signal controlled and flared after give-way: Give-way leaves, Flares then Timings come last.
    b.doc->SelectLink(b.Link(12));
    QCOMPARE(b.Tabs(), kSignalFlaredTabs);
    // The other way round, and back.
    b.doc->SelectLink(b.Link(21));
    QCOMPARE(b.Tabs(), kGiveWayTabs);
    b.doc->SelectLink(b.Link(12));
    QCOMPARE(b.Tabs(), kSignalFlaredTabs);
    // Give-way gained while Timings is there: it comes after Timings.
    b.Link(12)->AsMasterLink()->SetControlType(ControlSignalAndGiveWay, true);
    b.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QCOMPARE(b.Tabs(), kSignalFlaredTabs + QStringList{"Give-way"});
    // A minor link shows its major link's pages.
    b.doc->SelectLink(b.Link(13));
    QCOMPARE(b.Tabs(), kSignalFlaredTabs + QStringList{"Give-way"});
    // No link selected: the pages stay as they were.
    b.doc->SelectLink(nullptr);
    QCOMPARE(b.Tabs(), kSignalFlaredTabs + QStringList{"Give-way"});
  }

  void pageCommandsShowOnlyPagesInTheSheet() {
    LinkPaneBed b(21);
    QVERIFY(b.shown);
    b.doc->OnPageCommand(kelvor::cmd::PageLinkQueueLimits);
    QCOMPARE(b.Sheet()->GetActivePage(), &b.Sheet()->GetQueueLimitsPage());
    // Not flared: the page command for Flares changes nothing.
    b.doc->OnPageCommand(kelvor::cmd::PageLinkFlares);
    QCOMPARE(b.Sheet()->GetActivePage(), &b.Sheet()->GetQueueLimitsPage());
    b.pane->ShowPriorityPage();
    QCOMPARE(b.Sheet()->GetActivePage(), &b.Sheet()->GetPriorityPage());
    b.doc->OnPageCommand(kelvor::cmd::PageLink);
    QCOMPARE(b.Sheet()->GetActivePage(), &b.Sheet()->GetLinkPage());
    // The active page stays active for another link that has it.
    b.pane->ShowWeightsPage();
    b.doc->SelectLink(b.Link(12));
    QCOMPARE(b.Sheet()->GetActivePage(), &b.Sheet()->GetWeightsPage());
    QCOMPARE(b.Edit(b.Sheet()->GetWeightsPage(), 1019)->text(), QStringLiteral("12"));
  }

  void prevAndNextWrapByNumber() {
    LinkPaneBed b(12, Links({7, 12, 3}));
    QVERIFY(b.shown);
    const struct {
      int button;
      int selected;
    } steps[] = {{CLinkPropertyPage::IdNext, 3},          {CLinkPropertyPage::IdPrevious, 12},
                 {CLinkPropertyPage::IdPrevious, 7},      {CLinkPropertyPage::IdNextBelow, 12},
                 {CLinkPropertyPage::IdPreviousBelow, 7}, {CLinkPropertyPage::IdPrevious, 3}};
    for (const auto& s : steps) {
      const int notices = b.counter->notices;
      b.Click(b.LinkPage(), s.button);
      QCOMPARE(b.Selected()->GetNumber(), s.selected);
      QCOMPARE(b.counter->notices, notices + 1);
      QVERIFY(b.counter->lastHint & HintLinkSelection);
      QCOMPARE(b.Edit(b.LinkPage(), 1019)->text(), QString::number(s.selected));
    }
    // The same buttons on the Weights page.
    b.Click(b.Sheet()->GetWeightsPage(), CLinkPropertyPage::IdNext);
    QCOMPARE(b.Selected()->GetNumber(), 7);
    QCOMPARE(b.doc->CountUndoSteps(), 0);
    // A refused value keeps the page on its link: the step waits for the value to be mended.
    QLineEdit* length = b.Edit(b.LinkPage(), 1018);
    TypeInto(length, "5000");
    b.Click(b.LinkPage(), CLinkPropertyPage::IdNext);
    QCOMPARE(b.Selected()->GetNumber(), 7);
    QVERIFY(b.LastMessage().rfind("Link length must be in the range 1 to 2000.", 0) == 0);
    QCOMPARE(length->text(), QStringLiteral("5000"));
    QVERIFY(IsRed(length));
    QTest::keyClick(length, Qt::Key_Escape);
    b.Click(b.LinkPage(), CLinkPropertyPage::IdNext);
    QCOMPARE(b.Selected()->GetNumber(), 12);
  }

  void oneLinkStepsToItselfAndStillTellsTheViews() {
    LinkPaneBed b(5, Links({5}));
    QVERIFY(b.shown);
    for (int button : {CLinkPropertyPage::IdNext, CLinkPropertyPage::IdPrevious}) {
      const int notices = b.counter->notices;
      b.Click(b.LinkPage(), button);
      QCOMPARE(b.Selected()->GetNumber(), 5);
      QCOMPARE(b.counter->notices, notices + 1);
      QCOMPARE(b.counter->lastHint, unsigned(HintLinkSelection));
    }
  }

  void renumberingThroughTheLinkNumberField() {
    LinkPaneBed b(7, Links({7, 12}));
    QVERIFY(b.shown);
    QLineEdit* number = b.Edit(b.Sheet()->GetQueueLimitsPage(), 1019);
    // -7 is link 7's own number: nothing changes.
    b.Enter(number, "-7");
    QCOMPARE(b.Selected()->GetNumber(), 7);
    QCOMPARE(number->text(), QStringLiteral("7"));
    QCOMPARE(b.doc->CountUndoSteps(), 0);
    // -8 renumbers to 8, which stays selected.
    b.Enter(number, "-8");
    QVERIFY(b.Link(7) == nullptr);
    QCOMPARE(b.Selected(), b.Link(8));
    QCOMPARE(number->text(), QStringLiteral("8"));
    QVERIFY(IsBlack(number));
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Link Number"));
    // The other pages show the new number too.
    QCOMPARE(b.Edit(b.LinkPage(), 1019)->text(), QStringLiteral("8"));
    // Refusals: the model's message, the number red, nothing changed and no step.
    const struct {
      const char* typed;
      const char* message;
    } refusals[] = {{"12", "A link of this number already exists"},
                    {"0", "Link number must be in the range 1 to 32767"},
                    {"99999999999", "Link Number must be a whole number in the range 1 to 32767"},
                    {"-99999999999", "Link Number must be a whole number in the range 1 to 32767"},
                    {"8x", "Link Number must be a whole number in the range 1 to 32767"}};
    for (const auto& r : refusals) {
      number = b.Edit(b.LinkPage(), 1019);
      b.Enter(number, r.typed);
      QCOMPARE(b.LastMessage(), std::string(r.message));
      QVERIFY(IsRed(number));
      QCOMPARE(number->text(), QString(r.typed));
      QCOMPARE(b.Selected(), b.Link(8));
      QCOMPARE(b.doc->CountUndoSteps(), 1);
      QTest::keyClick(number, Qt::Key_Escape);
    }
    QCOMPARE(number->text(), QStringLiteral("8"));
  }

  void weightsAndQueueLimitsRefuseWithTheModelsMessages() {
    LinkPaneBed b(11);
    QVERIFY(b.shown);
    CDmvPropertyPage& weights = b.Sheet()->GetWeightsPage();
    CDmvPropertyPage& queues = b.Sheet()->GetQueueLimitsPage();
    const char* delay = "Delay weight must be in the range -9999 to 99999";
    const struct {
      CDmvPropertyPage* page;
      int id;
      const char* typed;
      int stored;           // what the link holds afterwards
      const char* message;  // the refusal, or null when accepted
      const char* label;
    } cases[] = {
        {&weights, 1021, "-9999", -9999, nullptr, "Edit Link Delay Weight"},
        {&weights, 1021, "99999", 99999, nullptr, "Edit Link Delay Weight"},
        {&weights, 1021, "-10000", 99999, delay, nullptr},
        {&weights, 1021, "100000", 99999, delay, nullptr},
        {&weights, 1022, "-9999", -9999, nullptr, "Edit Link Stop Weight"},
        {&weights, 1022, "100000", -9999, "Stop weight must be in the range -9999 to 99999", nullptr},
        {&weights, 1023, "99999", 99999, nullptr, "Edit Link Dispersion Factor"},
        {&weights, 1023, "100000", 99999, "Platoon dispersion factor must be in the range -9999 to 99999", nullptr},
        {&queues, 1027, "200", 200, nullptr, "Edit Queue Stacking Capacity"},
        {&queues, 1027, "201", 200, "Queue limit must be in the range 0 to 200", nullptr},
        {&queues, 1027, "", 200, "Queue Stacking Capacity must be a whole number in the range 0 to 200", nullptr},
        {&queues, 1027, "0", 0, nullptr, "Edit Queue Stacking Capacity"},
        {&queues, 1029, "0", 0, nullptr, "Edit Excess Queue Weight"},
        {&queues, 1029, "-1", 0, "Queue penalty must be in the range 0 to 99999", nullptr},
    };
    const auto stored = [&](int id) {
      const CKelvorLink* l = b.Link(11);
      switch (id) {
        case 1021: return l->GetDelayWeight();
        case 1022: return l->GetStopWeight();
        case 1023: return l->GetPlatoonDispersionFactor();
        case 1027: return l->GetQueueLimit();
        default: return l->GetQueuePenalty();
      }
    };
    int steps = 0;
    for (const auto& c : cases) {
      const std::size_t messages = b.prompts->messages.size();
      QLineEdit* edit = b.Edit(*c.page, c.id);
      b.Enter(edit, c.typed);
      QCOMPARE(stored(c.id), c.stored);
      if (c.message) {
        QCOMPARE(b.LastMessage(), std::string(c.message));
        QVERIFY(IsRed(edit));
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->text(), QString::number(c.stored));
      } else {
        QCOMPARE(b.prompts->messages.size(), messages);
        QCOMPARE(edit->text(), QString::number(c.stored));
        QCOMPARE(b.doc->GetUndoDescription(), std::string(c.label));
        ++steps;
      }
      QCOMPARE(b.doc->CountUndoSteps(), steps);
    }
    // The value already stored takes no step.
    b.Enter(b.Edit(queues, 1029), "00");
    QCOMPARE(b.doc->CountUndoSteps(), steps);
  }

  void linkPageEnableRules() {
    LinkPaneBed b(12);
    QVERIFY(b.shown);
    const int ids[] = {1018, 1019, 1520, 1020, 1111, 1113, 1115, 1041, 1036};
    const struct {
      int link;
      std::vector<bool> enabled;  // in the order of ids
      bool flaredShown;
      const char* saturation;
      const char* control;
    } cases[] = {
        // A minor link: its own length, number and description only.
        {13, {true, true, true, false, true, false, true, false, false}, true, "1800", "Signal controlled"},
        // Give-way without signals: dashes, no flare text, its node may change.
        {21, {true, true, true, false, true, false, false, true, true}, false, "--------------------------------",
         "Give-way controlled"},
        // Five digits: the ignore flag is for link numbers up to 9999.
        {10000, {true, true, true, true, false, true, false, true, true}, false, "1800", "Bottleneck"},
        // A signalled major link fed by a connector: not a pedestrian link, its node fixed.
        {11, {true, true, true, true, true, false, true, false, true}, true, "1800", "Signal controlled"},
        {12, {true, true, true, true, true, true, true, false, true}, true, "1800", "Signal controlled"},
    };
    for (const auto& c : cases) {
      b.doc->SelectLink(b.Link(c.link));
      for (std::size_t i = 0; i < std::size(ids); ++i) {
        QWidget* control = b.Control(b.LinkPage(), ids[i]);
        QVERIFY2(control->isEnabled() == c.enabled[i],
                 qPrintable(QString("link %1, control %2").arg(c.link).arg(ids[i])));
      }
      QCOMPARE(b.Control(b.LinkPage(), 1038)->isVisible(), c.flaredShown);
      QCOMPARE(b.Edit(b.LinkPage(), 1020)->text(), QString(c.saturation));
      QCOMPARE(b.Edit(b.LinkPage(), 1028)->text(), QString(c.control));
      QCOMPARE(b.Edit(b.LinkPage(), 1026)->text(), QString::number(b.Link(c.link)->GetNode()->GetNumber()));
    }
    b.doc->SelectLink(b.Link(12));
    QCOMPARE(b.Control<QLabel>(b.LinkPage(), 1038)->text(), QStringLiteral("Flared"));
  }

  void lengthZeroOnlyWithoutInflows() {
    LinkPaneBed b(21);
    QVERIFY(b.shown);
    QLineEdit* length = b.Edit(b.LinkPage(), 1018);
    b.Enter(length, "0");
    QCOMPARE(b.Link(21)->GetLength(), 0);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Link Length"));
    b.doc->SelectLink(b.Link(11));  // fed by link 21
    length = b.Edit(b.LinkPage(), 1018);
    b.Enter(length, "0");
    QCOMPARE(b.Link(11)->GetLength(), 120);
    QCOMPARE(b.LastMessage(), std::string("Link length must be in the range 1 to 2000.  Perimeter links may have zero "
                                          "length, provided the cruise time is non-zero"));
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    QTest::keyClick(length, Qt::Key_Escape);
    // The saturation flow and the description.
    b.Enter(b.Edit(b.LinkPage(), 1020), "400");
    QCOMPARE(b.LastMessage(), std::string("Saturation flow must be in the range 500 to 20000"));
    QTest::keyClick(b.Edit(b.LinkPage(), 1020), Qt::Key_Escape);
    b.Enter(b.Edit(b.LinkPage(), 1020), "2100");
    QCOMPARE(b.Link(11)->AsMasterLink()->GetSaturationFlow(), 2100);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Sat Flow"));
    b.Enter(b.Edit(b.LinkPage(), 1520), "Northbound ahead");
    QCOMPARE(b.Link(11)->GetDescription(), std::string("Northbound ahead"));
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Link Description"));
    QCOMPARE(b.doc->CountUndoSteps(), 3);
  }

  void checkBoxesAreOneStepLabelledByTheNewState() {
    LinkPaneBed b(12);
    QVERIFY(b.shown);
    const struct {
      int id;
      const char* label;
      std::function<bool(CKelvorLink&)> flag;
    } cases[] = {
        {1111, "Ignore Delay And Stops on Link", [](CKelvorLink& l) { return l.GetIgnoreInTotals(); }},
        {1111, "Don't Ignore Delay And Stops on Link", [](CKelvorLink& l) { return l.GetIgnoreInTotals(); }},
        {1113, "Set Pedestrian Link", [](CKelvorLink& l) { return l.AsMasterLink()->IsPedestrian(); }},
        {1113, "Set Not Pedestrian Link", [](CKelvorLink& l) { return l.AsMasterLink()->IsPedestrian(); }},
        {1115, "Ignore Link In Timings and TRANSYT", [](CKelvorLink& l) { return l.GetExcludeIfNoGreen(); }},
        {1115, "Don't Ignore Link In Timings and TRANSYT", [](CKelvorLink& l) { return l.GetExcludeIfNoGreen(); }},
    };
    int steps = 0;
    for (const auto& c : cases) {
      const bool before = c.flag(*b.Link(12));
      b.Click(b.LinkPage(), c.id);
      QCOMPARE(c.flag(*b.Link(12)), !before);
      QCOMPARE(b.Control<QCheckBox>(b.LinkPage(), c.id)->isChecked(), !before);
      QCOMPARE(b.doc->CountUndoSteps(), ++steps);
      QCOMPARE(b.doc->GetUndoDescription(), std::string(c.label));
      QCOMPARE(b.counter->lastHint, unsigned(HintNetworkData));
    }
    // The renumbering check follows the flag: an ignored link keeps four digits.
    b.Click(b.LinkPage(), 1111);
    b.Enter(b.Edit(b.LinkPage(), 1019), "10001");
    QCOMPARE(b.LastMessage(),
             std::string("Links that are set to ignore delay and stops in calculations can only have link numbers up to 9999"));
  }

  void sharedLinksKeepTheirSelection() {
    LinkPaneBed b(12);
    QVERIFY(b.shown);
    QCOMPARE(b.SharedEntries(), (QStringList{"13", "12 (Major)", "14"}));
    QCOMPARE(b.SharedLinks()->currentRow(), 1);
    QVERIFY(b.Control(b.LinkPage(), 1127)->isEnabled());
    // Up on the major link's entry: first, still selected, one step with hint 65.
    b.Click(b.LinkPage(), 1127);
    QCOMPARE(b.SharedEntries(), (QStringList{"12 (Major)", "13", "14"}));
    QCOMPARE(b.SharedLinks()->currentRow(), 0);
    QCOMPARE(b.Link(12)->AsMasterLink()->GetChildLinks().GetMasterPosition(), 0);
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Change Order of Shared Links"));
    QCOMPARE(b.counter->lastHint, unsigned(HintNetworkData | HintGeometry));
    QVERIFY(!b.Control(b.LinkPage(), 1127)->isEnabled());
    QVERIFY(b.Control(b.LinkPage(), 1128)->isEnabled());
    // Another link selected elsewhere: the list's selection moves to it.
    b.doc->SelectLink(b.Link(14));
    QCOMPARE(b.SharedLinks()->currentRow(), 2);
    QVERIFY(!b.Control(b.LinkPage(), 1128)->isEnabled());
    // Up on a minor link swaps it with the one before.
    b.Click(b.LinkPage(), 1127);
    QCOMPARE(b.SharedEntries(), (QStringList{"12 (Major)", "14", "13"}));
    QCOMPARE(b.SharedLinks()->currentRow(), 1);
    // Choosing an entry moves only the list's selection; Down passes the minor link below.
    b.SharedLinks()->setCurrentRow(0);
    QCOMPARE(b.LinkPage().GetSharedLinksSelection(), 0);
    QVERIFY(!b.Control(b.LinkPage(), 1127)->isEnabled());
    b.Click(b.LinkPage(), 1128);
    QCOMPARE(b.SharedEntries(), (QStringList{"14", "12 (Major)", "13"}));
    QCOMPARE(b.SharedLinks()->currentRow(), 1);
    QCOMPARE(b.doc->CountUndoSteps(), 3);
    // Undo replaces every link: the list is rebuilt from numbers and still works.
    b.doc->OnEditUndo();
    QCOMPARE(b.SharedEntries(), (QStringList{"12 (Major)", "14", "13"}));
    b.SharedLinks()->setCurrentRow(2);
    b.Click(b.LinkPage(), 1127);
    QCOMPARE(b.SharedEntries(), (QStringList{"12 (Major)", "13", "14"}));
    QCOMPARE(b.SharedLinks()->currentRow(), 1);
  }

  void changeButtonsRunTheirDialogAsOneStep() {
    LinkPaneBed b(21);
    QVERIFY(b.shown);
    // Change Node: the link's own node is not offered; Cancel leaves everything.
    QStringList offered;
    bool accept = false;
    ScriptDialogs([&](QDialog& dialog) {
      auto* nodes = dialog.findChild<QComboBox*>("1184");
      offered.clear();
      for (int i = 0; i < nodes->count(); ++i) offered << nodes->itemText(i);
      nodes->setCurrentIndex(nodes->findText("3"));
      if (accept) QTest::mouseClick(OkOf(dialog), Qt::LeftButton);
      else dialog.reject();
    });
    b.Click(b.LinkPage(), 1041);
    QCOMPARE(offered, (QStringList{"1", "3"}));
    QCOMPARE(b.Link(21)->GetNode()->GetNumber(), 2);
    QCOMPARE(b.doc->CountUndoSteps(), 0);
    accept = true;
    b.Click(b.LinkPage(), 1041);
    QCOMPARE(b.Link(21)->GetNode()->GetNumber(), 3);
    QCOMPARE(b.Edit(b.LinkPage(), 1026)->text(), QStringLiteral("3"));
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Change Link's Controlling Node"));
    QCOMPARE(b.counter->lastHint, unsigned(HintNetworkData | HintGeometry));

    // Link Control: Cancel, OK with the same type (no step), then a bottleneck.
    int choice = CDlgLinkControl::IdBottleneck;
    accept = false;
    ScriptDialogs([&](QDialog& dialog) {
      QTest::mouseClick(dialog.findChild<QRadioButton*>(QString::number(choice)), Qt::LeftButton, {}, QPoint(6, 6));
      if (accept) QTest::mouseClick(OkOf(dialog), Qt::LeftButton);
      else dialog.reject();
    });
    b.Click(b.LinkPage(), 1036);
    QCOMPARE(b.Link(21)->GetControlType(), int(ControlGiveWay));
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    accept = true;
    choice = CDlgLinkControl::IdGiveWay;
    b.Click(b.LinkPage(), 1036);
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    choice = CDlgLinkControl::IdBottleneck;
    b.Click(b.LinkPage(), 1036);
    QCOMPARE(b.Link(21)->GetControlType(), int(ControlBottleneck));
    QCOMPARE(b.doc->CountUndoSteps(), 2);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Change Link Control Type"));
    QCOMPARE(b.Edit(b.LinkPage(), 1028)->text(), QStringLiteral("Bottleneck"));
    QCOMPARE(b.Tabs(), (QStringList{"Link", "Weights", "Queue Limits", "Flow Group Data"}));
    QVERIFY(b.Control(b.LinkPage(), 1020)->isEnabled());
  }

  void refreshOnlyOnTheLinkBits() {
    LinkPaneBed b(0);
    QVERIFY(b.shown);
    // Nothing selected: every page is there and loads nothing.
    QCOMPARE(b.Tabs().size(), 7);
    QCOMPARE(b.Edit(b.LinkPage(), 1019)->text(), QString());
    b.doc->SelectLink(b.Link(11));
    QCOMPARE(b.Edit(b.LinkPage(), 1018)->text(), QStringLiteral("120"));
    b.Link(11)->SetLength(300, false);
    b.doc->UpdateAllViewsWithHint(nullptr, HintLabelSelection | HintGeometry);
    QCOMPARE(b.Edit(b.LinkPage(), 1018)->text(), QStringLiteral("120"));
    b.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QCOMPARE(b.Edit(b.LinkPage(), 1018)->text(), QStringLiteral("300"));
  }

  void picturesOfThePages() {
    LinkPaneBed b(12);
    QVERIFY(b.shown);
    const struct {
      CDmvPropertyPage* page;
      const char* file;
    } pages[] = {{&b.Sheet()->GetWeightsPage(), "link_pane_weights.png"},
                 {&b.Sheet()->GetQueueLimitsPage(), "link_pane_queue_limits.png"},
                 {&b.Sheet()->GetLinkPage(), "link_pane.png"}};
    for (const auto& p : pages) {
      b.Sheet()->SetActivePage(b.Sheet()->GetPageIndex(p.page));
      QApplication::processEvents();
      SaveArtefact(b.paneFrame, p.file);
    }
    QCOMPARE(b.Tabs(), kSignalFlaredTabs);
  }
};

QTEST_MAIN(TestLinkPane)
#include "qtest_link_pane.moc"
