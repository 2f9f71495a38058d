/*
 * Turns the lines of a TRANSYT print file into result sets by reading numbers from fixed columns.
 * Parse settles the version first, because it selects the headings and line skips used afterwards,
 * and then reads up to two sets in order. ReadResultSet takes the node table, the link table and
 * the node sums, and ReadTotals finishes with the summary, route and fuel lines. After the version
 * search, lines are taken through ReadLine, which moves the line counter and the stored print text
 * together, so markers and set limits refer to the same lines.
 */
#include "transyt/print_file_parser.h"

#include "platform/text_encoding.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <map>

namespace kelvor {

namespace transyt_field {

namespace {

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view SkipBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsCSpace(s[i])) ++i;
  return s.substr(i);
}

// The range tests come before the cast because converting an out-of-range double to int is
// undefined. NaN would fail both comparisons, so it is caught first.
int ClampToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);  // truncates toward zero
}

// The atof value of a field: the longest decimal number at its start, 0 when there is none.
double Decimal(std::string_view field) {
  std::string_view s = SkipBlanks(field);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
    // Without this test from_chars would accept the minus in "+-5" and give -5 instead of 0.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) return 0.0;  // atof stops at a second sign
  }
  double value = 0.0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) value = HUGE_VAL;
  else if (ec != std::errc()) return 0.0;
  (void)end;
  return negative ? -value : value;
}

}  // namespace

// Both columns are inclusive, so 1 to 5 gives five characters, or fewer when the line ends sooner.
// The start is tested against the line length because substr throws when it begins beyond the end.
std::string_view Text(std::string_view line, int first, int last) {
  if (first < 0) first = 0;
  if (last < first || static_cast<std::size_t>(first) >= line.size()) return {};
  return line.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
}

bool HasText(std::string_view line, int first, int last) {
  std::string_view f = Text(line, first, last);
  std::size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  return i < f.size();
}

int Integer(std::string_view line, int first, int last) {
  std::string_view s = SkipBlanks(Text(line, first, last));
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  long long value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Stopping here keeps a long digit string from overflowing the long long. The limit is INT_MAX
    // + 1 so that -2147483648 is still read exactly.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// The product is truncated, not rounded: with multiplier 10, "12.57" becomes 125.7 and then 125.
int Scaled(std::string_view line, int first, int last, int multiplier) {
  return ClampToInt(Decimal(Text(line, first, last)) * multiplier);
}

int Tenths(std::string_view line, int first, int last) { return Scaled(line, first, last, 10); }

int Rounded(std::string_view line, int first, int last) { return ClampToInt(Decimal(Text(line, first, last)) + 0.5); }

}  // namespace transyt_field

namespace field = transyt_field;

// ---- lines ----

CTransytTextLines::CTransytTextLines(std::string_view bytes) {
  // A line break at the very end starts no further line, while a last line without one is still
  // kept: "A\r\nB" and "A\r\nB\n" both give A and B.
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    std::size_t stop = end;
    if (stop > at && bytes[stop - 1] == '\r') --stop;
    m_lines.emplace_back(bytes.substr(at, stop - at));
    at = next;
  }
}

CTransytTextLines CTransytTextLines::FromUtf8(std::string_view text) { return CTransytTextLines(Utf8ToCp1252(text)); }

bool CTransytTextLines::Read(std::string& line) {
  if (m_next >= m_lines.size()) return false;
  line = m_lines[m_next++];
  return true;
}

const std::string* CTransytTextLines::Peek() const { return m_next < m_lines.size() ? &m_lines[m_next] : nullptr; }

int ReadTransytVersionBanner(CTransytTextLines& lines) {
  static const struct {
    const char* banner;
    int version;
  } banners[] = {{"T R A N S Y T 12", 2}, {"TRANSYT 11", 1}, {"TRANSYT, version 10", 0}};
  // The whole text is searched once per banner, so the order of the table decides, not the
  // position in the text: if two banners occur, the one listed first wins.
  for (const auto& b : banners) {
    lines.Rewind();
    std::string line;
    while (lines.Read(line))
      if (line.find(b.banner) != std::string::npos) {
        lines.Rewind();
        return b.version;
      }
  }
  lines.Rewind();
  return CTransytResult::UnknownVersion;
}

