/*
 * Lays out the model's results as fixed-column text and stores the lines on disk. Numbers become
 * text through IntText or DecText, which fit them to a field width, and Put or PutLeft then places
 * them at a column counted from 0. The Print functions and WorkFile read the model without
 * changing it, so the caller must have evaluated it at the settings to be shown. Readers find
 * values by column and by counting lines, so a changed width, or a blank line added or removed,
 * shifts what they read.
 */
#include "standin_report.h"

#include "platform/text_encoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

namespace standin {
namespace {

// Largest magnitude that fits `width` characters.
double Limit(int width, bool negative) {
  // A minus sign uses up one character: width 5 gives 99999 for positive values but 9999 for
  // negative ones.
  double limit = 1;
  for (int i = 0; i < (negative ? width - 1 : width); ++i) limit *= 10;
  return limit - 1;
}

std::string IntText(double value, int width) {
  // Rounds halves away from zero, then clamps instead of overflowing the field: 123456 in width 5
  // becomes 99999, and -12345 becomes -9999.
  long long v = std::llround(value);
  v = std::clamp<long long>(v, -static_cast<long long>(Limit(width, true)), static_cast<long long>(Limit(width, false)));
  char buffer[32];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

// A decimal in `width` characters: one decimal place when it fits with a leading blank, else as
// many as fit, else the nearest whole number that fits.
std::string DecText(double value, int width, int precision = 1) {
  char buffer[64];
  for (int p = precision; p >= 0; --p) {
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, p);
    const int length = static_cast<int>(r.ptr - buffer);
    // Text with decimals must leave a blank in front, but a whole number may fill the field. In
    // width 5 with one decimal, 123.4 is five characters long and so falls back to 123, while
    // 12345 is kept in full.
    if (length < width || (p == 0 && length <= width)) return std::string(buffer, r.ptr);
  }
  return IntText(value, width);
}

// Writes text right-justified into columns col .. col + width - 1 of the line.
void Put(std::string& line, int col, int width, const std::string& text) {
  // Text longer than the field loses its leading characters, so callers pass the same width to
  // IntText or DecText first. Only the columns the text covers are overwritten: "12" at column 1,
  // width 5, lands in columns 4 and 5.
  if (static_cast<int>(line.size()) < col + width) line.resize(col + width, ' ');
  const int n = std::min<int>(width, static_cast<int>(text.size()));
  line.replace(col + width - n, n, text.substr(text.size() - n));
}

// Writes text left-justified from column col.
void PutLeft(std::string& line, int col, const std::string& text) {
  // Nothing is cut off here: a long text, such as a route name, lengthens the line.
  if (static_cast<int>(line.size()) < col + static_cast<int>(text.size())) line.resize(col + text.size(), ' ');
  line.replace(col, text.size(), text);
}

bool Version12(const CModel& model) { return model.Network().version == 2; }

std::string TotalsLine(const CTotals& t) {
  // Column 0 stays blank and the last field ends at column 106, which leaves room for the labels
  // that callers add from column 108 on.
  std::string line = " ";
  Put(line, 1, 8, DecText(t.distance, 8));
  Put(line, 9, 14, DecText(t.timeSpent, 14));
  Put(line, 23, 11, DecText(t.speed, 11));
  Put(line, 34, 13, DecText(t.uniformDelay, 13));
  Put(line, 47, 9, DecText(t.randomDelay, 9));
  Put(line, 61, 6, DecText(t.costDelay, 6));
  Put(line, 72, 7, DecText(t.costStops, 7));
  Put(line, 86, 6, DecText(t.penalty, 6));
  Put(line, 97, 10, DecText(t.pi, 10));
  return line;
}

std::string ProfileValues(const std::vector<double>& values, std::size_t from, std::size_t count, int width, bool decimals) {
  std::string line = " ";
  for (std::size_t k = 0; k < count; ++k) {
    // The caller keeps from + count within the vector; there is no check here.
    const double v = values[from + k];
    Put(line, 1 + static_cast<int>(k) * width, width, decimals ? DecText(v, width, 2) : IntText(v, width));
  }
  return line;
}

}  // namespace

std::vector<std::string> PrintHeader(int version) {
  const char* layout = version == 2 ? "T R A N S Y T 12" : version == 1 ? "TRANSYT 11" : "TRANSYT, version 10";
  // The 1 put before the first rule is the Fortran carriage control for a new page.
  const std::string rule(78, '*');
  return {
      "1" + rule,
      " STAND-IN TRAFFIC MODEL: THESE RESULTS DO NOT COME FROM TRANSYT.",
      " They were computed by the Kelvor 2 stand-in model (cyclic flow profiles, platoon",
      " dispersion, stop-line queues, Webster and sheared random delay, hill-climb optimisation).",
      std::string(" The file follows the print layout of ") + layout + ".",
      " " + rule,
      " ",
  };
}

std::vector<std::string> PrintRunDescription(const CModel& model, const CConstants& constants) {
  const CNetwork& net = model.Network();
  // Unlike DecText this has no field width, so values in these free-text lines keep the decimals
  // asked for.
  const auto dec = [](double v, int p) {
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, p);
    return std::string(buffer, r.ptr);
  };
  return {
      " CYCLE TIME " + std::to_string(net.cycle) + " S IN " + std::to_string(net.steps) + " STEPS OF " +
          dec(net.StepLength(), 2) + " S;  TIME PERIOD " + dec(net.timePeriodHours * 60, 0) + " MIN",
      " " + std::to_string(net.nodes.size()) + " SIGNALLED NODES, " + std::to_string(net.links.size()) +
          " LINKS;  OPTIMISATION TYPE " + std::to_string(net.optimisationType),
      " MODEL CONSTANTS (TRREF.TRS): DISPERSION ALPHA " + dec(constants.dispersionAlpha, 2) + ", BETA " +
          dec(constants.dispersionBeta, 2),
      " ",
  };
}

