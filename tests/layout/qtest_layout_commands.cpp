// The network layout window's commands run through the program's shared actions on the small
// town, with the node, connector and format dialogs answered by script: a node placed where
// clicked, a major link from it, Escape taking a placement away without an undo step, a label, a
// minor link, a connector by dialog, the deletions with and without their questions, every step's
// undo label, the whole history undone to the starting bytes and redone; the refusals of the
// 100th label and the 101st print page; the context menu of every case; the link text format
// from the bar; the mode and display switches and the key on the diagram. Keeps
// build/test-artefacts/layout_commands.png (a node and a link just added) and
// layout_commands_popup.png (the window with a node's context menu open).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <fstream>

#include "../app/menu_test_support.h"
#include "app/main_frame.h"
#include "layout/network_layout_dialog_bar.h"
#include "layout_app_fixture.h"
#include "model/labels.h"
#include "model/link_text_formats.h"
#include "model/link_text_key_graphics.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "printing/print_pages.h"
#include "properties/link_dialogs.h"
#include "properties/link_text_formats_dlg.h"
#include "properties/node_dialogs.h"
#include "properties/property_dialogs.h"
#include "viewkit/print_prompts.h"
#include "viewcore/layout_commands_logic.h"
#include "timing/transyt_card_view.h"
#include "transyt/transyt_card.h"

namespace {

using View = CNetworkLayoutView;

// Scripted answers of the dialogs the commands open: the node number of "Create Node", the two
// links of "Add Link Connector" (0: leave the side as the dialog shows it); an empty script
// cancels.
struct DialogScript {
  std::vector<int> nodeNumbers;
  std::vector<std::pair<int, int>> connectors;
  std::vector<int> offeredUpstream;  // the upstream links the last "Add Link Connector" offered
  int runs = 0;

  DialogScript() {
    SetModalRunner([this](QDialog& dialog) {
      ++runs;
      if (auto* create = dynamic_cast<CDlgNodeCreate*>(&dialog)) return AnswerNodeCreate(*create, nodeNumbers);
      if (auto* add = dynamic_cast<CDlgLinkConnectorAdd*>(&dialog)) {
        offeredUpstream.clear();
        for (int i = 0; i < add->UpstreamList()->count(); ++i)
          offeredUpstream.push_back(add->UpstreamList()->itemData(i).toInt());
        if (connectors.empty()) return int(QDialog::Rejected);
        const auto [up, down] = connectors.front();
        connectors.erase(connectors.begin());
        for (auto [list, number] : {std::pair{add->UpstreamList(), up}, std::pair{add->DownstreamList(), down}}) {
          if (number == 0) continue;
          const int index = list->findData(number);
          if (index < 0) return int(QDialog::Rejected);
          list->setCurrentIndex(index);
          emit list->activated(index);
        }
        add->accept();
        return int(QDialog::Accepted);
      }
      dialog.accept();
      return int(QDialog::Accepted);
    });
  }
  ~DialogScript() { SetModalRunner({}); }
};

// What the context menus offered.
struct PopupRecorder {
  int popup = -1;
  QStringList items;  // "text" of every item, submenus' items as "Mode/text"
  int chooseId = 0;   // the item to choose, 0: none
  std::function<void(QMenu&, const QPoint&)> look;

  PopupRecorder() {
    View::SetPopupRunner([this](QMenu& menu, const QPoint& at, int which) -> QAction* {
      popup = which;
      items.clear();
      QAction* chosen = nullptr;
      for (QAction* a : menu.actions()) {
        if (a->isSeparator()) continue;
        if (QMenu* sub = a->menu()) {
          for (QAction* s : sub->actions()) items << QString(sub->title() + "/" + s->text()).remove(QLatin1Char('&'));
          continue;
        }
        items << a->text().remove(QLatin1Char('&'));
        if (chooseId != 0 && CCommandRouter::Current()->FindAction(chooseId) == a) chosen = a;
      }
      if (look) look(menu, at);
      return chosen;
    });
  }
  ~PopupRecorder() { View::SetPopupRunner({}); }
};

struct CommandsApp : LayoutApp {
  CommandsApp() {
    Preferences().SnapToGrid = 0;
    // The whole town and its key in view: from (-400, -400) at a fifth of the scale.
    const double zoom = 0.2;
    const double scale = View()->logicalDpiX() / 254.0 * zoom;
    View()->SetZoomAndPan(zoom, {int(400 * scale) + 10, int(400 * scale) + 10});
    View()->setFocus();
    QApplication::processEvents();
  }
  bool IsEnabled(int id) const {
    Router().Update(id);
    QAction* action = Router().FindAction(id);
    return action != nullptr && action->isEnabled();
  }
  bool IsChecked(int id) const {
    Router().Update(id);
    QAction* action = Router().FindAction(id);
    return action != nullptr && action->isChecked();
  }
  void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button) const {
    MouseEvent(type, p, button, type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton);
  }
  void RightClick(QPoint p) const {
    Mouse(QEvent::MouseButtonPress, p, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, p, Qt::RightButton);
  }
  void Key(Qt::Key key) const {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(View(), &press);
    QApplication::processEvents();
  }
  CPoint Diagram(QPoint p) const { return View()->ClientToDiagram({p.x(), p.y()}); }
  CLabel* LastLabel() const { return Data().GetLabels().GetLabel(Data().GetLabels().GetCount()); }
  void Save(const QPixmap& picture, const char* name) const {
    QVERIFY(picture.save(ArtefactFolder() + "/" + name));
  }
};

// The print dialog, cancelled, counting what it was offered.
struct CountingPrintPrompts : CPrintPrompts {
  bool AskPrint(QPrinter&, int firstPage, int lastPage, QWidget*) override {
    ++asked;
    offered = {firstPage, lastPage};
    return false;
  }
  void RunPreview(QPrintPreviewDialog&) override { ++previews; }
  int asked = 0, previews = 0;
  std::pair<int, int> offered;
};

