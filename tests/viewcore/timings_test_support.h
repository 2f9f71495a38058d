/*
 * Lets a test describe signal diagrams as plain tables, have them drawn, and then query what was
 * drawn. A test fills CFakeTimingsProvider::diagrams, and the provider's overrides read their
 * answers from there on every call, so a change to the tables shows in the next query. On the
 * drawing side, CTimingsLoggingDC adds to its two lists as text output arrives, while its line
 * queries read the log kept by CLoggingDC. The provider's fixed colours tie the two ends together,
 * because a test can pick out drawn items by colour.
 */
#pragma once
// What the signal timings tests share: a logging context that also notes solid fills and texts
// with their colours, and a provider answering from plain tables.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "logging_dc.h"
#include "viewcore/signal_timings_renderer.h"

struct CLoggedFill {
  CRect rect;
  COLORREF colour = 0;
};

// Holds the context's settings as they stood at the moment of the call, since later drawing may
// change them. bkColour shows behind the glyphs when bkMode is OPAQUE.
struct CLoggedText {
  std::string text;
  CPoint at;
  unsigned align = 0;
  COLORREF colour = 0;
  int bkMode = 0;
  COLORREF bkColour = 0;
  CFontDesc font;
};

// Entries stay in drawing order and this class never clears them, so two drawings on one context
// add up.
class CTimingsLoggingDC : public CLoggingDC {
public:
  std::vector<CLoggedFill> fills;
  std::vector<CLoggedText> texts;

  std::vector<CLoggedFill> FillsOf(COLORREF colour) const {
    std::vector<CLoggedFill> out;
    for (const auto& f : fills)
      if (f.colour == colour) out.push_back(f);
    return out;
  }
  // Returns the first exact match, or null. The pointer leads into texts, so further text output
  // can invalidate it.
  const CLoggedText* FindText(const std::string& text) const {
    for (const auto& t : texts)
      if (t.text == text) return &t;
    return nullptr;
  }
  // Compares the y of the reference point; where the glyphs lie relative to it depends on the
  // entry's align.
  std::vector<CLoggedText> TextsAtY(int y) const {
    std::vector<CLoggedText> out;
    for (const auto& t : texts)
      if (t.at.y == y) out.push_back(t);
    return out;
  }
  // Lines drawn from (x1, y1) to (x2, y2) in either direction.
  int CountLines(int x1, int y1, int x2, int y2) const {
    // Ends must match exactly, and a line that merely covers the stretch is not counted.
    int n = 0;
    for (const auto& c : Drawn("line")) {
      const CPoint a = c.points[0], b = c.points[1];
      if ((a == CPoint{x1, y1} && b == CPoint{x2, y2}) || (a == CPoint{x2, y2} && b == CPoint{x1, y1})) ++n;
    }
    return n;
  }
  std::vector<CLoggedCall> LinesOf(COLORREF colour) const {
    std::vector<CLoggedCall> out;
    for (const auto& c : Drawn("line"))
      if (c.pen.color == colour) out.push_back(c);
    return out;
  }

protected:
  void DoTextOut(CPoint ref, unsigned options, const CRect* rect, std::string_view text, const CTextPlacement& p,
                 const CRect& deviceBounds) override {
    CLoggingDC::DoTextOut(ref, options, rect, text, p, deviceBounds);
    // A solid fill arrives as an opaque rectangle with empty text, and its colour is the
    // background colour of that moment. An opaque rectangle with text goes into texts alone, with
    // the colour in bkColour.
    if (rect != nullptr && (options & ETO_OPAQUE) && text.empty()) fills.push_back({*rect, GetBkColor()});
    if (!text.empty())
      texts.push_back({std::string(text), ref, GetTextAlign(), GetTextColor(), GetBkMode(), GetBkColor(),
                       GetCurrentFont()});
  }
};

