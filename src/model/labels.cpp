/*
 * Holds a label's text and height within limits, measures, draws and hit-tests that text along the
 * label's base line, and keeps the ordered collection that creates and deletes the labels.
 * Measuring is shared: the hit test and the bounds both centre the measured width on the line and
 * switch sides for turned bearings, so they must change together. The collection records each
 * label twice, by position and by id, and inserting or deleting updates both records and renumbers
 * the labels behind.
 */
#include "model/labels.h"

#include <algorithm>
#include <cmath>

#include "platform/device_context.h"
#include "platform/drawing_state.h"
#include "platform/pen_ext.h"

void CLabel::SetText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) {
    m_text = "(blank)";
    return;
  }
  const auto last = text.find_last_not_of(" \t");
  m_text = text.substr(first, last - first + 1);
  // Keep at most 50 characters, not cutting a UTF-8 sequence in two.
  std::size_t chars = 0, i = 0;
  while (i < m_text.size()) {
    if (chars == std::size_t(kMaxTextCharacters)) {
      m_text.resize(i);
      break;
    }
    unsigned char c = static_cast<unsigned char>(m_text[i]);
    // The lead byte gives the length of the sequence, so `i` stands at the start of a character
    // when the text is cut: 0xC3 >> 5 is 6, hence 2 bytes. A byte that fits no pattern counts as
    // one character, which keeps the loop moving.
    i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    ++chars;
  }
}

void CLabel::SetHeight(int height) { m_height = std::clamp(height, 10, 1000); }

std::string CLabel::HeightError(int height) {
  return RangeMessage(height, 10, 1000, "Label text height must be in the range 1 to 100mm");
}

// Without `validate` the height is stored as it comes, neither refused nor clamped as in the
// overload above.
void CLabel::SetHeight(int height, bool validate) {
  if (validate) RefuseIf(HeightError(height));
  m_height = height;
}

namespace {
// Texts of bearings outside [0, 180) are turned to stay upright, which puts them on the other
// side of the base line.
bool IsTurned(double bearing) { return bearing < 0.0 || bearing >= 180.0; }
}  // namespace

int CLabel::TextWidth(CDeviceContext* dc) const {
  const CBearingFont font(GetBearing(), m_height, true);
  if (dc == nullptr) return kelvor::GetTextExtentOf(font.Desc(), m_text).cx;
  const CFont old = dc->SelectObject(font);
  const int width = dc->GetTextExtent(m_text).cx;
  // The old font goes back before `font` is destroyed on return, so the context isn't left holding
  // a deleted font.
  dc->SelectObject(old);
  return width;
}

int CLabel::HitTest(CDeviceContext* dc, int x, int y) const {
  if (const int hit = m_baseLine.HitTestLine(x, y); hit != LineHitMiss) return hit;
  const double w = TextWidth(dc), length = m_baseLine.GetLineLength();
  const CDblPoint p = m_baseLine.ToLineCoordinates(x, y);
  const int along = static_cast<int>(p.x);
  int across = static_cast<int>(p.y);
  if (IsTurned(GetBearing())) across = -across;
  // The text is centred: with a length of 200 and a width of 100 it is hit between 50 and 150
  // along the line.
  return across > 0 && across <= m_height && (length - w) / 2 < along && along < (length + w) / 2 ? 1 : 0;
}

void CLabel::Draw(CDeviceContext* dc, bool showSelection, COLORREF selectionColour, CRect* bounds) const {
  const CKeepDrawingState keep(bounds ? nullptr : dc);
  if (showSelection && IsSelected()) {
    m_baseLine.DrawArrowLine(dc, bounds, RGB(0, 0, 0), PS_DOT, 5, -1, 20, 19);
    m_baseLine.DrawLineEndMarkers(dc, LineMarkerCircle, LineMarkerCircle, RGB(0, 0, 0), selectionColour, bounds);
  }
  m_baseLine.DrawTextAlongLine(dc, bounds, m_text, m_height, m_colour, LineTextAbove | LineTextAtMiddle | LineTextOnBaseline,
                               0);
}

CRect CLabel::GetBounds(CDeviceContext* dc) const {
  const double w = TextWidth(dc), length = m_baseLine.GetLineLength();
  // Text wider than the line sticks out at both ends: length 100 and width 160 give -30 to 130.
  const double from = std::min(0.0, (length - w) / 2), to = std::max(length, (length + w) / 2);
  // The text lies on the left of the line as it runs, or on its right when turned.
  const double height = IsTurned(GetBearing()) ? -m_height : m_height;
  CPoint corners[4];
  int n = 0;
  for (double across : {0.0, height})
    for (double along : {from, to}) {
      const CDblPoint p = m_baseLine.GetLineOffsetPoint(across, along);
      corners[n++] = {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
  CRect r = CRect::Around(corners, 4);
  r.InflateRect(15, 15);
  return r;
}

CLabels::~CLabels() { DeleteAllLabels(); }

// A position beyond the end is reached by first adding labels in between: 3 in an empty collection
// makes 1 and 2 as well. Returns nullptr outside 1 to 99.
CLabel* CLabels::InsertLabel(int position) {
  if (position < 1 || position > 99) return nullptr;
  while (GetCount() < position - 1) InsertLabel(GetCount() + 1);
  auto* label = new CLabel(this, m_nextId++, position);
  m_labels.insert(m_labels.begin() + (position - 1), label);
  m_byId[label->m_id] = label;
  for (std::size_t i = static_cast<std::size_t>(position); i < m_labels.size(); ++i) m_labels[i]->m_position += 1;
  return label;
}

bool CLabels::DeleteLabel(int position) {
  if (position < 1 || position > GetCount()) return false;
  CLabel* label = m_labels[static_cast<std::size_t>(position - 1)];
  m_byId.erase(label->m_id);
  m_labels.erase(m_labels.begin() + (position - 1));
  for (std::size_t i = static_cast<std::size_t>(position - 1); i < m_labels.size(); ++i) m_labels[i]->m_position -= 1;
  // Freed only after both records have dropped it; pointers to it held elsewhere dangle from here.
  delete label;
  return true;
}

// Deletes from the end, so no label needs renumbering.
void CLabels::DeleteAllLabels() {
  while (!m_labels.empty()) DeleteLabel(GetCount());
}

CLabel* CLabels::GetLabel(int position) const {
  if (position < 1 || position > GetCount()) return nullptr;
  return m_labels[static_cast<std::size_t>(position - 1)];
}

CLabel* CLabels::FindLabelById(int id) const {
  auto it = m_byId.find(id);
  return it == m_byId.end() ? nullptr : it->second;
}
