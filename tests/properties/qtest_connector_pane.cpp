// The link connector pane: each value's bounds through the model's setters, the bus flag as one
// step that swaps the fields the user may edit, and stepping through every connector by
// downstream link, then upstream link, wrapping round in both directions.
#include <QCheckBox>
#include <QLabel>

#include "link_pane_test_support.h"
#include "properties/link_connector_properties_view.h"

namespace {

// Connectors 5->7, 6->7 and 2->9 (links made in number order, so their ids keep that order).
void StepFixture(CKelvorNetwork& net) {
  // No link has a node here, so the connectors alone decide what the pane can step through.
  for (int n : {2, 5, 6, 7, 9}) Major(net, n, nullptr, ControlBottleneck);
  const auto connect = [&](int in, int out) {
    CKelvorLinkConnector* c = net.GetLinkConnectors()->AddConnector(net.GetLinks()->FindLink(in), net.GetLinks()->FindLink(out));
    // The flow is derived from the upstream link, so connector 5->7 carries 100 * 5 = 500, the
    // figure the bounds test expects to find in the flow field.
    c->SetFlow(net.GetCurrentFlowGroupId(), 100 * in, false);
    c->SetCruiseSpeedOrTime(net.GetCurrentFlowGroupId(), 12, false);
  };
  connect(5, 7);
  connect(6, 7);
  connect(2, 9);
}

// The base destructor deletes the MDI area, and the pane goes with it because Show has put it into
// one of the area's child windows. The pane is therefore not deleted here.
struct ConnectorBed : PropertyTestBed {
  CLinkConnectorPropertiesView* pane = new CLinkConnectorPropertiesView;
  bool shown = false;

  ConnectorBed(int in, int out, const Build& build = StepFixture) {
    build(doc->GetNetwork());
    // The selection is made before Show, so the pane has a connector to display from its first
    // update. Clearing the modified flag afterwards lets a test start from an unmodified document.
    doc->GetDocData().SelectLinkConnectorObject(Find(in, out));
    doc->SetModifiedFlag(false);
    shown = Show(pane, QSize(420, 380));
  }
  CKelvorLinkConnector* Find(int in, int out) const {
    const CKelvorNetwork& net = doc->GetNetwork();
    return net.GetLinkConnectors()->FindConnectorBetween(net.GetLinks()->FindLink(in), net.GetLinks()->FindLink(out));
  }
  CKelvorLinkConnector* Selected() const { return doc->GetDocData().GetSelectedLinkConnector(); }
  CLinkConnectorPropertyPageFlow& Page() const { return pane->GetConnectorSheet()->GetFlowPage(); }
  QWidget* Control(int id) const { return Page().FindControl(id); }
  QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }
  QString Links() const { return qobject_cast<QLabel*>(Control(CLinkConnectorPropertyPageFlow::IdLinks))->text(); }
  // A value is committed by leaving the field, hence the Tab. Pending events are then run so that
  // a refusal message has arrived before the caller looks for it.
  void Enter(int id, const QString& text) const {
    TypeInto(Edit(id), text);
    QTest::keyClick(Edit(id), Qt::Key_Tab);
    QApplication::processEvents();
  }
  void Click(int id) const {
    QWidget* control = Control(id);
    // The click lands 8 pixels from the left edge, where a check box has its indicator. The middle
    // of a wide check box can lie outside the area that reacts to the mouse.
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
    QApplication::processEvents();
  }
};

}  // namespace

