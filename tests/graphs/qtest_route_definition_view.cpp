// The route definition window driven offscreen: an empty document, new routes, rename, delete,
// links added at either end through the scripted "Add Link to Route" dialog, cuts before and
// after the chosen link, the disconnected-routes box, the choice of route reaching an open
// diagram at once; its picture kept in build/test-artefacts/route_definition_view.png.
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include "graphs_test_support.h"
#include "model/kelvor_network.h"

namespace {

using V = CTDRouteDefinitionView;

QString Cell(V* view, int row, int column) {
  return view->RouteList()->model()->index(row, column).data().toString();
}

QStringList LinkTexts(V* view) {
  QStringList texts;
  for (int i = 0; i < view->LinkList()->count(); ++i) texts << view->LinkList()->item(i)->text();
  return texts;
}

bool Enabled(V* view, int id) { return view->Button(id)->isEnabled(); }

void ChooseLink(V* view, int row) { view->LinkList()->item(row)->setSelected(true); }

int SelectedRouteRow(V* view) {
  const QModelIndexList rows = view->RouteList()->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

}  // namespace

class TestRouteDefinitionView : public QObject {
  Q_OBJECT
private slots:
  void emptyDocumentHasEmptyListsAndItsEditCommandsOff() {
    CTDApp a;
    V* view = a.OpenRouteDefinition();
    QVERIFY(view);
    QWidget* frame = view->parentWidget();
    while (frame && !dynamic_cast<CMultiViewChildFrame*>(frame)) frame = frame->parentWidget();
    QCOMPARE(frame->windowTitle(), QStringLiteral("Route Definition View"));
    QCOMPARE(frame->size(), QSize(690, 340));
    QCOMPARE(view->RouteList()->model()->rowCount(), 0);
    QCOMPARE(view->LinkList()->count(), 0);
    QStringList headings;
    for (int c = 0; c < 4; ++c) headings << view->RouteList()->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headings, (QStringList{"Num", "Name", "Connected", "Links"}));
    QVERIFY(Enabled(view, V::IdNewRoute));
    QVERIFY(Enabled(view, V::IdRename));
    for (int id : {V::IdDeleteRoute, V::IdAddDownstream, V::IdAddUpstream, V::IdDeleteDownstream, V::IdDeleteUpstream})
      QVERIFY2(!Enabled(view, id), qPrintable(QString::number(id)));
    QVERIFY(!view->AllowDisconnectedBox()->isChecked());
  }

