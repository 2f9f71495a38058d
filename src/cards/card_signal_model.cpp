#include "cards/card_signal_model.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "cards/card_errors.h"
#include "cards/card_file_integrity.h"
#include "cards/card_node.h"
#include "cards/card_output.h"
#include "cards/card_signal.h"
#include "cards/card_sink.h"
#include "cards/file_data_errors.h"
#include "model/kelvor_network.h"
#include "model/master_link.h"
#include "model/nodes.h"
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

// ---- the kinds of signal card ----

namespace {

[[noreturn]] void Corrupt(const std::string& message) { throw errCorruptCardData(message); }

void Record(CFileDataErrors& problems, const std::string& message, int cardNumber, int key) {
  problems.AddError(message, CFileDataError::Error, cardNumber, key);
}

// What the write steps of a node's signal cards share.
struct CSignalWriting {
  CCardSink& sink;
  CCardLineWriter& lines;
  CSignalNodeControl& control;
  int nodeNumber;
  const std::vector<int>& flowGroupIds;
};

// What the read steps share. `node` and `control` are null when nothing is applied (the node
// could not be made, or has no signal data): the cards are still read.
struct CSignalReading {
  CCardStream& stream;
  CKelvorNetwork& network;
  CKelvorNode* node;
  CSignalNodeControl* control;
  int nodeNumber;
  const std::vector<int>& flowGroupIds;
  CFileDataErrors& problems;
};

// ---- write steps ----

// The loader makes a node's major links in the order their records come (by descending number,
// the node's own order), its stages and phases by number, and holds the keyed collections below
// in the order of what it made: each is written in that order, not in the order of the objects
// made while editing, so that a file opened and saved again is the file it was.
int LoadRank(const CKelvorLink* link) { return -link->GetNumber(); }

// The values of a keyed collection in the order the loader will hold them.
template <class Map, class Less>
std::vector<typename Map::mapped_type::pointer> InLoadOrder(const Map& map, Less less) {
  std::vector<typename Map::mapped_type::pointer> values;
  values.reserve(map.size());
  for (const auto& [key, value] : map) values.push_back(value.get());
  if (!std::is_sorted(values.begin(), values.end(), less)) std::stable_sort(values.begin(), values.end(), less);
  return values;
}

void WriteStages(const CSignalWriting& w) {
  CStages::CStageIter stages(w.control.GetStages());
  std::vector<const CKelvorLink*> running;
  for (CStage* stage = stages.First(); stage; stage = stages.Next()) {
    running.clear();
    for (const CKelvorLink* link : stage->GetRunningLinks())
      if (link->IsMajorLink()) running.push_back(link);
    const auto less = [](const CKelvorLink* a, const CKelvorLink* b) { return LoadRank(a) < LoadRank(b); };
    if (!std::is_sorted(running.begin(), running.end(), less)) std::sort(running.begin(), running.end(), less);
    CCardStage::FormatHead(w.lines, stage->GetNumber(), NodeNumberOf(stage), stage->GetMinimum(), int(running.size()));
    for (const CKelvorLink* link : running) w.lines.Int(link->GetNumber(), 5);
    w.sink.EndCard();
  }
}

void WriteStageChangeValues(const CSignalWriting& w, const CLinkDelays& values, std::string_view tag, int marker) {
  const auto less = [](const CLinkDelay* a, const CLinkDelay* b) {
    return std::tuple(a->GetFromStage()->GetNumber(), a->GetToStage()->GetNumber(), LoadRank(a->GetLink())) <
           std::tuple(b->GetFromStage()->GetNumber(), b->GetToStage()->GetNumber(), LoadRank(b->GetLink()));
  };
  for (const CLinkDelay* d : InLoadOrder(values.Entries(), less)) {
    CCardStageChangeValue::Format(w.lines, tag, marker, NodeNumberOf(d->GetFromStage()), d->GetFromStage()->GetNumber(),
                                  d->GetToStage()->GetNumber(), d->GetLink()->GetNumber(), d->GetValue());
    w.sink.EndCard();
  }
}

void WriteLinkDelays(const CSignalWriting& w) { WriteStageChangeValues(w, w.control.GetLinkDelays(), "LDEL ", 1); }

void WriteBonusGreens(const CSignalWriting& w) { WriteStageChangeValues(w, w.control.GetBonusGreens(), "LBNGR", 0); }

void WriteLinkIntergreens(const CSignalWriting& w) {
  const auto less = [](const CLinkIntergreen* a, const CLinkIntergreen* b) {
    return std::pair(LoadRank(a->GetFromLink()), LoadRank(a->GetToLink())) <
           std::pair(LoadRank(b->GetFromLink()), LoadRank(b->GetToLink()));
  };
  for (const CLinkIntergreen* intergreen : InLoadOrder(w.control.GetLinkIntergreens().Entries(), less)) {
    CCardIntergreenValue::Format(w.lines, "LIG  ", w.nodeNumber, intergreen->GetFromLink()->GetNumber(),
                                 intergreen->GetToLink()->GetNumber(), intergreen->GetValue());
    w.sink.EndCard();
  }
}

void WritePhaseIntergreens(const CSignalWriting& w) {
  const auto less = [](const CPhaseIntergreen* a, const CPhaseIntergreen* b) {
    return std::pair(a->GetFromPhase()->GetNumber(), a->GetToPhase()->GetNumber()) <
           std::pair(b->GetFromPhase()->GetNumber(), b->GetToPhase()->GetNumber());
  };
  for (const CPhaseIntergreen* intergreen :
       InLoadOrder(w.control.GetPhaseConversionData().GetPhaseIntergreens().Entries(), less)) {
    CCardIntergreenValue::Format(w.lines, "PHIG ", w.nodeNumber, intergreen->GetFromPhase()->GetNumber(),
                                 intergreen->GetToPhase()->GetNumber(), intergreen->GetValue());
    w.sink.EndCard();
  }
}

void WritePhasesRunningLinks(const CSignalWriting& w) {
  const auto less = [](const CPhasesRunningLink* a, const CPhasesRunningLink* b) {
    return LoadRank(a->GetLink()) < LoadRank(b->GetLink());
  };
  std::vector<int> phaseNumbers;
  for (const CPhasesRunningLink* running :
       InLoadOrder(w.control.GetPhaseConversionData().GetPhasesRunningLinks().Entries(), less)) {
    phaseNumbers.clear();
    for (const auto& [id, phase] : running->GetPhases()) phaseNumbers.push_back(phase->GetNumber());
    std::sort(phaseNumbers.begin(), phaseNumbers.end());
    CCardPhasesRunningLink::FormatHead(w.lines, running->GetLink()->GetNumber(), int(phaseNumbers.size()));
    for (int number : phaseNumbers) w.lines.Int(number, 5);
    w.sink.EndCard();
  }
}

void WriteStageSequences(const CSignalWriting& w) {
  for (int id : w.flowGroupIds) {
    CStageTimingData* timing = w.control.GetTimingData(id);
    if (!timing) timing = w.control.GetTimingDatas().AddTimingData(id);
    const CStageSequence& sequence = timing->GetSequence();
    // An offset is a time in the cycle; one set before the cycle was shortened is written as
    // that time, as the loader would take it.
    CCardStageSequence::FormatHead(w.lines, timing->GetNode() ? timing->GetNode()->GetNumber() : 0, sequence.GetCount(),
                                   timing->IsDoubleCycled(),
                                   CStageSequence::NormaliseTime(sequence.GetOffset(), sequence.GetCycleTime()));
    for (int position = 1; position <= sequence.GetCount(); ++position) {
      const CStageRun* run = sequence.GetStageRun(position);
      CCardStageSequence::FormatRun(w.lines, run->GetStage() ? run->GetStage()->GetNumber() : 0, run->GetLength());
    }
    w.sink.EndCard();
  }
}

// ---- read steps ----

void ReadStages(CSignalReading& r, int count) {
  for (int i = 1; i <= count; ++i) {
    CCardStage card(r.stream);
    if (card.GetStageNumber() != i) Corrupt("Stage card has incorrect stage number");
    if (r.node && card.GetNodeNumber() != r.node->GetNumber()) Corrupt("Stage card has incorrect node number");
    if (!r.control) continue;
    CStage* stage = r.control->GetStages().InsertStage(card.GetStageNumber());
    if (!stage) Corrupt(FormatMessage("Cannot add stage %d to node %d.", card.GetStageNumber(), r.nodeNumber));
    for (int number : card.ApplyTo(*stage)) {
      CKelvorLink* link = r.network.GetLinks()->FindLink(number);
      if (link && link->GetMasterLink())
        Record(r.problems,
               FormatMessage("Stage %d of node %d refers to link %d which belongs to another node",
                             card.GetStageNumber(), r.nodeNumber, number),
               10, r.nodeNumber);
      else
        Record(r.problems,
               FormatMessage("Stage %d of node %d refers to link %d which is not a major link of the network",
                             card.GetStageNumber(), r.nodeNumber, number),
               10, r.nodeNumber);
    }
  }
}

// Reads the LDEL or LBNGR cards of a node into `delays` (null without signal data).
template <class Card>
void ReadStageChangeValues(CSignalReading& r, CLinkDelays* delays, int count, const char* kind,
                           const char* nodeMessage) {
  CKelvorNode* node = r.node;
  CFileDataErrors& problems = r.problems;
  const std::string k(kind);
  for (int i = 0; i < count; ++i) {
    Card card(r.stream);
    if (node && card.GetNodeNumber() != node->GetNumber()) Corrupt(nodeMessage);
    const int number = card.GetLinkNumber();
    CKelvorLink* link = r.network.GetLinks()->FindLink(number);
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

void ReadLinkDelays(CSignalReading& r, int count) {
  ReadStageChangeValues<CCardLinkDelay>(r, r.control ? &r.control->GetLinkDelays() : nullptr, count, "Lag",
                                        "Link delay card has incorrect node number");
}

void ReadBonusGreens(CSignalReading& r, int count) {
  ReadStageChangeValues<CCardLinkBonusGreen>(r, r.control ? &r.control->GetBonusGreens() : nullptr, count,
                                             "Bonus Green", "Link bonus green card has incorrect node number");
}

CMasterLink* MajorLinkOf(CKelvorNetwork& network, int number, const char* missing, const char* notMajor) {
  CKelvorLink* link = network.GetLinks()->FindLink(number);
  if (!link) Corrupt(FormatMessage(missing, number));
  if (!link->IsMajorLink()) Corrupt(FormatMessage(notMajor, number));
  return link->AsMasterLink();
}

void ReadLinkIntergreens(CSignalReading& r, int count) {
  for (int i = 0; i < count; ++i) {
    CCardLinkIntergreen card(r.stream);
    if (r.node && card.GetNodeNumber() != r.node->GetNumber())
      Corrupt("Link Intergreen card has incorrect node number");
    CMasterLink* from = MajorLinkOf(r.network, card.GetFrom(), "Link intergreen refers to link %d which doesn't exist",
                                    "Link intergreen refers to link %d which is not a major link");
    CMasterLink* to = MajorLinkOf(r.network, card.GetTo(), "Link intergreen refers to link %d which doesn't exist",
                                  "Link intergreen refers to link %d which is not a major link");
    if (!r.control) continue;
    // An intergreen holds both links: each must be a link of this node, or it would outlive the
    // link's deletion (only the link's own node forgets it).
    if (from->GetNode() != r.node || to->GetNode() != r.node) {
      Record(r.problems,
             FormatMessage("Link intergreen of node %d from link %d to link %d refers to a link of another node",
                           r.nodeNumber, card.GetFrom(), card.GetTo()),
             10, r.nodeNumber);
      continue;
    }
    r.control->GetLinkIntergreens().SetIntergreen(from, to, card.GetValue(), false);
  }
}

// The phases have no cards: their count alone makes them.
void ReadPhases(CSignalReading& r, int count) {
  if (r.control && count > 0 && !r.control->GetPhaseConversionData().GetPhases().InsertPhase(count))
    Corrupt(FormatMessage("Node %d has %d phases, more than the phases a node can have", r.nodeNumber, count));
}

void ReadPhaseIntergreens(CSignalReading& r, int count) {
  for (int i = 0; i < count; ++i) {
    CCardPhaseIntergreen card(r.stream);
    if (r.node && card.GetNodeNumber() != r.node->GetNumber())
      Corrupt("Phase Intergreen card has incorrect node number");
    if (!r.control) continue;
    CPhaseIntergreenConversionData& phaseData = r.control->GetPhaseConversionData();
    const auto phase = [&](int number) {
      CPhase* found = phaseData.GetPhases().GetPhase(number);
      if (!found) Corrupt(FormatMessage("Phase intergreen refers to phase %d which doesn't exist", number));
      return found;
    };
    CPhase* from = phase(card.GetFrom());
    CPhase* to = phase(card.GetTo());
    phaseData.GetPhaseIntergreens().SetIntergreen(from, to, card.GetValue(), false);
  }
}

void ReadPhasesRunningLinks(CSignalReading& r, int count) {
  for (int i = 0; i < count; ++i) {
    CCardPhasesRunningLink card(r.stream);
    CMasterLink* link =
        MajorLinkOf(r.network, card.GetLinkNumber(), "Phase Conversion refers to link %d which doesn't exist",
                    "Phase Conversion refers to link %d which is not a major link");
    if (!r.control) continue;
    if (link->GetNode() != r.node) {
      Record(r.problems,
             FormatMessage("Phase Conversion of node %d refers to link %d which belongs to another node", r.nodeNumber,
                           card.GetLinkNumber()),
             10, r.nodeNumber);
      continue;
    }
    CPhaseIntergreenConversionData& phaseData = r.control->GetPhaseConversionData();
    PhaseSet phases;
    for (int number : card.GetPhaseNumbers()) {
      CPhase* found = phaseData.GetPhases().GetPhase(number);
      if (!found) Corrupt(FormatMessage("Phase Conversion refers to phase %d which doesn't exist", number));
      phases[found->GetId()] = found;
    }
    phaseData.GetPhasesRunningLinks().SetLinkPhases(link, phases, false);
  }
}

// One card per flow group, read last: the node's stages, links, intergreens and delays are all
// read by then, and its flow groups' runs share their minimums.
void ReadStageSequences(CSignalReading& r, int) {
  CSignalNodeControl* control = r.control;
  const int nodeNumber = r.nodeNumber;
  CStageRunMinimums minimums;
  for (int id : r.flowGroupIds) {
    CCardStageSequence card(r.stream);
    if (!control) continue;
    if (card.GetCount() > int(card.GetRuns().size()))
      Corrupt(FormatMessage("Number of stage runs in the stage sequence card of node %d does not equal the number "
                            "specified",
                            nodeNumber));
    CStageTimingData* timing = control->GetTimingData(id);
    if (!timing) timing = control->GetTimingDatas().AddTimingData(id);
    const bool deferred = r.network.GetEqualDoubleCycling() == 0 && card.GetDoubleCycled();
    try {
      timing->SetDoubleCycled(deferred ? false : card.GetDoubleCycled(), true);
    } catch (const std::range_error& refused) {
      Record(r.problems, "Node " + std::to_string(nodeNumber) + ": " + refused.what(), 10, nodeNumber);
    }
    if (card.GetNodeNumber() != r.node->GetNumber())
      Corrupt(FormatMessage("Stage sequence specifies incorrect node %d", r.node->GetNumber()));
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
      Record(r.problems,
             FormatMessage("Length of stage minimums on node %d is greater than the cycle time", nodeNumber), 10,
             nodeNumber);
    sequence.RebuildLinkRuns();
  }
}

// ---- the table ----

// One kind of signal card: the KNODE count that announces its cards, how many the node's signal
// data holds, whether schema 2.9 lacks it (written 0 there, and no cards), and its write and read
// steps. Without a count (STSEQ) a node has one card per flow group; without a write step (the
// phases) the count alone is the data.
struct CSignalCardKind {
  int CNodeRecordCounts::*count = nullptr;
  int (*countOf)(CSignalNodeControl&) = nullptr;
  bool olderSchemaLacks = false;
  void (*write)(const CSignalWriting&) = nullptr;
  void (*read)(CSignalReading&, int count) = nullptr;
};

// The kinds in the order their cards follow a node's link records.
constexpr CSignalCardKind kSignalCardKinds[] = {
    {.count = &CNodeRecordCounts::stageCount,  // STAGE
     .countOf = [](CSignalNodeControl& c) { return c.GetStages().GetCount(); },
     .write = WriteStages,
     .read = ReadStages},
    {.count = &CNodeRecordCounts::linkDelayCount,  // LDEL
     .countOf = [](CSignalNodeControl& c) { return c.GetLinkDelays().GetCount(); },
     .write = WriteLinkDelays,
     .read = ReadLinkDelays},
    {.count = &CNodeRecordCounts::bonusGreenCount,  // LBNGR
     .countOf = [](CSignalNodeControl& c) { return c.GetBonusGreens().GetCount(); },
     .olderSchemaLacks = true,
     .write = WriteBonusGreens,
     .read = ReadBonusGreens},
    {.count = &CNodeRecordCounts::linkIntergreenCount,  // LIG
     .countOf = [](CSignalNodeControl& c) { return c.GetLinkIntergreens().GetCount(); },
     .write = WriteLinkIntergreens,
     .read = ReadLinkIntergreens},
    {.count = &CNodeRecordCounts::phaseCount,  // phases: no cards
     .countOf = [](CSignalNodeControl& c) { return c.GetPhaseConversionData().GetPhases().GetCount(); },
     .olderSchemaLacks = true,
     .read = ReadPhases},
    {.count = &CNodeRecordCounts::phaseIntergreenCount,  // PHIG
     .countOf = [](CSignalNodeControl& c) { return c.GetPhaseConversionData().GetPhaseIntergreens().GetCount(); },
     .olderSchemaLacks = true,
     .write = WritePhaseIntergreens,
     .read = ReadPhaseIntergreens},
    {.count = &CNodeRecordCounts::phasesRunningLinkCount,  // PHRLI
     .countOf = [](CSignalNodeControl& c) { return c.GetPhaseConversionData().GetPhasesRunningLinks().GetCount(); },
     .olderSchemaLacks = true,
     .write = WritePhasesRunningLinks,
     .read = ReadPhasesRunningLinks},
    {.write = WriteStageSequences, .read = ReadStageSequences},  // STSEQ
};

// Each count of the KNODE line but the diameter announces exactly one kind, and each kind with a
// count is announced by exactly one field of the line.
constexpr int KnodeFieldsCounting(int CNodeRecordCounts::*count) {
  int n = 0;
  for (int i = 0; i < int(std::size(kKnodeFields)); ++i)
    if (i != kKnodeDiameterField && kKnodeFields[i].count == count) ++n;
  return n;
}
constexpr bool EachKnodeCountIsOneKind() {
  for (int i = 0; i < int(std::size(kKnodeFields)); ++i) {
    if (i == kKnodeDiameterField || !kKnodeFields[i].count) continue;
    int kinds = 0;
    for (const CSignalCardKind& kind : kSignalCardKinds)
      if (kind.count == kKnodeFields[i].count) ++kinds;
    if (kinds != 1) return false;
  }
  for (const CSignalCardKind& kind : kSignalCardKinds)
    if (!kind.read || (kind.count ? KnodeFieldsCounting(kind.count) != 1 || !kind.countOf : kind.countOf != nullptr))
      return false;
  return true;
}
static_assert(EachKnodeCountIsOneKind(), "a KNODE count without its kind of signal card, or a kind without its count");

}  // namespace

CNodeRecordCounts SignalCountsOf(CKelvorNode& node, bool olderSchema) {
  CNodeRecordCounts counts;
  counts.signalled = node.IsSignalled();
  counts.diameter = node.GetGraphics().GetDiameter();
  if (CSignalNodeControl* control = node.GetSignalNodeControl())
    for (const CSignalCardKind& kind : kSignalCardKinds)
      if (kind.count && !(olderSchema && kind.olderSchemaLacks)) counts.*kind.count = kind.countOf(*control);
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
  const CSignalWriting writing{sink, sink.Lines(), *control, node.GetNumber(), flowGroupIds};
  for (const CSignalCardKind& kind : kSignalCardKinds)
    if (kind.write && !(olderSchema && kind.olderSchemaLacks)) kind.write(writing);
}

// ---- reading ----

void ReadSignalCards(CCardStream& stream, CKelvorNetwork& network, CKelvorNode* node, int nodeNumber,
                     const CNodeRecordCounts& counts, const std::vector<int>& flowGroupIds, CFileDataErrors& problems) {
  CSignalNodeControl* control = node ? node->GetSignalNodeControl() : nullptr;
  if (!control) node = nullptr;
  CSignalReading reading{stream, network, node, control, nodeNumber, flowGroupIds, problems};
  for (const CSignalCardKind& kind : kSignalCardKinds)
    kind.read(reading, kind.count ? counts.*kind.count : int(flowGroupIds.size()));
}
