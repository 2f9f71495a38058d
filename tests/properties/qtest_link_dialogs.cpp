// The dialogs on links, driven by clicks and typing: Link Control (signal types only at a
// signalled node, the flare only for them), Change Node (every node but the link's own, the
// link moved with its minor links), Add Link Connector (pedestrian links and the fixed link never
// offered, nor a link already joined to the other side, OK only for two links that may be
// joined, with the reason when they may not) and the management of the text display formats
// (built-ins only looked at and copied, changes made at once).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "model/kelvor_network.h"
#include "model/link_text_formats.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "properties/link_dialogs.h"
#include "properties/link_text_formats_dlg.h"
#include "property_test_support.h"

namespace {

// Node 1 signalled with link 12 (signal controlled, flared; minor links 13 and 14); node 2 not
// signalled with link 21 (give-way) and pedestrian link 30 with its minor link 31; node 3 empty.
struct Network {
  CKelvorNetwork net{true};
  Network() {
    CKelvorNode* one = net.CreateNode(1, NodeTypeSignalled);
    CKelvorNode* two = net.CreateNode(2, NodeTypeNotSignalled);
    net.CreateNode(3, NodeTypeNotSignalled);
    CMasterLink* twelve = Major(12, one);
    twelve->SetControlType(ControlSignal, true);
    Minor(13, twelve);
    Minor(14, twelve);
    Major(21, two)->SetControlType(ControlGiveWay, false);
    CMasterLink* crossing = Major(30, two);
    crossing->SetPedestrian(true);
    Minor(31, crossing);
  }
  CMasterLink* Major(int number, CKelvorNode* node) {
    CMasterLink* link = net.GetLinks()->CreateMajorLink(number);
    node->GetLinksAtNode()->AddLink(link);
    return link;
  }
  void Minor(int number, CMasterLink* master) {
    CChildLink* link = net.GetLinks()->CreateMinorLink(number);
    master->GetChildLinks().AddChildLink(link);
    master->GetNode()->GetLinksAtNode()->AddLink(link);
  }
  CKelvorLink* Link(int number) { return net.GetLinks()->FindLink(number); }
};

template <class T = QWidget>
T* Child(QDialog& dialog, int id) {
  return dialog.findChild<T*>(QString::number(id));
}

void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

// Chooses an entry of a closed drop-down list with the keyboard, as a user without the mouse.
void ChooseByKeys(QComboBox* list, int index) {
  list->setFocus();
  while (list->currentIndex() < index) QTest::keyClick(list, Qt::Key_Down);
  while (list->currentIndex() > index) QTest::keyClick(list, Qt::Key_Up);
}

void Retype(QComboBox* list, const QString& text) {
  QLineEdit* edit = list->lineEdit();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

bool Show(QDialog& dialog) {
  dialog.show();
  return QTest::qWaitForWindowExposed(&dialog);
}

}  // namespace

class TestLinkDialogs : public QObject {
  Q_OBJECT
private slots:
  void linkControlAtANodeWithoutSignals() {
    Network n;
    CDlgLinkControl dialog(n.net, 21);
    QVERIFY(Show(dialog));
    QVERIFY(!dialog.OkButton()->isEnabled());
    QVERIFY(Child<QRadioButton>(dialog, CDlgLinkControl::IdGiveWay)->isChecked());
    QVERIFY(!Child(dialog, CDlgLinkControl::IdSignal)->isEnabled());
    QVERIFY(!Child(dialog, CDlgLinkControl::IdSignalAndGiveWay)->isEnabled());
    QVERIFY(!Child(dialog, CDlgLinkControl::IdFlared)->isEnabled());
    QVERIFY(!Child<QCheckBox>(dialog, CDlgLinkControl::IdFlared)->isChecked());
    Click(Child<QRadioButton>(dialog, CDlgLinkControl::IdGiveWayBottleneck));
    QVERIFY(dialog.OkButton()->isEnabled());
    Click(dialog.OkButton());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(n.Link(21)->GetControlType(), int(ControlGiveWayBottleneck));
    QVERIFY(n.Link(21)->IsBottleneck());
    QVERIFY(n.Link(21)->HasPriorityControl());
  }

