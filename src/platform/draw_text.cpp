/*
 * Breaks text into lines that suit a width and draws them as a block in a rectangle.
 * LayOutTextLines splits at line breaks, wraps and shortens by measured width; DrawTextInRect then
 * drops lines that exceed the height, and either reports the size or places each line with
 * TextOut. Widths come from the font description alone, so laying out needs no device context.
 */
#include "platform/draw_text.h"

#include <algorithm>

#include "platform/text_metrics.h"

namespace {

constexpr std::string_view kEllipsis = "...";

int Width(const CFontDesc& font, std::string_view text) { return kelvor::GetTextExtentOf(font, text).cx; }

// UTF-8 bytes after a character's first have the form 10xxxxxx: of C3 A9, only A9 passes.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest start of the line that fits with the ellipsis after it, followed by the ellipsis.
std::string EndInEllipsis(const CFontDesc& font, const std::string& line, int width) {
  // This is negative when the ellipsis alone is too wide; the loop then runs down to zero and the
  // bare ellipsis is returned.
  const int room = width - Width(font, kEllipsis);
  std::size_t end = line.size();
  while (end > 0 && Width(font, std::string_view(line).substr(0, end)) > room) {
    // Steps back by whole characters, since a cut before a continuation byte would leave broken
    // UTF-8.
    do --end;
    while (end > 0 && IsContinuationByte(line[end]));
  }
  // Spaces before the ellipsis would only widen the gap.
  while (end > 0 && line[end - 1] == ' ') --end;
  return line.substr(0, end) + std::string(kEllipsis);
}

// The line itself when it fits the width, else shortened to end in the ellipsis.
std::string ShortenToWidth(const CFontDesc& font, const std::string& line, int width) {
  if (Width(font, line) <= width) return line;
  return EndInEllipsis(font, line, width);
}

// Greedy wrapping at spaces: as many words on each line as fit in the width.
void WrapParagraph(const CFontDesc& font, std::string_view paragraph, int width, std::vector<std::string>& out) {
  std::string line;
  std::size_t pos = 0;
  bool any = false;
  while (pos < paragraph.size()) {
    const std::size_t start = paragraph.find_first_not_of(' ', pos);
    if (start == std::string_view::npos) break;
    std::size_t end = paragraph.find(' ', start);
    if (end == std::string_view::npos) end = paragraph.size();
    const std::string_view word = paragraph.substr(start, end - start);
    pos = end;
    // The first word is taken without measuring, so an overlong one never leaves an empty line
    // before it.
    if (!any) {
      line.assign(word);
      any = true;
      continue;
    }
    // Words are rejoined by one space, whatever run stood between them. With characters one unit
    // wide and a width of 7, "one two six" gives "one two" and "six".
    std::string longer = line + ' ' + std::string(word);
    if (Width(font, longer) <= width) {
      line = std::move(longer);
    } else {
      out.push_back(std::move(line));
      line.assign(word);
    }
  }
  // Also reached with no word found: a blank paragraph yields an empty line and keeps its height.
  out.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> LayOutTextLines(const CFontDesc& font, std::string_view utf8, int width, unsigned format) {
  std::vector<std::string> lines;
  if (format & DT_SINGLELINE) {
    std::string line(utf8);
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    lines.push_back(std::move(line));
  } else {
    std::size_t pos = 0;
    while (true) {
      std::size_t end = utf8.find('\n', pos);
      // The rest after the last break counts as a line even when empty, so "a\n" gives two lines
      // and an empty text gives one.
      const bool last = end == std::string_view::npos;
      if (last) end = utf8.size();
      std::string_view paragraph = utf8.substr(pos, end - pos);
      if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
      if (format & DT_WORDBREAK)
        WrapParagraph(font, paragraph, width, lines);
      else
        lines.emplace_back(paragraph);
      if (last) break;
      pos = end + 1;
    }
  }
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
    for (auto& line : lines) line = ShortenToWidth(font, line, width);
  return lines;
}

int DrawTextInRect(CDeviceContext& dc, std::string_view utf8, CRect& rect, unsigned format) {
  const CFontDesc& font = dc.GetCurrentFont();
  std::vector<std::string> lines = LayOutTextLines(font, utf8, rect.Width(), format);
  const int lineHeight = dc.GetTextMetrics().height;
  if ((format & DT_WORD_ELLIPSIS) && !(format & (DT_CALCRECT | DT_SINGLELINE)) && lineHeight > 0) {
    // Only whole lines within the rectangle's height; the last one says that more was cut.
    const std::size_t fit = std::size_t(std::max(1, rect.Height() / lineHeight));
    // At a height of 50 and a line height of 16, three lines fit; a rectangle lower than one line
    // still gets one.
    if (lines.size() > fit) {
      lines.resize(fit);
      // EndInEllipsis is called directly because the last line needs its dots even when it fits
      // the width.
      lines.back() = EndInEllipsis(font, lines.back(), rect.Width());
    }
  }
  const int height = lineHeight * int(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, Width(font, line));
    rect.right = rect.left + widest;
    rect.bottom = rect.top + height;
    return height;
  }
  int y = rect.top;
  // A block taller than the rectangle gives a negative offset here and sticks out at both top and
  // bottom.
  if (format & DT_VCENTER)
    y = rect.top + (rect.Height() - height) / 2;
  else if (format & DT_BOTTOM)
    y = rect.bottom - height;
  unsigned align = TA_LEFT;
  // The anchor that TextOut aligns each line to, not necessarily the text's left edge.
  int x = rect.left;
  if (format & DT_CENTER) {
    align = TA_CENTER;
    x = rect.left + rect.Width() / 2;
  } else if (format & DT_RIGHT) {
    align = TA_RIGHT;
    x = rect.right;
  }
  const unsigned oldAlign = dc.SetTextAlign(align | TA_TOP);
  for (const auto& line : lines) {
    if (!line.empty()) dc.TextOut(x, y, line);
    y += lineHeight;
  }
  dc.SetTextAlign(oldAlign);
  return height;
}
