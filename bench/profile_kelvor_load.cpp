// A driver for instruction counts of loading a document and restoring an undo snapshot, without
// the benchmark's baseline runs around them: run it under callgrind with
// --toggle-collect='*ProfiledLoad*' or --toggle-collect='*ProfiledRestore*' (the functions are
// file-local, so the pattern starts with '*') and divide by the count.
//   profile_kelvor_load [load|restore] [count] [nodes]
// (`dump` writes the snapshot's bytes to the standard output instead.)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"
#include "document_fixture.h"
#include "model/flow_groups.h"

namespace {

constexpr const char* kVersion = "2, 13, 0, 0";

// Each returns the document it made, destroyed by the caller outside the counted function.
[[gnu::noinline]] std::unique_ptr<CKelvorDocContent> ProfiledLoad(const std::string& path,
                                                                 document_fixture::CPlainStoredResults& results) {
  auto opened = std::make_unique<CKelvorDocContent>();
  OpenKelvorFile(path, *opened, nullptr, nullptr, &results);
  return opened;
}

[[gnu::noinline]] std::unique_ptr<CKelvorDocContent> ProfiledRestore(const std::string& snapshot) {
  auto restored = std::make_unique<CKelvorDocContent>();
  RestoreKelvorSnapshot(snapshot, *restored);
  return restored;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "restore";
  const int count = argc > 2 ? std::atoi(argv[2]) : 3;
  const int nodes = argc > 3 ? std::atoi(argv[3]) : 500;
  CKelvorDocContent doc;
  document_fixture::CPlainStoredResults results;
  document_fixture::BuildLargeNetwork(doc, nodes, 4);
  document_fixture::AddEveryCardKind(doc);
  const std::string path = "/tmp/kelvor_profile_" + std::to_string(::getpid()) + ".kvr";
  SaveKelvorFile(path, doc, kVersion, SaveTypeDocument, {}, true, &results);
  const std::string snapshot = WriteKelvorSnapshot(doc, kVersion);
  if (what == "dump") {
    std::fwrite(snapshot.data(), 1, snapshot.size(), stdout);
    std::remove(path.c_str());
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    auto made = what == "load" ? ProfiledLoad(path, results) : ProfiledRestore(snapshot);
    made.reset();
  }
  std::remove(path.c_str());
  std::printf("%s x %d on %d nodes\n", what.c_str(), count, nodes);
  return 0;
}
