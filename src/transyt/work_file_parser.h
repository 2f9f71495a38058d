#pragma once
// Reading TRANSYT's work file (.WRK) into a result's link flow profiles: per link the green
// times, the in and out profiles at the stop line and the performance index against offset;
// the cumulative queue profiles are derived once here, not by the graphs on every redraw.
#include "model/transyt_results.h"
#include "transyt/print_file_parser.h"

namespace kelvor {

// Replaces the result's link flow profiles with those of the work file's lines. cycleTime is the
// flow group's cycle time, endGreenDisplacement the network's end effective green
// displacement. False when the text ends inside a record (a partial file); what was read stays.
// A profile whose count exceeds the most steps a cycle has (300) is left out, and false too.
bool ParseTransytWorkFile(CTransytResult& result, CTransytTextLines& lines, int cycleTime, int endGreenDisplacement);

// Reads count values, ten to a line, each field width characters wide from column 1, into
// profile: whole numbers times multiplier, or decimals times multiplier truncated toward zero.
// Lines missing at the end of the text read as empty (values 0); false then.
bool ReadTransytProfileValues(CTransytTextLines& lines, CTransytFlowProfile& profile, int count, int width,
                              bool decimal, int multiplier);

}  // namespace kelvor
