// Records written from the model as a save writes them, read back and applied to a fresh model: the
// values survive, at the edges of their fields too; values wider than a field are clamped with a
// warning or refused, as each card says.
#include <gtest/gtest.h>

#include "card_test_support.h"
#include "cards/card_errors.h"
#include "cards/card_file_integrity.h"
#include "cards/card_label.h"
#include "cards/card_link.h"
#include "cards/card_link_data.h"
#include "cards/card_model_format.h"
#include "cards/card_network.h"
#include "cards/card_network_graphics.h"
#include "cards/card_node.h"
#include "cards/card_signal.h"
#include "cards/card_signal_model.h"
#include "cards/file_data_errors.h"
#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_controls.h"
#include "model/master_link.h"
#include "model/network_graphics.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"

namespace {

// Values are set in `from`, written as card text, read back and applied to `to`, so a value can
// only reach `to` through the cards. The preferences are shared by the whole program, so the
// fixture puts them back after each test and one test's change can't reach the next.
class CardModel : public ::testing::Test {
protected:
  // Members are built in the order they are declared, so this copy is taken before either network
  // is constructed. Keep it first, or a preference changed while a network is being built would be
  // saved as the original.
  CPreferences saved = Preferences();
  ~CardModel() override { Preferences() = saved; }
  CKelvorNetwork from{true};
  CKelvorNetwork to{true};
};

// The coordinates are doubles because the model accepts fractions, while the card carries whole
// numbers.
struct LinkCase {
  int length, stopWeight, queueLimit;
  double startX, endY;
  bool ignore, exclude;
};

TEST_F(CardModel, MajorLinkRecordCarriesItsValuesAtTheEdgesOfTheirFields) {
  // 99999 and -9999 are the widest values that five columns hold, as the minus sign takes one of
  // them. The coordinates cover a fraction on either side of zero and both edges of the diagram,
  // 27767 and -27767.
  const LinkCase cases[] = {{50, 100, 20, 1234.9, -5.5, false, true},
                            {99999, -9999, 0, -27767.0, 27767.0, true, false},
                            {0, 0, -9999, 0.0, -0.9, true, true}};
  // Each case makes a link of its own in both networks. The copy takes its number from the card
  // that was read, so the number makes the round trip too.
  int number = 1;
  for (const LinkCase& c : cases) {
    CMasterLink* link = from.GetLinks()->CreateMajorLink(number);
    link->SetLength(c.length, false);
    link->SetStopWeight(c.stopWeight, false);
    link->SetQueueLimit(c.queueLimit, false);
    link->SetIgnoreInTotals(c.ignore);
    link->SetExcludeIfNoGreen(c.exclude, false);
    link->GetGraphics().SetStartPoint(c.startX, 10, false);
    link->GetGraphics().SetEndPoint(20, c.endY, false);
    // The control type matters to the saturation flow below: ApplyTo sets that flow only on a link
    // with signal control or a bottleneck, so without this line the copy would not take the 99999.
    link->SetControlType(ControlBottleneck, false);
    link->SetSaturationFlow(99999, false);
    link->SetPedestrian(true);

    // Values that fit exactly must not be reported as clamped, so this list has to stay empty.
    CFileDataErrors warnings;
    const CWrittenCard written = WriteRecords([&](CCardLineWriter& w) { FormatMajorLinkRecord(w, *link); }, &warnings);
    EXPECT_EQ(warnings.GetCount(), 0);
    CCardMasterLink read = ReadCard<CCardMasterLink>(written.bytes);
    EXPECT_EQ(read.GetChecksum(), written.checksum);
    CMasterLink* copy = to.GetLinks()->CreateMajorLink(read.GetNumber());
    read.ApplyTo(*copy);
    EXPECT_EQ(copy->GetLength(), c.length);
    EXPECT_EQ(copy->GetStopWeight(), c.stopWeight);
    EXPECT_EQ(copy->GetQueueLimit(), c.queueLimit);
    EXPECT_EQ(copy->GetIgnoreInTotals(), c.ignore);
    EXPECT_EQ(copy->GetExcludeIfNoGreen(), c.exclude);
    EXPECT_EQ(copy->GetGraphics().GetLine().startX, double(int(c.startX)));  // truncated toward zero
    // Truncation and rounding down differ below zero: -5.5 comes back as -5, not -6, and -0.9 as
    // 0, not -1.
    EXPECT_EQ(copy->GetGraphics().GetLine().endY, double(int(c.endY)));
    EXPECT_TRUE(copy->IsBottleneck());
    EXPECT_EQ(copy->GetSaturationFlow(), 99999);
    EXPECT_TRUE(copy->IsPedestrian());
    ++number;
  }
}

// The link keeps the control type it was created with, which is neither signal control nor a
// bottleneck, so the 1900 on the card has to be passed over when the card is applied.
TEST_F(CardModel, SaturationFlowIsAppliedOnlyWithASignalControlOrAsABottleneck) {
  CMasterLink* link = from.GetLinks()->CreateMajorLink(5);
  link->SetSaturationFlow(1900, false);
  CCardMasterLink read =
      ReadCard<CCardMasterLink>(WriteRecords([&](CCardLineWriter& w) { FormatMajorLinkRecord(w, *link); }).bytes);
  CMasterLink* copy = to.GetLinks()->CreateMajorLink(5);
  // The copy gets a flow that differs from the card's 1900, so finding 1200 afterwards shows that
  // ApplyTo left the field alone.
  copy->SetSaturationFlow(1200, false);
  read.ApplyTo(*copy);
  EXPECT_EQ(copy->GetSaturationFlow(), 1200);
}

// Two rules for a value that is too wide: a measured value is cut to the nearest one that fits and
// a warning is noted, while a number that identifies something throws errCardFieldOverflow, since
// a cut number would point to something else.
TEST_F(CardModel, MeasuredValuesTooWideAreClampedWithAWarningAndNumbersAreRefused) {
  CLinkFlowGroup record;
  // 123456 becomes 99999 and -10000 becomes -9999. Each gives one warning, hence the count of 2.
  record.m_totalFlow = 123456;
  record.m_uniformFlow = -10000;
  CFileDataErrors warnings;
  const CWrittenCard written = WriteRecords(
      [&](CCardLineWriter& w) { CCardLinkFlowGroup::Format(w, CCardLinkFlowGroup::ValuesOf(record)); }, &warnings);
  ASSERT_EQ(warnings.GetCount(), 2);
  EXPECT_EQ(warnings.GetAt(0)->Kind, CFileDataError::Warning);
  EXPECT_EQ(warnings.GetAt(0)->Card, "LFG");
  // Field is the column where the value starts, counted from 1. Column 6 is the first one after
  // the five-character tag.
  EXPECT_EQ(warnings.GetAt(0)->Field, 6);
  CLinkFlowGroup back;
  ReadCard<CCardLinkFlowGroup>(written.bytes).ApplyTo(back);
  EXPECT_EQ(back.m_totalFlow, 99999);
  EXPECT_EQ(back.m_uniformFlow, -9999);
  EXPECT_EQ(back.m_flowMultiplier, 100);

  // Large numbers that still fit five columns are written without an exception; 100000, at the end
  // of the test, needs a sixth column and is refused.
  CMasterLink* link = from.GetLinks()->CreateMajorLink(32767);
  CChildLink* child = from.GetLinks()->CreateMinorLink(100);
  link->GetChildLinks().AddChildLink(child);
  EXPECT_NO_THROW(WriteRecords([&](CCardLineWriter& w) { FormatMinorLinkRecord(w, *child); }));
  CKelvorNode* node = from.GetNodes()->AddNode(99999, NodeTypeNotSignalled);
  EXPECT_NO_THROW(WriteRecords([&](CCardLineWriter& w) { FormatNodeRecord(w, *node, {}, false); }));
  EXPECT_THROW(WriteCard(*std::make_unique<CCardLinkConnector>(100000, 1)), errCardFieldOverflow);
}

TEST_F(CardModel, EachNetworkParameterTravelsInItsOwnFieldAndBack) {
  // A value of its own for each parameter, so that two parameters crossed show.
  from.SetTimePeriod(101, false);
  from.SetStartDisplacement(102, false);
  from.SetEndDisplacement(103, false);
  from.SetEquisat(104, false);
  from.SetEqualDoubleCycling(105, false);
  from.SetFlowScaleFactor(106, false);
  from.SetSpeedTimeScaleFactor(107, false);
  from.SetCruiseTimesOrSpeeds(108, false);
  from.SetOptimisationType(109, false);
  from.SetValueOfDelay(110, false);
  from.SetValueOfStops(111, false);
  from.SetFuelCoefficientA(112, false);
  from.SetFuelCoefficientB(113, false);
  from.SetFuelCoefficientC(114, false);
  from.SetFuelCoefficientD(115, false);
  from.SetFuelCoefficientE(116, false);
  from.SetPcuLength(117, false);
  from.SetStandardLaneSaturationFlow(118, false);
  CCardKelvorNetwork card(from);
  const CWrittenCard written = WriteCard(card);
  // The search skips the NET line in front. The first field, 0, is the flow group count of a
  // network without groups; the three zeros after 111 are the performance index options, and the
  // zero before 117 is the graph page count. Comparing up to the line end also shows that nothing
  // follows the last parameter.
  EXPECT_EQ(written.bytes.substr(written.bytes.find("KNET2")),
            "KNET2    0  101  102  103  104  105  106  107  108  109  110  111    0    0    0  112  113  114  115  116"
            "    0  117  118\r\n");
  ReadCard<CCardKelvorNetwork>(written.bytes).ApplyTo(to);
  // Writing `to` again and comparing the bytes checks every parameter at once: one that ApplyTo
  // dropped or put in the wrong place would change the text.
  EXPECT_EQ(WriteCard(*std::make_unique<CCardKelvorNetwork>(to)).bytes, written.bytes);
}

TEST_F(CardModel, EachDiagramSizeTravelsInItsOwnFieldAndBack) {
  CNetworkGraphics& sizes = from.GetNetworkGraphics();
  sizes.SetSharedLinkSeparation(201, false);
  sizes.SetLinkTextHeight(202, false);
  sizes.SetGridSize(203, false);
  sizes.SetLinkBandwidthSize(204, false);
  sizes.SetLinkConnectorBandwidthSize(205, false);
  sizes.SetMMQBandwidthThickness(206, false);
  sizes.SetQueueBandwidthThickness(207, false);
  const std::string line = RecordOf(CCardNetworkGraphics(sizes));
  // The second field is written as 0 and belongs to none of the sizes set above, so 202 starts in
  // the third field.
  EXPECT_EQ(line, "KNETP  201    0  202  203  204  205  206  207");
  // RecordOf gives the record without its line end, so one is added before the line is read.
  ReadCard<CCardNetworkGraphics>(line + "\n").ApplyTo(to.GetNetworkGraphics());
  EXPECT_EQ(RecordOf(CCardNetworkGraphics(to.GetNetworkGraphics())), line);
}

TEST_F(CardModel, NodeRecordChecksumIsTheSameOnBothSides) {
  CKelvorNode* node = from.GetNodes()->AddNode(7, NodeTypeSignalled);
  // This covers both ways a coordinate changes on writing: -1234.5 loses its fraction and becomes
  // -1234, while 999999 lies outside the diagram and becomes 27767.
  node->GetGraphics().SetCentre(-1234.5, 999999.0);
  node->GetGraphics().SetDiameter(180, false);
  CMasterLink* link = from.GetLinks()->CreateMajorLink(12);
  node->GetLinksAtNode()->AddLink(link);
  const CWrittenCard written =
      WriteRecords([&](CCardLineWriter& w) { FormatNodeRecord(w, *node, {link}, false); });
  CCardKelvorNode read = ReadCard<CCardKelvorNode>(written.bytes);
  EXPECT_EQ(read.GetChecksum(), written.checksum);
  EXPECT_EQ(read.GetPoint().GetX(), -1234);
  // Beyond the diagram's extent: written at its edge, where it is read back without a note.
  EXPECT_EQ(read.GetPoint().GetY(), 27767);
  EXPECT_TRUE(read.GetPoint().GetClampedValues().empty());
  // A file that holds it wider (another program's): read as the edge, and noted for the loader.
  std::string wider = written.bytes;
  // The y field is ten columns wide: five blanks and the five digits. The x field holds -1234, so
  // the search can't stop there by mistake.
  const std::size_t y = wider.find("     27767");
  ASSERT_NE(y, std::string::npos);
  // The new text is ten characters long as well, so the columns and the length of the line stay as
  // they were.
  wider.replace(y, 10, "    999999");
  const CCardKelvorNode wide = ReadCard<CCardKelvorNode>(wider);
  EXPECT_EQ(wide.GetPoint().GetY(), 27767);
  ASSERT_EQ(wide.GetPoint().GetClampedValues().size(), 1u);
  // The note keeps the value as it stood in the file, although GetY already gives the edge. The
  // message below needs both.
  EXPECT_EQ(wide.GetPoint().GetClampedValues()[0].value, 999999);
  CFileDataErrors problems;
  // Reading only stores the note in the point. It reaches a problem list when the caller asks for
  // it here.
  wide.GetPoint().RecordClampedValues(problems);
  ASSERT_EQ(problems.GetCount(), 1);
  EXPECT_EQ(problems.GetAt(0)->Message,
            "The value 999999 in columns 26-35 of the POINT card lies outside the diagram and was read as 27767.");
  EXPECT_EQ(problems.GetAt(0)->Kind, CFileDataError::Warning);
  EXPECT_EQ(problems.GetAt(0)->Card, "POINT");
  EXPECT_TRUE(read.GetCounts().signalled);
  EXPECT_EQ(read.GetCounts().diameter, 180);
  EXPECT_EQ(read.GetLinkNumbers(), std::vector<int>{12});
}

// A stage card names its links by number, so it can be read into a network that lacks some of
// them. ApplyTo then returns the numbers it could not find and still applies the rest.
TEST_F(CardModel, StageCarriesItsMajorLinksAndReportsUnknownOnes) {
  CKelvorNode* node = from.GetNodes()->AddNode(3, NodeTypeSignalled);
  CMasterLink* a = from.GetLinks()->CreateMajorLink(31);
  CMasterLink* b = from.GetLinks()->CreateMajorLink(32);
  node->GetLinksAtNode()->AddLink(a);
  node->GetLinksAtNode()->AddLink(b);
  a->SetControlType(ControlSignal, false);
  b->SetControlType(ControlSignal, false);
  CStage* stage = node->GetSignalNodeControl()->GetStages().InsertStage(1);
  stage->AddLink(a, false);
  stage->AddLink(b, false);
  stage->SetMinimum(12);
  std::string bytes;
  CCardOutputMemory output(bytes);
  CIntegrityTotal integrity;
  // The list of flow groups is empty, so no STSEQ line is written and the STAGE line is the whole
  // output.
  WriteSignalCards(output, integrity, *node, {}, false);
  // In the order the loader makes the node's links: their records come by descending number.
  EXPECT_EQ(bytes, "STAGE    1    3   12    2   32   31\r\n");

  CKelvorNode* other = to.GetNodes()->AddNode(3, NodeTypeSignalled);
  // Only link 31 exists here. The card also names 32, which therefore has to come back as unknown,
  // while link 31 and the minimum of 12 are still applied.
  CMasterLink* only = to.GetLinks()->CreateMajorLink(31);
  other->GetLinksAtNode()->AddLink(only);
  only->SetControlType(ControlSignal, false);
  CStage* target = other->GetSignalNodeControl()->GetStages().InsertStage(1);
  EXPECT_EQ(ReadCard<CCardStage>(bytes).ApplyTo(*target), std::vector<int>{32});
  EXPECT_TRUE(target->IsLinkRunning(only));
  EXPECT_EQ(target->GetMinimum(), 12);
}

// Node 3 with links 31 and 32 and one flow group; with `data`, signal data of every kind.
CKelvorNode* SignalledNode(CKelvorNetwork& net, bool data) {
  // The sequences are looked up by the group's id, not by its number 1, so the id is kept for
  // GetSequence further down.
  const int group = net.GetFlowGroups().InsertFlowGroup(1, -1, true)->GetId();
  CKelvorNode* node = net.GetNodes()->AddNode(3, NodeTypeSignalled);
  CMasterLink* a = net.GetLinks()->CreateMajorLink(31);
  CMasterLink* b = net.GetLinks()->CreateMajorLink(32);
  for (CMasterLink* link : {a, b}) {
    node->GetLinksAtNode()->AddLink(link);
    link->SetControlType(ControlSignal, false);
  }
  // Without data the node still has its links and flow group, because the cards refer to them and
  // don't create them. The stages and phases are left for the cards to bring.
  if (!data) return node;
  CSignalNodeControl* control = node->GetSignalNodeControl();
  CStage* s1 = control->GetStages().InsertStage(1);
  CStage* s2 = control->GetStages().InsertStage(2);
  s1->AddLink(a, false);
  s2->AddLink(b, false);
  // The values 5, 2, -1 and 4 all differ, so each can be recognised on its own line in the
  // expected text.
  control->GetLinkIntergreens().SetIntergreen(a, b, 5, false);
  control->GetLinkDelays().AddDelay(s1, s2, a)->SetValue(2);
  control->GetBonusGreens().AddDelay(s2, s1, b)->SetValue(-1);
  CPhaseIntergreenConversionData& phaseData = control->GetPhaseConversionData();
  // Only phase 2 is inserted, yet phase 1 can be fetched on the next line and the KNODE line
  // counts two phases.
  phaseData.GetPhases().InsertPhase(2);
  CPhase* p1 = phaseData.GetPhases().GetPhase(1);
  phaseData.GetPhaseIntergreens().SetIntergreen(p1, phaseData.GetPhases().GetPhase(2), 4, false);
  phaseData.GetPhasesRunningLinks().SetLinkPhases(b, PhaseSet{{p1->GetId(), p1}}, false);
  // Runs that fill the network's cycle time.
  control->GetSequence(group)->InsertStageRun(1, s1, 35, false);
  control->GetSequence(group)->InsertStageRun(2, s2, 25, false);
  return node;
}

// Finds the group by the number that SignalledNode gave it, so call it only after SignalledNode
// has filled the network.
int GroupId(CKelvorNetwork& net) { return net.GetFlowGroups().GetFlowGroup(1)->GetId(); }

// The node record and the signal cards after it, as a save writes them.
std::string NodeAndSignalCards(CKelvorNetwork& net, CKelvorNode& node, bool olderSchema) {
  std::string bytes =
      WriteRecords([&](CCardLineWriter& w) {
        // The links are looked up in the network passed in, so the same helper serves `from` and
        // `to`. The NODE line lists them in the order given here.
        FormatNodeRecord(w, node, {net.GetLinks()->FindLink(31), net.GetLinks()->FindLink(32)}, olderSchema);
      }).bytes;
  // The output adds to the string that already holds the NODE, POINT and KNODE lines, so the
  // signal cards follow them as they do in a file.
  CCardOutputMemory output(bytes);
  CIntegrityTotal integrity;
  WriteSignalCards(output, integrity, node, {GroupId(net)}, olderSchema);
  return bytes;
}

TEST_F(CardModel, EachKindOfSignalCardFollowsItsKnodeCountAndSchema29LeavesOutWhatItLacks) {
  CKelvorNode* node = SignalledNode(from, true);
  const std::string current = NodeAndSignalCards(from, *node, false);
  // The KNODE line reads: 2 stages, 1 link delay, 1 link intergreen, signalled, diameter 150, 2
  // phases, 1 phase intergreen, 1 link run by phases and 1 bonus green. The bonus greens are
  // counted last, but their LBNGR lines come straight after the LDEL lines.
  EXPECT_EQ(current,
            "NODE     3    2   31   32\r\n"
            "POINT    0 LONG         0         0\r\n"
            "KNODE    2    1    1    1  150    2    1    1    1\r\n"
            "STAGE    1    3    0    1   31\r\n"
            "STAGE    2    3    0    1   32\r\n"
            "LDEL     3    1    2   31    2    1\r\n"
            "LBNGR    3    2    1   32   -1    0\r\n"
            "LIG      3   31   32    5\r\n"
            "PHIG     3    1    2    4\r\n"
            "PHRLI   32    1    1\r\n"
            "STSEQ    3    2    0    0    1   35    2   25\r\n");
  // Schema 2.9: no phases, no bonus greens, phase intergreens or phases-running-links.
  EXPECT_EQ(NodeAndSignalCards(from, *node, true),
            "NODE     3    2   31   32\r\n"
            "POINT    0 LONG         0         0\r\n"
            "KNODE    2    1    1    1  150    0    0    0    0\r\n"
            "STAGE    1    3    0    1   31\r\n"
            "STAGE    2    3    0    1   32\r\n"
            "LDEL     3    1    2   31    2    1\r\n"
            "LIG      3   31   32    5\r\n"
            "STSEQ    3    2    0    0    1   35    2   25\r\n");

  // Read back by the counts of the KNODE line into a node without signal data, then written
  // again: the same bytes.
  CKelvorNode* target = SignalledNode(to, false);
  CCardStreamMemory stream(current);
  // The node record must be read first: it supplies the counts and leaves the stream at the first
  // signal card, where ReadSignalCards goes on.
  CCardKelvorNode record(stream);
  CFileDataErrors problems;
  // The KNODE line has no count for STSEQ lines, so the flow groups are passed as well. Their ids
  // are taken from `to`, the network being filled.
  ReadSignalCards(stream, to, target, 3, record.GetCounts(), {GroupId(to)}, problems);
  EXPECT_EQ(problems.GetCount(), 0);
  EXPECT_EQ(NodeAndSignalCards(to, *target, false), current);
}

// Applying a card goes through the same limits as any other change to a label: the height of 5000
// comes out as 1000 and a text of blanks as "(blank)", while the colour and the end point pass
// unchanged.
TEST_F(CardModel, LabelAppliesThroughTheLabelsSetters) {
  CLabels labels;
  CLabelValues values;
  values.start = {10, 20};
  values.end = {30, 40};
  values.height = 5000;
  values.colour = 0xFF00FF;
  values.text = "   ";
  CLabel* label = labels.InsertLabel(1);
  ReadCard<CCardLabel>(WriteCard(*std::make_unique<CCardLabel>(values)).bytes).ApplyTo(*label);
  EXPECT_EQ(label->GetText(), "(blank)");
  EXPECT_EQ(label->GetHeight(), 1000);
  EXPECT_EQ(label->GetColour(), 0xFF00FFu);
  EXPECT_EQ(label->GetBaseLine().endY, 40);
}

}  // namespace
