#pragma once
// Free texts on the network diagram, each written along a base line, kept in display order.
#include <map>
#include <string>
#include <vector>

#include "model/model_common.h"
#include "platform/diagram_line.h"

class CDeviceContext;
class CLabels;

class CLabel {
public:
  CLabel(CLabels* owner, int id, int position) : m_position(position), m_id(id), m_owner(owner) {}
  virtual ~CLabel() = default;

  std::string GetText() const { return m_text; }
  // The most characters a label's text holds (its card keeps 50 columns).
  static constexpr int kMaxTextCharacters = 50;
  // Trims blanks at both ends, keeps at most 50 characters, "(blank)" when nothing is left.
  void SetText(const std::string& text);
  int GetHeight() const { return m_height; }
  void SetHeight(int height);  // clamped into 10..1000, as files are read
  // The validating setter of an edit: a height outside 10..1000 tenths of a millimetre is refused
  // with HeightError's message (std::range_error) before anything changes.
  void SetHeight(int height, bool validate);
  static std::string HeightError(int height);
  COLORREF GetColour() const { return m_colour; }
  void SetColour(COLORREF colour) { m_colour = colour; }
  int GetPosition() const { return m_position; }
  int GetId() const { return m_id; }
  CSelectableLine& GetBaseLine() { return m_baseLine; }
  const CSelectableLine& GetBaseLine() const { return m_baseLine; }
  double GetBearing() const { return m_baseLine.GetLineBearing(); }
  bool IsSelected() const { return m_baseLine.selected; }
  void SetSelected(bool selected) { m_baseLine.selected = selected; }

  // 0 miss, 1 on the label (its line or its text), 2 at the base line's start, 3 at its end.
  // The context measures the text; it may be null.
  int HitTest(CDeviceContext* dc, int x, int y) const;
  // The text along the base line, and the selected line dotted with its end circles when
  // showSelection. Given bounds, draws nothing and unites the extent into them.
  void Draw(CDeviceContext* dc, bool showSelection, COLORREF selectionColour, CRect* bounds) const;
  // The rectangle covering the text and the base line, with a margin of 15. The context
  // measures the text; it may be null.
  CRect GetBounds(CDeviceContext* dc) const;

private:
  int TextWidth(CDeviceContext* dc) const;

  friend class CLabels;
  int m_height = 50;
  COLORREF m_colour = 0;
  std::string m_text = "(blank)";
  int m_position;
  int m_id;
  CLabels* m_owner;
  CSelectableLine m_baseLine;
};

class CLabels {
public:
  CLabels() = default;
  CLabels(const CLabels&) = delete;
  CLabels& operator=(const CLabels&) = delete;
  virtual ~CLabels();

  CLabel* InsertLabel(int position);
  bool DeleteLabel(int position);
  void DeleteAllLabels();
  int GetCount() const { return static_cast<int>(m_labels.size()); }
  CLabel* GetLabel(int position) const;
  CLabel* FindLabelById(int id) const;

  class CLabelIter : public CVectorIter<std::vector<CLabel*>, CLabel> {
  public:
    explicit CLabelIter(const CLabels& labels) : CVectorIter(labels.m_labels) {}
  };

private:
  std::vector<CLabel*> m_labels;  // owned, display order
  std::map<int, CLabel*> m_byId;
  int m_nextId = 1001;
};
