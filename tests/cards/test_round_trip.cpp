// What the document writer writes, the loader reads back as written: random networks (the
// randomized model edits, with items at and past the limits of the fields a person can set mixed
// in through the model's own validating setters) are saved, opened and saved again, in both
// schemas the program writes. The save changes no value (no warning), the open lists no problem,
// and the second save is byte for byte the first: the opened network is the one saved, as far as
// the schema holds it.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "cards/file_data_errors.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"
#include "model/link_controls.h"
#include "model/link_intergreens.h"
#include "model/master_link.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "model/stage_sequence.h"
#include "model/stages.h"
#include "platform/diagram_line.h"
#include "random_network_editor.h"

namespace {

std::string Messages(const CFileDataErrors& errors) {
  std::string text;
  for (int i = 0; i < errors.GetCount(); ++i) text += errors.GetAt(i)->Message + "\n";
  return text;
}

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t to; (to = bytes.find('\n', from)) != std::string::npos; from = to + 1)
    lines.push_back(bytes.substr(from, to - from));
  return lines;
}

// The first lines that differ, each with the record it belongs to (the LINK or NODE line above).
std::string Differences(const std::string& first, const std::string& again) {
  const std::vector<std::string> a = Lines(first), b = Lines(again);
  std::string text;
  std::size_t record = 0;
  int shown = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size() && shown < 6; ++i) {
    if (a[i].rfind("LINK ", 0) == 0 || a[i].rfind("NODE ", 0) == 0) record = i;
    if (a[i] == b[i]) continue;
    text += "in";
    for (std::size_t r = record; r < record + 4 && r < a.size(); ++r) text += "\n    " + a[r];
    text += "\n  saved:  " + a[i] + "\n  again:  " + b[i] + "\n";
    ++shown;
  }
  if (a.size() != b.size()) text += "line counts " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + "\n";
  return text;
}

struct CSaved {
  std::string bytes, warnings;
};

CSaved Save(CKelvorDocContent& doc, int saveType) {
  CSaved saved;
  CFileDataErrors warnings;
  CCardOutputMemory output(saved.bytes);
  output.Warnings = &warnings;
  CKelvorFileWriterV1(doc, output, "2, 13, 0, 0").Write(false, false, saveType);
  saved.warnings = Messages(warnings);
  return saved;
}

std::string Load(CKelvorDocContent& doc, const std::string& bytes) {
  CCardStreamMemory stream(bytes);
  CKelvorFileReader reader(doc, stream);
  reader.Read(false);
  return Messages(reader.GetFileDataErrors());
}

// Values at and past the limits of what a person sets, through the setters the property pages
// and the diagram use: a refusal is the model's answer and changes nothing.
class CLimitEditor {
public:
  CLimitEditor(CKelvorNetwork& net, random_network::CRandomEditor& random) : m_net(net), m_random(random) {}

  void Step() {
    try {
      Edit(m_random.Pick(0, 11));
    } catch (const std::range_error&) {
    }
  }

private:
  int Extreme(std::initializer_list<int> values) {
    const int i = m_random.Pick(0, int(values.size()) - 1);
    return values.begin()[i];
  }
  int Coordinate() { return Extreme({-kDiagramExtent - 200, -kDiagramExtent + 10, 0, kDiagramExtent - 10, kDiagramExtent + 150}); }

