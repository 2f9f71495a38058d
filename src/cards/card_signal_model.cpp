#include "cards/card_signal_model.h"

#include <stdexcept>

#include "cards/card_errors.h"
#include "cards/card_file_integrity.h"
#include "cards/card_node.h"
#include "cards/card_output.h"
#include "cards/card_signal.h"
#include "cards/card_sink.h"
#include "cards/file_data_errors.h"
#include "model/kelvor_network.h"
#include "model/signal_node_control.h"

// ---- applying read cards to the model ----

namespace {

int NodeNumberOf(const CStage* stage) { return stage && stage->GetNode() ? stage->GetNode()->GetNumber() : 0; }

}  // namespace

std::vector<int> CCardStage::ApplyTo(CStage& stage) const {
  std::vector<int> refused;
  CKelvorNode* node = stage.GetNode();
  CKelvorNetwork* network = node ? node->GetNetwork() : nullptr;
  for (int number : m_linkNumbers) {
    CKelvorLink* link = network ? network->GetLinks()->FindLink(number) : nullptr;
    CMasterLink* master = link ? link->GetMasterLink() : nullptr;
    // A stage runs links of its own node only: a link of another node would outlive its
    // deletion in this stage (only the link's own node forgets it).
    if (master && master->GetNode() == node)
      stage.AddReadLink(master);
    else
      refused.push_back(number);
  }
  stage.SetMinimum(m_minimum);
  return refused;
}

CNodeRecordCounts SignalCountsOf(CKelvorNode& node) {
  CNodeRecordCounts counts;
  counts.signalled = node.IsSignalled();
  counts.diameter = node.GetGraphics().GetDiameter();
  if (CSignalNodeControl* control = node.GetSignalNodeControl()) {
    CPhaseIntergreenConversionData& phases = control->GetPhaseConversionData();
    counts.stageCount = control->GetStages().GetCount();
    counts.linkDelayCount = control->GetLinkDelays().GetCount();
    counts.linkIntergreenCount = control->GetLinkIntergreens().GetCount();
    counts.phaseCount = phases.GetPhases().GetCount();
    counts.phaseIntergreenCount = phases.GetPhaseIntergreens().GetCount();
    counts.phasesRunningLinkCount = phases.GetPhasesRunningLinks().GetCount();
    counts.bonusGreenCount = control->GetBonusGreens().GetCount();
  }
  return counts;
}

// ---- writing ----

void WriteSignalCards(CCardOutput& output, CIntegrityTotal& integrity, CKelvorNode& node,
                      const std::vector<int>& flowGroupIds, bool olderSchema) {
  CCardSink sink(output, integrity);
  WriteSignalCards(sink, node, flowGroupIds, olderSchema);
  sink.Flush();
}

