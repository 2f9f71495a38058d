// Objects read from a document lie in the reading memory, which the address sanitizer watches as it
// watches the heap: a read of one after it was deleted is reported. Built with the address
// sanitizer only (see CMakeLists.txt).
#include <gtest/gtest.h>
#include <sanitizer/common_interface_defs.h>

#include <memory>
#include <string>

#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_file_writer.h"
#include "document_fixture.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "platform/load_arena.h"

static_assert(KELVOR_ADDRESS_SANITIZER, "built with the address sanitizer only");

namespace {

constexpr const char* kVersion = "2, 13, 0, 0";

// A document as Open and Undo read it, and the first of its links.
struct CReadDocument {
  std::unique_ptr<CKelvorDocContent> doc = std::make_unique<CKelvorDocContent>();
  CKelvorLink* link = nullptr;

  CReadDocument() {
    CKelvorDocContent built;
    document_fixture::BuildLargeNetwork(built, 4, 2);
    RestoreKelvorSnapshot(WriteKelvorSnapshot(built, kVersion), *doc);
    link = static_cast<CKelvorLink*>(doc->GetNetwork().GetLinks()->ByNumber().begin()->second);
  }
};

int ReadNumber(const CKelvorLink* link) {
  volatile int number = link->GetNumber();
  return number;
}

}  // namespace

TEST(ReadObjectsDeathTest, AReadObjectUsedAfterItWasDeletedIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct CCase {
    const char* what;
    void (*remove)(CReadDocument&);
  };
  const CCase cases[] = {
      {"the document is read again over it (Undo)",
       [](CReadDocument& read) { RestoreKelvorSnapshot(WriteKelvorSnapshot(*read.doc, kVersion), *read.doc); }},
      {"the document is closed", [](CReadDocument& read) { read.doc.reset(); }},
      {"the link is deleted", [](CReadDocument& read) { ASSERT_TRUE(read.doc->GetNetwork().DeleteLink(read.link)); }},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.what);
    CReadDocument read;
    ASSERT_TRUE(kelvor::IsLoadArenaMemory(read.link));
    // Alive, it reads quietly.
    EXPECT_GT(ReadNumber(read.link), 0);
    EXPECT_DEATH(
        {
          __sanitizer_set_report_path("stderr");  // where the death test looks, whatever log_path says
          c.remove(read);
          ReadNumber(read.link);
        },
        "AddressSanitizer: use-after-poison");
  }
}
