// The stand-in's print and work files, read back by the columns the program's result readers use,
// and the built transyt.exe started as a process in both start styles.
#include "standin_decks.h"
#include "standin_model.h"
#include "standin_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <numeric>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace standin;
using standin_test::CDeck;
using standin_test::TwoNodeDeck;
namespace fs = std::filesystem;

namespace {

// Columns count from 0 and both ends are included. A line ending before column a gives an empty
// string and one ending inside the range gives what is there, so Cols("abcd", 2, 9) is "cd".
std::string Cols(const std::string& line, int a, int b) {
  if (static_cast<int>(line.size()) <= a) return {};
  return line.substr(a, std::min<int>(b, static_cast<int>(line.size()) - 1) - a + 1);
}
// atoi gives 0 for blank or non-numeric text; ReadSet relies on this to pass over lines that carry
// no node or link number.
int Int(const std::string& line, int a, int b) { return std::atoi(Cols(line, a, b).c_str()); }
double Dec(const std::string& line, int a, int b) { return std::atof(Cols(line, a, b).c_str()); }

// Opened in binary so that "\r\n" stays as written. A file that cannot be opened gives an empty
// string, in which later searches find nothing.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One result set as text. The bus, nonBus and routes members stay empty when the print has no such
// lines, and the tests check for that.
struct CSetRead {
  std::map<int, std::vector<int>> nodes;  // node -> stage change times
  std::map<int, std::string> links;       // link -> its line
  std::string totals, bus, nonBus, fuel;
  std::map<int, std::string> routes;  // route number -> its totals line
};

// Reads one result set the way the print file is read: heading, skipped lines, node lines up to
// the link heading, skipped lines, link lines up to the total line, totals and fuel.
CSetRead ReadSet(const std::vector<std::string>& lines, std::size_t& i, bool v12, const std::string& heading) {
  // The position i is the caller's, so a second call goes on after the first set and finds the
  // final settings behind the initial ones.
  CSetRead set;
  while (i < lines.size() && lines[i].find(heading) == std::string::npos) ++i;
  // A function that returns a value cannot use ASSERT. If the heading is missing, the failure is
  // recorded here and lines.at() further down throws instead of reading past the end.
  EXPECT_LT(i, lines.size()) << heading;
  i += v12 ? 6 : 5;
  const std::string linkHead = v12 ? "  LINK    " : "0 LINK    ";
  for (; i < lines.size() && lines[i].compare(0, 10, linkHead) != 0; ++i) {
    const std::string& l = lines[i];
    if (Int(l, 1, 5) == 0) continue;
    std::vector<int> times;
    // Each change time fills eight columns from column 14, and only complete fields count: a line
    // of 30 characters gives two times, from 14-21 and 22-29.
    for (std::size_t c = 14; c + 8 <= l.size(); c += 8) times.push_back(Int(l, c, c + 7));
    set.nodes[Int(l, 1, 5)] = times;
  }
  i += 6;
  const std::string total = v12 ? "   TOTAL" : "0  TOTAL";
  for (; i < lines.size() && lines[i].compare(0, 8, total) != 0; ++i) {
    const std::string& l = lines[i];
    // The number is tested first, which also proves the line is not empty before l[0] is read. A
    // negative link number is filed under its absolute value.
    if (Int(l, 1, 5) != 0 && l[0] == ' ' && l.size() >= 50) set.links[std::abs(Int(l, 1, 5))] = l;
  }
  while (i < lines.size() && lines[i].find(" (PCU-KM/H)") == std::string::npos) ++i;
  i += v12 ? 2 : 1;
  set.totals = lines.at(i++);
  const std::string& l = lines.at(i++);
  // Without buses the line after the totals is a rule, or in the version 12 layout possibly a
  // blank line. With buses, that line and the next are kept and one more is stepped over.
  if (v12 ? (l.size() > 5 && Cols(l, 1, 3) != "---") : Cols(l, 1, 3) != "***") {
    set.bus = l;
    set.nonBus = lines.at(i);
    i += 2;
  }
  // The short circuit matters: i moves on only in the version 12 layout. Route lines then run
  // until a line of five characters or fewer, each filed under the number in columns 110-116.
  if (v12 && lines.at(i++).find("ROUTE") != std::string::npos)
    for (; lines.at(i).size() > 5; ++i) set.routes[Int(lines[i], 110, 116)] = lines[i];
  while (i < lines.size() && lines[i].find("LITRES PER HOUR") == std::string::npos) ++i;
  i += v12 ? 2 : 1;
  set.fuel = lines.at(i);
  return set;
}

}  // namespace

