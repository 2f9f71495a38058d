#pragma once
// Golden files: committed files that a test holds what the program makes to, byte for byte (the
// TRANSYT decks, the rich document, the DXF skeleton). With KELVOR_UPDATE_GOLDEN=1 in the
// environment, which scripts/make-golden-files.sh sets, such a test writes what the program made
// into its golden file instead, and only where it differs: on an unchanged program no committed
// byte changes.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace golden_files {

inline bool Updating() {
  const char* value = std::getenv("KELVOR_UPDATE_GOLDEN");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a test compares `made` with: the golden file's bytes. While updating, a golden file that
// differs from `made` (or is missing) is written with it first and named on the standard output.
inline std::string Golden(const std::string& path, const std::string& made) {
  std::string golden = ReadBytes(path);
  if (golden == made || !Updating()) return golden;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << made;
  std::cout << "golden file written: " << path << std::endl;
  return ReadBytes(path);
}

}  // namespace golden_files