// Each slot builds its own bed, so selection, undo steps and notices never carry over between
// tests. The check of shown comes first because typing needs an active window.
class TestConnectorPane : public QObject {
  Q_OBJECT
private slots:
  void valuesWithinTheirBounds() {
    ConnectorBed b(5, 7);
    QVERIFY(b.shown);
    using P = CLinkConnectorPropertyPageFlow;
    QCOMPARE(b.pane->GetViewType(), 6);
    QCOMPARE(b.Links(), QStringLiteral("5 -> 7"));
    QCOMPARE(b.Edit(P::IdFlow)->text(), QStringLiteral("500"));
    const int fg = b.doc->GetNetwork().GetCurrentFlowGroupId();
    // Held by reference, so later reads see what the edits wrote. This relies on the pane changing
    // the record in place.
    const CLinkConnectorFlowGroup& record = *b.Selected()->GetFlowGroup(fg);
    const char* flow = "Flow must be in the range 10 to 15000";
    const char* cruise = "Cruise speed or time must be in the range 1 to 150";
    const char* busSpeed = "Average free-running speed of buses must be in the range 15 to 50 km/h";
    const char* stopTime = "Average time stationary at bus stops must be in the range 0 to 99";
    const struct {
      int id;
      const char* typed;
      const char* message;  // null: accepted
      // A pointer to member lets one runner check whichever field of the record the row is about.
      const int CLinkConnectorFlowGroup::*value;
    } cases[] = {
        {P::IdFlow, "10", nullptr, &CLinkConnectorFlowGroup::m_flow},
        {P::IdFlow, "15000", nullptr, &CLinkConnectorFlowGroup::m_flow},
        {P::IdFlow, "9", flow, &CLinkConnectorFlowGroup::m_flow},
        {P::IdFlow, "15001", flow, &CLinkConnectorFlowGroup::m_flow},
        {P::IdCruise, "1", nullptr, &CLinkConnectorFlowGroup::m_cruise},
        {P::IdCruise, "150", nullptr, &CLinkConnectorFlowGroup::m_cruise},
        {P::IdCruise, "151", cruise, &CLinkConnectorFlowGroup::m_cruise},
        {P::IdCruise, "0", cruise, &CLinkConnectorFlowGroup::m_cruise},
    };
    // An accepted value must reach the record without a new message. A refused one must give the
    // exact message and leave the record as it was: 9 typed after 15000 keeps 15000. Escape then
    // goes to the field before the next case. A failed check returns from this lambda only, so the
    // remaining rows still run.
    const auto run = [&](const auto& c) {
      const int before = record.*c.value;
      const std::size_t messages = b.prompts->messages.size();
      b.Enter(c.id, c.typed);
      if (c.message) {
        QCOMPARE(b.LastMessage(), std::string(c.message));
        QCOMPARE(record.*c.value, before);
        QTest::keyClick(b.Edit(c.id), Qt::Key_Escape);
      } else {
        QCOMPARE(b.prompts->messages.size(), messages);
        QCOMPARE(record.*c.value, QString(c.typed).toInt());
        QCOMPARE(b.counter->lastHint, unsigned(HintNetworkData | HintCurrentFlowGroupOnly));
      }
    };
    for (const auto& c : cases) run(c);
    // Only the accepted rows count: flows 10 and 15000, cruise values 1 and 150. Refused entries
    // must add no undo step.
    QCOMPARE(b.doc->CountUndoSteps(), 4);
    QVERIFY(!b.Control(P::IdBusSpeed)->isEnabled());

    // The bus flag: one step; the cruise field gives way to the bus fields.
    b.Click(P::IdBusLink);
    QVERIFY(record.m_bus);
    QCOMPARE(b.doc->CountUndoSteps(), 5);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Bus Link"));
    QVERIFY(!b.Control(P::IdCruise)->isEnabled());
    QVERIFY(!b.Control(P::IdCruiseLabel)->isEnabled());
    for (int id : {P::IdBusSpeed, P::IdBusSpeedLabel, P::IdBusStopTime, P::IdBusStopTimeLabel})
      QVERIFY(b.Control(id)->isEnabled());
    // Sharing the type of the first table also fixes the size at eight rows. A ninth would not
    // compile, and a missing one would be a zeroed row that the loop still runs.
    const decltype(cases) busCases = {
        {P::IdBusSpeed, "15", nullptr, &CLinkConnectorFlowGroup::m_busSpeed},
        {P::IdBusSpeed, "50", nullptr, &CLinkConnectorFlowGroup::m_busSpeed},
        {P::IdBusSpeed, "14", busSpeed, &CLinkConnectorFlowGroup::m_busSpeed},
        {P::IdBusSpeed, "51", busSpeed, &CLinkConnectorFlowGroup::m_busSpeed},
        {P::IdBusStopTime, "99", nullptr, &CLinkConnectorFlowGroup::m_busStopTime},
        {P::IdBusStopTime, "0", nullptr, &CLinkConnectorFlowGroup::m_busStopTime},
        {P::IdBusStopTime, "100", stopTime, &CLinkConnectorFlowGroup::m_busStopTime},
        {P::IdBusStopTime, "-1", stopTime, &CLinkConnectorFlowGroup::m_busStopTime},
    };
    for (const auto& c : busCases) run(c);
    // Five steps up to the bus flag plus the four accepted bus values 15, 50, 99 and 0.
    QCOMPARE(b.doc->CountUndoSteps(), 9);
    b.Click(P::IdBusLink);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Not Bus Link"));
    SaveArtefact(b.paneFrame, "connector_pane.png");
  }