TEST(StandinPrintFile, BothLayoutsReadBackByColumns) {
  // Versions 0 and 1 read the same deck format; setting net.version afterwards is what separates
  // their two layouts.
  for (int version : {0, 1, 2}) {
    CDeck d = TwoNodeDeck(800, 2, version == 2 ? 2 : 1);
    d.Card(37, {{10, 100}, {15, 2000}, {20, 50}, {25, 0}, {30, 0}});
    CNetwork net = ReadNetwork(d.Data(), CConstants());
    net.version = version;
    CModel model(net, CConstants());
    // Kept before Optimise changes the model, because the initial set is compared with it further
    // down.
    const double initialPI = model.Evaluate();
    std::vector<std::string> prt = PrintHeader(version);
    for (const auto& l : PrintResultSet(model, "INITIAL SETTINGS")) prt.push_back(l);
    Optimise(model);
    for (const auto& l : PrintResultSet(model, "FINAL SETTINGS")) prt.push_back(l);

    std::string text;
    for (const auto& l : prt) text += l + "\n";
    const char* banners[] = {"TRANSYT, version 10", "TRANSYT 11", "T R A N S Y T 12"};
    // Each version must show its own banner and neither of the others, so for version 1 only the
    // middle search may succeed.
    for (int b = 0; b < 3; ++b) EXPECT_EQ(text.find(banners[b]) != std::string::npos, b == version) << version;
    EXPECT_NE(prt[1].find("DO NOT COME FROM TRANSYT"), std::string::npos);

    const bool v12 = version == 2;
    std::size_t i = 0;
    const CSetRead initial = ReadSet(prt, i, v12, v12 ? " INITIAL SETTINGS" : "0INITIAL SETTINGS");
    const CSetRead final = ReadSet(prt, i, v12, v12 ? " FINAL SET" : "0FINAL SET");
    EXPECT_EQ(initial.nodes.at(1), (std::vector<int>{0, 30}));
    EXPECT_EQ(initial.nodes.at(2), (std::vector<int>{20, 50}));
    ASSERT_EQ(final.links.size(), 4u);
    const std::string& l1 = initial.links.at(1);
    EXPECT_EQ(Int(l1, 8, 13), 800);
    EXPECT_EQ(Int(l1, 15, 20), 1800);
    // Displacements 2 and 3 turn 30 s of green into 31 s, so capacity is 1800 * 31 / 60 = 930 and
    // a flow of 800 is 86 % of it.
    EXPECT_GT(Int(l1, 23, 27), 80);
    EXPECT_EQ(Int(l1, 107, 112), 1);
    EXPECT_EQ(Int(l1, 116, 119), 0);  // green from the change into stage 1 ...
    EXPECT_EQ(Int(l1, 120, 123), 30);  // ... to the change into stage 2
    // The second green time ends in column 123, so a link with a single green has exactly 124
    // characters.
    EXPECT_EQ(l1.size(), 124u);
    double linkPI = 0;
    for (const auto& [n, l] : initial.links) linkPI += Dec(l, 96, 105);
    // Printed figures are rounded: a total to one decimal may be 0.05 off, four link figures to
    // two decimals 0.02 together. The tolerances leave room for that much.
    EXPECT_NEAR(Dec(initial.totals, 97, 106), initialPI, 0.06);
    EXPECT_NEAR(linkPI, initialPI, 0.03);
    EXPECT_LE(Dec(final.totals, 97, 106), Dec(initial.totals, 97, 106));
    for (const auto& [node, times] : final.nodes)
      for (int t : times) EXPECT_TRUE(t >= 0 && t < 60) << t;
    EXPECT_GT(Dec(initial.fuel, 29, 40), 0);  // cruising
    EXPECT_GT(Dec(initial.fuel, 51, 60), 0);  // delay
    EXPECT_GT(Dec(initial.fuel, 91, 100), Dec(initial.fuel, 29, 40));
  }
}