  void Edit(int kind) {
    switch (kind) {
      case 0:  // a node dragged to the diagram's edge, its links with it where they fit
        if (CKelvorNode* n = m_random.RandomNode()) {
          CNodeGraphics& g = n->GetGraphics();
          const CDblPoint c = g.GetCentre();
          const double dx = Coordinate() - c.x, dy = Coordinate() - c.y;
          if (!g.CanMove(dx, dy, true)) break;
          // As the diagram drags it: each major link moves with it, its lanes following.
          for (auto& [number, link] : n->GetLinksAtNode()->ByNumber()) {
            auto* l = static_cast<CKelvorLink*>(link);
            if (!l->IsMajorLink()) continue;
            const CDiagramLine& line = l->GetGraphics().GetLine();
            l->GetGraphics().MoveLine(line.startX + dx, line.startY + dy, true);
          }
          g.SetCentre(c.x + dx, c.y + dy);
        }
        break;
      case 1:  // a link drawn out towards and past the edge
        if (CKelvorLink* l = m_random.RandomLink()) {
          l->GetGraphics().SetEndPoint(Coordinate(), Coordinate(), true);
          l->GetGraphics().SetStartPoint(Coordinate(), Coordinate(), true);
        }
        break;
      case 2:
        if (CKelvorLink* l = m_random.RandomLink()) {
          l->SetLength(Extreme({0, 1, 9999, 10000, 99999, 100000, -1}), true);
          l->SetStopWeight(Extreme({0, 999, 9999, 99999, 100000, -1}), true);
          l->SetDelayWeight(Extreme({0, 999, 9999, 99999, 100000, -1}), true);
          l->SetPlatoonDispersionFactor(Extreme({0, 99, 100, 99999, 100000}), true);
          l->SetQueueLimit(Extreme({0, 999, 99999, 100000}), true);
          l->SetQueuePenalty(Extreme({0, 999, 99999, 100000}), true);
        }
        break;
      case 3:
        if (CMasterLink* m = m_random.RandomMajor()) m->SetSaturationFlow(Extreme({0, 1, 9999, 99999, 100000, -1}), true);
        break;
      case 4:
        if (CFlowGroup* g = m_random.RandomFlowGroup())
          m_net.SetCycleTime(g->GetId(), Extreme({0, 1, 25, 999, 9999, 99999, 100000}), true);
        break;
      case 5:
        m_net.SetTimePeriod(Extreme({0, 1, 9999, 99999, 100000}), true);
        m_net.SetFlowScaleFactor(Extreme({0, 999, 9999, 99999, 100000}), true);
        m_net.SetPcuLength(Extreme({0, 999, 9999, 99999, 100000}), true);
        m_net.SetStandardLaneSaturationFlow(Extreme({0, 9999, 99999, 100000}), true);
        break;
      case 6:
        if (CKelvorNode* n = m_random.RandomNode()) n->GetGraphics().SetDiameter(Extreme({0, 1, 999, 9999, 99999, 100000}), true);
        break;
      case 7:
        if (CKelvorLink* l = m_random.RandomLink())
          if (CFlowGroup* g = m_random.RandomFlowGroup()) l->SetTotalFlow(g->GetId(), Extreme({0, 9999, 99999, 100000}), true);
        break;
      case 8:  // texts: long ones, and ones with characters the file's code page lacks
        if (CKelvorLink* l = m_random.RandomLink()) l->SetDescription(std::string(m_random.Pick(0, 300), 'd'));
        if (CFlowGroup* g = m_random.RandomFlowGroup()) g->SetTitle(m_random.Chance(50) ? std::string(200, 't') : "Caf\xC3\xA9");
        break;
      case 10:  // a stage renumbered: the stages and what refers to them keep their objects
        if (CSignalNodeControl* c = m_random.RandomControl(); c && c->GetStages().GetCount() > 1)
          c->GetStages().GetStage(m_random.Pick(1, c->GetStages().GetCount()))->MoveToNumber(m_random.Pick(1, c->GetStages().GetCount()));
        break;
      case 11:  // phases inserted anywhere, their intergreens and the phases a link runs in
        if (CSignalNodeControl* c = m_random.RandomControl()) {
          CPhaseIntergreenConversionData& data = c->GetPhaseConversionData();
          CPhases& phases = data.GetPhases();
          if (phases.GetCount() < 6) phases.InsertPhase(m_random.Pick(1, phases.GetCount() + 1));
          CPhase* from = phases.GetPhase(m_random.Pick(1, phases.GetCount()));
          CPhase* to = phases.GetPhase(m_random.Pick(1, phases.GetCount()));
          if (from != to) data.GetPhaseIntergreens().SetIntergreen(from, to, Extreme({0, 5, 99, 999}), true);
          const auto& links = c->GetNode()->GetLinksAtNode()->ByNumber();
          for (auto& [number, link] : links) {
            auto* l = static_cast<CKelvorLink*>(link);
            if (!l->IsMajorLink() || !m_random.Chance(50)) continue;
            PhaseSet running;
            for (int p = 1; p <= phases.GetCount(); ++p)
              if (m_random.Chance(40)) running[phases.GetPhase(p)->GetId()] = phases.GetPhase(p);
            data.GetPhasesRunningLinks().SetLinkPhases(l, running, true);
          }
        }
        break;
      default:
        if (CSignalNodeControl* c = m_random.RandomControl(); c && c->GetStages().GetCount() > 0) {
          CStage* s = c->GetStages().GetStage(m_random.Pick(1, c->GetStages().GetCount()));
          const int former = s->GetMinimum();
          s->SetMinimum(Extreme({0, 99, 999, 9999}), true);
          if (!m_net.EnsureStageMinimumsAtNode(c->GetNode())) s->SetMinimum(former);
        }
        break;
    }
  }

  CKelvorNetwork& m_net;
  random_network::CRandomEditor& m_random;
};

// Records every seed's networks come to hold: signal data keyed by stages and links, minor links
// laid out from their major link, connectors.
constexpr const char* kCardsEveryRunHolds[] = {"STAGE", "LIG  ", "STSEQ", "CLINK", "LCONN", "SGCTL"};

