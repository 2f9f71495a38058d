#pragma once
// The stand-in program's run: find the data file, read the model constants, read the deck, model
// the network, optimise, write the print and work files.
#include <iosfwd>
#include <string>
#include <vector>

namespace standin {

enum EExitCode {
  kExitOk = 0,
  kExitUnusableDeck = 1,  // message in the print file
  kExitNoDataFileName = 2,  // no base name: neither an argument nor TRANSYT.INF (message on stderr)
  kExitConstants = 3,     // TRREF.TRS missing or unreadable (message in the print file)
  kExitWriteFailed = 4,   // the print or work file cannot be written (message on stderr)
};

// args: the command-line arguments after the program name. Started as TRANSYT 10 is, the last
// argument is the data file's base name; started as TRANSYT 11 and 12 are, without arguments, the
// base name is the first line of TRANSYT.INF in the working folder. The files <base>.DAT,
// <base>.PRT and <base>.WRK are in the working folder; TRREF.TRS is read from the program folder,
// or from the working folder when the program folder has none.
int Run(const std::vector<std::string>& args, const std::string& workFolder, const std::string& programFolder,
        std::ostream& errors);

}  // namespace standin
