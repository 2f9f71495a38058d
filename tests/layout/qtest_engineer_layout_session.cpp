// A day's session of a traffic engineer in the network layout window, through the real widgets:
// File > New, a small network drawn with the mouse (two nodes, major links, a minor link, a
// connector dragged in Link Connector mode, a label), the properties panes the selection brings
// up, link and node data typed in valid and refused, values left in a field while the selection
// moves on, every step undone and redone with the panes checked for stale values, then saved,
// closed, opened again and compared. Keeps a picture of every stage in build/test-artefacts/
// (session_*.png).
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QSplitter>
#include <QTest>

#include "layout/network_layout_dialog_bar.h"
#include "../properties/property_test_support.h"
#include "layout_app_fixture.h"
#include "model/labels.h"
#include "model/link_connectors.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "properties/label_properties_view.h"
#include "properties/link_connector_properties_view.h"
#include "properties/link_properties_view.h"
#include "properties/link_dialogs.h"
#include "properties/node_dialogs.h"
#include "properties/link_flow_pages.h"
#include "properties/node_properties_view.h"
#include "properties/property_dialogs.h"

namespace {

using View = CNetworkLayoutView;

struct SessionApp : LayoutApp {
  std::vector<int> nodeNumbers;  // the answers of "Create Node", in turn
  std::vector<int> controlType;  // the buttons clicked in "Link Control"

  SessionApp() : LayoutApp(false) {
    Preferences().SnapToGrid = 0;
    SetModalRunner([this](QDialog& dialog) {
      if (auto* create = dynamic_cast<CDlgNodeCreate*>(&dialog)) return AnswerNodeCreate(*create, nodeNumbers);
      if (auto* control = dynamic_cast<CDlgLinkControl*>(&dialog)) {
        for (int id : controlType)
          if (auto* button = control->findChild<QAbstractButton*>(QString::number(id))) button->click();
        control->accept();
        return int(QDialog::Accepted);
      }
      dialog.accept();
      return int(QDialog::Accepted);
    });
    View()->setFocus();
    QApplication::processEvents();
  }
  ~SessionApp() { SetModalRunner({}); }

