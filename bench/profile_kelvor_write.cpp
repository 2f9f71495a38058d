// A driver for instruction counts of the writing side, without the benchmark's baseline runs
// around it: run it under callgrind with --toggle-collect='*ProfiledWrite*', '*ProfiledSnapshot*'
// or '*ProfiledSave*' (the functions are file-local, so the pattern starts with '*') and divide by
// the count.
//   profile_kelvor_write [write|snapshot|save|save-memory] [count] [nodes]
// (save-memory: the whole file formatted in memory first, then written in one piece.)
// (`dump-save` and `dump-snapshot` write the saved file's or the snapshot's bytes to the standard
// output instead, for comparing the output of two builds byte for byte; `resave FILE` and
// `resnapshot FILE` the save or the snapshot of a document file read first.)
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "cards/card_output.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"
#include "document_fixture.h"
#include "model/flow_groups.h"
#include "platform/file_system.h"

namespace {

constexpr const char* kVersion = "2, 13, 0, 0";

// The document's file with its results, formatted into memory.
std::string WrittenBytes(CKelvorDocContent& doc, document_fixture::CPlainStoredResults& results) {
  std::string bytes;
  bytes.reserve(4 << 20);
  CCardOutputMemory output(bytes);
  CKelvorFileWriterV1 writer(doc, output, kVersion);
  writer.SetStoredResults(&results);
  writer.Write(false, true, SaveTypeDocument);
  return bytes;
}

[[gnu::noinline]] std::size_t ProfiledWrite(CKelvorDocContent& doc, document_fixture::CPlainStoredResults& results) {
  return WrittenBytes(doc, results).size();
}

[[gnu::noinline]] std::size_t ProfiledSnapshot(CKelvorDocContent& doc) {
  return WriteKelvorSnapshot(doc, kVersion).size();
}

[[gnu::noinline]] void ProfiledSave(const std::string& path, CKelvorDocContent& doc,
                                    document_fixture::CPlainStoredResults& results) {
  SaveKelvorFile(path, doc, kVersion, SaveTypeDocument, {}, true, &results);
}

[[gnu::noinline]] void ProfiledSaveFromMemory(const std::string& path, CKelvorDocContent& doc,
                                              document_fixture::CPlainStoredResults& results) {
  kelvor::WriteFileAtomically(path, WrittenBytes(doc, results));
}

// The bytes of the document's save (`save` true, through the file) or of its snapshot, written
// to the standard output.
int PrintBytes(bool save, CKelvorDocContent& doc, document_fixture::CPlainStoredResults& results) {
  std::string bytes;
  if (save) {
    const std::string path = "/tmp/kelvor_profile_bytes_" + std::to_string(::getpid()) + ".kvr";
    ProfiledSave(path, doc, results);
    kelvor::ReadWholeFile(path, bytes);
    std::remove(path.c_str());
  } else {
    bytes = WriteKelvorSnapshot(doc, kVersion);
  }
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "write";
  if ((what == "resave" || what == "resnapshot") && argc > 2) {
    CKelvorDocContent opened;
    document_fixture::CPlainStoredResults stored;
    OpenKelvorFile(argv[2], opened, nullptr, nullptr, &stored);
    return PrintBytes(what == "resave", opened, stored);
  }
  const int count = argc > 2 ? std::atoi(argv[2]) : 3;
  const int nodes = argc > 3 ? std::atoi(argv[3]) : 500;
  CKelvorDocContent doc;
  document_fixture::CPlainStoredResults results;
  document_fixture::BuildLargeNetwork(doc, nodes, 4);
  document_fixture::AddEveryCardKind(doc);
  if (what == "dump-save" || what == "dump-snapshot") return PrintBytes(what == "dump-save", doc, results);
  const std::string path = "/tmp/kelvor_profile_write_" + std::to_string(::getpid()) + ".kvr";
  std::size_t total = 0;
  for (int i = 0; i < count; ++i) {
    if (what == "snapshot") total += ProfiledSnapshot(doc);
    else if (what == "save") ProfiledSave(path, doc, results);
    else if (what == "save-memory") ProfiledSaveFromMemory(path, doc, results);
    else total += ProfiledWrite(doc, results);
  }
  std::remove(path.c_str());
  std::printf("%s x %d on %d nodes (%zu bytes)\n", what.c_str(), count, nodes, total);
  return 0;
}