// A provider answering from tables: each diagram its cycle, rows with greens, stage runs and
// intergreens between rows. A row is green in every second of its greens, in one colour.
struct CFakeGreen {
  // The green covers start up to but not including end. When end is not after start it wraps past
  // the end of the cycle, so equal values, the default included, mean green in every second.
  int start = 0, end = 0;
  int startRun = 1, endRun = 1;
  std::pair<int, int> startDelay{0, 0};
  int startChange = 0;
  std::pair<int, int> endDelay{0, 0};
  int endChange = 0;
};

struct CFakeRow {
  std::string heading;
  std::vector<CFakeGreen> greens;
  // MayRunAt looks for the exact second, so a barred span from 10 to 12 is listed as 10, 11, 12.
  std::vector<int> barred;  // seconds in which the row may not run
};

// The fields are handed out as they stand; nothing checks that one run's start and length meet the
// next run's start.
struct CFakeRun {
  int start = 0, stage = 1, length = 0, minimum = 0;
};

struct CFakeDiagram {
  int cycle = 60;
  std::vector<CFakeRow> rows;
  std::vector<CFakeRun> runs;
  int firstRun = -1;  // -1: 1 when there are runs, else 0
  bool canDraw = true;
  std::string message;
  std::vector<std::string> lines;
  std::string title;
  // The key has a direction: (1, 2) says nothing about (2, 1). A pair not in the map answers -1,
  // the no-intergreen value, whereas a stored 0 is a real intergreen of zero seconds.
  std::map<std::pair<int, int>, int> intergreens;  // (from row, to row) -> seconds
  std::vector<std::pair<int, int>> bands;
  struct CExtra {
    std::pair<int, int> from, to;
    bool forward = true;
  };
  std::vector<CExtra> extras;
};

class CFakeTimingsProvider : public CSignalTimingsRendererDataProvider {
public:
  // These colours differ from one another, so FillsOf and LinesOf can separate greens, bands,
  // delay lines and intergreen lines.
  static constexpr COLORREF kGreen = RGB(0, 255, 0);
  static constexpr COLORREF kIntergreenLine = RGB(0, 128, 255);
  static constexpr COLORREF kDelayLine = RGB(90, 0, 90);
  static constexpr COLORREF kBand = RGB(230, 230, 230);
  static constexpr COLORREF kExtraLine = RGB(10, 20, 30);

  std::vector<CFakeDiagram> diagrams;

  // Diagrams, rows, greens and runs are numbered from 1, and these four helpers turn a number into
  // a vector index. There is no range check: number 0 would become a huge unsigned index.
  const CFakeDiagram& D(int d) const { return diagrams[std::size_t(d - 1)]; }
  const CFakeRow& R(int d, int row) const { return D(d).rows[std::size_t(row - 1)]; }
  const CFakeGreen& G(int d, int row, int green) const { return R(d, row).greens[std::size_t(green - 1)]; }
  const CFakeRun& Run(int d, int run) const { return D(d).runs[std::size_t(run - 1)]; }