void WriteSignalCards(CCardSink& sink, CKelvorNode& node, const std::vector<int>& flowGroupIds, bool olderSchema) {
  CSignalNodeControl* control = node.GetSignalNodeControl();
  if (!control) return;
  // Formatted straight from the model; the loader reads the lines back through the card classes.
  CCardLineWriter& lines = sink.Lines();
  const int number = node.GetNumber();
  CStages::CStageIter stages(control->GetStages());
  for (CStage* stage = stages.First(); stage; stage = stages.Next()) {
    const auto& running = stage->GetRunningLinks();
    CCardStage::FormatHead(lines, stage->GetNumber(), NodeNumberOf(stage), stage->GetMinimum(), int(running.size()));
    for (CKelvorLink* link : running)
      if (link->IsMajorLink()) lines.Int(link->GetNumber(), 5);
    sink.EndCard();
  }
  const auto stageChange = [&](std::string_view tag, int marker, const CLinkDelay& d) {
    CCardStageChangeValue::Format(lines, tag, marker, NodeNumberOf(d.GetFromStage()), d.GetFromStage()->GetNumber(),
                                  d.GetToStage()->GetNumber(), d.GetLink()->GetNumber(), d.GetValue());
    sink.EndCard();
  };
  for (const auto& [key, delay] : control->GetLinkDelays().Entries()) stageChange("LDEL ", 1, *delay);
  if (!olderSchema)
    for (const auto& [key, bonus] : control->GetBonusGreens().Entries()) stageChange("LBNGR", 0, *bonus);
  for (const auto& [key, intergreen] : control->GetLinkIntergreens().Entries()) {
    CCardIntergreenValue::Format(lines, "LIG  ", number, intergreen->GetFromLink()->GetNumber(),
                                 intergreen->GetToLink()->GetNumber(), intergreen->GetValue());
    sink.EndCard();
  }
  if (!olderSchema) {
    CPhaseIntergreenConversionData& phases = control->GetPhaseConversionData();
    for (const auto& [key, intergreen] : phases.GetPhaseIntergreens().Entries()) {
      CCardIntergreenValue::Format(lines, "PHIG ", number, intergreen->GetFromPhase()->GetNumber(),
                                   intergreen->GetToPhase()->GetNumber(), intergreen->GetValue());
      sink.EndCard();
    }
    for (const auto& [key, running] : phases.GetPhasesRunningLinks().Entries()) {
      const auto& phasesOfLink = running->GetPhases();
      CCardPhasesRunningLink::FormatHead(lines, running->GetLink()->GetNumber(), int(phasesOfLink.size()));
      for (const auto& [id, phase] : phasesOfLink) lines.Int(phase->GetNumber(), 5);
      sink.EndCard();
    }
  }
  for (int id : flowGroupIds) {
    CStageTimingData* timing = control->GetTimingData(id);
    if (!timing) timing = control->GetTimingDatas().AddTimingData(id);
    const CStageSequence& sequence = timing->GetSequence();
    CCardStageSequence::FormatHead(lines, timing->GetNode() ? timing->GetNode()->GetNumber() : 0, sequence.GetCount(),
                                   timing->IsDoubleCycled(), sequence.GetOffset());
    for (int position = 1; position <= sequence.GetCount(); ++position) {
      const CStageRun* run = sequence.GetStageRun(position);
      CCardStageSequence::FormatRun(lines, run->GetStage() ? run->GetStage()->GetNumber() : 0, run->GetLength());
    }
    sink.EndCard();
  }
}

// ---- reading ----

namespace {

[[noreturn]] void Corrupt(const std::string& message) { throw errCorruptCardData(message); }

void Record(CFileDataErrors& problems, const std::string& message, int cardNumber, int key) {
  problems.AddError(message, CFileDataError::Error, cardNumber, key);
}

// Reads the LDEL or LBNGR cards of a node into `delays` (null without signal data).
template <class Card>
void ReadStageChangeValues(CCardStream& stream, CKelvorNetwork& network, CKelvorNode* node, CLinkDelays* delays,
                           int count, const char* kind, const char* nodeMessage, CFileDataErrors& problems) {
  const std::string k(kind);
  for (int i = 0; i < count; ++i) {
    Card card(stream);
    if (node && card.GetNodeNumber() != node->GetNumber()) Corrupt(nodeMessage);
    const int number = card.GetLinkNumber();
    CKelvorLink* link = network.GetLinks()->FindLink(number);
    if (!link) {
      Record(problems, FormatMessage((k + " refers to link %d which doesn't exist").c_str(), number), -1, 0);
      continue;
    }
    if (!link->IsMajorLink()) {
      Record(problems, FormatMessage((k + " refers to link %d which is not a major link").c_str(), number), 31, number);
      continue;
    }
    if (!delays || !node) continue;
    if (link->GetNode() != node) {
      Record(problems, FormatMessage((k + " refers to link %d which belongs to another node").c_str(), number), 31,
             number);
      continue;
    }
    CStages& stages = node->GetSignalNodeControl()->GetStages();
    CStage* to = stages.GetStage(card.GetToStage());
    CStage* from = stages.GetStage(card.GetFromStage());
    // The message is made only for a card that needs it.
    const auto missing = [&k, number](int stage) {
      return FormatMessage((k + " on link %d refers to stage %d which does not exist").c_str(), number, stage);
    };
    if (!to) {
      Record(problems, missing(card.GetToStage()), 31, number);
      continue;
    }
    if (!from) {
      Record(problems, missing(card.GetFromStage()), 31, number);
      continue;
    }
    try {
      delays->AddDelay(from, to, link->GetMasterLink())->SetValue(card.GetValue());
    } catch (const CLinkDelays::errLinkDelayAlreadyExists&) {
      Record(problems,
             FormatMessage((k + " on link %d referring to start stage %d and end stage %d already exists").c_str(),
                           number, card.GetFromStage(), card.GetToStage()),
             31, number);
    } catch (const CLinkDelays::errLinkDoesNotStartOrEndInInterstage&) {
      Record(problems,
             FormatMessage((k + " on link %d does not start or end in the interstage %d to %d").c_str(), number,
                           card.GetFromStage(), card.GetToStage()),
             31, number);
    }
  }
}

CMasterLink* MajorLinkOf(CKelvorNetwork& network, int number, const char* missing, const char* notMajor) {
  CKelvorLink* link = network.GetLinks()->FindLink(number);
  if (!link) Corrupt(FormatMessage(missing, number));
  if (!link->IsMajorLink()) Corrupt(FormatMessage(notMajor, number));
  return link->AsMasterLink();
}

}  // namespace