  void linkControlTheFlareOnlyWithSignals() {
    Network n;
    CDlgLinkControl dialog(n.net, 12);
    QVERIFY(Show(dialog));
    auto* flared = Child<QCheckBox>(dialog, CDlgLinkControl::IdFlared);
    QVERIFY(Child<QRadioButton>(dialog, CDlgLinkControl::IdSignal)->isChecked());
    QVERIFY(flared->isEnabled() && flared->isChecked());
    // Give-way: the flare box is cleared and disabled.
    Click(Child<QRadioButton>(dialog, CDlgLinkControl::IdGiveWay));
    QVERIFY(!flared->isEnabled());
    QVERIFY(!flared->isChecked());
    // Signals and give-way: the box comes back unchecked; checking it counts.
    Click(Child<QRadioButton>(dialog, CDlgLinkControl::IdSignalAndGiveWay));
    QVERIFY(flared->isEnabled());
    QVERIFY(!flared->isChecked());
    Click(flared);
    QVERIFY(flared->isChecked());
    Click(dialog.OkButton());
    QCOMPARE(n.Link(12)->GetControlType(), int(ControlSignalAndGiveWay));
    QVERIFY(n.Link(12)->IsFlared());
    // The minor links answer with their major link.
    QVERIFY(n.Link(13)->HasPriorityControl());

    // Only the flare box clicked is a change too: OK comes on.
    CDlgLinkControl again(n.net, 12);
    QVERIFY(Show(again));
    QVERIFY(!again.OkButton()->isEnabled());
    Click(Child<QCheckBox>(again, CDlgLinkControl::IdFlared));
    QVERIFY(again.OkButton()->isEnabled());
    Click(again.OkButton());
    QVERIFY(!n.Link(12)->IsFlared());
    QCOMPARE(n.Link(12)->GetControlType(), int(ControlSignalAndGiveWay));
  }

  void changeNodeOffersEveryOtherNode() {
    Network n;
    CDlgChangeNode dialog(n.net, 12);
    QVERIFY(Show(dialog));
    QCOMPARE(ComboEntries(dialog.NodeList()), (QStringList{"2", "3"}));
    QCOMPARE(dialog.NodeList()->currentIndex(), -1);
    QVERIFY(!dialog.OkButton()->isEnabled());
    ChooseByKeys(dialog.NodeList(), 1);
    QCOMPARE(dialog.NodeList()->currentText(), QStringLiteral("3"));
    QVERIFY(dialog.OkButton()->isEnabled());
    Click(dialog.OkButton());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The link went with its minor links; node 1 keeps none of them.
    CKelvorNode* three = n.net.GetNodes()->FindNode(3);
    for (int number : {12, 13, 14}) {
      QCOMPARE(n.Link(number)->GetNode(), three);
      QCOMPARE(three->GetLinksAtNode()->FindLink(number), n.Link(number));
      QVERIFY(n.net.GetNodes()->FindNode(1)->GetLinksAtNode()->FindLink(number) == nullptr);
    }
    QCOMPARE(n.net.GetNodes()->FindNode(1)->GetLinksAtNode()->GetCount(), 0);
  }

  void addConnectorWithBothListsFree() {
    Network n;
    CDlgLinkConnectorAdd dialog(n.net, 0, 0, true, true);
    QVERIFY(Show(dialog));
    // Pedestrian links, and a minor link of a pedestrian link, are never offered.
    const QStringList offered = {"12", "13", "14", "21"};
    QCOMPARE(ComboEntries(dialog.UpstreamList()), offered);
    QCOMPARE(ComboEntries(dialog.DownstreamList()), offered);
    QVERIFY(!dialog.OkButton()->isEnabled());
    // One side alone is not a connector.
    ChooseByKeys(dialog.UpstreamList(), 0);
    QCOMPARE(dialog.GetUpstream(), 12);
    QVERIFY(!dialog.OkButton()->isEnabled());
    // The same link on both sides: OK stays off.
    ChooseByKeys(dialog.DownstreamList(), 0);
    QCOMPARE(dialog.GetDownstream(), 12);
    QVERIFY(!dialog.OkButton()->isEnabled());
    ChooseByKeys(dialog.DownstreamList(), 3);
    QCOMPARE(dialog.GetDownstream(), 21);
    QVERIFY(dialog.OkButton()->isEnabled());
    // Typed text must name an entry exactly.
    const struct {
      const char* typed;
      int upstream;
      bool ok;
    } typing[] = {{"30", 0, false}, {"1", 0, false}, {"14", 14, true}, {"21", 21, false}, {"abc", 0, false},
                  {"13", 13, true}};
    for (const auto& t : typing) {
      Retype(dialog.UpstreamList(), t.typed);
      QCOMPARE(dialog.GetUpstream(), t.upstream);
      QCOMPARE(dialog.OkButton()->isEnabled(), t.ok);
    }
    QCOMPARE(dialog.UpstreamList()->currentText(), QStringLiteral("13"));
    Click(dialog.OkButton());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.GetUpstream(), 13);
    QCOMPARE(dialog.GetDownstream(), 21);
  }

