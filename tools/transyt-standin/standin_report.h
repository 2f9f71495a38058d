#pragma once
// Print file and work file of the stand-in, in the layouts that the program's result readers use:
// TRANSYT 10 and 11 layouts (sets headed "0INITIAL SETTINGS" and "0FINAL SETTINGS") and the
// TRANSYT 12 layout (" INITIAL SETTINGS", " FINAL SETTINGS"). Lines are UTF-8 here; the writer
// stores them as Windows-1252 with CR LF.
#include "standin_model.h"

#include <string>
#include <vector>

namespace standin {

// The opening lines: they say plainly that a stand-in model, not TRANSYT, made the file, and carry
// the version banner that the result reader looks for when it reads stored print text.
std::vector<std::string> PrintHeader(int version);

// Description of the run: cycle, steps, sizes, constants.
std::vector<std::string> PrintRunDescription(const CModel& model, const CConstants& constants);

// One result set from the model's present state ("INITIAL SETTINGS" or "FINAL SETTINGS").
std::vector<std::string> PrintResultSet(const CModel& model, const std::string& heading);

// The message of a deck the stand-in cannot use.
std::vector<std::string> PrintFailure(const std::string& message);

// The work file from the model's present state: green times, IN and OUT profiles of every link and
// the performance index against offset of the links asked for (values per step).
std::vector<std::string> WorkFile(const CModel& model, const std::vector<std::pair<int, std::vector<double>>>& piOffset);

// Writes lines as Windows-1252 with CR LF; false when the file cannot be written.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace standin
