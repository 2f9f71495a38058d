// transyt.exe: the stand-in for the TRANSYT traffic model program (see README.md beside this file).
#include "standin_program.h"

#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The folder of this program, for TRREF.TRS.
std::string ProgramFolder(const char* argv0) {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  std::string path = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string(argv0 ? argv0 : "");
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return standin::Run(args, ".", ProgramFolder(argc > 0 ? argv[0] : nullptr), std::cerr);
}
