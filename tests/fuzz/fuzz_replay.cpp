// Runs one fuzz target over files, as the libFuzzer program would, with any compiler:
//   fuzz_replay TARGET FILE...
// Prints each file's outcome; exits 1 when any outcome is not clean, 2 on a usage error.
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_targets.h"
#include "platform/file_system.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fuzz_replay TARGET FILE...\n");
    return 2;
  }
  kelvor_fuzz::Target run = nullptr;
  for (const kelvor_fuzz::CTargetEntry& entry : kelvor_fuzz::Targets())
    if (std::strcmp(entry.name, argv[1]) == 0) run = entry.run;
  if (!run) {
    std::fprintf(stderr, "fuzz_replay: no target %s\n", argv[1]);
    return 2;
  }
  int unclean = 0;
  for (int i = 2; i < argc; ++i) {
    std::string bytes;
    if (!kelvor::ReadWholeFile(argv[i], bytes)) {
      std::fprintf(stderr, "fuzz_replay: cannot read %s\n", argv[i]);
      return 2;
    }
    const kelvor_fuzz::COutcome outcome = run(bytes);
    std::printf("%s: %s%s\n", argv[i], outcome.IsClean() ? "" : "NOT CLEAN: ", outcome.Describe().c_str());
    if (!outcome.IsClean()) ++unclean;
  }
  return unclean ? 1 : 0;
}