  void aFlowGroupWithoutDataShowsTheDefaults() {
    ConnectorBed b(2, 9);
    QVERIFY(b.shown);
    CKelvorNetwork& net = b.doc->GetNetwork();
    CFlowGroup* blank = net.GetFlowGroups().InsertFlowGroup(2, -1, false);
    net.SetCurrentFlowGroup(blank);
    // The flow group was switched directly on the network, so the views have to be told by hand.
    b.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintCurrentFlowGroupOnly);
    QCOMPARE(b.Edit(CLinkConnectorPropertyPageFlow::IdFlow)->text(), QStringLiteral("0"));
    // Displaying defaults must not create a record; only the entry of 250 below does.
    QVERIFY(b.Selected()->GetFlowGroups().Find(blank->GetId()) == nullptr);
    b.Enter(CLinkConnectorPropertyPageFlow::IdFlow, "250");
    QCOMPARE(b.Selected()->GetFlowGroups().Find(blank->GetId())->m_flow, 250);
    // Cruise values as speeds: the label says so.
    net.SetCruiseTimesOrSpeeds(1, false);
    b.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QCOMPARE(qobject_cast<QLabel*>(b.Control(CLinkConnectorPropertyPageFlow::IdCruiseLabel))->text(),
             QStringLiteral("Cruise Speed (km/h)"));
  }

  void steppingByDownstreamThenUpstreamLink() {
    ConnectorBed b(5, 7);
    QVERIFY(b.shown);
    // In order the connectors are 5->7, 6->7, 2->9, since downstream 7 precedes 9. Starting at the
    // first, the third click wraps from 2->9 to 5->7.
    const QString forward[] = {"6 -> 7", "2 -> 9", "5 -> 7", "6 -> 7"};
    for (const QString& links : forward) {
      b.Click(CLinkConnectorPropertyPageFlow::IdNext);
      QCOMPARE(b.Links(), links);
    }
    // Continues from 6->7, where the forward run ended, so the second click wraps from the first
    // connector to the last.
    const QString backward[] = {"5 -> 7", "2 -> 9", "6 -> 7", "5 -> 7"};
    for (const QString& links : backward) {
      const int notices = b.counter->notices;
      b.Click(CLinkConnectorPropertyPageFlow::IdPrevious);
      QCOMPARE(b.Links(), links);
      // One click gives exactly one notice, and stepping changes only the selection, so no undo
      // step may appear.
      QCOMPARE(b.counter->notices, notices + 1);
      QVERIFY(b.counter->lastHint & HintConnectorSelection);
    }
    QCOMPARE(b.doc->CountUndoSteps(), 0);
  }

  void oneConnectorStepsToItself() {
    ConnectorBed b(5, 7, [](CKelvorNetwork& net) {
      Major(net, 5, nullptr, ControlBottleneck);
      Major(net, 7, nullptr, ControlBottleneck);
      // Link 8 has no connector, so stepping also has to cope with a link that offers nothing to
      // select.
      Major(net, 8, nullptr, ControlBottleneck);
      net.GetLinkConnectors()->AddConnector(net.GetLinks()->FindLink(5), net.GetLinks()->FindLink(7));
    });
    QVERIFY(b.shown);
    CKelvorLinkConnector* only = b.Selected();
    for (int id : {CLinkConnectorPropertyPageFlow::IdNext, CLinkConnectorPropertyPageFlow::IdPrevious}) {
      const int notices = b.counter->notices;
      b.Click(id);
      QCOMPARE(b.Selected(), only);
      // The views are notified even though the selection wraps back to the same connector.
      QCOMPARE(b.counter->notices, notices + 1);
      QCOMPARE(b.counter->lastHint, unsigned(HintConnectorSelection));
    }
  }
};

// Supplies the main function with the application object that widgets need, then runs the slots in
// the order they are declared.
QTEST_MAIN(TestConnectorPane)
#include "qtest_connector_pane.moc"