  int GetDiagramCount() const override { return int(diagrams.size()); }
  int GetRowCount(int d) const override { return int(D(d).rows.size()); }
  std::string GetRowHeading(int d, int row) const override { return R(d, row).heading; }
  int GetGreenCount(int d, int row) const override { return int(R(d, row).greens.size()); }
  int GetGreenStart(int d, int row, int g) const override { return G(d, row, g).start; }
  int GetGreenEnd(int d, int row, int g) const override { return G(d, row, g).end; }
  int GetGreenStartRun(int d, int row, int g) const override { return G(d, row, g).startRun; }
  int GetGreenEndRun(int d, int row, int g) const override { return G(d, row, g).endRun; }
  int GetIntergreen(int d, int from, int to) const override {
    auto it = D(d).intergreens.find({from, to});
    return it == D(d).intergreens.end() ? -1 : it->second;
  }
  int GetNoIntergreenValue() const override { return -1; }
  CIntPair GetStartDelaySpan(int d, int row, int g) const override { return G(d, row, g).startDelay; }
  int GetStartChangeTime(int d, int row, int g) const override { return G(d, row, g).startChange; }
  CIntPair GetEndDelaySpan(int d, int row, int g) const override { return G(d, row, g).endDelay; }
  int GetEndChangeTime(int d, int row, int g) const override { return G(d, row, g).endChange; }
  int GetStageRunCount(int d) const override { return int(D(d).runs.size()); }
  int GetFirstStageRun(int d) const override {
    return D(d).firstRun >= 0 ? D(d).firstRun : (D(d).runs.empty() ? 0 : 1);
  }
  int GetStageRunStart(int d, int run) const override { return Run(d, run).start; }
  int GetStageRunStageNumber(int d, int run) const override { return Run(d, run).stage; }
  int GetStageRunLength(int d, int run) const override { return Run(d, run).length; }
  int GetStageRunMinimum(int d, int run) const override { return Run(d, run).minimum; }
  // Takes the maximum over the diagrams, so cycles of 60 and 90 give 90; with no diagrams it is 0.
  int GetLongestCycleTime() const override {
    int longest = 0;
    for (const auto& d : diagrams) longest = std::max(longest, d.cycle);
    return longest;
  }
  int GetCycleTime(int d) const override { return D(d).cycle; }
  std::string GetRowAxisTitle() const override { return "Link Number"; }
  std::string GetTimeAxisTitle() const override { return "Time (sec)"; }
  bool HasRows(int) const override { return true; }
  // Both outputs are overwritten whether or not the diagram can be drawn, so text from an earlier
  // call does not linger.
  bool CanDrawDiagram(int d, std::string& message, std::vector<std::string>& lines) const override {
    message = D(d).message;
    lines = D(d).lines;
    return D(d).canDraw;
  }
  COLORREF GetDelayLineColour(int, int, int) const override { return kDelayLine; }
  std::string GetDiagramTitle(int d) const override { return D(d).title; }
  bool MayRunAt(int d, int row, int t) const override {
    const auto& barred = R(d, row).barred;
    return std::find(barred.begin(), barred.end(), t) == barred.end();
  }
  COLORREF GetIntergreenLineColour(int, int, int, int, int) const override { return kIntergreenLine; }
  int GetBandCount(int d) const override { return int(D(d).bands.size()); }
  CIntPair GetBand(int d, int band) const override { return D(d).bands[std::size_t(band - 1)]; }
  COLORREF GetBandColour(int, int) const override { return kBand; }
  // A green from 50 to 10 covers seconds 55 and 5 but not 30. The time is not reduced by the
  // cycle: for a green from 10 to 20, second 75 of a 60-second cycle is not green.
  bool IsGreenAt(int d, int row, int t) const override {
    for (const auto& g : R(d, row).greens)
      if (g.start < g.end ? (t >= g.start && t < g.end) : (t >= g.start || t < g.end)) return true;
    return false;
  }
  COLORREF GetColourAt(int d, int row, int t) const override { return IsGreenAt(d, row, t) ? kGreen : 0; }
  int GetExtraLineCount(int d) const override { return int(D(d).extras.size()); }
  CIntPair GetExtraLineStart(int d, int line) const override { return D(d).extras[std::size_t(line - 1)].from; }
  CIntPair GetExtraLineEnd(int d, int line) const override { return D(d).extras[std::size_t(line - 1)].to; }
  bool IsExtraLineForward(int d, int line) const override { return D(d).extras[std::size_t(line - 1)].forward; }
  COLORREF GetExtraLineColour(int, int) const override { return kExtraLine; }
  COLORREF GetExtraLineDotFillColour(int, int) const override { return RGB(1, 2, 3); }
  COLORREF GetExtraLineDotOutlineColour(int, int) const override { return RGB(4, 5, 6); }
};