class RoundTripOfRandomNetworks : public ::testing::TestWithParam<unsigned> {
protected:
  void SetUp() override { m_saved = Preferences(); }
  void TearDown() override { Preferences() = m_saved; }
  CPreferences m_saved;
};

// Not yet run: the writer and the loader still disagree where this finds it (the open order of a
// stage's running links, the lines of minor links and of links whose position is not set, which
// the loader works out again, master link records, a node list naming a node no longer
// signalled). Enable once they agree.
TEST_P(RoundTripOfRandomNetworks, ReadsBackAsWrittenInBothSchemas) {
  Preferences().TranVersion = static_cast<int>(GetParam() % 3);
  CKelvorDocContent doc;
  CKelvorNetwork& net = doc.GetNetwork();
  net.SetCurrentFlowGroup(net.GetFlowGroups().InsertFlowGroup(1, -1, true));
  random_network::CRandomEditor random(net, GetParam());
  CLimitEditor limits(net, random);
  int checked = 0;
  std::set<std::string> seen;
  for (int step = 1; step <= 1200; ++step) {
    random.Step();
    if (random.Chance(25)) limits.Step();
    if (step % 200 != 0) continue;
    for (const int saveType : {SaveTypeDocument, SaveTypeOlderDocument}) {
      SCOPED_TRACE("seed " + std::to_string(GetParam()) + ", step " + std::to_string(step) + ", schema " +
                   SchemaForSaveType(saveType));
      const CSaved first = Save(doc, saveType);
      for (const std::string tag : kCardsEveryRunHolds)
        if (first.bytes.find("\n" + tag) != std::string::npos) seen.insert(tag);
      EXPECT_EQ(first.warnings, "");
      CKelvorDocContent opened;
      std::string problems;
      try {
        problems = Load(opened, first.bytes);
      } catch (const std::exception& e) {
        FAIL() << "the saved file does not open: " << e.what();
      }
      EXPECT_EQ(problems, "");
      const CSaved again = Save(opened, saveType);
      EXPECT_EQ(again.warnings, "");
      EXPECT_TRUE(again.bytes == first.bytes) << "the opened network saves differently";
      if (again.bytes != first.bytes) ADD_FAILURE() << Differences(first.bytes, again.bytes);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 12);
  // The networks made hold the records whose order and lines the loader works out.
  for (const char* tag : kCardsEveryRunHolds) EXPECT_TRUE(seen.count(tag)) << tag;
}

// The case seen: a link drawn past the diagram's edge was written up to the field's width and
// opened with a problem listed for each such value.
TEST_P(RoundTripOfRandomNetworks, PointsPastTheDiagramEdgeOpenWithoutAProblem) {
  CKelvorDocContent doc;
  CKelvorNetwork& net = doc.GetNetwork();
  net.SetCurrentFlowGroup(net.GetFlowGroups().InsertFlowGroup(1, -1, true));
  random_network::CRandomEditor random(net, GetParam());
  CKelvorNode* node = net.CreateNode(1, 1);
  node->GetGraphics().SetCentre(kDiagramExtent - 100, -kDiagramExtent + 100);
  for (int i = 0; i < 6; ++i) {
    CMasterLink* link = net.GetLinks()->CreateMajorLink(10 + i);
    node->GetLinksAtNode()->AddLink(link);
    link->GetGraphics().SetStartPoint(kDiagramExtent - 50 + 40 * i, -kDiagramExtent + 50 - 30 * i, false);
    link->GetGraphics().SetEndPoint(kDiagramExtent + 100 * random.Pick(0, 3), -kDiagramExtent - 100 * i, true);
  }
  for (const int saveType : {SaveTypeDocument, SaveTypeOlderDocument}) {
    const CSaved saved = Save(doc, saveType);
    EXPECT_EQ(saved.warnings, "");
    CKelvorDocContent opened;
    EXPECT_EQ(Load(opened, saved.bytes), "");
    EXPECT_EQ(saved.bytes.find("27867"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoundTripOfRandomNetworks, ::testing::Values(1u, 2u, 3u, 17u, 2024u, 99991u));

}  // namespace

// A signal-controlled link keeps its signal control while its node is not signalled (the node's
// type changed). The file was written with the link's signal record, which the loader does not
// read at such a node, and then did not open at all ("Cannot find LINK card").
TEST(RoundTripOfSignalLinks, ALinkWhoseNodeStoppedBeingSignalledSavesAndOpens) {
  CKelvorDocContent doc;
  CKelvorNetwork& net = doc.GetNetwork();
  net.SetCurrentFlowGroup(net.GetFlowGroups().InsertFlowGroup(1, -1, true));
  CKelvorNode* node = net.GetNodes()->AddNode(4, NodeTypeSignalled);
  CMasterLink* link = net.GetLinks()->CreateMajorLink(7);
  node->GetLinksAtNode()->AddLink(link);
  link->SetControlType(ControlSignal, false);
  link->SetSaturationFlow(1900, true);
  const std::string signalled = Save(doc, SaveTypeDocument).bytes;
  node->SetNodeType(NodeTypeNotSignalled);
  ASSERT_TRUE(link->HasSignalControl());
  for (const int saveType : {SaveTypeDocument, SaveTypeOlderDocument}) {
    const CSaved saved = Save(doc, saveType);
    EXPECT_EQ(saved.warnings, "");
    EXPECT_EQ(saved.bytes.find("SGCTL"), std::string::npos);
    CKelvorDocContent opened;
    EXPECT_EQ(Load(opened, saved.bytes), "");
    EXPECT_FALSE(opened.GetNetwork().GetLinks()->FindLink(7)->HasSignalControl());
    EXPECT_TRUE(Save(opened, saveType).bytes == saved.bytes);
  }
  // A file written so before: the node not signalled, the link's record still announcing its
  // signal record, which follows. It opens, and says what it left out.
  std::string before;
  for (std::size_t from = 0, to; (to = signalled.find('\n', from)) != std::string::npos; from = to + 1) {
    std::string line = signalled.substr(from, to + 1 - from);
    if (line.rfind("STSEQ", 0) == 0) continue;
    if (line.rfind("KNODE", 0) == 0) line.replace(20, 5, "    0");
    before += line;
  }
  ASSERT_NE(before.find("SGCTL"), std::string::npos);
  CKelvorDocContent opened;
  EXPECT_EQ(Load(opened, before), "The signal data of link 7 was not read: its node is not signalled\n");
  EXPECT_FALSE(opened.GetNetwork().GetLinks()->FindLink(7)->HasSignalControl());
}

// Delete Stage joins the stages either side of the deleted one's runs. Here stage 3 then follows
// stage 1, whose link 11 must end 9 s before stage 3's link 13 starts (2 s after link 12 before):
// the run of stage 3 left at 5 s was written so, and read back as 9 s taken from stage 1's run.
// The document keeps the lengths it reads back, and the file opens as it was saved.
TEST(RoundTripOfStageSequences, ASequenceLeftByDeleteStageReadsBackAsItStands) {
  CKelvorDocContent doc;
  CKelvorNetwork& net = doc.GetNetwork();
  CFlowGroup* group = net.SetCurrentFlowGroup(net.GetFlowGroups().InsertFlowGroup(1, -1, true));
  net.SetCycleTime(group->GetId(), 60, false);
  CKelvorNode* node = net.GetNodes()->AddNode(4, NodeTypeSignalled);
  CSignalNodeControl* control = node->GetSignalNodeControl();
  CMasterLink* links[3] = {};
  CStage* stages[3] = {};
  for (int i = 0; i < 3; ++i) {
    links[i] = net.GetLinks()->CreateMajorLink(11 + i);
    node->GetLinksAtNode()->AddLink(links[i]);
    links[i]->SetControlType(ControlSignal, false);
    links[i]->GetSignalControl()->SetMinimumGreen(0, false);
    stages[i] = control->GetStages().InsertStage(i + 1);
    ASSERT_TRUE(stages[i]->AddLink(links[i], false));
  }
  CLinkIntergreens& intergreens = control->GetLinkIntergreens();
  intergreens.SetIntergreen(links[0], links[1], 2, false);
  intergreens.SetIntergreen(links[1], links[2], 2, false);
  intergreens.SetIntergreen(links[2], links[0], 2, false);
  intergreens.SetIntergreen(links[0], links[2], 9, false);
  CStageSequence& sequence = *control->GetSequence(group->GetId());
  while (sequence.GetCount() > 0) sequence.DeleteStageRun(1);
  const int lengths[3] = {40, 15, 5};
  for (int i = 0; i < 3; ++i) sequence.InsertStageRun(i + 1, stages[i], lengths[i], false);
  sequence.RebuildLinkRuns();
  {
    CKelvorDocContent before;  // the network as built opens without a problem
    ASSERT_EQ(Load(before, Save(doc, SaveTypeDocument).bytes), "");
  }

  ASSERT_TRUE(control->GetStages().DeleteStage(2));
  ASSERT_EQ(sequence.GetCount(), 2);
  EXPECT_EQ(sequence.GetStageRun(1)->GetLength(), 51);
  EXPECT_EQ(sequence.GetStageRun(2)->GetLength(), 9);
  const CSaved saved = Save(doc, SaveTypeDocument);
  EXPECT_EQ(saved.warnings, "");
  CKelvorDocContent opened;
  EXPECT_EQ(Load(opened, saved.bytes), "");
  const std::string again = Save(opened, SaveTypeDocument).bytes;
  EXPECT_TRUE(again == saved.bytes) << Differences(saved.bytes, again);
}