TEST(StandinPrintFile, BusAndRouteTotals) {
  for (int version : {1, 2}) {
    CDeck d = TwoNodeDeck(600, 0, version);
    d.SignalLink(8, 1, 1, 2, 900).EntryFlow(8, 120, 2510);  // bus link: 25 km/h, 10 s at stops
    d.Card(36, {{10, 8}, {15, 100}, {20, 100}});
    // The name is split over two fields with its blank at the end of the first, and must come back
    // joined as "Main St". Route 6 gets no name card and must still be listed.
    CTransytCard* name = d.Data().GetCards().AddCard(41);
    name->SetFieldInt(10, 4);
    name->SetFieldText(15, "Main ");
    name->SetFieldText(20, "St");
    d.Card(42, {{10, 4}, {15, 1}, {20, 3}});
    d.Card(42, {{10, 6}, {15, 2}, {20, 4}});
    CNetwork net = ReadNetwork(d.Data(), CConstants());
    CModel model(net, CConstants());
    model.Evaluate();
    const std::vector<std::string> prt = PrintResultSet(model, "INITIAL SETTINGS");
    std::size_t i = 0;
    const CSetRead set = ReadSet(prt, i, version == 2, version == 2 ? " INITIAL SETTINGS" : "0INITIAL SETTINGS");
    ASSERT_FALSE(set.bus.empty()) << version;
    const double all = Dec(set.totals, 97, 106), bus = Dec(set.bus, 97, 106), other = Dec(set.nonBus, 97, 106);
    EXPECT_GT(bus, 0);
    // Three separately rounded figures meet here, so the tolerance is three times 0.05.
    EXPECT_NEAR(bus + other, all, 0.15);
    // 120 PCU/h over the default length of 200 m is 24 PCU-km/h.
    EXPECT_NEAR(Dec(set.bus, 1, 8), 120 * 0.2, 0.05);  // distance of the bus link alone
    if (version == 2) {
      ASSERT_EQ(set.routes.size(), 2u);
      const CTotals route4 = model.Totals(&net.routes[0].links);
      EXPECT_NEAR(Dec(set.routes.at(4), 97, 106), route4.pi, 0.06);
      EXPECT_NE(set.routes.at(4).find("Main St"), std::string::npos);
      EXPECT_TRUE(set.routes.count(6));
    } else {
      EXPECT_TRUE(set.routes.empty());
    }
    // The fuel line lies behind the bus and route lines, so finding it shows that ReadSet stepped
    // over those correctly in both layouts.
    EXPECT_FALSE(set.fuel.empty());
  }
}

