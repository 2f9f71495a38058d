// The network parameters window's later pages, driven as a user does: the fuel coefficients'
// bounds, the diagram sizes read on the typed digits, the P.I. boxes that step at every click,
// the project texts compared exactly, the graph plot pages with their remembered page and their
// slot combos (one step for choose-then-Tab, links held by number across Undo), the node list
// with its exact typed choice and grouping, and the hill-climb pairs with their limits. Each
// page leaves its picture in the test artefacts.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <string>

#include "model/graph_plot_pages.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/node_list.h"
#include "model/nodes.h"
#include "network_view_test_support.h"

namespace {

namespace cmd = kelvor::cmd;

template <class T>
T* Control(CDmvPropertyPage& page, int id) {
  return qobject_cast<T*>(page.findChild<QWidget*>(QString::number(id)));
}

// The chosen entry of a combo's own list, picked with the mouse from its opened list.
bool ChooseFromList(QComboBox* combo, int row) {
  combo->setFocus(Qt::MouseFocusReason);
  combo->showPopup();
  QAbstractItemView* list = combo->view();
  if (!QTest::qWaitForWindowExposed(list->window())) return false;
  const QModelIndex index = list->model()->index(row, 0);
  list->scrollTo(index);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
  QApplication::processEvents();
  return !list->isVisible();
}

// Replaces a combo's text by typing, leaving the focus in it.
void TypeIntoCombo(QComboBox* combo, const QString& text) {
  combo->setFocus(Qt::MouseFocusReason);
  combo->lineEdit()->selectAll();
  QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
  QTest::keyClicks(combo->lineEdit(), text);
}

void LeaveWithTab(QWidget* widget) {
  QTest::keyClick(widget, Qt::Key_Tab);
  QApplication::processEvents();
}

struct PagesApp : NetworkViewApp {
  CNetworkPropertyPageGraphs& Graphs() const { return Sheet()->GetGraphsPage(); }
  CNetworkPropertyPageNodeList& NodeList() const { return Sheet()->GetNodeListPage(); }
  CNetworkPropertyPageHillClimb& HillClimb() const { return Sheet()->GetHillClimbPage(); }
  bool Enabled(CDmvPropertyPage& page, int id) const { return page.findChild<QWidget*>(QString::number(id))->isEnabled(); }
  void Click(CDmvPropertyPage& page, int id) const {
    QTest::mouseClick(Control<QAbstractButton>(page, id), Qt::LeftButton);
    QApplication::processEvents();
  }
  QComboBox* Slot(int slot) const { return Control<QComboBox>(Graphs(), CNetworkPropertyPageGraphs::kSlotIds[slot]); }
  int SlotLink(int page, int slot) const {
    const CKelvorLink* link = Net().GetGraphPlotPages().GetPage(page)->GetPlotLink(slot);
    return link ? link->GetNumber() : 0;
  }
  void MakeLinks(std::initializer_list<int> numbers) const {
    for (int number : numbers) Net().GetLinks()->CreateMajorLink(number);
    Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
  }
  // Saves the window with its page in front, at its first size.
  void Picture(const QString& name) const {
    QMdiSubWindow* frame = GetMDIChildOfView(View());
    frame->move(0, 0);
    QApplication::processEvents();
    SaveArtefact(frame, name);
  }
};

}  // namespace