// A snapshot without its selection card and the integrity card that counts it in: Undo and Redo
// keep the selection as it is.
std::string WithoutSelection(const std::string& snapshot) {
  std::string kept;
  for (std::size_t from = 0; from < snapshot.size();) {
    std::size_t end = snapshot.find('\n', from);
    end = end == std::string::npos ? snapshot.size() : end + 1;
    if (snapshot.compare(from, 5, "SELEC") != 0 && snapshot.compare(from, 5, "FITGR") != 0)
      kept.append(snapshot, from, end - from);
    from = end;
  }
  return kept;
}

bool Near(CDblPoint a, CPoint b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }

}  // namespace

class LayoutCommandsTest : public QObject {
  Q_OBJECT

private slots:
  // Every edit of the list in one history: placed, deleted, labelled, undone and redone.
  void editsTakeOneLabelledStepEachAndUndoToTheStartingBytes() {
    CommandsApp a;
    DialogScript script;
    CKelvorDocData& data = a.Data();
    // The town as a snapshot reads it back, so that undoing compares like with like.
    QVERIFY(a.Doc()->RestoreState(a.Snapshot(), 0));
    QApplication::processEvents();
    const std::string start = a.Snapshot();
    std::vector<std::string> labels;
    const auto stepTaken = [&](const char* label) {
      labels.push_back(label);
      QCOMPARE(a.Steps(), int(labels.size()));
      QCOMPARE(a.UndoLabel(), std::string(label));
      QVERIFY(!a.Doc()->HasPendingCheckpoint());
    };

    // A signalled node where clicked, in the node list.
    const int nodes = a.Net().GetNodes()->GetCount();
    const int listed = a.Net().GetNodeList().GetCount();
    script.nodeNumbers = {40};
    QVERIFY(a.Run(kelvor::cmd::AddSignalledNode));
    QCOMPARE(a.View()->GetPlacement(), View::PlaceNode);
    QCOMPARE(a.Steps(), 0);
    const QPoint nodeAt = a.AtUnits(1650, 1650);
    a.MoveAndClick(nodeAt);
    QCOMPARE(a.View()->GetPlacement(), View::PlaceNone);
    CKelvorNode* node = a.Node(40);
    QVERIFY(node);
    QVERIFY(node->IsSignalled());
    QVERIFY(Near(node->GetGraphics().GetCentre(), a.Diagram(nodeAt)));
    QCOMPARE(a.Net().GetNodes()->GetCount(), nodes + 1);
    QCOMPARE(a.Net().GetNodeList().GetCount(), listed + 1);
    QCOMPARE(a.Net().GetNodeList().GetNodeNumber(listed), 40);
    QCOMPARE(data.GetSelectedNodeNumber(), 40);
    stepTaken("Add Node");

    // A number in use is refused with the model's message and the dialog stays for another.
    script.nodeNumbers = {6, 41};
    a.Prompts().messages.clear();
    QVERIFY(a.Run(kelvor::cmd::AddNonSignalledNode));
    QCOMPARE(a.Prompts().messages, std::vector<std::string>{"A node of that number already exists."});
    QCOMPARE(a.View()->GetPlacement(), View::PlaceNode);
    // Escape takes the node away again: nothing is left and no step is taken.
    a.Key(Qt::Key_Escape);
    QCOMPARE(a.View()->GetPlacement(), View::PlaceNone);
    QVERIFY(!a.Node(41));
    QCOMPARE(a.Steps(), 1);
    QVERIFY(!a.Doc()->HasPendingCheckpoint());
    // A cancelled dialog leaves nothing either.
    QVERIFY(a.Run(kelvor::cmd::AddSignalledNode));
    QCOMPARE(a.View()->GetPlacement(), View::PlaceNone);
    QCOMPARE(a.Steps(), 1);

    // A major link from the new node: 400 long, its head under the click, signal control.
    a.Doc()->SelectNode(node);
    QVERIFY(a.IsEnabled(kelvor::cmd::AddMajorLink));
    QVERIFY(a.Run(kelvor::cmd::AddMajorLink));
    QCOMPARE(a.View()->GetPlacement(), View::PlaceMajorLink);
    const QPoint headAt = a.AtUnits(1650, 3150);
    a.MoveAndClick(headAt);
    CKelvorLink* major = data.GetSelectedLink();
    QVERIFY(major);
    QCOMPARE(major->GetNode(), node);
    QVERIFY(major->IsMajorLink());
    QCOMPARE(major->GetControlType(), int(ControlSignal));
    const CDiagramLine& line = major->GetGraphics().GetLine();
    QVERIFY(std::abs(line.GetLineLength() - 400.0) < 0.5);
    QVERIFY(Near({line.startX, line.startY}, a.Diagram(headAt)));
    const int majorNumber = major->GetNumber();
    stepTaken("Add Major Link");
    a.Save(a.Frame()->grab(), "layout_commands.png");

    // Escape in a link placement leaves no link and no step.
    const int links = a.Net().GetLinks()->GetCount();
    QVERIFY(a.Run(kelvor::cmd::AddMajorLink));
    a.Mouse(QEvent::MouseMove, a.AtUnits(3150, 3150), Qt::NoButton);
    a.Key(Qt::Key_Escape);
    QCOMPARE(a.Net().GetLinks()->GetCount(), links);
    QCOMPARE(a.Steps(), 2);

    // A label where clicked.
    QVERIFY(a.Run(kelvor::cmd::AddLabel));
    QCOMPARE(a.View()->GetPlacement(), View::PlaceLabel);
    const QPoint labelAt = a.AtUnits(3300, 3300);
    a.MoveAndClick(labelAt);
    CLabel* label = a.LastLabel();
    QCOMPARE(label->GetText(), std::string("(blank)"));
    QCOMPARE(label->GetHeight(), 50);
    QVERIFY(std::abs(label->GetBaseLine().GetLineLength() - 300.0) < 0.5);
    QVERIFY(Near({label->GetBaseLine().startX, label->GetBaseLine().startY}, a.Diagram(labelAt)));
    QCOMPARE(data.GetSelectedLabelId(), label->GetId());
    stepTaken("Add Label");

    // A minor link on the new major link.
    a.Doc()->SelectLink(a.Net().GetLinks()->FindLink(majorNumber));
    QVERIFY(a.Run(kelvor::cmd::AddMinorLink));
    CKelvorLink* minor = data.GetSelectedLink();
    QVERIFY(minor && !minor->IsMajorLink());
    QCOMPARE(minor->GetMasterLink()->GetNumber(), majorNumber);
    QCOMPARE(minor->GetNode(), node);
    const int minorNumber = minor->GetNumber();
    stepTaken("Add Minor Link");

    // A connector from the new major link into the street from 6 to 7, chosen in the dialog.
    const int street67 = a.Street(6, 7)->GetNumber();
    a.Doc()->SelectLink(a.Net().GetLinks()->FindLink(majorNumber));
    script.connectors = {{0, street67}};
    QVERIFY(a.Run(kelvor::cmd::AddDownstreamLinkConnector));
    CKelvorLinkConnector* connector = data.GetSelectedLinkConnector();
    QVERIFY(connector);
    QCOMPARE(connector->GetInLinkBase()->GetNumber(), majorNumber);
    QCOMPARE(connector->GetOutLinkBase()->GetNumber(), street67);
    stepTaken("Add Downstream Link Connector");
    // The same connector again is refused by the network: no step remains.
    script.connectors = {{majorNumber, street67}};
    a.Prompts().messages.clear();
    QVERIFY(a.Run(kelvor::cmd::AddLinkConnector));
    QCOMPARE(a.Steps(), int(labels.size()));
    QVERIFY(!a.Doc()->HasPendingCheckpoint());

    // Deletions: connector and label without a question.
    const int questions = int(a.Prompts().questions.size());
    QVERIFY(a.Run(kelvor::cmd::DeleteLinkConnector));
    QVERIFY(!a.Net().GetLinkConnectors()->FindConnectorBetween(a.Net().GetLinks()->FindLink(majorNumber),
                                                                a.Net().GetLinks()->FindLink(street67)));
    stepTaken("Delete Link Connector");
    a.Doc()->SelectLabel(a.LastLabel());
    const int labelCount = data.GetLabels().GetCount();
    QVERIFY(a.Run(kelvor::cmd::DeleteLabel));
    QCOMPARE(data.GetLabels().GetCount(), labelCount - 1);
    stepTaken("Delete Label");
    // A minor link, and a major link without minor links: no question.
    a.Doc()->SelectLink(a.Net().GetLinks()->FindLink(minorNumber));
    QVERIFY(a.Run(kelvor::cmd::DeleteLink));
    QVERIFY(!a.Net().GetLinks()->FindLink(minorNumber));
    QCOMPARE(a.Net().GetLinks()->FindLink(majorNumber)->AsMasterLink()->GetChildLinkCount(), 0);
    stepTaken("Delete Link");
    QCOMPARE(int(a.Prompts().questions.size()), questions);
    // A major link with a minor link asks first: No keeps both.
    CMasterLink* shared = a.Street(5, 6)->AsMasterLink();
    QCOMPARE(shared->GetChildLinkCount(), 1);
    const int sharedNumber = shared->GetNumber();
    const int laneNumber = shared->GetChildLinks().GetChild(0)->GetNumber();
    a.Doc()->SelectLink(shared);
    a.Prompts().yesNo = {false};
    QVERIFY(a.Run(kelvor::cmd::DeleteLink));
    QCOMPARE(a.Prompts().questions.back(),
             std::string("Warning: This link has child shared links which will also be deleted. Proceed?"));
    QVERIFY(a.Net().GetLinks()->FindLink(sharedNumber));
    QCOMPARE(a.Steps(), int(labels.size()));
    a.Prompts().yesNo = {true};
    QVERIFY(a.Run(kelvor::cmd::DeleteLink));
    QVERIFY(!a.Net().GetLinks()->FindLink(sharedNumber));
    QVERIFY(!a.Net().GetLinks()->FindLink(laneNumber));
    stepTaken("Delete Link");
    // The node asks always; Yes takes its links with it.
    a.Doc()->SelectNode(a.Node(40));
    a.Prompts().yesNo = {false};
    QVERIFY(a.Run(kelvor::cmd::DeleteNode));
    QCOMPARE(a.Prompts().questions.back(),
             std::string("Warning: Node and all associated links will be permanently deleted. Proceed?"));
    QVERIFY(a.Node(40));
    a.Prompts().yesNo = {true};
    QVERIFY(a.Run(kelvor::cmd::DeleteNode));
    QVERIFY(!a.Node(40));
    QVERIFY(!a.Net().GetLinks()->FindLink(majorNumber));
    QCOMPARE(data.GetSelectedNodeNumber(), -1);
    stepTaken("Delete Node");

    // The key on the diagram: the label says which way it went.
    QVERIFY(a.IsChecked(kelvor::cmd::ShowLinkTextKeyOnDiagram));
    QVERIFY(a.Run(kelvor::cmd::ShowLinkTextKeyOnDiagram));
    QVERIFY(!data.GetShowLinkTextKey());
    stepTaken("Don't Show Link Text Key On Network Diagram");
    QVERIFY(a.Run(kelvor::cmd::ShowLinkTextKeyOnDiagram));
    stepTaken("Show Link Text Key On Network Diagram");

    // Every step undone gives the starting bytes, every step redone the edited ones.
    const std::string edited = a.Snapshot();
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
      QCOMPARE(a.UndoLabel(), *it);
      QVERIFY(a.Doc()->Step(1));
    }
    QVERIFY(!a.Doc()->CanUndo());
    if (a.Snapshot() != start) {
      std::ofstream("/tmp/i34a-start.txt") << start;
      std::ofstream("/tmp/i34a-undone.txt") << a.Snapshot();
    }
    QVERIFY(a.Snapshot() == start);
    for (const std::string& l : labels) {
      QCOMPARE(a.Doc()->GetRedoDescription(), l);
      QVERIFY(a.Doc()->Step(-1));
    }
    QVERIFY(a.Snapshot() == edited);
  }

  // The additions the lists cannot take are refused with a message, and their checkpoints go.
  void fullListsRefuseTheAddition() {
    CommandsApp a;
    DialogScript script;
    CLabels& labels = a.Data().GetLabels();
    while (labels.GetCount() < 99) labels.InsertLabel(labels.GetCount() + 1);
    QVERIFY(a.Run(kelvor::cmd::AddLabel));
    QCOMPARE(labels.GetCount(), 99);
    QCOMPARE(a.View()->GetPlacement(), View::PlaceNone);
    QCOMPARE(a.Prompts().messages.back(),
             std::string("No more labels can be added: a network diagram holds at most 99 labels."));
    QCOMPARE(a.Steps(), 0);
    QVERIFY(!a.Doc()->HasPendingCheckpoint());

    a.EnterMode(4);
    CPrintPages& pages = a.Data().GetPrintPages();
    while (pages.GetCount() < 100) pages.AddPage(pages.GetCount() + 1);
    QVERIFY(a.Run(kelvor::cmd::CreatePrintPage));
    QCOMPARE(pages.GetCount(), 100);
    QCOMPARE(a.Prompts().messages.back(),
             std::string("No more print pages can be added: a document holds at most 100 print pages."));
    QCOMPARE(a.Steps(), 0);
    QVERIFY(!a.Doc()->HasPendingCheckpoint());
  }

  // With every link number in use a new link is refused with a message, and no step remains.
  void exhaustedLinkNumbersRefuseNewLinks() {
    CommandsApp a;
    CKelvorLinks& links = *a.Net().GetLinks();
    for (int n = 1; n <= kMaxLinkNumber; ++n)
      if (links.FindLink(n) == nullptr) links.CreateMajorLink(n);
    a.Doc()->SelectNode(a.Node(6));
    QVERIFY(a.Run(kelvor::cmd::AddMajorLink));
    QCOMPARE(a.View()->GetPlacement(), View::PlaceNone);
    QCOMPARE(a.Prompts().messages.back(), std::string("No more links can be added: every link number is in use."));
    a.Doc()->SelectLink(a.Street(5, 6));
    QVERIFY(a.Run(kelvor::cmd::AddMinorLink));
    QCOMPARE(a.Prompts().messages.size(), std::size_t(2));
    QCOMPARE(links.GetCount(), kMaxLinkNumber);
    QCOMPARE(a.Steps(), 0);
    QVERIFY(!a.Doc()->HasPendingCheckpoint());
  }

  // Add Major Link needs a node: a selected link without one offers nothing to add to.
  void addMajorLinkOnlyWithANode() {
    CommandsApp a;
    QVERIFY(!a.IsEnabled(kelvor::cmd::AddMajorLink));
    a.Doc()->SelectLink(a.Street(5, 6));
    QVERIFY(a.IsEnabled(kelvor::cmd::AddMajorLink));
    CMasterLink* loose = a.Net().GetLinks()->CreateMajorLink(900);
    loose->GetGraphics().MoveLine(3000, 3000, false);
    a.Doc()->SelectLink(loose);
    QVERIFY(!a.IsEnabled(kelvor::cmd::AddMajorLink));
    QVERIFY(!a.Run(kelvor::cmd::AddMajorLink));
    QCOMPARE(a.Steps(), 0);
    // Edits wait for Normal mode; connectors may be added in Link Connector mode too.
    a.Doc()->SelectLink(a.Street(5, 6));
    a.View()->OnLinkConnectorMode();
    QVERIFY(!a.IsEnabled(kelvor::cmd::AddSignalledNode));
    QVERIFY(!a.IsEnabled(kelvor::cmd::DeleteLink));
    QVERIFY(a.IsEnabled(kelvor::cmd::AddUpstreamLinkConnector));
    QVERIFY(a.IsEnabled(kelvor::cmd::AddLinkConnector));
    QVERIFY(!a.IsEnabled(kelvor::cmd::CreatePrintPage));
  }

  // A new print page follows the mouse in Print Layout mode; Delete Print Page asks and is labelled
  // "Delete Print Zone".
  void printPagesArePlacedAndDeleted() {
    CommandsApp a;
    CPrintPages& pages = a.Data().GetPrintPages();
    a.EnterMode(4);
    QVERIFY(a.IsChecked(kelvor::cmd::PrintLayoutMode));
    QVERIFY(a.Run(kelvor::cmd::CreatePrintPage));
    QCOMPARE(a.View()->GetPlacement(), View::PlacePrintPage);
    QCOMPARE(pages.GetCount(), 3);
    const QPoint at = a.AtUnits(4000, 1500);
    a.MoveAndClick(at);
    const CRect zone = pages.GetPage(3)->GetZone().GetRect();
    const CPoint centre = a.Diagram(at);
    QVERIFY(std::abs((zone.left + zone.right) / 2 - centre.x) <= 1);
    QVERIFY(std::abs((zone.top + zone.bottom) / 2 - centre.y) <= 1);
    QCOMPARE(a.UndoLabel(), std::string("Add Print Page"));
    QCOMPARE(a.Data().GetCurrentPrintPage(), pages.GetPage(3));
    // Escape: the page goes again.
    QVERIFY(a.Run(kelvor::cmd::CreatePrintPage));
    a.Key(Qt::Key_Escape);
    QCOMPARE(pages.GetCount(), 3);
    QCOMPARE(a.Steps(), 1);

    a.Doc()->SelectPrintPage(pages.GetPage(1));
    a.Prompts().yesNo = {false};
    QVERIFY(a.Run(kelvor::cmd::DeletePrintPage));
    QCOMPARE(a.Prompts().questions.back(), std::string("Are you sure you want to Delete this Print Page?"));
    QCOMPARE(pages.GetCount(), 3);
    a.Prompts().yesNo = {true};
    a.Doc()->SelectPrintPage(pages.GetPage(1));
    QVERIFY(a.Run(kelvor::cmd::DeletePrintPage));
    QCOMPARE(pages.GetCount(), 2);
    QCOMPARE(a.UndoLabel(), std::string("Delete Print Zone"));
  }

  // A value left typed in the TRANSYT card grid's editor when the toolbar's New Link is clicked
  // is taken (or refused) as the layout view takes the focus for the placement, as its own step
  // before the new link's: Ctrl+Z until nothing is left gives the town back byte for byte, the
  // new link gone too.
  void newLinkAfterACellLeftTypedUndoesWhole() {
    const struct {
      const char* typed;
      bool tab;  // committed with Tab (a refused value stays in the editor) or left as typed
      int steps;
    } cases[] = {{"96", false, 2}, {"1e9", true, 1}, {"", false, 1}};
    for (const auto& c : cases) {
      CommandsApp a;
      QVERIFY(a.Doc()->RestoreState(a.Snapshot(), 0));
      QApplication::processEvents();
      const int links = a.Net().GetLinks()->GetCount();
      CMainFrame& main = *a.app->MainFrame();
      main.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&main));
      // The link the new one goes beside lends it its node.
      CKelvorLink* street = a.Street(6, 7);
      a.Click(a.At(street->GetGraphics().GetLine().GetLinePointAtPercent(50)));
      QCOMPARE(a.Data().GetSelectedLink(), street);

      // The card view from the View menu, the cycle time's cell typed into.
      QAction* show = a.Router().FindAction(kelvor::cmd::ShowTransytCardView);
      QVERIFY(show);
      QVERIFY(a.IsEnabled(kelvor::cmd::ShowTransytCardView));
      show->trigger();
      QApplication::processEvents();
      auto* cards = qobject_cast<CTransytCardViewChildFrame*>(main.MdiArea()->activeSubWindow());
      QVERIFY(cards);
      CGridView* grid = cards->GetView();
      CTransytCardGridDataProvider& deck = cards->GetView()->Provider();
      int row = 0;
      for (int r = 1; r <= deck.GetRowCount() && row == 0; ++r)
        if (deck.GetCard(r)->GetCardNumber() == 1) row = r;
      QVERIFY(row > 0);
      grid->scrollTo(grid->Model()->index(row - 1, 1));
      const QPoint at = grid->CellRectOnViewport(row, 2).center();
      QWidget* target = grid->viewport()->childAt(at);
      if (target == nullptr) target = grid->viewport();
      QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(grid->viewport(), at));
      QApplication::processEvents();
      QTRY_VERIFY(grid->Editor()->hasFocus());
      const std::string start = a.Snapshot();
      grid->Editor()->selectAll();
      QTest::keyClicks(grid->Editor(), QString::fromLatin1(c.typed));
      if (c.tab) QTest::keyClick(grid->Editor(), Qt::Key_Tab);
      QCOMPARE(a.Steps(), 0);

      // The toolbar's New Link, then a click in the layout view puts the link down.
      QAction* newLink = a.Router().FindAction(kelvor::cmd::AddMajorLink);
      QWidget* button = nullptr;
      for (QToolBar* bar : main.ToolBars())
        if (button == nullptr) button = bar->widgetForAction(newLink);
      QVERIFY(button);
      QTRY_VERIFY(button->isEnabled());
      QTest::mouseClick(button, Qt::LeftButton);
      QApplication::processEvents();
      QCOMPARE(a.View()->GetPlacement(), View::PlaceMajorLink);
      a.MoveAndClick(a.AtUnits(1650, 3150));
      QCOMPARE(a.View()->GetPlacement(), View::PlaceNone);
      QCOMPARE(a.Net().GetLinks()->GetCount(), links + 1);
      QCOMPARE(a.UndoLabel(), std::string("Add Major Link"));
      QCOMPARE(a.Steps(), c.steps);
      QVERIFY(!a.Doc()->HasPendingCheckpoint());

      while (a.Doc()->CanUndo()) {
        const int before = a.Steps();
        a.View()->setFocus();
        QTest::keyClick(a.View(), Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();
        QVERIFY(a.Steps() < before);
      }
      QCOMPARE(a.Net().GetLinks()->GetCount(), links);
      QVERIFY2(WithoutSelection(a.Snapshot()) == WithoutSelection(start), c.typed);
    }
  }

  // A print page being placed is never dropped with what comes next: a click into its pane, the
  // toolbar's Print button, Alt+E and Ctrl+Z each first put it down where it stands as its own
  // "Add Print Page" step, then do their work; only Escape takes an untouched page away.
  void placementEndsBeforeAnyOtherWork() {
    CommandsApp a;
    CountingPrintPrompts print;
    a.View()->SetPrintPrompts(&print);
    QMainWindow& main = *a.app->MainFrame();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // Undo replaces the document's data: the pages are looked up afresh.
    const auto pages = [&a]() -> CPrintPages& { return a.Data().GetPrintPages(); };
    a.EnterMode(4);
    const auto createPage = [&](CPoint at) {
      {
        PopupRecorder recorder;
        recorder.chooseId = kelvor::cmd::CreatePrintPage;
        a.RightClick(a.AtUnits(6600, 1500));
      }
      QCOMPARE(a.View()->GetPlacement(), View::PlacePrintPage);
      a.Mouse(QEvent::MouseMove, a.AtUnits(at.x, at.y), Qt::NoButton);
    };
    const auto zoneCentre = [&](int position) {
      const CRect zone = pages().GetPage(position)->GetZone().GetRect();
      return CPoint{(zone.left + zone.right) / 2, (zone.top + zone.bottom) / 2};
    };
    const auto near = [](CPoint a, CPoint b) { return std::abs(a.x - b.x) <= 20 && std::abs(a.y - b.y) <= 20; };

    // A click into the page title in its pane: the page is down before the title is typed.
    createPage({4000, 1500});
    QLineEdit* title = nullptr;
    for (auto* edit : a.Frame()->findChildren<QLineEdit*>(QStringLiteral("26208")))
      if (edit->isVisible()) title = edit;
    QVERIFY(title);
    QTest::mouseClick(title, Qt::LeftButton);
    QCOMPARE(a.View()->GetPlacement(), View::PlaceNone);
    QCOMPARE(pages().GetCount(), 3);
    QCOMPARE(a.UndoLabel(), std::string("Add Print Page"));
    QVERIFY(near(zoneCentre(3), a.Diagram(a.AtUnits(4000, 1500))));
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("North junctions"));
    QTest::keyClick(title, Qt::Key_Tab);
    QApplication::processEvents();
    QCOMPARE(pages().GetPage(3)->GetName(), std::string("North junctions"));
    QCOMPARE(a.Steps(), 2);

    // The toolbar's Print: the page goes down, then every page is offered to print.
    createPage({2000, 3500});
    QAction* printAction = a.Router().FindAction(kelvor::cmd::FilePrint);
    QWidget* printButton = a.app->MainFrame()->ToolBars()[0]->widgetForAction(printAction);
    QVERIFY(printButton);
    // The toolbar shows the state on its idle update, as a person sees it before the click (the
    // keys typed above bring only their own shortcuts' commands up to date).
    QTRY_VERIFY(printButton->isEnabled());
    QTest::mouseClick(printButton, Qt::LeftButton);
    QCOMPARE(a.View()->GetPlacement(), View::PlaceNone);
    QCOMPARE(pages().GetCount(), 4);
    QCOMPARE(print.asked, 1);
    QCOMPARE(print.offered, (std::pair<int, int>{1, 4}));
    QCOMPARE(a.Steps(), 3);

    // Alt+E: the page goes down and the Edit menu opens.
    createPage({5000, 3500});
    a.View()->setFocus();
    QTest::keyClick(a.View(), Qt::Key_E, Qt::AltModifier);
    QApplication::processEvents();
    QCOMPARE(a.View()->GetPlacement(), View::PlaceNone);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("&Edit"));
    menu_test::CloseMenus();
    QCOMPARE(pages().GetCount(), 5);
    QCOMPARE(a.UndoLabel(), std::string("Add Print Page"));

    // Ctrl+Z: the page goes down and the undo takes that step back, which Redo makes again.
    createPage({5000, 1000});
    a.View()->setFocus();
    QTest::keyClick(a.View(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    QCOMPARE(a.View()->GetPlacement(), View::PlaceNone);
    QCOMPARE(pages().GetCount(), 5);
    QCOMPARE(a.Doc()->GetRedoDescription(), std::string("Add Print Page"));
    QCOMPARE(a.Steps(), 4);

    // Escape takes an untouched page away again, without a step.
    createPage({3000, 1000});
    QTest::keyClick(a.View(), Qt::Key_Escape);
    QCOMPARE(a.View()->GetPlacement(), View::PlaceNone);
    QCOMPARE(pages().GetCount(), 5);
    QCOMPARE(a.Steps(), 4);
    QVERIFY(!a.Doc()->HasPendingCheckpoint());
    a.View()->SetPrintPrompts(nullptr);
  }

  // The link's Flow Group Data page: its "Add..." buttons run the connector commands for the
  // selected link, enabled as those are; a double click on an inflow selects that connector and
  // shows its pane.
  void flowPageAddsAndOpensConnectors() {
    CommandsApp a;
    DialogScript script;
    CKelvorLink* link = a.Street(6, 7);
    a.Click(a.At(link->GetGraphics().GetLine().GetLinePointAtPercent(50)));
    QCOMPARE(a.Data().GetSelectedLink(), link);
    QCOMPARE(a.ShownPaneType(), 7);
    QTabBar* tabs = nullptr;
    for (auto* bar : a.Frame()->findChildren<QTabBar*>())
      if (bar->isVisible()) tabs = bar;
    QVERIFY(tabs);
    int flowTab = -1;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == QStringLiteral("Flow Group Data")) flowTab = i;
    QVERIFY(flowTab >= 0);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(flowTab).center());
    QPushButton* addInflow = nullptr;
    for (auto* button : a.Frame()->findChildren<QPushButton*>(QStringLiteral("1517")))
      if (button->isVisible()) addInflow = button;
    QVERIFY(addInflow);
    QTRY_VERIFY(addInflow->isEnabled());

    // An upstream link not yet connected into the street, chosen in the dialog.
    CKelvorLinkConnectors& connectors = *a.Net().GetLinkConnectors();
    int upstream = 0;
    CKelvorLinks::CLinkIter it(*a.Net().GetLinks());
    for (CKelvorLink* l = it.First(); l && upstream == 0; l = it.Next())
      if (l != link && l->IsMajorLink() && !connectors.FindConnectorBetween(l, link)) upstream = l->GetNumber();
    QVERIFY(upstream != 0);
    script.connectors = {{upstream, 0}};
    const int steps = a.Steps();
    QTest::mouseClick(addInflow, Qt::LeftButton);
    const CKelvorLinkConnector* made = connectors.FindConnectorBetween(a.Net().GetLinks()->FindLink(upstream), link);
    QVERIFY(made);
    QCOMPARE(a.Steps(), steps + 1);
    QCOMPARE(a.UndoLabel(), std::string("Add Upstream Link Connector"));
    // The street selected again, "Add..." again: the link that now feeds it is no longer
    // offered, the others are.
    a.Doc()->SelectLink(link);
    QApplication::processEvents();
    for (auto* button : a.Frame()->findChildren<QPushButton*>(QStringLiteral("1517")))
      if (button->isVisible()) addInflow = button;
    QTRY_VERIFY(addInflow->isEnabled());
    const int runs = script.runs;
    QTest::mouseClick(addInflow, Qt::LeftButton);
    QCOMPARE(script.runs, runs + 1);
    QVERIFY(!script.offeredUpstream.empty());
    QVERIFY(std::find(script.offeredUpstream.begin(), script.offeredUpstream.end(), upstream) ==
            script.offeredUpstream.end());
    QCOMPARE(a.Steps(), steps + 1);

    // The new inflow's line opens the connector.
    QTreeWidget* inflows = nullptr;
    for (auto* list : a.Frame()->findChildren<QTreeWidget*>(QStringLiteral("1032")))
      if (list->isVisible()) inflows = list;
    QVERIFY(inflows);
    QTreeWidgetItem* line = nullptr;
    for (int i = 0; i < inflows->topLevelItemCount(); ++i)
      if (inflows->topLevelItem(i)->text(0) == QString::number(upstream)) line = inflows->topLevelItem(i);
    QVERIFY(line);
    inflows->scrollToItem(line);
    const QPoint at = inflows->visualItemRect(line).center();
    // A double click: the first click, then the second press as a double click.
    QTest::mouseClick(inflows->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(a.Data().GetSelectedLink(), link);
    QTest::mouseDClick(inflows->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(a.Data().GetSelectedLinkConnector(), made);
    QCOMPARE(a.ShownPaneType(), 6);

    // In Signal Animation mode the connector commands are off, and the buttons with them.
    a.EnterMode(2);
    a.Doc()->SelectLink(link);
    QApplication::processEvents();
    QTRY_VERIFY(!addInflow->isEnabled());
  }

  // The popup of each case, chosen after the click has selected what lies under the mouse.
  void contextMenuOfEveryCase_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("popup");
    QTest::addColumn<QString>("firstItem");
    QTest::newRow("empty space") << "empty" << 0 << int(PopupNoSelection) << "Add Signalled Node...";
    QTest::newRow("node") << "node" << 0 << int(PopupNode) << "Add Major Link...";
    QTest::newRow("major link") << "major" << 0 << int(PopupMasterLink) << "Add Minor Link...";
    QTest::newRow("minor link") << "minor" << 0 << int(PopupChildLink) << "Delete Link";
    QTest::newRow("connector") << "connector" << 0 << int(PopupConnector) << "Delete Link Connector";
    QTest::newRow("label") << "label" << 0 << int(PopupLabel) << "Delete Label";
    QTest::newRow("key") << "key" << 0 << int(PopupLinkTextKey) << "Hide This Key";
    QTest::newRow("print zone") << "zone" << 4 << int(PopupPrint) << "Create a New Print Page";
    QTest::newRow("print key") << "key" << 4 << int(PopupLinkTextKey) << "Hide This Key";
    QTest::newRow("print nothing") << "empty" << 4 << int(PopupPrintNoSelection) << "Create a New Print Page";
  }
  void contextMenuOfEveryCase() {
    QFETCH(QString, where);
    QFETCH(int, mode);
    QFETCH(int, popup);
    QFETCH(QString, firstItem);
    CommandsApp a;
    PopupRecorder recorder;
    if (mode != 0) a.EnterMode(mode);
    CKelvorDocData& data = a.Data();
    QPoint p;
    if (where == "empty") p = mode == 4 ? a.AtUnits(6600, 1500) : a.AtUnits(4650, 3350);
    if (where == "node") p = a.At(a.Node(6)->GetGraphics().GetCentre());
    if (where == "major") p = a.At(a.Street(6, 7)->GetGraphics().GetLine().GetLinePointAtPercent(50));
    if (where == "minor")
      p = a.At(a.Street(5, 6)->AsMasterLink()->GetChildLinks().GetChild(0)->GetGraphics().GetLine().GetLinePointAtPercent(50));
    if (where == "connector") {
      CKelvorLinkConnector* c = a.Net().GetLinkConnectors()->FindConnectorBetween(a.Street(1, 5), a.Street(5, 6));
      p = a.At(c->GetGraphics().GetLine().GetLinePointAtPercent(50));
    }
    if (where == "label") p = a.At(data.GetLabels().GetLabel(1)->GetBaseLine().GetLinePointAtPercent(50)) - QPoint(0, 2);
    if (where == "key") p = a.AtUnits(6600, 3150);
    if (where == "zone") p = a.AtUnits(1500, 1000);
    a.RightClick(p);
    QCOMPARE(recorder.popup, popup);
    QVERIFY(!recorder.items.isEmpty());
    QCOMPARE(recorder.items.first(), firstItem);
    QVERIFY(!a.View()->IsDragging());
    QCOMPARE(a.Steps(), 0);
    if (popup == PopupNoSelection) {
      QVERIFY(recorder.items.contains("Mode/Print Layout Mode"));
      QVERIFY(recorder.items.contains("Copy Network Diagram To Clipboard"));
      QVERIFY(recorder.items.contains("Network Diagram DXF Export"));
      QVERIFY(recorder.items.contains("Snap To Grid"));
    }
    if (popup == PopupPrint || popup == PopupPrintNoSelection)
      QVERIFY(recorder.items.contains("Mode/Auto Link Positioning Mode"));
    if (popup == PopupNode) {
      QCOMPARE(data.GetSelectedNodeNumber(), 6);
      QVERIFY(recorder.items.contains("Show Stage View"));
    }
  }

  // Hiding the key from its popup takes the View menu item's label; the picture shows the window
  // with a node's menu open.
  void popupItemsRunTheirCommands() {
    CommandsApp a;
    {
      PopupRecorder recorder;
      recorder.chooseId = kelvor::cmd::HideThisKey;
      a.RightClick(a.AtUnits(6600, 3150));
      QCOMPARE(recorder.popup, int(PopupLinkTextKey));
      QVERIFY(!a.Data().GetShowLinkTextKey());
      QCOMPARE(a.UndoLabel(), std::string("Don't Show Link Text Key On Network Diagram"));
    }
    PopupRecorder recorder;
    QPixmap picture;
    recorder.look = [&](QMenu& menu, const QPoint& at) {
      picture = a.Frame()->grab();
      menu.adjustSize();
      const QPixmap shown = menu.grab();
      QPainter painter(&picture);
      painter.drawPixmap(a.Frame()->mapFromGlobal(at), shown);
    };
    a.RightClick(a.At(a.Node(6)->GetGraphics().GetCentre()));
    QCOMPARE(recorder.popup, int(PopupNode));
    a.Save(picture, "layout_commands_popup.png");
  }

  // The bar's list holds the program's formats and chooses the diagram's; the menu items follow.
  void formatListAndFormatCommands() {
    CommandsApp a;
    QComboBox* list = a.Bar()->FormatList();
    QVERIFY(list->isEnabled());
    CLinkTextDisplayFormats* formats = a.app->GetLinkTextFormats();
    QCOMPARE(list->count(), formats->GetCount());
    QCOMPARE(list->itemData(list->currentIndex()).toInt(), a.app->GetLinkTextFormat()->GetId());
    const int index = list->findData(8);
    QVERIFY(index >= 0);
    QCOMPARE(list->itemText(index), QString::fromStdString(formats->FindFormat(8)->GetName()));
    list->setCurrentIndex(index);
    QApplication::processEvents();
    QCOMPARE(a.app->GetLinkTextFormat()->GetId(), 8);
    QVERIFY(a.IsChecked(32894));
    QVERIFY(!a.IsChecked(32859));
    QVERIFY(!a.Doc()->IsModified());
    // A menu item makes format 1 current and the list follows.
    QVERIFY(a.Run(32861));
    QCOMPARE(a.app->GetLinkTextFormat()->GetId(), 1);
    QCOMPARE(list->itemData(list->currentIndex()).toInt(), 1);
    // Manage formats: a copy made in the dialog appears in the list.
    SetModalRunner([](QDialog& dialog) {
      if (auto* manage = dynamic_cast<CDlgManageLinkTextDisplayFormats*>(&dialog)) manage->OnCopy();
      return int(QDialog::Accepted);
    });
    QVERIFY(a.Run(kelvor::cmd::ManageLinkTextFormats));
    SetModalRunner({});
    QCOMPARE(list->count(), formats->GetCount());
    QCOMPARE(formats->GetCount(), CLinkTextDisplayFormats::kBuiltInCount + 1);
  }

  // Modes and display switches: checked states, and Show Link Connectors off in Link Connector
  // mode gives Normal mode.
  void modeAndDisplaySwitches() {
    CommandsApp a;
    QVERIFY(a.IsChecked(kelvor::cmd::NormalMode));
    QVERIFY(a.Run(kelvor::cmd::LinkConnectorMode));
    QCOMPARE(a.View()->GetMode(), 1);
    QVERIFY(a.IsChecked(kelvor::cmd::LinkConnectorMode));
    QVERIFY(a.IsChecked(kelvor::cmd::ShowLinkConnectors));
    QVERIFY(a.Run(kelvor::cmd::ShowLinkConnectors));
    QCOMPARE(a.View()->GetMode(), 0);
    QCOMPARE(int(Preferences().ShowLinkConnectors), 0);
    QVERIFY(!a.Bar()->ShowInflowsOutflowsBox()->isChecked());
    QVERIFY(a.Run(kelvor::cmd::ShowLinkConnectors));
    QCOMPARE(int(Preferences().ShowLinkConnectors), 1);
    QCOMPARE(a.View()->GetMode(), 0);
    // The bar's box does the same.
    a.View()->OnLinkConnectorMode();
    a.Bar()->ShowInflowsOutflowsBox()->click();
    QCOMPARE(a.View()->GetMode(), 0);
    QCOMPARE(int(Preferences().ShowLinkConnectors), 0);

    const std::pair<int, unsigned char CPreferences::*> switches[] = {
        {kelvor::cmd::ShowStoplines, &CPreferences::ShowStopLines},
        {kelvor::cmd::EnableLinkTooltips, &CPreferences::ShowToolTips},
        {kelvor::cmd::ShowLinkFlowBandwidth, &CPreferences::ShowLinkBandwidths},
        {kelvor::cmd::ShowLinkConnectorFlowBandwidth, &CPreferences::ShowLinkConnectorBandwidths},
        {kelvor::cmd::ShowLinkMeanMaxQueues, &CPreferences::ShowLinkMMQ},
        {kelvor::cmd::ShowLinkArrows, &CPreferences::ShowLinkArrows},
        {kelvor::cmd::DisplayGrid, &CPreferences::DisplayGrid},
        {kelvor::cmd::SnapToGrid, &CPreferences::SnapToGrid},
        {kelvor::cmd::ShowLinkTextKeyInWindow, &CPreferences::ShowLinkTextKeyInWindow}};
    for (const auto& [id, setting] : switches) {
      const bool before = Preferences().*setting != 0;
      QCOMPARE(a.IsChecked(id), before);
      QVERIFY(a.Run(id));
      QCOMPARE(Preferences().*setting != 0, !before);
      QCOMPARE(a.IsChecked(id), !before);
    }
    QCOMPARE(a.Steps(), 0);
    QVERIFY(!a.Doc()->IsModified());
  }

  // The key first shown goes to the lower-left quarter of what the view shows.
  void keyFirstShownInTheLowerLeftQuarter() {
    CommandsApp a;
    CKelvorDocData& data = a.Data();
    data.SetShowLinkTextKey(false);
    data.GetLinkTextKey().SetRect(CRect{});
    QVERIFY(a.Run(kelvor::cmd::ShowLinkTextKeyOnDiagram));
    QVERIFY(data.GetShowLinkTextKey());
    QCOMPARE(a.UndoLabel(), std::string("Show Link Text Key On Network Diagram"));
    const CPoint topLeft = a.Diagram({0, 0});
    const CPoint bottomRight = a.Diagram({a.View()->width(), a.View()->height()});
    const CRect expected = KeyRectInLowerLeftQuarter({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
    const CRect key = data.GetLinkTextKey().GetRect();
    QCOMPARE(key.left, expected.left);
    QCOMPARE(key.right, expected.right);
    QCOMPARE(key.top, expected.top);
    QCOMPARE(key.bottom, expected.bottom);
  }
};

QTEST_MAIN(LayoutCommandsTest)
#include "qtest_layout_commands.moc"
