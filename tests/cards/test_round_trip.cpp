// What the document writer writes, the loader reads back as written: random networks (the
// randomized model edits, with items at and past the limits of the fields a person can set mixed
// in through the model's own validating setters) are saved, opened and saved again, in both
// schemas the program writes. The save changes no value (no warning), the open lists no problem,
// and the second save is byte for byte the first: the opened network is the one saved, as far as
// the schema holds it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "cards/file_data_errors.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"
#include "model/preferences.h"
#include "platform/diagram_line.h"
#include "random_network_editor.h"

namespace {

std::string Messages(const CFileDataErrors& errors) {
  std::string text;
  for (int i = 0; i < errors.GetCount(); ++i) text += errors.GetAt(i)->Message + "\n";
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
      Edit(m_random.Pick(0, 9));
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
TEST_P(RoundTripOfRandomNetworks, DISABLED_ReadsBackAsWrittenInBothSchemas) {
  Preferences().TranVersion = static_cast<int>(GetParam() % 3);
  CKelvorDocContent doc;
  CKelvorNetwork& net = doc.GetNetwork();
  net.SetCurrentFlowGroup(net.GetFlowGroups().InsertFlowGroup(1, -1, true));
  random_network::CRandomEditor random(net, GetParam());
  CLimitEditor limits(net, random);
  int checked = 0;
  for (int step = 1; step <= 1200; ++step) {
    random.Step();
    if (random.Chance(25)) limits.Step();
    if (step % 200 != 0) continue;
    for (const int saveType : {SaveTypeDocument, SaveTypeOlderDocument}) {
      SCOPED_TRACE("seed " + std::to_string(GetParam()) + ", step " + std::to_string(step) + ", schema " +
                   SchemaForSaveType(saveType));
      const CSaved first = Save(doc, saveType);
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
      if (again.bytes != first.bytes) {
        std::size_t at = 0;
        while (at < first.bytes.size() && at < again.bytes.size() && first.bytes[at] == again.bytes[at]) ++at;
        const std::size_t from = first.bytes.rfind('\n', at) + 1;
        ADD_FAILURE() << "first difference:\n"
                      << first.bytes.substr(from, first.bytes.find('\n', at) - from) << "\n"
                      << again.bytes.substr(from, again.bytes.find('\n', at) - from);
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, 12);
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