class TestNetworkListPages : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }
  void cleanup() { Preferences() = CPreferences(); }

  void nineTabsInOrderAndEachPageCommand() {
    PagesApp a;
    QVERIFY(a.Open(cmd::ShowHillClimbControl));
    QTabBar* tabs = a.Sheet()->GetTabBar();
    const QStringList captions = {"Network Parameters",       "Cycle Time",       "Node List",
                                  "Hill-climb control",       "Performance Index Options",
                                  "Fuel Consumption",         "Graph Layout Definition",
                                  "Graphics Settings",        "Project Information"};
    QCOMPARE(tabs->count(), 9);
    for (int i = 0; i < 9; ++i) QCOMPARE(tabs->tabText(i), captions[i]);
    QCOMPARE(tabs->currentIndex(), 3);
    // Every page command brings its own tab forward; a refresh keeps all nine in place.
    const struct {
      int command, tab;
    } cases[] = {{cmd::PageNetworkNodeList, 2},     {cmd::PageNetworkPerformanceIndex, 4},
                 {cmd::PageNetworkFuel, 5},         {cmd::PageNetworkGraphs, 6},
                 {cmd::PageNetworkGraphics, 7},     {cmd::PageNetworkInformation, 8},
                 {cmd::PageNetworkHillClimb, 3},    {cmd::PageNetworkParameters, 0}};
    for (const auto& c : cases) {
      QVERIFY(a.Run(c.command));
      QCOMPARE(tabs->currentIndex(), c.tab);
    }
    QCOMPARE(a.Open(cmd::ShowGraphLayoutDefinition), a.View());
    QCOMPARE(tabs->currentIndex(), 6);
    QCOMPARE(a.Open(cmd::ShowFuelConsumption), a.View());
    QCOMPARE(tabs->currentIndex(), 5);
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintFullRefresh);
    QCOMPARE(tabs->count(), 9);
    for (int i = 0; i < 9; ++i) QCOMPARE(tabs->tabText(i), captions[i]);
  }

  void fuelCoefficientsWithinTheirRange() {
    PagesApp a;
    QVERIFY(a.Open(cmd::ShowFuelConsumption));
    CNetworkPropertyPageFuel& page = a.Sheet()->GetFuelPage();
    const struct {
      int id;
      const char* typed;
      int (CKelvorNetwork::*get)() const;
      int stored;
      const char* message;
    } cases[] = {
        {CNetworkPropertyPageFuel::IdCoefficientA, "-9999", &CKelvorNetwork::GetFuelCoefficientA, -9999, nullptr},
        {CNetworkPropertyPageFuel::IdCoefficientA, "99999", &CKelvorNetwork::GetFuelCoefficientA, 99999, nullptr},
        {CNetworkPropertyPageFuel::IdCoefficientA, "-10000", &CKelvorNetwork::GetFuelCoefficientA, 99999,
         "Value of coefficient A must be in the range -9999 to 99999"},
        {CNetworkPropertyPageFuel::IdCoefficientA, "100000", &CKelvorNetwork::GetFuelCoefficientA, 99999,
         "Value of coefficient A must be in the range -9999 to 99999"},
        {CNetworkPropertyPageFuel::IdCoefficientB, "100000", &CKelvorNetwork::GetFuelCoefficientB, 0,
         "Value of coefficient B must be in the range -9999 to 99999"},
        {CNetworkPropertyPageFuel::IdCoefficientC, "-250", &CKelvorNetwork::GetFuelCoefficientC, -250, nullptr},
        {CNetworkPropertyPageFuel::IdQuantityD, "-10000", &CKelvorNetwork::GetFuelCoefficientD, 0,
         "Value of coefficient D must be in the range -9999 to 99999"},
        {CNetworkPropertyPageFuel::IdCoefficientE, "100000", &CKelvorNetwork::GetFuelCoefficientE, 0,
         "Value of coefficient E must be in the range -9999 to 99999"},
    };
    for (const auto& c : cases) {
      a.Prompts().messages.clear();
      QLineEdit* edit = a.Edit(page, c.id);
      const int steps = a.Doc()->CountUndoSteps();
      a.Enter(edit, c.typed);
      QCOMPARE(a.LastMessage(), std::string(c.message ? c.message : ""));
      QCOMPARE((a.Net().*c.get)(), c.stored);
      QCOMPARE(a.Doc()->CountUndoSteps(), steps + (c.message ? 0 : 1));
      if (c.message) {
        QVERIFY(IsRed(edit));
        QCOMPARE(edit->text(), QString(c.typed));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        LeaveWithTab(edit);
      }
    }
    a.Picture("network_fuel_page.png");
  }

  void diagramSizesReadOnTheTypedDigits() {
    PagesApp a;
    QVERIFY(a.Open());
    QVERIFY(a.Run(cmd::PageNetworkGraphics));
    CNetworkPropertyPageGraphics& page = a.Sheet()->GetGraphicsPage();
    CNetworkGraphics& sizes = a.Net().GetNetworkGraphics();
    QLineEdit* separation = a.Edit(page, CNetworkPropertyPageGraphics::IdSharedLinkSeparation);
    a.Enter(separation, "2.05");
    QCOMPARE(sizes.GetSharedLinkSeparation(), 21);
    QCOMPARE(separation->text(), QStringLiteral("2.1"));
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Edit Shared Link Separation"));
    const int steps = a.Doc()->CountUndoSteps();
    a.Enter(separation, "1.94");
    QCOMPARE(a.LastMessage(), std::string("Shared link separation must be in the range 2 to 50mm"));
    QCOMPARE(sizes.GetSharedLinkSeparation(), 21);
    QCOMPARE(a.Doc()->CountUndoSteps(), steps);
    separation->setFocus();
    QTest::keyClick(separation, Qt::Key_Escape);
    // The same size typed another way takes no step.
    a.Enter(a.Edit(page, CNetworkPropertyPageGraphics::IdGridSize), "12.39");
    QCOMPARE(sizes.GetGridSize(), 124);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Edit Grid Size"));
    a.Enter(a.Edit(page, CNetworkPropertyPageGraphics::IdGridSize), "12.4");
    QCOMPARE(a.Doc()->CountUndoSteps(), steps + 1);
    a.Enter(a.Edit(page, CNetworkPropertyPageGraphics::IdUniformQueueThickness), "0.9");
    QCOMPARE(a.LastMessage(), std::string("Queue bandwidth thickness must be in the range 1 to 100mm"));
    a.Picture("network_graphics_page.png");
  }

  void performanceIndexBoxesStepAtEveryClick() {
    PagesApp a;
    QVERIFY(a.Open());
    QVERIFY(a.Run(cmd::PageNetworkPerformanceIndex));
    CNetworkPropertyPagePISettings& page = a.Sheet()->GetPISettingsPage();
    auto* stops = Control<QAbstractButton>(page, CNetworkPropertyPagePISettings::IdStopWeightings);
    auto* delays = Control<QAbstractButton>(page, CNetworkPropertyPagePISettings::IdDelayWeightings);
    auto* multipliers = Control<QAbstractButton>(page, CNetworkPropertyPagePISettings::IdStopWeightMultipliers);
    QVERIFY(stops && delays && multipliers);
    QVERIFY(stops->isChecked() && delays->isChecked() && !multipliers->isChecked());
    QVERIFY(multipliers->isEnabled());

    QTest::mouseClick(multipliers, Qt::LeftButton);
    QVERIFY(a.Net().m_piOptionC);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Specify Stop Weights In Pre-TRANSYT 8 Style Multiplier Value"));
    // Clearing the stop weightings disables the multiplier box; its flag stays as it was.
    QTest::mouseClick(stops, Qt::LeftButton);
    QVERIFY(!a.Net().m_piOptionA);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Don't Use Link Stop Weightings"));
    QVERIFY(!multipliers->isEnabled());
    QVERIFY(multipliers->isChecked());
    QVERIFY(a.Net().m_piOptionC);
    QTest::mouseClick(delays, Qt::LeftButton);
    QVERIFY(!a.Net().m_piOptionB);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Don't Use Link Delay Weightings"));
    QTest::mouseClick(delays, Qt::LeftButton);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Use Link Delay Weightings"));
    QCOMPARE(a.Doc()->CountUndoSteps(), 4);
    // A flag changed elsewhere (the card grid writes them) shows at the next refresh.
    a.Net().m_piOptionA = true;
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QVERIFY(stops->isChecked() && multipliers->isEnabled());
    a.Picture("network_pi_options_page.png");
  }

  void projectTextsComparedExactly() {
    PagesApp a;
    QVERIFY(a.Open());
    QVERIFY(a.Run(cmd::PageNetworkInformation));
    CNetworkPropertyPageInformation& page = a.Sheet()->GetInformationPage();
    auto* notes = Control<QPlainTextEdit>(page, CNetworkPropertyPageInformation::IdNotes);
    QVERIFY(notes);
    // Enter starts a new line of the notes; Tab leaves them.
    notes->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(notes, "Survey 2026");
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "AM peak");
    LeaveWithTab(notes);
    QCOMPARE(a.Net().GetInformation().m_notes, std::string("Survey 2026\nAM peak"));
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Edit Project Notes"));
    const int steps = a.Doc()->CountUndoSteps();
    // The same text again: no step. One letter's case changed: one step.
    notes->setFocus(Qt::MouseFocusReason);
    notes->selectAll();
    QTest::keyClicks(notes, "Survey 2026");
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "AM peak");
    LeaveWithTab(notes);
    QCOMPARE(a.Doc()->CountUndoSteps(), steps);
    notes->setFocus(Qt::MouseFocusReason);
    notes->selectAll();
    QTest::keyClicks(notes, "Survey 2026");
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "AM Peak");
    LeaveWithTab(notes);
    QCOMPARE(a.Doc()->CountUndoSteps(), steps + 1);
    QCOMPARE(a.Net().GetInformation().m_notes, std::string("Survey 2026\nAM Peak"));

    // "Title:" is the network title of the first page, both ways.
    QLineEdit* title = a.Edit(page, CNetworkPropertyPageInformation::IdTitle);
    a.Enter(title, "Ring Road");
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Edit Project SCN"));
    QCOMPARE(a.General(CNetworkPropertyPageGeneral::IdNetworkTitle)->text(), QStringLiteral("Ring Road"));
    QVERIFY(a.Run(cmd::PageNetworkParameters));
    a.Enter(a.General(CNetworkPropertyPageGeneral::IdNetworkTitle), "Ring Road North");
    QCOMPARE(title->text(), QStringLiteral("Ring Road North"));
    QVERIFY(a.Run(cmd::PageNetworkInformation));
    const struct {
      int id;
      const char* typed;
      std::string CNetworkInformation::*text;
      const char* label;
    } fields[] = {
        {CNetworkPropertyPageInformation::IdProjectName, "A61 corridor", &CNetworkInformation::m_projectName,
         "Edit Project Name"},
        {CNetworkPropertyPageInformation::IdLocation, "Leeds", &CNetworkInformation::m_location,
         "Edit Project Location"},
        {CNetworkPropertyPageInformation::IdAuthor, "J. Marsh", &CNetworkInformation::m_author, "Edit Author"},
        {CNetworkPropertyPageInformation::IdCompany, "Dale Traffic", &CNetworkInformation::m_company, "Edit Company"},
    };
    for (const auto& f : fields) {
      a.Enter(a.Edit(page, f.id), f.typed);
      QCOMPARE(a.Net().GetInformation().*f.text, std::string(f.typed));
      QCOMPARE(a.Doc()->GetUndoDescription(), std::string(f.label));
    }
    auto* address = Control<QPlainTextEdit>(page, CNetworkPropertyPageInformation::IdAddress);
    address->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(address, "1 Mill Lane");
    QTest::keyClick(address, Qt::Key_Return);
    QTest::keyClicks(address, "Leeds");
    LeaveWithTab(address);
    QCOMPARE(a.Net().GetInformation().m_address, std::string("1 Mill Lane\nLeeds"));
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Edit Address"));
    a.Picture("network_information_page.png");
  }

  void graphPagesKeepTheirRememberedPage() {
    PagesApp a;
    QVERIFY(a.Open(cmd::ShowGraphLayoutDefinition));
    CNetworkPropertyPageGraphs& page = a.Graphs();
    using G = CNetworkPropertyPageGraphs;
    auto* pages = Control<QListWidget>(page, G::IdPages);
    // With no pages only "New Page" can be used.
    QVERIFY(a.Enabled(page, G::IdNewPage));
    for (int id : {G::IdMoveUp, G::IdMoveDown, G::IdDeletePage, G::IdTopLeft, G::IdTopRight, G::IdBottomLeft,
                   G::IdBottomRight})
      QVERIFY2(!a.Enabled(page, id), std::to_string(id).c_str());
    a.Click(page, G::IdNewPage);
    QCOMPARE(a.Net().GetGraphPlotPages().GetCount(), 1);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Create Graph Plot Page"));
    QCOMPARE(pages->currentRow(), 0);
    for (int slot = 0; slot < 4; ++slot) {
      QVERIFY(a.Slot(slot)->isEnabled());
      QCOMPARE(a.Slot(slot)->currentText(), QString());
    }
    QVERIFY(!a.Enabled(page, G::IdMoveUp) && !a.Enabled(page, G::IdMoveDown));
    a.Click(page, G::IdNewPage);
    a.Click(page, G::IdNewPage);
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->currentRow(), 2);
    QVERIFY(!a.Enabled(page, G::IdMoveDown));  // the last page

    // Pages told apart by their top left link.
    a.MakeLinks({4, 5, 6});
    for (int n = 1; n <= 3; ++n) a.Net().GetGraphPlotPages().GetPage(n)->SetPlotLink(0, a.Net().GetLinks()->FindLink(3 + n));
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QCOMPARE(a.Slot(0)->currentText(), QStringLiteral("6"));

    // Move Up on page 2 keeps it chosen, in its new place.
    pages->setCurrentRow(1);
    QCOMPARE(page.GetCurrentPageIndex(), 1);
    a.Click(page, G::IdMoveUp);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Move Graph Plot Page Up"));
    QCOMPARE(pages->currentRow(), 0);
    QCOMPARE(a.SlotLink(1, 0), 5);
    QCOMPARE(a.Slot(0)->currentText(), QStringLiteral("5"));
    a.Click(page, G::IdMoveDown);
    QCOMPARE(pages->currentRow(), 1);
    QCOMPARE(a.SlotLink(2, 0), 5);

    // Deleting page 1 of 3 stays on the first line; deleting the last page chooses the one before.
    pages->setCurrentRow(0);
    a.Click(page, G::IdDeletePage);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Delete Graph Plot Page"));
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->currentRow(), 0);
    QCOMPARE(a.Slot(0)->currentText(), QStringLiteral("5"));
    a.Click(page, G::IdNewPage);
    QCOMPARE(pages->currentRow(), 2);
    a.Click(page, G::IdDeletePage);
    QCOMPARE(pages->currentRow(), 1);
    QCOMPARE(a.Slot(0)->currentText(), QStringLiteral("6"));

    // An Undo that takes pages away brings the remembered page back inside the list.
    const int steps = a.Doc()->CountUndoSteps();
    QVERIFY(a.Doc()->Step(steps));
    QCOMPARE(a.Net().GetGraphPlotPages().GetCount(), 0);
    QCOMPARE(pages->count(), 0);
    QCOMPARE(page.GetCurrentPageIndex(), -1);
    QVERIFY(!a.Slot(0)->isEnabled());
    QVERIFY(a.Doc()->Step(-steps));
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->currentRow(), 0);
  }

  void slotCombosTakeOneStepPerChange() {
    PagesApp a;
    a.MakeLinks({7, 9, 10, 12});
    a.Net().GetGraphPlotPages().AddPage();
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QVERIFY(a.Open(cmd::ShowGraphLayoutDefinition));
    QComboBox* topLeft = a.Slot(0);
    QComboBox* topRight = a.Slot(1);
    // The empty entry, then every link by number, one list for the four.
    QCOMPARE(topLeft->count(), 5);
    QCOMPARE(topLeft->itemText(0), QString());
    QCOMPARE(topLeft->itemText(3), QStringLiteral("10"));
    QCOMPARE(topLeft->model(), topRight->model());

    // A typed link number that exists sets the slot when the field is left: one step.
    TypeIntoCombo(topLeft, "10");
    QCOMPARE(a.Doc()->CountUndoSteps(), 0);
    LeaveWithTab(topLeft->lineEdit());
    QCOMPARE(a.SlotLink(1, 0), 10);
    QCOMPARE(a.Doc()->CountUndoSteps(), 1);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Set Graph Plot Page Top Left Link"));
    // The same number again: no step.
    TypeIntoCombo(topLeft, "10");
    LeaveWithTab(topLeft->lineEdit());
    QCOMPARE(a.Doc()->CountUndoSteps(), 1);
    // Text that names no link clears the slot (a step, since it held one) and the field.
    TypeIntoCombo(topLeft, "1");
    LeaveWithTab(topLeft->lineEdit());
    QCOMPARE(a.SlotLink(1, 0), 0);
    QCOMPARE(topLeft->currentText(), QString());
    QCOMPARE(a.Doc()->CountUndoSteps(), 2);
    // ... and no step when it held none.
    TypeIntoCombo(topLeft, "77x");
    LeaveWithTab(topLeft->lineEdit());
    QCOMPARE(topLeft->currentText(), QString());
    QCOMPARE(a.Doc()->CountUndoSteps(), 2);

    // Chosen from the list, then left: one step, not two.
    QVERIFY(ChooseFromList(topRight, 2));
    QCOMPARE(a.SlotLink(1, 1), 9);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Set Graph Plot Page Top Right Link"));
    QCOMPARE(a.Doc()->CountUndoSteps(), 3);
    LeaveWithTab(topRight->lineEdit());
    QCOMPARE(a.Doc()->CountUndoSteps(), 3);
    // The empty entry empties the slot.
    QVERIFY(ChooseFromList(topRight, 0));
    QCOMPARE(a.SlotLink(1, 1), 0);
    QCOMPARE(a.Doc()->CountUndoSteps(), 4);
    QVERIFY(ChooseFromList(a.Slot(3), 4));
    QCOMPARE(a.SlotLink(1, 3), 12);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Set Graph Plot Page Bottom Right Link"));

    // The combos hold numbers: a deleted link, and the Undo that brings it back, are shown
    // from the network as it is now.
    a.Doc()->AddCheckpoint("Delete Link");
    a.Net().DeleteLink(a.Net().GetLinks()->FindLink(12));
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QCOMPARE(a.Slot(3)->count(), 4);
    QCOMPARE(a.Slot(3)->currentText(), QString());
    QVERIFY(a.Doc()->Step(1));
    QCOMPARE(a.Slot(3)->count(), 5);
    QCOMPARE(a.Slot(3)->currentText(), QStringLiteral("12"));
    QVERIFY(a.Doc()->Step(-1));
    QCOMPARE(a.Slot(3)->count(), 4);
    QCOMPARE(a.Slot(3)->currentText(), QString());
    TypeIntoCombo(a.Slot(3), "7");
    LeaveWithTab(a.Slot(3)->lineEdit());
    QCOMPARE(a.SlotLink(1, 3), 7);
  }

  void nodeListChoiceGroupingAndRefusal() {
    PagesApp a;
    for (int number : {9, 10, 12, 10000}) a.Net().CreateNode(number, NodeTypeSignalled);
    a.Net().CreateNode(1, NodeTypeNotSignalled);
    // New signalled nodes join the node list; this test builds it itself.
    a.Net().GetNodeList().RemoveAllNodes();
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QVERIFY(a.Open());
    QVERIFY(a.Run(cmd::PageNetworkNodeList));
    CNetworkPropertyPageNodeList& page = a.NodeList();
    using N = CNetworkPropertyPageNodeList;
    auto* list = Control<QListWidget>(page, N::IdList);
    auto* nodes = Control<QComboBox>(page, N::IdNodes);
    auto* group = Control<QPushButton>(page, N::IdGroup);
    // The signalled nodes sorted as text.
    QStringList entries;
    for (int i = 0; i < nodes->count(); ++i) entries << nodes->itemText(i);
    QCOMPARE(entries, QStringList({"10", "10000", "12", "9"}));
    // An empty list: only the combo may be used, and "<-- Add" once a node is named.
    for (int id : {N::IdMoveUp, N::IdMoveDown, N::IdRemove, N::IdGroup, N::IdAdd}) QVERIFY(!a.Enabled(page, id));
    TypeIntoCombo(nodes, "1");
    QVERIFY(!a.Enabled(page, N::IdAdd));
    QTest::keyClicks(nodes->lineEdit(), "2");
    QVERIFY(a.Enabled(page, N::IdAdd));
    a.Click(page, N::IdAdd);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Add Node To Node List"));
    QCOMPARE(a.Net().GetNodeList().GetCount(), 1);
    QCOMPARE(a.Net().GetNodeList().GetNodeNumber(0), 12);
    // Unmatched text is dropped when the combo is left.
    TypeIntoCombo(nodes, "11");
    LeaveWithTab(nodes->lineEdit());
    QCOMPARE(nodes->currentText(), QString());
    QVERIFY(!a.Enabled(page, N::IdAdd));
    for (int row : {3, 1}) {
      QVERIFY(ChooseFromList(nodes, row));
      a.Click(page, N::IdAdd);
    }
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(2)->text(), QStringLiteral("  10000"));

    // Grouping node 12 shows it negated and turns the button round.
    list->setCurrentRow(0);
    QVERIFY(a.Enabled(page, N::IdGroup) && a.Enabled(page, N::IdMoveDown) && !a.Enabled(page, N::IdMoveUp));
    QCOMPARE(group->text(), QStringLiteral("Group with next"));
    a.Click(page, N::IdGroup);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Group Node With Next On Node List"));
    QCOMPARE(list->item(0)->text(), QStringLiteral("  -12"));
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(group->text(), QStringLiteral("Ungroup from next"));
    a.Click(page, N::IdGroup);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Don't Group Node With Next On Node List"));
    QCOMPARE(list->item(0)->text(), QStringLiteral("  12"));
    // Node 10000 cannot be grouped.
    list->setCurrentRow(2);
    QVERIFY(!a.Enabled(page, N::IdGroup));
    QVERIFY(a.Enabled(page, N::IdRemove));
    // Moves keep the entry chosen.
    a.Click(page, N::IdMoveUp);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Move Node Up Node List"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("  10000"));
    QCOMPARE(list->currentRow(), 1);
    a.Click(page, N::IdMoveDown);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Move Node Down Node List"));
    QCOMPARE(list->currentRow(), 2);
    // Removing the last entry chooses the new last; removing the only one leaves none.
    a.Click(page, N::IdRemove);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Remove Node From Node List"));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentRow(), 1);
    a.Click(page, N::IdRemove);
    a.Click(page, N::IdRemove);
    QCOMPARE(list->count(), 0);
    QCOMPARE(page.GetCurrentEntryIndex(), -1);
    QVERIFY(!a.Enabled(page, N::IdRemove));

    // The model has the last word: a node no longer signalled is refused, nothing changes.
    QVERIFY(ChooseFromList(nodes, 3));
    list->setFocus();
    QCOMPARE(nodes->currentText(), QStringLiteral("9"));
    a.Net().GetNodes()->FindNode(9)->SetNodeType(NodeTypeNotSignalled);
    const int steps = a.Doc()->CountUndoSteps();
    a.Click(page, N::IdAdd);
    QCOMPARE(a.LastMessage(), std::string("Node List: Node 9 is not a signalled node"));
    QCOMPARE(a.Doc()->CountUndoSteps(), steps);
    QCOMPARE(a.Net().GetNodeList().GetCount(), 0);

    // Something to look at: three entries, the first grouped with the next.
    a.Net().GetNodeList().AddNode(12, true, false);
    a.Net().GetNodeList().AddNode(10, false, false);
    a.Net().GetNodeList().AddNode(10000, false, false);
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    list->setCurrentRow(0);
    a.Picture("network_node_list_page.png");
  }

  void hillClimbPairsAndTheirLimits() {
    PagesApp a;
    QVERIFY(a.Open(cmd::ShowHillClimbControl));
    CNetworkPropertyPageHillClimb& page = a.HillClimb();
    using H = CNetworkPropertyPageHillClimb;
    CHillClimbList& pairs = a.Net().GetHillClimbList();
    auto* list = Control<QTreeWidget>(page, H::IdList);
    QLineEdit* increment = Control<QLineEdit>(page, H::IdIncrement);
    QLineEdit* accuracy = Control<QLineEdit>(page, H::IdAccuracy);
    QVERIFY(list && increment && accuracy);
    // The default increments: everything but their own box disabled.
    QVERIFY(pairs.UseDefaultIncrements);
    for (int id : {H::IdHighestAccuracy, H::IdList, H::IdUp, H::IdDown, H::IdRemove, H::IdIncrement, H::IdAccuracy,
                   H::IdAdd})
      QVERIFY2(!a.Enabled(page, id), std::to_string(id).c_str());
    a.Click(page, H::IdUseDefaults);
    QVERIFY(!pairs.UseDefaultIncrements);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Don't Use Default Hill Climb Increments"));
    QVERIFY(a.Enabled(page, H::IdAdd) && a.Enabled(page, H::IdAccuracy) && !a.Enabled(page, H::IdRemove));

    // An empty increment, or text that is no number, is refused with the field's name and
    // range; what was typed stays, selected; a zero increment is the model's to refuse.
    TypeInto(accuracy, "20");
    a.Click(page, H::IdAdd);
    QApplication::processEvents();
    QCOMPARE(a.LastMessage(), std::string("Increment must be a whole number in the range -9999 to 99999"));
    QCOMPARE(pairs.GetCount(), 0);
    QCOMPARE(accuracy->text(), QStringLiteral("20"));
    QCOMPARE(QApplication::focusWidget(), increment);
    TypeInto(increment, "0");
    TypeInto(accuracy, "2x");
    a.Click(page, H::IdAdd);
    QApplication::processEvents();
    QCOMPARE(a.LastMessage(), std::string("Accuracy must be a whole number in the range 1 to 2000"));
    QCOMPARE(accuracy->selectedText(), QStringLiteral("2x"));
    TypeInto(accuracy, "20");
    a.Click(page, H::IdAdd);
    QCOMPARE(a.LastMessage(), std::string("Hill-climb increment must be non-zero and in the range -9999 to 99999"));
    QCOMPARE(pairs.GetCount(), 0);
    TypeInto(increment, "5");
    TypeInto(accuracy, "2001");
    a.Click(page, H::IdAdd);
    QCOMPARE(a.LastMessage(), std::string("Hill-climb accuracy must be in the range 1 to 2000"));
    QCOMPARE(increment->text(), QStringLiteral("5"));
    QCOMPARE(a.Doc()->CountUndoSteps(), 1);

    // Taken: both fields emptied, ready for the next increment; Enter adds too.
    for (int n = 1; n <= 15; ++n) {
      TypeInto(increment, QString::number(n * 2));
      TypeInto(accuracy, QString::number(n * 10));
      QTest::keyClick(accuracy, Qt::Key_Return);
      QApplication::processEvents();
    }
    QCOMPARE(pairs.GetCount(), 15);
    QCOMPARE(pairs.GetAccuracy(14), 150);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Add Hill Climb Increment"));
    QCOMPARE(increment->text(), QString());
    QCOMPARE(accuracy->text(), QString());
    QCOMPARE(QApplication::focusWidget(), increment);
    QCOMPARE(list->topLevelItemCount(), 15);
    QCOMPARE(list->topLevelItem(14)->text(0), QStringLiteral("30"));
    QCOMPARE(list->topLevelItem(14)->text(1), QStringLiteral("150"));
    const int steps = a.Doc()->CountUndoSteps();
    TypeInto(increment, "40");
    TypeInto(accuracy, "5");
    a.Click(page, H::IdAdd);
    QCOMPARE(a.LastMessage(), std::string("There can be no more than 15 increments"));
    QCOMPARE(a.Doc()->CountUndoSteps(), steps);
    QCOMPARE(increment->text(), QStringLiteral("40"));

    // Up, Down and Remove on the chosen pair.
    list->setCurrentItem(list->topLevelItem(14));
    QVERIFY(!a.Enabled(page, H::IdDown) && a.Enabled(page, H::IdUp));
    a.Click(page, H::IdUp);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Move Hill Climb Increment Up"));
    QCOMPARE(pairs.GetIncrement(13), 30);
    QCOMPARE(page.GetCurrentEntryIndex(), 13);
    a.Click(page, H::IdDown);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Move Hill Climb Increment Down"));
    a.Click(page, H::IdRemove);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Remove Hill Climb Increment"));
    QCOMPARE(pairs.GetCount(), 14);
    QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), 13);

    // The highest accuracy shows and adds accuracy 1 whatever the field held, without testing it.
    a.Click(page, H::IdHighestAccuracy);
    QVERIFY(pairs.UseHighestAccuracy);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Use Hill Climb Highest Accuracy"));
    QVERIFY(!a.Enabled(page, H::IdAccuracy));
    QCOMPARE(accuracy->text(), QStringLiteral("1"));
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("1"));
    QCOMPARE(pairs.GetAccuracy(0), 10);
    accuracy->setText(QStringLiteral("5000"));
    TypeInto(increment, "-7");
    a.Click(page, H::IdAdd);
    QCOMPARE(pairs.GetCount(), 15);
    QCOMPARE(pairs.GetIncrement(14), -7);
    QCOMPARE(pairs.GetAccuracy(14), 1);
    QCOMPARE(accuracy->text(), QStringLiteral("1"));

    // The defaults hide the pairs, which stay in the network; clearing them shows them again.
    a.Click(page, H::IdUseDefaults);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Use Default Hill Climb Increments"));
    QCOMPARE(list->topLevelItemCount(), 0);
    QCOMPARE(pairs.GetCount(), 15);
    QVERIFY(!a.Enabled(page, H::IdHighestAccuracy) && !a.Enabled(page, H::IdAdd));
    a.Click(page, H::IdUseDefaults);
    QCOMPARE(list->topLevelItemCount(), 15);

    // A picture of a short list.
    while (pairs.GetCount() > 4) pairs.DeleteIncrement(pairs.GetCount() - 1);
    pairs.UseHighestAccuracy = false;
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    list->setCurrentItem(list->topLevelItem(1));
    a.Picture("network_hill_climb_page.png");
  }

  void pictureOfTheGraphLayoutPage() {
    PagesApp a;
    a.MakeLinks({11, 12, 13, 21, 22, 23, 24});
    CGraphPlotPages& pages = a.Net().GetGraphPlotPages();
    const int links[2][4] = {{11, 12, 13, 0}, {21, 22, 23, 24}};
    for (const auto& places : links) {
      CGraphPlotPage* page = pages.AddPage();
      for (int slot = 0; slot < 4; ++slot)
        page->SetPlotLink(slot, places[slot] ? a.Net().GetLinks()->FindLink(places[slot]) : nullptr);
    }
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QVERIFY(a.Open(cmd::ShowGraphLayoutDefinition));
    Control<QListWidget>(a.Graphs(), CNetworkPropertyPageGraphs::IdPages)->setCurrentRow(1);
    QCOMPARE(a.Slot(3)->currentText(), QStringLiteral("24"));
    a.Picture("graph_layout_page.png");
  }
};

QTEST_MAIN(TestNetworkListPages)
#include "qtest_network_list_pages.moc"