TEST(StandinWorkFile, GreenTimesProfilesAndPIAgainstOffset) {
  CDeck d = TwoNodeDeck(600, 2);
  const CNetwork net = ReadNetwork(d.Data(), CConstants());
  CModel model(net, CConstants());
  Optimise(model);
  std::vector<std::pair<int, std::vector<double>>> pis;
  // Card 35 of the deck names links 3 and 4 for plotting. Their curves are taken after Optimise,
  // around the final timings.
  for (int link : net.graphLinks) pis.emplace_back(link, model.PIAgainstOffset(link));
  ASSERT_EQ(pis.size(), 2u);
  const std::vector<std::string> wrk = WorkFile(model, pis);
  int greens = 0, profiles = 0, piBlocks = 0;
  for (std::size_t i = 0; i < wrk.size(); ++i) {
    if (wrk[i].find("GREEN TIMES") != std::string::npos) {
      const std::string& l = wrk[i + 1];
      const CLinkResult& r = model.State(net.linkIndex.at(Int(l, 1, 7))).result;
      ASSERT_EQ(l.size(), 42u);
      EXPECT_EQ(Int(l, 34, 37), r.greens[0]);
      EXPECT_EQ(Int(l, 38, 41), r.greens[1]);
      ++greens;
    }
    if (wrk[i].find("IN PROFILE AND LINK NO.") != std::string::npos) {
      const int link = Int(wrk[i + 1], 1, 6);
      ASSERT_EQ(Int(wrk[i + 1], 8, 13), 60);
      const CLinkState& st = model.State(net.linkIndex.at(link));
      double in = 0, out = 0;
      // The 60 steps stand as six rows of ten values, eight columns each. Arrivals fill rows i + 2
      // to i + 7, one line separates them, and departures start at i + 9.
      for (int k = 0; k < 6; ++k)
        for (int v = 0; v < 10; ++v) {
          in += Int(wrk[i + 2 + k], 1 + 8 * v, 8 + 8 * v);
          out += Int(wrk[i + 9 + k], 1 + 8 * v, 8 + 8 * v);
        }
      // Values are PCU/h per step: their mean is the flow served.
      EXPECT_NEAR(in / 60, st.result.flow, 30) << link;
      // The model holds PCU per step, so the sum is PCU per cycle; 60 cycles of 60 s in an hour
      // make it PCU/h.
      EXPECT_NEAR(out / 60, std::accumulate(st.out.begin(), st.out.end(), 0.0) * 60, 30) << link;
      ++profiles;
    }
    if (wrk[i].find("HAS PI-OFFSET RELATIONSHIP") != std::string::npos) {
      const int link = Int(wrk[i], 12, 16);
      EXPECT_TRUE(link == 3 || link == 4);
      // Checks the last of the 60 offsets, in the last field of the block's sixth row. Indexing by
      // piBlocks also requires the blocks to come in the order of pis.
      EXPECT_NEAR(Dec(wrk[i + 6], 109, 120), pis[piBlocks].second[59], 0.006);
      ++piBlocks;
    }
  }
  // Without these counts, a heading that never matched would let the loop pass with nothing
  // compared.
  EXPECT_EQ(greens, 4);
  EXPECT_EQ(profiles, 4);
  EXPECT_EQ(piBlocks, 2);
  // The offset giving the lowest index of a plotted link is no better for it than the climb's when
  // the link is the only one at its node that matters: here just a sanity bound on the curve.
  for (const auto& [link, values] : pis) {
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    EXPECT_LT(*lo, *hi);
  }
}

namespace {

// Every test gets a fresh folder that is removed afterwards, so no deck, TRANSYT.INF or result of
// one run can be seen by another test.
class StandinProcess : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string; the
    // folder is taken from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "kelvor-standin-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { fs::remove_all(m_folder); }

  static fs::path BuiltProgram() { return fs::path(KELVOR_BINARY_DIR) / "transyt" / "transyt.exe"; }

  // Starts the program with the folder as its working folder; answers its exit status.
  int Start(const fs::path& program, const std::vector<std::string>& args) {
    // The child either becomes the program or leaves through _exit, so it never goes on with the
    // test. Since it changes folder before execv, a relative program path would be looked up
    // inside m_folder.
    const pid_t pid = ::fork();
    if (pid == 0) {
      // 120 and 121 mark a failed start and differ from the statuses 0 to 3 that the tests expect
      // of the program.
      if (::chdir(m_folder.c_str()) != 0) ::_exit(120);
      const int devnull = ::open("/dev/null", O_WRONLY);
      if (devnull >= 0) ::dup2(devnull, 2);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(121);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program ended by a signal gives -1, which matches no expected status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is written out before a
    // following Start reads the file.
    std::ofstream(m_folder / name, std::ios::binary) << text;
  }

  fs::path m_folder;
};

}  // namespace

