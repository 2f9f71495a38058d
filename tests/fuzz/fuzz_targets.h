#pragma once
// The readers of files from outside, each as one function from bytes to an outcome: the bodies of
// the libFuzzer targets (fuzz_<target>.cpp, built by scripts/fuzz.sh with clang) and of the
// regression replay (test_fuzz_corpus.cpp, in every test run, any compiler).
//
// A clean outcome is either a refusal with a clear message or a result that passes its checks
// (for a document: the model invariants, a snapshot written and read back to the same bytes, a
// TRANSYT deck built from each flow group, and a save in every form Save As offers). Anything else — a breach, a refusal without a
// message, an exception that is not a std::runtime_error — is a finding; so are sanitizer
// reports and crashes, which stop the process. With KELVOR_FUZZ_DUMP=<prefix> in the environment
// a snapshot that does not settle is written to <prefix>.second.kvr and <prefix>.third.kvr.
#include <string>
#include <string_view>
#include <vector>

namespace kelvor_fuzz {

struct COutcome {
  bool accepted = false;              // the reader produced its result
  std::string message;                // why it refused (or what it tolerated, for the parsers)
  std::vector<std::string> breaches;  // what the result's checks found wrong
  std::vector<std::string> problems;  // what a document reader recorded and tolerated

  bool IsClean() const { return breaches.empty() && (accepted || !message.empty()); }
  // One line per breach, for a failure message.
  std::string Describe() const;
};

using Target = COutcome (*)(std::string_view bytes);

// A document file (".kvr") opened as the program opens it.
COutcome LoadDocument(std::string_view bytes);
// An undo snapshot restored over a document that holds a selection.
COutcome RestoreSnapshot(std::string_view bytes);
// A TRANSYT data file imported as a document, without the review dialog.
COutcome ImportTransytData(std::string_view bytes);
// A TRANSYT print file read into results against a network that knows every link and node.
COutcome ParsePrintFile(std::string_view bytes);
// A TRANSYT work file read into results; the first byte chooses the cycle time (30 to 285).
COutcome ParseWorkFile(std::string_view bytes);
// An enhanced metafile converted to DXF.
COutcome ConvertMetafile(std::string_view bytes);

struct CTargetEntry {
  const char* name;  // the corpus folder and the fuzz program's suffix: fuzz_<name>
  Target run;
};
// Every target, in a fixed order.
const std::vector<CTargetEntry>& Targets();

}  // namespace kelvor_fuzz
