#include "fuzz_targets.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <span>
#include <sstream>
#include <stdexcept>

#include "cards/card_errors.h"
#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/model_invariants.h"
#include "model/transyt_results.h"
#include "printing/metafile_to_dxf_converter.h"
#include "transyt/print_file_parser.h"
#include "transyt/transyt_file_data.h"
#include "transyt/transyt_file_reader.h"
#include "transyt/transyt_run_network.h"
#include "transyt/work_file_parser.h"

namespace kelvor_fuzz {

namespace {

constexpr std::string_view kVersion = "2, 13, 0, 0";

// Runs a reader, turning its refusal into the outcome's message. A refusal is a
// std::runtime_error (every load failure derives from it); any other exception is a finding.
template <class F>
void Refusable(COutcome& outcome, F&& read) {
  try {
    read();
    outcome.accepted = true;
  } catch (const std::runtime_error& refused) {
    outcome.accepted = false;
    outcome.message = refused.what();
    if (outcome.message.empty()) outcome.breaches.push_back("refused without a message");
  } catch (const std::exception& other) {
    outcome.breaches.push_back(std::string("unexpected exception: ") + other.what());
  }
}

void TakeProblems(const CFileDataErrors& errors, COutcome& outcome) {
  for (int i = 0; i < errors.GetCount(); ++i) outcome.problems.push_back(errors.GetAt(i)->Message);
}

// The checks of a loaded document: the model invariants; a snapshot that reads back into the
// same snapshot; a TRANSYT deck of every flow group (the export that a damaged coordinate once
// broke). Sanitizers watch all of it.
void CheckDocument(CKelvorDocContent& doc, COutcome& outcome) {
  for (std::string& breach : CheckModelInvariants(doc.GetNetwork())) outcome.breaches.push_back("invariant: " + breach);
  if (!outcome.breaches.empty()) return;  // the writer may follow what the invariants found broken
  std::string snapshot;
  try {
    snapshot = WriteKelvorSnapshot(doc, kVersion);
  } catch (const std::exception& e) {
    outcome.breaches.push_back(std::string("a loaded document cannot be written: ") + e.what());
    return;
  }
  // Written and read again, the document settles: the second snapshot reads back into itself
  // (the first may still differ in order, as objects take their ids in the order they are read).
  try {
    const auto reread = [&doc](const std::string& bytes) {
      CKelvorDocContent again;
      again.Selection = doc.Selection;
      RestoreKelvorSnapshot(bytes, again);
      again.SelectedResultSet = doc.SelectedResultSet;
      return WriteKelvorSnapshot(again, kVersion);
    };
    const std::string second = reread(snapshot);
    const std::string third = reread(second);
    if (third != second) {
      outcome.breaches.push_back("the snapshot does not settle: written, read and written again it changes");
      if (const char* dump = std::getenv("KELVOR_FUZZ_DUMP")) {
        std::ofstream(std::string(dump) + ".second.kvr", std::ios::binary) << second;
        std::ofstream(std::string(dump) + ".third.kvr", std::ios::binary) << third;
      }
    }
  } catch (const std::exception& e) {
    outcome.breaches.push_back(std::string("the snapshot of a loaded document does not load: ") + e.what());
  }
  CKelvorNetwork& network = doc.GetNetwork();
  CFlowGroups::CFlowGroupIter it(network.GetFlowGroups());
  for (CFlowGroup* group = it.First(); group; group = it.Next()) {
    try {
      CTransytFileData deck(&network, group->GetId(), true);
      (void)deck.FormatLines();
    } catch (const std::runtime_error&) {
      // A network the deck cannot be built from is refused before a run; nothing to check.
    }
  }
}

// A network that knows every link (at node 1 to 9 by the link's last digit) and every node as a
// signalled node of a 60-second cycle, so that every branch of the result readers is reached.
class CAnyNetwork : public CTransytNetworkLookup {
public:
  bool FindLink(int linkNumber, LinkInfo& info) const override {
    info.nodeNumber = linkNumber % 10;
    info.ignoreInTotals = linkNumber % 1000 == 999;
    return true;
  }
  bool FindSignalNode(int nodeNumber, int, SignalNodeTimings& timings) const override {
    timings.cycleTime = 60;
    timings.stageRunMinimums.assign(std::size_t(1 + (nodeNumber & 3)), 7);
    return true;
  }
  int FlowGroupCycleTime(int) const override { return 60; }
  int EndEffectiveGreenDisplacement() const override { return 3; }
};

}  // namespace

std::string COutcome::Describe() const {
  std::string text = accepted ? "accepted" : "refused: " + message;
  for (const std::string& problem : problems) text += "\n  problem: " + problem;
  for (const std::string& breach : breaches) text += "\n  " + breach;
  return text;
}

COutcome LoadDocument(std::string_view bytes) {
  COutcome outcome;
  CKelvorDocContent doc;
  CTransytStoredResultCards results;
  Refusable(outcome, [&] {
    CCardStreamMemory stream(bytes);
    CKelvorFileReader reader(doc, stream);
    reader.SetStoredResults(&results);
    try {
      reader.Read(false);
    } catch (...) {
      TakeProblems(reader.GetFileDataErrors(), outcome);
      throw;
    }
    TakeProblems(reader.GetFileDataErrors(), outcome);
  });
  if (outcome.accepted) CheckDocument(doc, outcome);
  if (outcome.accepted && outcome.breaches.empty()) {
    // Saved again in every form Save As offers for a document: with the results it holds, without
    // them, and in the older schema. (The TRANSYT decks are built in CheckDocument.)
    const struct {
      bool embedResults;
      int saveType;
      const char* form;
    } forms[] = {{true, SaveTypeDocument, "with its results"},
                 {false, SaveTypeDocument, "without its results"},
                 {false, SaveTypeOlderDocument, "in the older schema"}};
    for (const auto& form : forms) {
      try {
        std::string bytesOut;
        CCardOutputMemory output(bytesOut);
        CKelvorFileWriterV1 writer(doc, output, std::string(kVersion));
        writer.SetStoredResults(&results);
        writer.Write(false, form.embedResults, form.saveType);
      } catch (const std::exception& e) {
        outcome.breaches.push_back(std::string("a loaded document cannot be written ") + form.form + ": " + e.what());
      }
    }
  }
  return outcome;
}

COutcome RestoreSnapshot(std::string_view bytes) {
  COutcome outcome;
  CKelvorDocContent doc;
  doc.Selection = {1, -1};
  const std::string before = WriteKelvorSnapshot(doc, kVersion);
  Refusable(outcome, [&] { RestoreKelvorSnapshot(std::string(bytes), doc); });
  if (outcome.accepted)
    CheckDocument(doc, outcome);
  else if (outcome.breaches.empty() && WriteKelvorSnapshot(doc, kVersion) != before)
    outcome.breaches.push_back("a refused snapshot changed the document");
  return outcome;
}

COutcome ImportTransytData(std::string_view bytes) {
  COutcome outcome;
  CKelvorDocContent doc;
  Refusable(outcome, [&] {
    std::istringstream file{std::string(bytes)};
    CTransytFileReader reader(doc, file, false, nullptr);
    try {
      reader.Load();
    } catch (...) {
      TakeProblems(reader.GetFileDataErrors(), outcome);
      throw;
    }
    TakeProblems(reader.GetFileDataErrors(), outcome);
  });
  if (outcome.accepted) CheckDocument(doc, outcome);
  return outcome;
}

COutcome ParsePrintFile(std::string_view bytes) {
  // Read as each TRANSYT version's layout in turn (the version comes from the program's settings
  // when TRANSYT runs), then as the version its banner names; the outcome is the last.
  COutcome outcome;
  CAnyNetwork network;
  kelvor::CTransytTextLines banner(bytes);
  const int named = kelvor::ReadTransytVersionBanner(banner);
  for (int version : {int(CTransytResult::Transyt10), int(CTransytResult::Transyt11), int(CTransytResult::Transyt12),
                      named}) {
    outcome = COutcome();
    CTransytResult result(1001);
    result.SetTransytVersion(version);
    kelvor::CTransytTextLines lines(bytes);
    Refusable(outcome, [&] {
      if (!kelvor::CTransytPrintFileParser(result, &network).Parse(lines))
        throw std::runtime_error("The print file ends inside a result set.");
    });
    for (int s = 1; s <= result.GetResultSetCount(); ++s)
      if (const CTransytResultSet* set = result.GetResultSet(s)) (void)set->CheckNodeResults(&network, 1001);
    if (!outcome.IsClean()) break;
  }
  return outcome;
}

COutcome ParseWorkFile(std::string_view bytes) {
  COutcome outcome;
  const int cycle = bytes.empty() ? 60 : 30 + static_cast<unsigned char>(bytes.front());
  if (!bytes.empty()) bytes.remove_prefix(1);
  CTransytResult result(1001);
  kelvor::CTransytTextLines lines(bytes);
  Refusable(outcome, [&] {
    if (!kelvor::ParseTransytWorkFile(result, lines, cycle, 3)) throw std::runtime_error("The work file is incomplete.");
  });
  return outcome;
}

COutcome ConvertMetafile(std::string_view bytes) {
  COutcome outcome;
  const std::span<const std::uint8_t> metafile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  Refusable(outcome, [&] {
    const CDxfConversion conversion = CMetaFileToDxfConverter::Convert(metafile);
    if (!conversion.ok) throw std::runtime_error(conversion.error);
  });
  return outcome;
}

const std::vector<CTargetEntry>& Targets() {
  static const std::vector<CTargetEntry> targets = {
      {"document_loader", LoadDocument},       {"undo_snapshot", RestoreSnapshot},
      {"transyt_data_import", ImportTransytData}, {"print_file", ParsePrintFile},
      {"work_file", ParseWorkFile},            {"metafile_to_dxf", ConvertMetafile},
  };
  return targets;
}

}  // namespace kelvor_fuzz
