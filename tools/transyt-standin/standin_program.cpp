/*
 * Takes one model run from a data file name to a finished print file and work file. Run settles
 * the base name and the layout version first, then the constants, then the deck, and collects the
 * print text in prt as it goes. Once the base name is known, its returns go through the finish
 * lambda, which writes both files, so a run that stops early on bad constants or a bad deck still
 * leaves its message in print.
 */
#include "standin_program.h"

#include "standin_model.h"
#include "standin_report.h"
#include "transyt/transyt_file_data.h"

#include <fstream>
#include <ostream>
#include <sstream>

namespace standin {
namespace {

std::string Join(const std::string& folder, const std::string& name) {
  // An absolute name ignores the folder, so a base name such as /d/A puts A.PRT and A.WRK in /d as
  // well.
  if (folder.empty() || name.starts_with('/')) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// Trailing blanks and the line end go; leading blanks may belong to the name.
std::string TrimLine(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
  return line;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

}  // namespace

int Run(const std::vector<std::string>& args, const std::string& workFolder, const std::string& programFolder,
        std::ostream& errors) {
  // Which way the program was started decides the base name and the layout of a TRANSYT 10/11 deck.
  std::string base;
  int version = 0;
  if (!args.empty()) {
    base = TrimLine(args.back());  // "A name" (an older start form) leaves the name last
  } else {
    version = 1;
    std::string inf;
    // Without a line end, find gives npos and substr takes the whole text; with CR LF, TrimLine
    // drops the CR left behind.
    if (ReadText(Join(workFolder, "TRANSYT.INF"), inf)) base = TrimLine(inf.substr(0, inf.find('\n')));
  }
  if (base.empty()) {
    errors << "transyt.exe (stand-in): no data file name: give it on the command line or in TRANSYT.INF\n";
    return kExitNoDataFileName;
  }
  const std::string prtPath = Join(workFolder, base + ".PRT");
  const std::string wrkPath = Join(workFolder, base + ".WRK");

  CTransytFileData deck(1);
  const bool deckRead = CTransytFileData::ReadFile(Join(workFolder, base + ".DAT"), deck);
  // The deck's own layout overrides the way of starting. This has to come before PrintHeader,
  // which names the layout.
  if (deckRead && deck.IsVersion12()) version = 2;

  std::vector<std::string> prt = PrintHeader(version);
  // Holds prt by reference, so lines appended after this point are written too. A write failure
  // replaces the code passed in.
  const auto finish = [&](int code, const std::vector<std::string>& work) {
    if (!WriteLines(prtPath, prt) || !WriteLines(wrkPath, work)) {
      errors << "transyt.exe (stand-in): cannot write " << prtPath << " or " << wrkPath << "\n";
      return static_cast<int>(kExitWriteFailed);
    }
    return code;
  };
  // Failed runs write this in place of results, so profiles from an earlier run do not stay beside
  // the new print file.
  const std::vector<std::string> emptyWork{" STAND-IN TRAFFIC MODEL WORK FILE: NOT WRITTEN BY TRANSYT", " NO RESULTS"};

  std::string constantsText;
  if (!ReadText(Join(programFolder, "TRREF.TRS"), constantsText) &&
      !ReadText(Join(workFolder, "TRREF.TRS"), constantsText)) {
    Append(prt, PrintFailure("TRREF.TRS, the file of the model's constants, cannot be read."));
    return finish(kExitConstants, emptyWork);
  }
  CConstants constants;
  try {
    constants = ParseConstants(constantsText);
  } catch (const std::exception& e) {
    Append(prt, PrintFailure(e.what()));
    return finish(kExitConstants, emptyWork);
  }
  // Tested after the constants, so when both files fail the exit code is kExitConstants.
  if (!deckRead) {
    Append(prt, PrintFailure("The data file " + base + ".DAT cannot be read."));
    return finish(kExitUnusableDeck, emptyWork);
  }

  try {
    CNetwork network = ReadNetwork(deck, constants);
    // Set before the model is built, because PrintResultSet takes the layout from the model's
    // network.
    network.version = version;
    CModel model(network, constants);
    // The initial set prints the model's present state, so the model is evaluated before Optimise
    // changes the timings.
    model.Evaluate();
    Append(prt, PrintRunDescription(model, constants));
    Append(prt, PrintResultSet(model, "INITIAL SETTINGS"));
    prt.push_back(" ");
    Append(prt, Optimise(model));
    Append(prt, PrintResultSet(model, "FINAL SETTINGS"));
    std::vector<std::pair<int, std::vector<double>>> piOffset;
    for (int link : network.graphLinks) piOffset.emplace_back(link, model.PIAgainstOffset(link));
    prt.push_back(" ");
    prt.push_back(" END OF STAND-IN MODEL OUTPUT");
    return finish(kExitOk, WorkFile(model, piOffset));
  } catch (const CDeckError& e) {
    Append(prt, PrintFailure(e.what()));
    return finish(kExitUnusableDeck, emptyWork);
  }
}

}  // namespace standin