TEST_F(StandinProcess, CommandLineStartWritesTransyt10Files) {
  Write("RUN1.DAT", TwoNodeDeck().Text());
  ASSERT_EQ(Start(BuiltProgram(), {"RUN1"}), 0);
  const std::string prt = ReadAll(m_folder / "RUN1.PRT");
  EXPECT_NE(prt.find("TRANSYT, version 10"), std::string::npos);
  EXPECT_NE(prt.find("0FINAL SETTINGS\r\n"), std::string::npos);
  EXPECT_NE(ReadAll(m_folder / "RUN1.WRK").find("IN PROFILE AND LINK NO."), std::string::npos);
  // Removed so that the check after the next start can only succeed if that run writes the file
  // again.
  fs::remove(m_folder / "RUN1.PRT");
  EXPECT_EQ(Start(BuiltProgram(), {"A", "RUN1"}), 0);  // the older form with a letter before the name
  EXPECT_TRUE(fs::exists(m_folder / "RUN1.PRT"));
}

TEST_F(StandinProcess, InfStartFromACopyInTheWorkingFolder) {
  // As the program is run for TRANSYT 11 and 12: copied with its TRREF.TRS into the working folder.
  // The settings' default name "Transyt.exe" finds the program in the build's program folder too.
  fs::copy_file(BuiltProgram().parent_path() / "Transyt.exe", m_folder / "transyt.exe");
  // The name contains a blank and ends in "\r\n"; the program must keep the blank and drop the
  // line end to find "My Net.DAT".
  Write("TRANSYT.INF", "My Net\r\n");
  Write("My Net.DAT", TwoNodeDeck(700, 2, 2).Text());
  EXPECT_EQ(Start(m_folder / "transyt.exe", {}), 3);  // no TRREF.TRS beside it or in the folder
  EXPECT_NE(ReadAll(m_folder / "My Net.PRT").find("TRREF.TRS"), std::string::npos);
  fs::copy_file(BuiltProgram().parent_path() / "TRREF.TRS", m_folder / "TRREF.TRS");
  ASSERT_EQ(Start(m_folder / "transyt.exe", {}), 0);
  const std::string prt = ReadAll(m_folder / "My Net.PRT");
  EXPECT_NE(prt.find("T R A N S Y T 12"), std::string::npos);
  EXPECT_NE(prt.find(" FINAL SETTINGS"), std::string::npos);
  EXPECT_TRUE(fs::exists(m_folder / "My Net.WRK"));

  Write("TRANSYT.INF", "Old\n");
  // A version 1 deck started through TRANSYT.INF prints as TRANSYT 11, while the command line
  // start above prints the same deck format as version 10.
  Write("Old.DAT", TwoNodeDeck(700, 1, 1).Text());
  ASSERT_EQ(Start(m_folder / "transyt.exe", {}), 0);
  EXPECT_NE(ReadAll(m_folder / "Old.PRT").find("TRANSYT 11"), std::string::npos);
}

TEST_F(StandinProcess, UnusableDeckFailsWithItsReasonInThePrintFile) {
  CDeck bad = TwoNodeDeck();
  bad.SignalLink(9, 44, 1, 2);
  Write("BAD.DAT", bad.Text());
  EXPECT_EQ(Start(BuiltProgram(), {"BAD"}), 1);
  const std::string prt = ReadAll(m_folder / "BAD.PRT");
  EXPECT_NE(prt.find("DO NOT COME FROM TRANSYT"), std::string::npos);
  EXPECT_NE(prt.find("Link 9 is controlled by node 44, which has no timing card."), std::string::npos);
  // A refused deck leaves its reason but no result set, so a reader cannot take the print file for
  // results; the work file exists all the same.
  EXPECT_EQ(prt.find("INITIAL SETTINGS"), std::string::npos);
  EXPECT_TRUE(fs::exists(m_folder / "BAD.WRK"));

  EXPECT_EQ(Start(BuiltProgram(), {"MISSING"}), 1);
  EXPECT_NE(ReadAll(m_folder / "MISSING.PRT").find("MISSING.DAT cannot be read"), std::string::npos);
  // The test never writes a TRANSYT.INF, so with no argument there is no run name at all. This has
  // its own status, apart from 1 for an unusable or unreadable deck.
  EXPECT_EQ(Start(BuiltProgram(), {}), 2);  // neither a name nor TRANSYT.INF
}