void ReadSignalCards(CCardStream& stream, CKelvorNetwork& network, CKelvorNode* node, int nodeNumber,
                     const CNodeRecordCounts& counts, const std::vector<int>& flowGroupIds, CFileDataErrors& problems) {
  CSignalNodeControl* control = node ? node->GetSignalNodeControl() : nullptr;
  if (!control) node = nullptr;

  for (int i = 1; i <= counts.stageCount; ++i) {
    CCardStage card(stream);
    if (card.GetStageNumber() != i) Corrupt("Stage card has incorrect stage number");
    if (node && card.GetNodeNumber() != node->GetNumber()) Corrupt("Stage card has incorrect node number");
    if (!control) continue;
    CStage* stage = control->GetStages().InsertStage(card.GetStageNumber());
    if (!stage) Corrupt(FormatMessage("Cannot add stage %d to node %d.", card.GetStageNumber(), nodeNumber));
    for (int number : card.ApplyTo(*stage)) {
      CKelvorLink* link = network.GetLinks()->FindLink(number);
      if (link && link->GetMasterLink())
        Record(problems, FormatMessage("Stage %d of node %d refers to link %d which belongs to another node",
                                       card.GetStageNumber(), nodeNumber, number),
               10, nodeNumber);
      else
        Record(problems, FormatMessage("Stage %d of node %d refers to link %d which is not a major link of the network",
                                       card.GetStageNumber(), nodeNumber, number),
               10, nodeNumber);
    }
  }

  ReadStageChangeValues<CCardLinkDelay>(stream, network, node, control ? &control->GetLinkDelays() : nullptr,
                                        counts.linkDelayCount, "Lag", "Link delay card has incorrect node number",
                                        problems);
  ReadStageChangeValues<CCardLinkBonusGreen>(stream, network, node, control ? &control->GetBonusGreens() : nullptr,
                                             counts.bonusGreenCount, "Bonus Green",
                                             "Link bonus green card has incorrect node number", problems);

  for (int i = 0; i < counts.linkIntergreenCount; ++i) {
    CCardLinkIntergreen card(stream);
    if (node && card.GetNodeNumber() != node->GetNumber()) Corrupt("Link Intergreen card has incorrect node number");
    CMasterLink* from = MajorLinkOf(network, card.GetFrom(), "Link intergreen refers to link %d which doesn't exist",
                                    "Link intergreen refers to link %d which is not a major link");
    CMasterLink* to = MajorLinkOf(network, card.GetTo(), "Link intergreen refers to link %d which doesn't exist",
                                  "Link intergreen refers to link %d which is not a major link");
    if (!control) continue;
    // An intergreen holds both links: each must be a link of this node, or it would outlive the
    // link's deletion (only the link's own node forgets it).
    if (from->GetNode() != node || to->GetNode() != node) {
      Record(problems,
             FormatMessage("Link intergreen of node %d from link %d to link %d refers to a link of another node",
                           nodeNumber, card.GetFrom(), card.GetTo()),
             10, nodeNumber);
      continue;
    }
    control->GetLinkIntergreens().SetIntergreen(from, to, card.GetValue(), false);
  }

  CPhaseIntergreenConversionData* phaseData = control ? &control->GetPhaseConversionData() : nullptr;
  if (phaseData && counts.phaseCount > 0 && !phaseData->GetPhases().InsertPhase(counts.phaseCount))
    Corrupt(FormatMessage("Node %d has %d phases, more than the phases a node can have", nodeNumber, counts.phaseCount));
  const auto phase = [&](int number) {
    CPhase* found = phaseData->GetPhases().GetPhase(number);
    if (!found) Corrupt(FormatMessage("Phase intergreen refers to phase %d which doesn't exist", number));
    return found;
  };
  for (int i = 0; i < counts.phaseIntergreenCount; ++i) {
    CCardPhaseIntergreen card(stream);
    if (node && card.GetNodeNumber() != node->GetNumber()) Corrupt("Phase Intergreen card has incorrect node number");
    if (!phaseData) continue;
    CPhase* from = phase(card.GetFrom());
    CPhase* to = phase(card.GetTo());
    phaseData->GetPhaseIntergreens().SetIntergreen(from, to, card.GetValue(), false);
  }
  for (int i = 0; i < counts.phasesRunningLinkCount; ++i) {
    CCardPhasesRunningLink card(stream);
    CMasterLink* link = MajorLinkOf(network, card.GetLinkNumber(), "Phase Conversion refers to link %d which doesn't exist",
                                    "Phase Conversion refers to link %d which is not a major link");
    if (!phaseData) continue;
    if (link->GetNode() != node) {
      Record(problems,
             FormatMessage("Phase Conversion of node %d refers to link %d which belongs to another node", nodeNumber,
                           card.GetLinkNumber()),
             10, nodeNumber);
      continue;
    }
    PhaseSet phases;
    for (int number : card.GetPhaseNumbers()) {
      CPhase* found = phaseData->GetPhases().GetPhase(number);
      if (!found) Corrupt(FormatMessage("Phase Conversion refers to phase %d which doesn't exist", number));
      phases[found->GetId()] = found;
    }
    phaseData->GetPhasesRunningLinks().SetLinkPhases(link, phases, false);
  }

  // The node's stages, links, intergreens and delays are all read now: its flow groups' runs
  // share their minimums.
  CStageRunMinimums minimums;
  for (int id : flowGroupIds) {
    CCardStageSequence card(stream);
    if (!control) continue;
    if (card.GetCount() > int(card.GetRuns().size()))
      Corrupt(FormatMessage("Number of stage runs in the stage sequence card of node %d does not equal the number "
                            "specified",
                            nodeNumber));
    CStageTimingData* timing = control->GetTimingData(id);
    if (!timing) timing = control->GetTimingDatas().AddTimingData(id);
    const bool deferred = network.GetEqualDoubleCycling() == 0 && card.GetDoubleCycled();
    try {
      timing->SetDoubleCycled(deferred ? false : card.GetDoubleCycled(), true);
    } catch (const std::range_error& refused) {
      Record(problems, "Node " + std::to_string(nodeNumber) + ": " + refused.what(), 10, nodeNumber);
    }
    if (card.GetNodeNumber() != node->GetNumber())
      Corrupt(FormatMessage("Stage sequence specifies incorrect node %d", node->GetNumber()));
    CStageSequence& sequence = timing->GetSequence();
    sequence.SetOffset(card.GetOffset());
    for (int pass = 0; pass < (deferred ? 2 : 1); ++pass) {
      for (const CCardStageSequence::Run& run : card.GetRuns()) {
        CStage* stage = control->GetStages().GetStage(run.stageNumber);
        if (!stage) Corrupt(FormatMessage("Stage sequence specifies stage %d that does not exist", run.stageNumber));
        sequence.InsertStageRun(sequence.GetCount() + 1, stage, run.length, false);
      }
    }
    // Runs always add up to the cycle, also when its minimums do not fit (recorded).
    if (!sequence.FitReadLengths(minimums))
      Record(problems, FormatMessage("Length of stage minimums on node %d is greater than the cycle time", nodeNumber),
             10, nodeNumber);
    sequence.RebuildLinkRuns();
  }
}