  void addUpstreamConnectorOfTheSelectedLink() {
    Network n;
    CDlgLinkConnectorAdd dialog(n.net, 0, 21, true, false);
    QVERIFY(Show(dialog));
    QCOMPARE(ComboEntries(dialog.DownstreamList()), QStringList{"21"});
    QVERIFY(!dialog.DownstreamList()->isEnabled());
    QCOMPARE(dialog.GetDownstream(), 21);
    QCOMPARE(ComboEntries(dialog.UpstreamList()), (QStringList{"12", "13", "14"}));
    QVERIFY(!dialog.OkButton()->isEnabled());
    ChooseByKeys(dialog.UpstreamList(), 2);
    QVERIFY(dialog.OkButton()->isEnabled());
    QCOMPARE(dialog.GetUpstream(), 14);
    // The downstream twin.
    CDlgLinkConnectorAdd downstream(n.net, 13, 0, false, true);
    QVERIFY(Show(downstream));
    QCOMPARE(ComboEntries(downstream.UpstreamList()), QStringList{"13"});
    QCOMPARE(ComboEntries(downstream.DownstreamList()), (QStringList{"12", "14", "21"}));
  }

  void addConnectorNeverOffersAPairAlreadyJoined() {
    Network n;
    QVERIFY(n.net.GetLinkConnectors()->AddConnector(n.Link(12), n.Link(21)));
    // InFlows "Add..." of link 21: link 12 already flows into it and is not offered.
    CDlgLinkConnectorAdd inflow(n.net, 0, 21, true, false);
    QVERIFY(Show(inflow));
    QCOMPARE(ComboEntries(inflow.UpstreamList()), (QStringList{"13", "14"}));
    // OutFlows "Add..." of link 12: likewise 21.
    CDlgLinkConnectorAdd outflow(n.net, 12, 0, false, true);
    QVERIFY(Show(outflow));
    QCOMPARE(ComboEntries(outflow.DownstreamList()), (QStringList{"13", "14"}));
    // With both lists free the pair can still be named; the dialog says why it is refused.
    CDlgLinkConnectorAdd free(n.net, 0, 0, true, true);
    QVERIFY(Show(free));
    Retype(free.UpstreamList(), "12");
    Retype(free.DownstreamList(), "21");
    QCOMPARE(free.ReasonText()->text(), QStringLiteral("Link 12 already flows into link 21"));
    QVERIFY(!free.OkButton()->isEnabled());
    Retype(free.DownstreamList(), "12");
    QCOMPARE(free.ReasonText()->text(), QStringLiteral("A link connector cannot join a link to itself"));
    QVERIFY(!free.OkButton()->isEnabled());
    Retype(free.DownstreamList(), "14");
    QVERIFY(free.ReasonText()->text().isEmpty());
    QVERIFY(free.OkButton()->isEnabled());
  }

  void formatsBuiltInsAreLookedAtAndCopied() {
    CLinkTextDisplayFormats formats;
    formats.CreateBuiltInFormats();
    CDlgManageLinkTextDisplayFormats dialog(formats, 0);
    QVERIFY(Show(dialog));
    QListWidget* list = dialog.FormatList();
    QCOMPARE(list->count(), 10);
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Link Numbers"));
    const auto enabled = [&](int id) { return Child(dialog, id)->isEnabled(); };
    const int editable[] = {CDlgManageLinkTextDisplayFormats::IdDelete,      CDlgManageLinkTextDisplayFormats::IdName,
                            CDlgManageLinkTextDisplayFormats::IdAboveTail,   CDlgManageLinkTextDisplayFormats::IdAboveCentre,
                            CDlgManageLinkTextDisplayFormats::IdAboveHead,   CDlgManageLinkTextDisplayFormats::IdBelowTail,
                            CDlgManageLinkTextDisplayFormats::IdBelowCentre, CDlgManageLinkTextDisplayFormats::IdBelowHead,
                            CDlgManageLinkTextDisplayFormats::IdConnectorAbove,
                            CDlgManageLinkTextDisplayFormats::IdConnectorBelow};
    for (int id : editable) QVERIFY2(!enabled(id), qPrintable(QString::number(id)));
    QVERIFY(enabled(CDlgManageLinkTextDisplayFormats::IdCopy));
    // Each list shows the item at its place: "Link Numbers" writes the number above the centre.
    auto* aboveCentre = Child<QComboBox>(dialog, CDlgManageLinkTextDisplayFormats::IdAboveCentre);
    QCOMPARE(aboveCentre->count(), 64);
    QCOMPARE(aboveCentre->currentData().toInt(), 1);
    QCOMPARE(Child<QComboBox>(dialog, CDlgManageLinkTextDisplayFormats::IdConnectorAbove)->count(), 6);
    QCOMPARE(Child<QComboBox>(dialog, CDlgManageLinkTextDisplayFormats::IdConnectorAbove)->currentData().toInt(), 3);

    Click(Child<QPushButton>(dialog, CDlgManageLinkTextDisplayFormats::IdCopy));
    QCOMPARE(formats.GetCount(), 11);
    const int copyId = dialog.GetSelectedId();
    QVERIFY(CLinkTextDisplayFormats::IsUserFormatId(copyId));
    QCOMPARE(formats.FindFormat(copyId)->GetName(), std::string("Copy of Link Numbers"));
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Copy of Link Numbers"));
    QVERIFY(formats.FindFormat(copyId)->GetLinkInfoDisplay() == formats.FindFormat(0)->GetLinkInfoDisplay());
    for (int id : editable) QVERIFY2(enabled(id), qPrintable(QString::number(id)));
  }