std::vector<std::string> PrintFailure(const std::string& message) {
  return {" ", " THE STAND-IN MODEL CANNOT USE THIS DATA FILE:", " " + message, " ", " NO RESULTS WERE COMPUTED."};
}

std::vector<std::string> PrintResultSet(const CModel& model, const std::string& heading) {
  const CNetwork& net = model.Network();
  const bool v12 = Version12(model);
  std::vector<std::string> out;
  // Set head: the reader counts the set from one line (two in the TRANSYT 12 layout) before it.
  if (v12) {
    out.push_back(" ");
    out.push_back(" " + std::string(100, '-'));
    out.push_back(" " + heading);
  } else {
    out.push_back(" ");
    // The 0 in column 0 is the Fortran carriage control for double spacing; readers of this layout
    // take it as part of the heading.
    out.push_back("0" + heading);
  }
  // Node timings (the reader skips the lines up to the first node line).
  out.push_back(" ");
  out.push_back("  NODE   CYCLE  STAGE CHANGE TIMES (S IN THE NODE CYCLE, STAGE 1 FIRST)");
  out.push_back("          (S)");
  out.push_back(" ");
  // The TRANSYT 12 layout has one more line before the first node line.
  if (v12) out.push_back(" ");
  // Sorts positions rather than the nodes themselves, because n must still index both net.nodes
  // and model.Timings() below.
  std::vector<int> nodes(net.nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i] = static_cast<int>(i);
  std::sort(nodes.begin(), nodes.end(), [&](int a, int b) { return net.nodes[a].number < net.nodes[b].number; });
  for (int n : nodes) {
    const CNode& node = net.nodes[n];
    const int cs = net.SequenceCycle(node);
    std::string line = " ";
    Put(line, 1, 5, IntText(node.number, 5));
    Put(line, 6, 8, IntText(cs, 8));
    for (std::size_t r = 0; r < node.runs.size(); ++r)
      Put(line, 14 + 8 * static_cast<int>(r), 8, IntText(RunStart(model.Timings()[n], static_cast<int>(r), cs), 8));
    out.push_back(line);
  }
  out.push_back(" ");
  // Link table: heading line, five lines the reader skips, one line per link, then the total line.
  out.push_back(std::string(v12 ? "  LINK    " : "0 LINK    ") +
                "FLOW   SAT  DEG    MEAN  MEAN  UNIFORM RANDOM   COST   MEAN   COST     MEAN  EXCESS        PERF.   NODE   GREEN TIMES");
  out.push_back("               FLOW  SAT   CRUISE DELAY   DELAY  +OVSAT   OF    STOPS    OF      MAX   QUEUE        INDEX         1ST     2ND");
  out.push_back("                   (%)   (S)   (S)  (PCU-H/H)(PCU-H/H) DELAY   (%)    STOPS   QUEUE   (PCU)                    START END START END");
  out.push_back("          (PCU/H)(PCU/H)");
  out.push_back(" ");
  out.push_back(" ");
  // Links keep the network's order, unlike the nodes. The same list later feeds the split into bus
  // and other links.
  std::vector<int> links(net.links.size());
  for (std::size_t i = 0; i < links.size(); ++i) links[i] = static_cast<int>(i);
  for (int i : links) {
    const CLink& link = net.links[i];
    const CLinkResult& r = model.State(i).result;
    std::string line = " ";
    Put(line, 1, 5, IntText(link.number, 5));
    Put(line, 8, 6, IntText(r.flow, 6));
    // A link that shares a stop line shows its master's number in place of a saturation flow, and
    // the L in column 21 directly after it tells the two apart. sharedMaster is a position in
    // net.links, negative when there is no master.
    if (link.sharedMaster >= 0) {
      Put(line, 15, 6, IntText(net.links[link.sharedMaster].Abs(), 6));
      Put(line, 21, 1, "L");
    } else {
      Put(line, 15, 6, IntText(r.satFlow, 6));
    }
    Put(line, 23, 5, IntText(r.degree, 5));
    Put(line, 28, 6, DecText(r.cruiseTime, 6));
    Put(line, 34, 6, DecText(r.meanDelay, 6));
    // Two decimals are given up as the value grows: in these 7 columns 123.45 stays as it is,
    // while 1234.56 fills the field and is shortened to 1234.6.
    Put(line, 40, 7, DecText(r.uniformDelay, 7, 2));
    Put(line, 49, 5, DecText(r.randomDelay, 5, 2));
    Put(line, 57, 5, DecText(r.costDelay, 5));
    Put(line, 64, 6, IntText(r.meanStops, 6));
    Put(line, 73, 5, DecText(r.costStops, 5));
    Put(line, 79, 8, IntText(r.meanMaxQueue, 8));
    Put(line, 90, 4, DecText(r.excessQueue, 4));
    Put(line, 96, 10, DecText(r.pi, 10, 2));
    // Without a positive node number the field stays blank rather than showing 0.
    if (link.nodeNumber > 0) Put(line, 107, 6, IntText(link.nodeNumber, 6));
    // Up to two greens are held as start, end, start, end, and the first negative entry ends the
    // list. A link with one green therefore fills columns 116 to 123 and leaves the rest off.
    for (int g = 0; g < 4 && r.greens[g] >= 0; ++g) Put(line, 116 + 4 * g, 4, IntText(r.greens[g], 4));
    out.push_back(line);
  }
  const CTotals all = model.Totals();
  {
    std::string line = v12 ? "   TOTAL" : "0  TOTAL";
    // Same columns as the uniform delay and performance index in the link lines above, so the
    // totals stand under their fields.
    Put(line, 40, 7, DecText(all.uniformDelay, 7, 2));
    Put(line, 96, 10, DecText(all.pi, 10, 2));
    out.push_back(line);
  }
  // Network totals.
  out.push_back(" ");
  out.push_back("  DISTANCE    TIME SPENT   MEAN JOURNEY  UNIFORM DELAY  RANDOM+     COST OF    COST OF   EXCESS QUEUE  PERFORMANCE");
  out.push_back(" TRAVELLED                  SPEED                       OVERSAT.    DELAY      STOPS     PENALTY       INDEX");
  out.push_back(" (PCU-KM/H)   (PCU-H/H)     (KM/H)        (PCU-H/H)     (PCU-H/H)                                        ");
  if (v12) out.push_back(" ");
  {
    std::string line = TotalsLine(all);
    PutLeft(line, 108, "ALL LINKS");
    out.push_back(line);
  }
  // Excluded links go into neither list, so they count in neither the bus line nor the non-bus
  // line.
  std::vector<int> bus, other;
  for (int i : links)
    if (!net.links[i].excluded()) (net.links[i].bus ? bus : other).push_back(i);
  if (!bus.empty()) {
    std::string b = TotalsLine(model.Totals(&bus)), o = TotalsLine(model.Totals(&other));
    PutLeft(b, 108, "BUS LINKS");
    PutLeft(o, 108, "NON-BUS LINKS");
    out.push_back(b);
    out.push_back(o);
    out.push_back(" ");
  } else {
    out.push_back(v12 ? " --- NO BUS LINKS" : " *** NO BUS LINKS");
  }
  if (v12) {
    if (!net.routes.empty()) {
      out.push_back(" TOTALS BY ROUTE");
      for (const CRoute& route : net.routes) {
        // Excluded links are left out of route totals too. A link that belongs to two routes
        // counts in both, so the route lines need not add up to the network total.
        std::vector<int> members;
        for (int l : route.links)
          if (!net.links[l].excluded()) members.push_back(l);
        std::string line = TotalsLine(model.Totals(&members));
        Put(line, 110, 7, IntText(route.number, 7));
        PutLeft(line, 118, route.name);
        out.push_back(line);
      }
      out.push_back("");
    } else {
      out.push_back(" ");
    }
  }
  // Fuel, litres per hour: cruising, delay, stops and the total with the speed and time terms.
  const double* f = net.fuel;
  const double cruise = f[0] / 1000.0 * all.distance;
  const double delay = f[1] / 1000.0 * (all.uniformDelay + all.randomDelay);
  const double stops = f[2] / 1000.0 * all.stopsPerHour / 100.0;
  // The speed and time terms have no column of their own, so the printed total can differ from the
  // sum of the three parts beside it.
  const double total = cruise + delay + stops + f[3] / 1000.0 * all.distance * (all.speed / 100.0) * (all.speed / 100.0) +
                       f[4] / 1000.0 * all.timeSpent;
  out.push_back(" ");
  out.push_back(" FUEL CONSUMPTION (LITRES PER HOUR)");
  if (v12) out.push_back(" ");
  {
    std::string line = " CRUISING";
    Put(line, 29, 12, DecText(cruise, 12));
    PutLeft(line, 42, "DELAY");
    Put(line, 51, 10, DecText(delay, 10));
    PutLeft(line, 62, "STOPS");
    Put(line, 71, 10, DecText(stops, 10));
    PutLeft(line, 82, "TOTAL");
    Put(line, 91, 10, DecText(total, 10));
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> WorkFile(const CModel& model, const std::vector<std::pair<int, std::vector<double>>>& piOffset) {
  const CNetwork& net = model.Network();
  // Turns an amount per step into an hourly rate: with 2 s steps the factor is 1800, so 0.5 PCU in
  // a step prints as 900 PCU/H.
  const double perHour = 3600.0 / net.StepLength();
  std::vector<std::string> out{
      " STAND-IN TRAFFIC MODEL WORK FILE: NOT WRITTEN BY TRANSYT",
      " CYCLE " + std::to_string(net.cycle) + " S, " + std::to_string(net.steps) +
          " STEPS; PROFILES IN PCU/H PER STEP; FINAL SETTINGS",
  };
  // Green times of the whole network come first, in a loop of their own, before the first profile.
  for (std::size_t i = 0; i < net.links.size(); ++i) {
    const CLinkResult& r = model.State(static_cast<int>(i)).result;
    out.push_back(" GREEN TIMES (S IN THE CYCLE) OF LINK");
    std::string line = " ";
    Put(line, 1, 7, IntText(net.links[i].Abs(), 7));
    for (int g = 0; g < 4 && r.greens[g] >= 0; ++g) Put(line, 34 + 4 * g, 4, IntText(r.greens[g], 4));
    out.push_back(line);
  }
  const auto values = [&](const std::vector<double>& v, int width, bool decimals) {
    // Ten values go on a line and the last line takes the remainder: 25 values give lines of 10,
    // 10 and 5. An empty vector adds no line.
    for (std::size_t from = 0; from < v.size(); from += 10)
      out.push_back(ProfileValues(v, from, std::min<std::size_t>(10, v.size() - from), width, decimals));
  };
  for (std::size_t i = 0; i < net.links.size(); ++i) {
    const CLinkState& st = model.State(static_cast<int>(i));
    out.push_back(" IN PROFILE AND LINK NO.");
    std::string line = " ";
    Put(line, 1, 6, IntText(net.links[i].Abs(), 6));
    Put(line, 8, 6, IntText(net.steps, 6));
    out.push_back(line);
    // Copies are scaled, so the model keeps its profiles in amounts per step.
    std::vector<double> in(st.in), outflow(st.out);
    for (double& v : in) v *= perHour;
    for (double& v : outflow) v *= perHour;
    values(in, 8, false);
    out.push_back(" OUT PROFILE");
    values(outflow, 8, false);
  }
  // The first of each pair is a position in net.links, not a link number; Abs() supplies the
  // number printed.
  for (const auto& [link, pis] : piOffset) {
    std::string line = " LINK";
    Put(line, 12, 5, IntText(net.links[link].Abs(), 5));
    line += " HAS PI-OFFSET RELATIONSHIP (PERFORMANCE INDEX AGAINST NODE OFFSET, ONE VALUE PER STEP)";
    out.push_back(line);
    // Index values are printed as they come, without the hourly factor, and with up to two
    // decimals.
    values(pis, 12, true);
  }
  return out;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  // Binary mode keeps the CR LF below as written on platforms that would otherwise translate the
  // line feed.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  for (const std::string& line : lines) file << kelvor::Utf8ToCp1252(line) << "\r\n";
  // Flushing brings a late write error, such as a full disk, into the stream's state before that
  // state is returned.
  file.flush();
  return static_cast<bool>(file);
}

}  // namespace standin