// ---- record readers ----

std::unique_ptr<CTransytNodeResult> ParseTransytNodeLine(std::string_view line) {
  auto node = std::make_unique<CTransytNodeResult>(field::Integer(line, 1, 5));
  // Stage times sit in eight-column fields from column 14 on, and only a complete field counts: a
  // line of 30 characters gives two times, one of 29 gives one.
  for (std::size_t first = 14; first + 8 <= line.size(); first += 8)
    node->AddStageChangeTime(field::Integer(line, static_cast<int>(first), static_cast<int>(first + 7)));
  return node;
}

void ParseTransytTotalsLine(std::string_view line, CTransytTotalsResult& totals) {
  totals.valid = true;
  totals.distanceTravelled = field::Tenths(line, 1, 8);
  totals.timeSpent = field::Tenths(line, 9, 22);
  totals.meanJourneySpeed = field::Tenths(line, 23, 33);
  totals.uniformDelay = field::Tenths(line, 34, 46);
  totals.randomOversatDelay = field::Tenths(line, 47, 55);
  totals.costOfDelay = field::Tenths(line, 61, 66);
  totals.costOfStops = field::Tenths(line, 72, 78);
  totals.excessQueuePenalty = field::Tenths(line, 86, 91);
  totals.performanceIndex = field::Tenths(line, 97, 106);
}

void ParseTransytFuelLine(std::string_view line, CTransytFuelResult& fuel) {
  fuel.values[0] = field::Tenths(line, 29, 40);
  fuel.values[1] = field::Tenths(line, 51, 60);
  fuel.values[2] = field::Tenths(line, 71, 80);
  fuel.values[3] = field::Tenths(line, 91, 100);
}

// ---- the parser ----

namespace {

// The texts and distances that differ between print layouts. Set headings are searched anywhere in
// a line, but linkTable and totalLine must match from column 0, so their spaces count.
struct SetHeadings {
  const char* initial;
  const char* final;
  const char* linkTable;   // first 10 characters of the link table's heading line
  const char* totalLine;   // first 8 characters of the link table's total line
  int nodeTableSkip;
};

// Versions 10 and 11 share one layout, whose texts begin with the printer's control character 0.
// An unknown version gives null, and Parse then reads no result set.
const SetHeadings* HeadingsOf(int version) {
  static const SetHeadings older{"0INITIAL SETTINGS", "0FINAL SET", "0 LINK    ", "0  TOTAL", 4};
  static const SetHeadings v12{" INITIAL SETTINGS", " FINAL SET", "  LINK    ", "   TOTAL", 5};
  if (version == CTransytResult::Transyt10 || version == CTransytResult::Transyt11) return &older;
  if (version == CTransytResult::Transyt12) return &v12;
  return nullptr;
}

bool StartsWith(std::string_view line, std::string_view prefix) {
  return line.size() >= prefix.size() && line.substr(0, prefix.size()) == prefix;
}

bool Contains(std::string_view line, std::string_view text) { return line.find(text) != std::string_view::npos; }

}  // namespace

CTransytPrintFileParser::CTransytPrintFileParser(CTransytResult& result, const CTransytNetworkLookup* network)
    : m_result(result), m_network(network) {}

// The counter is raised after each read, so it holds the 1-based number of the line just read.
// ParseLinkLine relies on the newline added here when it pads the stored line.
bool CTransytPrintFileParser::ReadLine(std::string& line) {
  if (!m_lines->Read(line)) return false;
  if (m_result.GetKeepPrintText()) {
    m_result.PrtText() += Cp1252ToUtf8(line);
    m_result.PrtText() += '\n';
  }
  m_result.SetLineCounter(m_result.GetLineCounter() + 1);
  return true;
}

bool CTransytPrintFileParser::SkipLines(int count) {
  std::string line;
  for (int i = 0; i < count; ++i)
    if (!ReadLine(line)) return false;
  return true;
}

bool CTransytPrintFileParser::FindLine(std::string_view heading) {
  std::string line;
  while (ReadLine(line))
    if (Contains(line, heading)) return true;
  return false;
}