  void formatsChangeAsTheUserActs() {
    CLinkTextDisplayFormats formats;
    formats.CreateBuiltInFormats();
    CDlgManageLinkTextDisplayFormats dialog(formats, 9);
    QVERIFY(Show(dialog));
    auto* addNew = Child<QPushButton>(dialog, CDlgManageLinkTextDisplayFormats::IdAddNew);
    Click(addNew);
    const int first = dialog.GetSelectedId();
    Click(addNew);
    const int second = dialog.GetSelectedId();
    QVERIFY(first != second);
    QCOMPARE(formats.FindFormat(first)->GetName(), std::string("(Name)"));
    QCOMPARE(formats.FindFormat(second)->GetName(), std::string("(Name)"));
    QCOMPARE(dialog.FormatList()->count(), 12);

    // Typing a name renames the format at once; it stays selected.
    auto* name = Child<QLineEdit>(dialog, CDlgManageLinkTextDisplayFormats::IdName);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Queues");
    QCOMPARE(formats.FindFormat(second)->GetName(), std::string("Queues"));
    QCOMPARE(dialog.FormatList()->currentItem()->text(), QStringLiteral("Queues"));
    QCOMPARE(name->text(), QStringLiteral("Queues"));

    // A choice in a list replaces the item at its place.
    ChooseByKeys(Child<QComboBox>(dialog, CDlgManageLinkTextDisplayFormats::IdBelowHead), 29);
    QCOMPARE(formats.FindFormat(second)->GetLinkInfoDisplay().GetInfoType(InfoBelowHead), 29);
    ChooseByKeys(Child<QComboBox>(dialog, CDlgManageLinkTextDisplayFormats::IdConnectorBelow), 2);
    QCOMPARE(formats.FindFormat(second)->GetLinkConnectorInfoDisplay().GetInfoType(InfoBelowCentre), 2);
    // Another format chosen shows its own items; back again shows the changes.
    dialog.FormatList()->setCurrentRow(0);
    QCOMPARE(dialog.GetSelectedId(), 0);
    QCOMPARE(Child<QComboBox>(dialog, CDlgManageLinkTextDisplayFormats::IdBelowHead)->currentData().toInt(), 0);
    dialog.FormatList()->setCurrentRow(11);
    QCOMPARE(Child<QComboBox>(dialog, CDlgManageLinkTextDisplayFormats::IdBelowHead)->currentData().toInt(), 29);
    SaveArtefact(&dialog, "link_text_formats_dialog.png");

    // Delete, without a question: the format before it is selected.
    auto* remove = Child<QPushButton>(dialog, CDlgManageLinkTextDisplayFormats::IdDelete);
    Click(remove);
    QVERIFY(formats.FindFormat(second) == nullptr);
    QCOMPARE(dialog.GetSelectedId(), first);
    QCOMPARE(dialog.FormatList()->currentItem()->text(), QStringLiteral("(Name)"));
    Click(remove);
    QCOMPARE(dialog.GetSelectedId(), 9);
    QCOMPARE(dialog.FormatList()->currentItem()->text(), QStringLiteral("Blank"));
    QVERIFY(!remove->isEnabled());
    QCOMPARE(formats.GetCount(), 10);
  }
};

QTEST_MAIN(TestLinkDialogs)
#include "qtest_link_dialogs.moc"