  // A left-button drag in four steps.
  void Drag(QPoint from, QPoint to) const {
    MouseEvent(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    MouseEvent(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i) MouseEvent(QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoButton, Qt::LeftButton);
    MouseEvent(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  // A click as the window system delivers it: the view takes the focus before it sees the press.
  void HandClick(QPoint p) const {
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, p);
    QApplication::processEvents();
  }
  CKelvorLink* Link(int n) const { return Net().GetLinks()->FindLink(n); }
  void Picture(const char* name) const {
    QApplication::processEvents();
    QVERIFY(Frame()->grab().save(ArtefactFolder() + "/session_" + name + ".png"));
  }
  CLinkPropertiesView* LinkPane() const {
    return dynamic_cast<CLinkPropertiesView*>(Frame()->GetPane(kelvor::cmd::ShowLinkPane));
  }
  CNodePropertiesView* NodePane() const {
    return dynamic_cast<CNodePropertiesView*>(Frame()->GetPane(kelvor::cmd::ShowNodePane));
  }
  template <class T = QLineEdit>
  T* Field(CKelvorPropertySheet* sheet, CDmvPropertyPage& page, int id) const {
    sheet->SetActivePage(sheet->GetPageIndex(&page));
    QApplication::processEvents();
    return qobject_cast<T*>(page.FindControl(id));
  }
  static void TypeInto(QLineEdit* edit, const QString& text) { ::TypeInto(edit, text); }
  static void Enter(QLineEdit* edit, const QString& text) {
    TypeInto(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }
  std::string LastMessage() const { return Prompts().messages.empty() ? std::string() : Prompts().messages.back(); }
};

}  // namespace

class EngineerLayoutSession : public QObject {
  Q_OBJECT

private slots:
  void drawEditUndoSaveAndReopen() {
    SessionApp a;
    QCOMPARE(a.Net().GetNodes()->GetCount(), 0);
    a.Picture("01_new");
    // On the 800-pixel test screen the engineer narrows the properties column (it opens as wide
    // as the link page) so that the whole network he draws stays in sight.
    QSplitter* columns = a.Frame()->GetMainSplitter();
    columns->setSizes({CNetworkLayoutMainFrame::kLeftColumnWidth, columns->width() - CNetworkLayoutMainFrame::kLeftColumnWidth});
    QApplication::processEvents();

    // Two nodes where clicked: 1 signalled, 2 not.
    a.nodeNumbers = {1};
    QVERIFY(a.Run(kelvor::cmd::AddSignalledNode));
    a.MoveAndClick(a.AtUnits(1200, 1500));
    a.nodeNumbers = {2};
    QVERIFY(a.Run(kelvor::cmd::AddNonSignalledNode));
    a.MoveAndClick(a.AtUnits(3000, 1500));
    QVERIFY(a.Node(1) && a.Node(1)->IsSignalled());
    QVERIFY(a.Node(2) && !a.Node(2)->IsSignalled());
    QCOMPARE(a.ShownPaneType(), int(CNodePropertiesView::kViewType));
    a.Picture("02_nodes");

    // A major link into each node, a minor link beside the first.
    a.Doc()->SelectNode(a.Node(1));
    QVERIFY(a.Run(kelvor::cmd::AddMajorLink));
    a.MoveAndClick(a.AtUnits(1000, 1500));
    CKelvorLink* intoOne = a.Data().GetSelectedLink();
    QVERIFY(intoOne);
    const int linkA = intoOne->GetNumber();
    a.Doc()->SelectNode(a.Node(2));
    QVERIFY(a.Run(kelvor::cmd::AddMajorLink));
    a.MoveAndClick(a.AtUnits(2800, 1500));
    CKelvorLink* intoTwo = a.Data().GetSelectedLink();
    QVERIFY(intoTwo && intoTwo != intoOne);
    const int linkB = intoTwo->GetNumber();
    a.Doc()->SelectLink(a.Link(linkA));
    QVERIFY(a.Run(kelvor::cmd::AddMinorLink));
    CKelvorLink* minor = a.Data().GetSelectedLink();
    QVERIFY(minor && !minor->IsMajorLink());
    const int linkC = minor->GetNumber();
    QCOMPARE(a.ShownPaneType(), int(CLinkPropertiesView::kViewType));
    a.Picture("03_links");

    // A connector dragged in Link Connector mode from link A's head to link B's tail.
    QVERIFY(a.Run(kelvor::cmd::LinkConnectorMode));
    const CDiagramLine lineA = a.Link(linkA)->GetGraphics().GetLine();
    const CDiagramLine lineB = a.Link(linkB)->GetGraphics().GetLine();
    a.Drag(a.At({lineA.startX, lineA.startY}), a.At({lineB.endX, lineB.endY}));
    CKelvorLinkConnector* connector =
        a.Net().GetLinkConnectors()->FindConnectorBetween(a.Link(linkA), a.Link(linkB));
    QVERIFY(connector);
    QCOMPARE(a.UndoLabel(), std::string("Add Link Connector"));
    QCOMPARE(a.ShownPaneType(), int(CLinkConnectorPropertiesView::kViewType));
    QVERIFY(a.Run(kelvor::cmd::NormalMode));

    // A label under the network.
    QVERIFY(a.Run(kelvor::cmd::AddLabel));
    a.MoveAndClick(a.AtUnits(1500, 2500));
    QCOMPARE(a.ShownPaneType(), int(CLabelPropertiesView::kViewType));
    a.Picture("04_network");
    const int drawnSteps = a.Steps();

    // The link pane of link A, brought up by a click on its body.
    a.Click(a.At(a.Link(linkA)->GetGraphics().GetLine().GetLinePointAtPercent(50)));
    QCOMPARE(a.Data().GetSelectedLinkNumber(), linkA);
    QCOMPARE(a.ShownPaneType(), int(CLinkPropertiesView::kViewType));
    CLinkPropertySheet* linkSheet = a.LinkPane()->GetLinkSheet();
    QLineEdit* length = a.Field(linkSheet, linkSheet->GetLinkPage(), CLinkPropertyPageLink::IdLength);
    QVERIFY(length);
    a.Picture("05_link_pane");

    // A refused length: the model's message, the field red, no step.
    a.Prompts().messages.clear();
    a.Enter(length, "5000");
    QVERIFY(a.LastMessage().rfind("Link length must be in the range", 0) == 0);
    QCOMPARE(a.Steps(), drawnSteps);
    QTest::keyClick(length, Qt::Key_Escape);
    // A good one: one step.
    a.Enter(length, "150");
    QCOMPARE(a.Link(linkA)->GetLength(), 150);
    QCOMPARE(a.Steps(), drawnSteps + 1);

    // A saturation flow typed and the selection moved on with a click on node 2: the value is
    // offered to link A as the focus leaves the field, and kept.
    QLineEdit* satFlow = a.Field(linkSheet, linkSheet->GetLinkPage(), CLinkPropertyPageLink::IdSaturationFlow);
    QVERIFY(satFlow);
    a.TypeInto(satFlow, "1750");
    a.HandClick(a.At(a.Node(2)->GetGraphics().GetCentre()));
    QCOMPARE(a.Data().GetSelectedNodeNumber(), 2);
    QCOMPARE(a.Link(linkA)->AsMasterLink()->GetSaturationFlow(), 1750);
    QCOMPARE(a.Steps(), drawnSteps + 2);
    a.Picture("06_node_pane");

    // Undo and redo: the link pane, brought back, shows the value of the moment.
    a.Doc()->SelectLink(a.Link(linkA));
    QVERIFY(a.Run(kelvor::cmd::EditUndo));
    QCOMPARE(a.Link(linkA)->AsMasterLink()->GetSaturationFlow() == 1750, false);
    satFlow = a.Field(linkSheet, linkSheet->GetLinkPage(), CLinkPropertyPageLink::IdSaturationFlow);
    QCOMPARE(satFlow->text(), QString::number(a.Link(linkA)->AsMasterLink()->GetSaturationFlow()));
    QVERIFY(a.Run(kelvor::cmd::EditRedo));
    QCOMPARE(a.Link(linkA)->AsMasterLink()->GetSaturationFlow(), 1750);
    QCOMPARE(satFlow->text(), QStringLiteral("1750"));
    a.Picture("07_after_redo");

    // Undo back to the drawn network and forward again.
    const std::string edited = a.Snapshot();
    while (a.Steps() > drawnSteps) QVERIFY(a.Run(kelvor::cmd::EditUndo));
    QVERIFY(a.Link(linkA)->GetLength() != 150);
    while (a.Doc()->CanRedo()) QVERIFY(a.Run(kelvor::cmd::EditRedo));
    QVERIFY(a.Snapshot() == edited);

    // Node 1's pages: a diameter refused, one cut to tenths, an offset brought into the cycle.
    a.HandClick(a.At(a.Node(1)->GetGraphics().GetCentre()));
    QCOMPARE(a.Data().GetSelectedNodeNumber(), 1);
    QCOMPARE(a.ShownPaneType(), int(CNodePropertiesView::kViewType));
    CNodePropertySheet* nodeSheet = a.NodePane()->GetNodeSheet();
    QLineEdit* diameter = a.Field(nodeSheet, nodeSheet->GetGeneralPage(), CNodePropertyPageGeneral::IdDiameter);
    QVERIFY(diameter);
    a.Enter(diameter, "200");
    QCOMPARE(a.LastMessage(), std::string("Node diamter must be in the range 5 to 100mm"));
    QTest::keyClick(diameter, Qt::Key_Escape);
    a.Enter(diameter, "12.37");
    QCOMPARE(a.Node(1)->GetGraphics().GetDiameter(), 124);
    QCOMPARE(diameter->text(), QStringLiteral("12.4"));
    a.Picture("08_node_general");
    QLineEdit* offset = a.Field(nodeSheet, nodeSheet->GetTimingsPage(), CNodePropertyPageTimings::IdOffset);
    QVERIFY(offset);
    a.Enter(offset, "15");
    QCOMPARE(a.UndoLabel(), std::string("Edit Node Offset"));
    a.Picture("09_node_timing");

    // Link B's flow in the current flow group.
    a.HandClick(a.At(a.Link(linkB)->GetGraphics().GetLine().GetLinePointAtPercent(50)));
    QCOMPARE(a.Data().GetSelectedLinkNumber(), linkB);
    QLineEdit* total = a.Field(linkSheet, linkSheet->GetFlowsPage(), CLinkPropertyPageFlows::IdTotalFlow);
    QVERIFY(total);
    a.Enter(total, "600");
    QCOMPARE(a.UndoLabel(), std::string("Edit Total Flow"));
    a.Picture("10_link_flows");

    // Link A made signal and give-way controlled and flared through its dialog: one step, and
    // the pages that come with it appear after the ones it had.
    a.HandClick(a.At(a.Link(linkA)->GetGraphics().GetLine().GetLinePointAtPercent(50)));
    a.controlType = {CDlgLinkControl::IdSignalAndGiveWay, CDlgLinkControl::IdFlared};
    a.Field<QPushButton>(linkSheet, linkSheet->GetLinkPage(), CLinkPropertyPageLink::IdControlTypeChange)->click();
    QApplication::processEvents();
    QCOMPARE(a.UndoLabel(), std::string("Change Link Control Type"));
    QStringList tabs;
    for (int i = 0; i < linkSheet->GetTabBar()->count(); ++i) tabs << linkSheet->GetTabBar()->tabText(i);
    QCOMPARE(tabs, (QStringList{"Link", "Weights", "Queue Limits", "Flow Group Data", "Timings", "Flares", "Give-way"}));
    QLineEdit* flare = a.Field(linkSheet, linkSheet->GetFlaresPage(), CLinkPropertyPageFlares::IdLength1);
    QVERIFY(flare);
    a.Enter(flare, "3");
    QCOMPARE(a.Steps() > 0, true);
    a.Picture("10b_link_flares");
    QVERIFY(a.Field(linkSheet, linkSheet->GetPriorityPage(), CLinkPropertyPagePriority::IdMaxOpposedFlow));
    a.Picture("10c_link_give_way");
    // Undone, the pages go with the control type.
    QVERIFY(a.Run(kelvor::cmd::EditUndo));
    QVERIFY(a.Run(kelvor::cmd::EditUndo));
    QVERIFY(!a.Link(linkA)->AsMasterLink()->IsFlared());
    QCOMPARE(linkSheet->GetPageIndex(&linkSheet->GetFlaresPage()) < 0, true);
    QVERIFY(a.Run(kelvor::cmd::EditRedo));
    QVERIFY(a.Run(kelvor::cmd::EditRedo));
    QVERIFY(a.Link(linkA)->AsMasterLink()->IsFlared());

    // Saved, closed and opened again: the same document.
    const std::string path = (ArtefactFolder() + "/session.kvr").toStdString();
    QVERIFY(a.Doc()->DoSave(path));
    const std::string saved = a.Snapshot();
    a.app->CloseAllDocuments();
    QApplication::processEvents();
    QVERIFY(a.app->OpenDocumentFile(path));
    QApplication::processEvents();
    QVERIFY(a.Doc());
    QCOMPARE(a.Link(linkA)->GetLength(), 150);
    QCOMPARE(a.Link(linkA)->AsMasterLink()->GetSaturationFlow(), 1750);
    QCOMPARE(a.Node(1)->GetGraphics().GetDiameter(), 124);
    QVERIFY(a.Link(linkC));
    QVERIFY(a.Snapshot() == saved);
    // The window opens with the pane of the selection saved with the document.
    QCOMPARE(a.Data().GetSelectedLinkNumber(), linkA);
    QCOMPARE(a.ShownPaneType(), int(CLinkPropertiesView::kViewType));
    linkSheet = a.LinkPane()->GetLinkSheet();
    QCOMPARE(a.Field(linkSheet, linkSheet->GetLinkPage(), CLinkPropertyPage::IdLinkNumber)->text(), QString::number(linkA));
    a.Picture("11_reopened");
  }

  // A value typed into a properties field and the window closed before it was committed is
  // kept as when the user goes to another window; a refused one goes without a word and leaves
  // no step behind.
  void aValueTypedAndTheWindowClosed() {
    SessionApp a;
    a.nodeNumbers = {1};
    QVERIFY(a.Run(kelvor::cmd::AddSignalledNode));
    a.MoveAndClick(a.AtUnits(1200, 1500));
    const int steps = a.Steps();
    const auto typeAndClose = [&a](const char* typed) {
      a.HandClick(a.At(a.Node(1)->GetGraphics().GetCentre()));
      CNodePropertySheet* sheet = a.NodePane()->GetNodeSheet();
      a.TypeInto(a.Field(sheet, sheet->GetGeneralPage(), CNodePropertyPageGeneral::IdDiameter), typed);
      a.Frame()->close();
      QApplication::processEvents();
    };
    a.Prompts().messages.clear();
    typeAndClose("200");
    QCOMPARE(a.Node(1)->GetGraphics().GetDiameter(), 150);
    QCOMPARE(a.Steps(), steps);
    QVERIFY(!a.Doc()->HasPendingCheckpoint());
    QVERIFY(a.Prompts().messages.empty());
    typeAndClose("20");
    QCOMPARE(a.Node(1)->GetGraphics().GetDiameter(), 200);
    QCOMPARE(a.Steps(), steps + 1);
    QCOMPARE(a.UndoLabel(), std::string("Edit Node Diameter"));
  }
};

QTEST_MAIN(EngineerLayoutSession)
#include "qtest_engineer_layout_session.moc"