bool CTransytPrintFileParser::NextIsSetHeading() const {
  const SetHeadings* h = HeadingsOf(m_version);
  const std::string* next = m_lines->Peek();
  return h && next && (Contains(*next, h->initial) || Contains(*next, h->final));
}

bool CTransytPrintFileParser::Parse(CTransytTextLines& lines) {
  m_lines = &lines;
  // A version already set on the result is kept, and the banner is then not searched.
  if (m_result.GetTransytVersion() == CTransytResult::UnknownVersion)
    m_result.SetTransytVersion(ReadTransytVersionBanner(lines));
  m_version = m_result.GetTransytVersion();
  lines.Rewind();

  m_result.RemoveAllResultSets();
  m_result.ClearMarkers();
  if (m_result.GetKeepPrintText()) m_result.PrtText().clear();
  m_result.SetLineCounter(0);

  // This turns false only when a set that was begun breaks off. A text without headings, or of
  // unknown version, counts as complete but has no sets.
  bool complete = true;
  if (const SetHeadings* h = HeadingsOf(m_version)) {
    const int headingAbove = m_version == CTransytResult::Transyt12 ? 2 : 1;
    const char* headings[2] = {h->initial, h->final};
    const char* names[2] = {"Initial Settings", "Final Settings"};
    for (int i = 0; i < 2; ++i) {
      if (!FindLine(headings[i])) break;  // a final set is read only after an initial one
      const int headingLine = m_result.GetLineCounter();
      CTransytResultSet* set = m_result.AddResultSet(names[i]);
      if (ReadResultSet(*set) == SetOutcome::Complete) {
        set->SetFirstLine(headingLine - headingAbove);
        set->SetLastLine(m_result.GetLineCounter());
      } else {
        m_result.RemoveResultSet(m_result.GetResultSetCount());
        complete = false;
        break;
      }
    }
  }
  // The print text holds the complete file.
  std::string rest;
  while (ReadLine(rest)) {
  }
  m_lines = nullptr;
  return complete;
}