  void newRouteTwiceGivesTwoRoutesOfTheDefaultName() {
    CTDApp a;
    V* view = a.OpenRouteDefinition();
    CRecordingView recorder;
    a.Doc()->AddView(&recorder);
    CRouteDialogScript script;
    view->Button(V::IdNewRoute)->click();
    view->Button(V::IdNewRoute)->click();
    QCOMPARE(script.namesShown, (std::vector<std::string>{"<Route Name>", "<Route Name>"}));
    QCOMPARE(view->RouteList()->model()->rowCount(), 2);
    QCOMPARE(Cell(view, 0, 0), QStringLiteral("1"));
    QCOMPARE(Cell(view, 1, 0), QStringLiteral("2"));
    QCOMPARE(Cell(view, 0, 1), QStringLiteral("<Route Name>"));
    QCOMPARE(Cell(view, 1, 1), QStringLiteral("<Route Name>"));
    QCOMPARE(Cell(view, 1, 2), QStringLiteral("Yes"));
    // The new route is current and selected; one step each, hint 1 each.
    QCOMPARE(a.CurrentRouteId(), a.Routes().GetRoute(2)->GetId());
    QCOMPARE(SelectedRouteRow(view), 1);
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Add New Route"));
    QCOMPARE(recorder.hints, (std::vector<unsigned>{1, 1}));
    QVERIFY(Enabled(view, V::IdDeleteRoute));
    QVERIFY(Enabled(view, V::IdAddDownstream));  // an empty route takes any link

    // A cancelled dialog changes nothing; Rename takes the typed name, even an empty one.
    const std::size_t checkpoints = a.Doc()->GetCheckpoints().size();
    script.nameAccepted = {false};
    view->Button(V::IdNewRoute)->click();
    QCOMPARE(a.Routes().GetCount(), 2);
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints);
    script.names = {std::string("Ring Road")};
    view->Button(V::IdRename)->click();
    QCOMPARE(script.namesShown.back(), std::string("<Route Name>"));
    QCOMPARE(Cell(view, 1, 1), QStringLiteral("Ring Road"));
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Rename Route"));
    script.names = {std::string()};
    view->Button(V::IdRename)->click();
    QCOMPARE(a.Routes().GetRoute(2)->GetName(), std::string());
    a.Doc()->RemoveView(&recorder);
  }

  void addingLinksFollowsTheConnectorsUnlessDisconnectedRoutesAreAllowed() {
    CTDApp a;
    a.AddSampleRoute();  // 101 -> 111 -> 121
    V* view = a.OpenRouteDefinition();
    CRouteDialogScript script;
    view->Button(V::IdNewRoute)->click();
    // Empty route: every link is offered; the first offered one is taken.
    script.linkChoices = {3};
    view->Button(V::IdAddDownstream)->click();
    QCOMPARE(script.linksOffered.back(), (std::vector<int>{101, 102, 103, 111, 112, 113, 121, 122, 123}));
    QCOMPARE(LinkTexts(view), QStringList{" 111"});
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Add Downstream Link to Route"));
    // Downstream of 111 only 121, upstream only 101.
    view->Button(V::IdAddDownstream)->click();
    QCOMPARE(script.linksOffered.back(), std::vector<int>{121});
    view->Button(V::IdAddUpstream)->click();
    QCOMPARE(script.linksOffered.back(), std::vector<int>{101});
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Add Upstream Link to Route"));
    QCOMPARE(LinkTexts(view), (QStringList{" 101", " 111", " 121"}));
    QCOMPARE(Cell(view, 1, 3), QStringLiteral("101 - 111 - 121"));
    // 121 leads nowhere and nothing leads into 101: both add commands are off.
    QVERIFY(!Enabled(view, V::IdAddDownstream));
    QVERIFY(!Enabled(view, V::IdAddUpstream));
    // A cancelled link dialog takes no step.
    const std::size_t checkpoints = a.Doc()->GetCheckpoints().size();

    // Allowing disconnected routes is a program setting, not an edit of the document.
    a.Doc()->SetModifiedFlag(false);
    view->AllowDisconnectedBox()->click();
    QVERIFY(Preferences().AllowCreationOfDisconnectedRoutes);
    QVERIFY(Enabled(view, V::IdAddDownstream));
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints);
    QVERIFY(!a.Doc()->IsModified());
    script.linkChoices = {-1};
    view->Button(V::IdAddDownstream)->click();
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints);
    script.linkChoices = {0};
    view->Button(V::IdAddDownstream)->click();
    QCOMPARE(LinkTexts(view).back(), QStringLiteral(" 101"));
    QCOMPARE(Cell(view, 1, 2), QStringLiteral("No"));

    // The disconnected route is left out of the diagram's list.
    CKelvorTDGraphView* diagram = a.OpenDiagram();
    CKelvorTDGraphFormView* form = CTDApp::Frame(diagram)->GetFormView();
    QCOMPARE(form->Routes()->count(), 1);
    QCOMPARE(form->Routes()->item(0)->text(), QStringLiteral("Route 1: 101 - 111 - 121"));
    QVERIFY(form->Routes()->selectedItems().isEmpty());
    QCOMPARE(diagram->GetDrawnRoute(), nullptr);
    // Choosing the first route in the list shows it in the diagram at once.
    view->RouteList()->selectRow(0);
    QCOMPARE(a.CurrentRouteId(), a.Routes().GetRoute(1)->GetId());
    QCOMPARE(diagram->GetDrawnRoute(), a.Routes().GetRoute(1));
    QVERIFY(form->Routes()->item(0)->isSelected());
  }

  void cutsBeforeAndAfterTheChosenLink() {
    CTDApp a;
    CSampleTDRouteShape shape;
    shape.linkCount = 5;
    a.AddSampleRoute(shape);  // 101 - 111 - 121 - 131 - 141
    V* view = a.OpenRouteDefinition();
    view->RouteList()->selectRow(0);
    QCOMPARE(LinkTexts(view).size(), 5);
    QVERIFY(!Enabled(view, V::IdDeleteUpstream));
    // "Delete Upstream" on the first link removes that link only; the position stays chosen.
    ChooseLink(view, 0);
    QCOMPARE(view->GetLinkPosition(), 0);
    view->Button(V::IdDeleteUpstream)->click();
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Delete Upstream Links from Route"));
    QCOMPARE(LinkTexts(view), (QStringList{" 111", " 121", " 131", " 141"}));
    QCOMPARE(view->LinkList()->currentRow(), 0);
    // "Delete Downstream" from the third: it and everything after it go; nothing is chosen then.
    ChooseLink(view, 2);
    view->Button(V::IdDeleteDownstream)->click();
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Delete Downstream Links from Route"));
    QCOMPARE(LinkTexts(view), (QStringList{" 111", " 121"}));
    QCOMPARE(view->GetLinkPosition(), 2);
    QVERIFY(view->LinkList()->selectedItems().isEmpty());
    QVERIFY(!Enabled(view, V::IdDeleteDownstream));
    QVERIFY(!Enabled(view, V::IdDeleteUpstream));
    a.Doc()->OnEditUndo();
    QCOMPARE(LinkTexts(view), (QStringList{" 111", " 121", " 131", " 141"}));
    QCOMPARE(a.CurrentRouteId(), a.Routes().GetRoute(1)->GetId());
  }

  void deletingRoutesMakesTheSuccessorCurrentOrNone() {
    CTDApp a;
    V* view = a.OpenRouteDefinition();
    CRouteDialogScript script;
    script.names = {std::string("A"), std::string("B"), std::string("C")};
    for (int i = 0; i < 3; ++i) view->Button(V::IdNewRoute)->click();
    view->RouteList()->selectRow(1);
    QCOMPARE(a.Routes().GetRoute(2)->GetName(), std::string("B"));
    view->Button(V::IdDeleteRoute)->click();
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Delete Route"));
    QCOMPARE(a.Routes().GetCount(), 2);
    QCOMPARE(a.CurrentRouteId(), a.Routes().GetRoute(2)->GetId());
    QCOMPARE(Cell(view, 1, 1), QStringLiteral("C"));
    QCOMPARE(Cell(view, 1, 0), QStringLiteral("2"));
    view->Button(V::IdDeleteRoute)->click();  // the last one
    QCOMPARE(a.Routes().GetCount(), 1);
    QCOMPARE(a.CurrentRouteId(), -1);
    QCOMPARE(SelectedRouteRow(view), -1);
    QVERIFY(!Enabled(view, V::IdDeleteRoute));
    // Clicking the list's empty space chooses no route.
    view->RouteList()->selectRow(0);
    view->RouteList()->clearSelection();
    QCOMPARE(a.CurrentRouteId(), -1);
  }

  void aRouteThatLostAMiddleLinkShowsNotConnected() {
    CTDApp a;
    a.AddSampleRoute();
    V* view = a.OpenRouteDefinition();
    QCOMPARE(Cell(view, 0, 2), QStringLiteral("Yes"));
    CKelvorNetwork& network = a.Doc()->GetNetwork();
    a.Doc()->AddCheckpoint("Delete Link");
    network.DeleteLink(network.GetLinks()->FindLink(111));
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QCOMPARE(Cell(view, 0, 3), QStringLiteral("101 - 121"));
    QCOMPARE(Cell(view, 0, 2), QStringLiteral("No"));
  }

  void noHundredthRoute() {
    CTDApp a;
    for (int p = 1; p <= 98; ++p) a.Routes().CreateRoute(p);
    V* view = a.OpenRouteDefinition();
    CRouteDialogScript script;
    QVERIFY(Enabled(view, V::IdNewRoute));
    view->Button(V::IdNewRoute)->click();
    QCOMPARE(a.Routes().GetCount(), 99);
    QVERIFY(!Enabled(view, V::IdNewRoute));
    const std::size_t checkpoints = a.Doc()->GetCheckpoints().size();
    view->OnNewRoute();  // the command reached another way does nothing either
    QCOMPARE(a.Routes().GetCount(), 99);
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints);
    QCOMPARE(script.namesShown.size(), 1u);
  }

  void picture() {
    CTDApp a;
    CSampleTDRouteShape shape;
    shape.linkCount = 4;
    a.AddSampleRoute(shape);
    CTDRoute* other = a.Routes().CreateRoute(2);
    other->SetName("Side Street");
    other->AddDownstreamLink(112);
    other->AddDownstreamLink(131);
    V* view = a.OpenRouteDefinition();
    view->RouteList()->selectRow(0);
    ChooseLink(view, 1);
    QWidget* frame = view->parentWidget();
    while (frame && !dynamic_cast<CMultiViewChildFrame*>(frame)) frame = frame->parentWidget();
    QApplication::processEvents();
    QVERIFY(frame->grab().toImage().save(ArtefactPath("route_definition_view.png")));
  }

  // The diagram opened with no route chosen shows the first connected route: the open route
  // window shows that route as the current one too.
  void theDiagramsQuietChoiceReachesTheRouteWindow() {
    CTDApp a;
    a.AddSampleRoute();
    a.Doc()->GetDocData().SetCurrentTDRoute(nullptr);
    V* view = a.OpenRouteDefinition();
    QVERIFY(view);
    QCOMPARE(SelectedRouteRow(view), -1);
    QVERIFY(a.OpenDiagram());
    QApplication::processEvents();
    QCOMPARE(a.CurrentRouteId(), a.Routes().GetRoute(1)->GetId());
    QCOMPARE(SelectedRouteRow(view), 0);
    QVERIFY(Enabled(view, V::IdDeleteRoute));
    QCOMPARE(view->LinkList()->count(), a.Routes().GetRoute(1)->GetCount());
    QVERIFY(!a.Doc()->IsModified());
  }
};

QTEST_MAIN(TestRouteDefinitionView)
#include "qtest_route_definition_view.moc"