// Fills one set from the lines after its heading. Parse calls this only when HeadingsOf knows the
// version, which is why its result is dereferenced untested. Both passes over the links need the
// complete link table, because a link may share the flow of one printed after it.
CTransytPrintFileParser::SetOutcome CTransytPrintFileParser::ReadResultSet(CTransytResultSet& set) {
  const SetHeadings& h = *HeadingsOf(m_version);
  std::string line;

  // Node timing table, up to the link table's heading line.
  if (!SkipLines(h.nodeTableSkip)) return SetOutcome::EndOfText;
  for (;;) {
    if (!ReadLine(line)) return SetOutcome::EndOfText;
    if (StartsWith(line, h.linkTable)) break;
    if (field::Integer(line, 1, 5) != 0) set.AddNodeResult(ParseTransytNodeLine(line));
  }

  // Link table, up to its total line.
  if (!SkipLines(5)) return SetOutcome::EndOfText;
  for (;;) {
    if (!ReadLine(line)) return SetOutcome::EndOfText;
    if (StartsWith(line, h.totalLine)) break;
    // A non-zero number proves that the line reaches at least column 1, so line[0] may be read
    // after that test. Rows that do not begin with a space, or are shorter than 50 characters, are
    // passed over.
    if (field::Integer(line, 1, 5) != 0 && line[0] == ' ' && line.size() >= 50) ParseLinkLine(set, line);
  }

  // Links that share another link's stop line take its saturation flow.
  for (const auto& [number, link] : set.LinkResults())
    if (link->sharedSatFlowLink >= 0)
      if (const CTransytLinkResult* shared = set.FindLinkResult(link->sharedSatFlowLink))
        link->averageSatFlow = shared->averageSatFlow;

  // Node sums over the links the network knows and counts in its totals: added up in 64 bits
  // (each link value may be anything up to the int range) and clamped once, at the end.
  struct NodeSums {
    CTransytNodeResult* node;
    long long performanceIndex, uniformDelay, randomOversatDelay;
  };
  std::map<int, NodeSums> sums;
  for (const auto& [number, link] : set.LinkResults()) {
    if (link->nodeNumber < 0) continue;
    CTransytNodeResult* node = set.FindNodeResult(link->nodeNumber);
    if (!node) node = set.AddNodeResult(std::make_unique<CTransytNodeResult>(link->nodeNumber));
    CTransytNetworkLookup::LinkInfo info;
    if (node && m_network && m_network->FindLink(link->linkNumber, info) && !info.ignoreInTotals) {
      // try_emplace takes the node's present values only for its first link; later links find that
      // entry and add to it. Links of 300 and 200 on a node at 0 leave 500.
      auto [it, added] = sums.try_emplace(link->nodeNumber, NodeSums{node, node->performanceIndex, node->uniformDelay,
                                                                        node->randomOversatDelay});
      it->second.performanceIndex += link->performanceIndex;
      it->second.uniformDelay += link->uniformDelay;
      it->second.randomOversatDelay += link->randomOversatDelay;
    }
  }
  const auto clamped = [](long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
  for (const auto& [number, sum] : sums) {
    sum.node->performanceIndex = clamped(sum.performanceIndex);
    sum.node->uniformDelay = clamped(sum.uniformDelay);
    sum.node->randomOversatDelay = clamped(sum.randomOversatDelay);
  }

  return ReadTotals(set);
}

// Totals, routes and fuel. A set whose summary block runs straight into the next set's heading
// ends there: the heading is left for the next set instead of being read as a summary line.
CTransytPrintFileParser::Step CTransytPrintFileParser::Next(std::string& line) {
  if (NextIsSetHeading()) return Step::AtHeading;
  return ReadLine(line) ? Step::Read : Step::EndOfText;
}

CTransytPrintFileParser::Step CTransytPrintFileParser::FindBeforeHeading(std::string_view text, std::string& line) {
  for (;;) {
    Step step = Next(line);
    if (step != Step::Read || Contains(line, text)) return step;
  }
}

// Each step depends on the line reached by the one before. When a heading cuts the block short,
// the figures not yet reached keep the values they had.
CTransytPrintFileParser::SetOutcome CTransytPrintFileParser::ReadTotals(CTransytResultSet& set) {
  const bool v12 = m_version == CTransytResult::Transyt12;
  // A summary block cut short by the next heading still completes the set; the end of the text
  // does not.
  auto stop = [](Step step) { return step == Step::EndOfText ? SetOutcome::EndOfText : SetOutcome::Complete; };
  std::string line;
  Step step;

  if ((step = FindBeforeHeading(" (PCU-KM/H)", line)) != Step::Read) return stop(step);
  if (v12 && (step = Next(line)) != Step::Read) return stop(step);
  if ((step = Next(line)) != Step::Read) return stop(step);
  ParseTransytTotalsLine(line, set.GetAllLinkTotals());
  if ((step = Next(line)) != Step::Read) return stop(step);
  // The line after the overall totals tells whether separate bus figures follow. Version 12 shows
  // their absence by a short line or "---", the older layout by "***". When they are present, one
  // more line is read after them, so that reading goes on from the line behind the block.
  std::string_view marker = field::Text(line, 1, 3);
  if (v12 ? (line.size() > 5 && marker != "---") : marker != "***") {
    ParseTransytTotalsLine(line, set.GetBusLinkTotals());
    if ((step = Next(line)) != Step::Read) return stop(step);
    ParseTransytTotalsLine(line, set.GetNonBusLinkTotals());
    if ((step = Next(line)) != Step::Read) return stop(step);
  }

  if (v12) {
    if ((step = Next(line)) != Step::Read) return stop(step);
    if (Contains(line, "ROUTE")) {
      for (;;) {
        if ((step = Next(line)) != Step::Read) return stop(step);
        if (line.size() <= 5) break;
        auto totals = std::make_unique<CTransytTotalsResult>();
        ParseTransytTotalsLine(line, *totals);
        totals->routeNumber = field::Integer(line, 110, 116);
        // The number is copied first because the evaluation order of arguments is unspecified:
        // totals could already be moved from when its member is read.
        const int route = totals->routeNumber;
        set.AddRouteTotals(route, std::move(totals));
      }
    }
  }

  if ((step = FindBeforeHeading("LITRES PER HOUR", line)) != Step::Read) return stop(step);
  if (v12 && (step = Next(line)) != Step::Read) return stop(step);
  if ((step = Next(line)) != Step::Read) return stop(step);
  ParseTransytFuelLine(line, set.GetFuelConsumption());
  return SetOutcome::Complete;
}

void CTransytPrintFileParser::ParseLinkLine(CTransytResultSet& set, const std::string& line) {
  const int lineNumber = m_result.GetLineCounter();
  if (m_result.GetKeepPrintText() && line.size() < 124) {
    // The PRT viewer shades whole link lines: the stored copy is padded to the table's width.
    std::string& text = m_result.PrtText();
    // ReadLine has already stored the line with its newline, so that is taken off and put back
    // behind the spaces; a line of 100 characters gets 24. Only the stored copy grows, so the
    // length tests below still see the length of the line as read.
    text.pop_back();
    text.append(124 - line.size(), ' ');
    text += '\n';
  }

  auto link = std::make_unique<CTransytLinkResult>();
  link->owner = &m_result;
  link->printLine = lineNumber;
  int number = field::Integer(line, 1, 5);
  link->linkNumber = number < 0 ? -number : number;
  link->actualFlow = field::Integer(line, 8, 13);
  int satFlow = field::Integer(line, 15, 20);
  // An L in column 21 makes the figure before it the number of the link whose saturation flow is
  // shared. ReadResultSet fills in the flow once the link table is read.
  if (field::Text(line, 21, 21) == "L")
    link->sharedSatFlowLink = satFlow;
  else
    link->averageSatFlow = satFlow;
  link->degreeOfSaturation = field::Integer(line, 23, 27);

  CMarker marker;
  marker.line = lineNumber;
  marker.shadeLine = lineNumber % 2 == 0;
  // A value of exactly 90 is not highlighted.
  if (link->degreeOfSaturation > 90) {
    marker.firstColumn = 23;
    marker.lastColumn = 28;
    marker.highlightColumns = true;
  }
  m_result.AddMarker(marker);

  link->meanCruiseTime = field::Rounded(line, 28, 33);
  link->meanDelay = field::Rounded(line, 34, 39);
  link->uniformDelay = field::Tenths(line, 40, 46);
  link->randomOversatDelay = field::Tenths(line, 49, 53);
  link->costOfDelay = field::Tenths(line, 57, 61);
  link->meanStops = field::Integer(line, 64, 69);
  link->costOfStops = field::Tenths(line, 73, 77);
  link->meanMaxQueue = field::Integer(line, 79, 86);
  link->averageExcessQueue = field::Tenths(line, 90, 93);
  link->performanceIndex = field::Tenths(line, 96, 105);

  struct Optional {
    int first, last, minLength;
    int CTransytLinkResult::*member;
  };
  // minLength is the last column plus 1, so a field counts only if the line covers it completely.
  static const Optional optional[] = {
      {107, 112, 113, &CTransytLinkResult::nodeNumber},
      {116, 119, 120, &CTransytLinkResult::firstGreenStart},
      {120, 123, 124, &CTransytLinkResult::firstGreenEnd},
      {124, 127, 128, &CTransytLinkResult::secondGreenStart},
      {128, 131, 132, &CTransytLinkResult::secondGreenEnd},
  };
  // The text test keeps a blank field from being stored as 0. It matters for stored print text,
  // where lines padded to 124 characters pass the first three length tests even with only spaces
  // in those fields.
  for (const Optional& o : optional)
    if (static_cast<int>(line.size()) >= o.minLength && field::HasText(line, o.first, o.last))
      (*link).*o.member = field::Integer(line, o.first, o.last);

  CTransytNetworkLookup::LinkInfo info;
  // A node printed on the line has priority; the network is asked only while the number is still
  // -1.
  if (link->nodeNumber == -1 && m_network && m_network->FindLink(link->linkNumber, info))
    link->nodeNumber = info.nodeNumber;

  set.AddLinkResult(std::move(link));
}

bool ReparseStoredPrt(CTransytResult& result, const CTransytNetworkLookup* network) {
  CTransytTextLines lines = CTransytTextLines::FromUtf8(result.GetPrtText());
  const bool keep = result.GetKeepPrintText();
  result.SetKeepPrintText(false);
  bool complete = CTransytPrintFileParser(result, network).Parse(lines);
  result.SetKeepPrintText(keep);
  return complete;
}

}  // namespace kelvor
