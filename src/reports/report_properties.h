#pragma once
// Formatting properties of the report object model. Every element of a report carries one
// CReportProperties: a group of optional values per concern (characters, paragraphs, sections,
// the page, tables, cells, rows, pictures). Each value has a set flag; a value that is set on an
// element overrides the value inherited from the elements that contain it. The RTF writer applies
// the inheritance by merging the sets of the path from the document down to each item.
//
// Lengths are twips (1/1440 inch); operations that take inches store inches x 1440, truncated
// toward zero. Font sizes are whole points, colours COLORREF values (0x00BBGGRR).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device_context.h"
#include "platform/geometry_types.h"

class CReportDocument;

// Inches -> twips, truncated toward zero; values beyond the int range are clamped, NaN gives 0.
int ReportInchesToTwips(double inches);

// What identifies a font of a report: the face name (at most 31 bytes) and the pitch-and-family
// byte (pitch 0 default, 1 fixed, 2 variable OR'ed with the family 0x00 any, 0x10 roman,
// 0x20 swiss, 0x30 modern, 0x40 script, 0x50 decorative). Two fonts are the same only when the
// whole record is equal.
struct CReportFont {
  static constexpr std::size_t kMaxFaceBytes = 31;
  std::string face;
  std::uint8_t pitchAndFamily = 0;
  friend bool operator==(const CReportFont&, const CReportFont&) = default;
};

// Character formatting. With an owner document, fonts and colours set here are registered in
// that document's font and colour tables.
class CReportDataProperties {
public:
  explicit CReportDataProperties(CReportDocument* owner = nullptr) : m_owner(owner) {}

  // Face (cut to at most 31 bytes, never inside a character), pitch and family together.
  void SetFont(std::string_view face, int pitch, int family);
  void SetBold(bool bold) { SetWeight(bold ? 700 : 400); }
  void SetWeight(int weight) { m_weight = weight; m_hasWeight = true; }
  void SetColor(const COLORREF& color);
  void SetFontSize(int points) { m_size = points; m_hasSize = true; }
  void SetItalic(bool on) { m_italic = on; m_hasItalic = true; }
  void SetUnderline(bool on) { m_underline = on; m_hasUnderline = true; }
  void SetStrikeOut(bool on) { m_strikeOut = on; m_hasStrikeOut = true; }

  const std::string& GetFontFace() const { return m_face; }
  int GetFontFamily() const { return m_family; }
  int GetFontPitch() const { return m_pitch; }
  bool HasFont() const { return m_hasFont; }
  int GetWeight() const { return m_weight; }
  bool HasWeight() const { return m_hasWeight; }
  COLORREF GetColor() const { return m_color; }
  bool HasColor() const { return m_hasColor; }
  int GetFontSize() const { return m_size; }
  bool HasFontSize() const { return m_hasSize; }
  bool GetItalic() const { return m_italic; }
  bool HasItalic() const { return m_hasItalic; }
  bool GetUnderline() const { return m_underline; }
  bool HasUnderline() const { return m_hasUnderline; }
  bool GetStrikeOut() const { return m_strikeOut; }
  bool HasStrikeOut() const { return m_hasStrikeOut; }

  // The font record of the face, pitch and family: the face and pitch OR family, nothing else.
  void GetLogFont(CReportFont& out) const;

private:
  std::string m_face;
  int m_family = 0;
  int m_pitch = 0;
  bool m_hasFont = false;
  int m_weight = 400;
  bool m_hasWeight = false;
  COLORREF m_color = 0;
  bool m_hasColor = false;
  int m_size = 0;
  bool m_hasSize = false;
  bool m_italic = false;
  bool m_hasItalic = false;
  bool m_underline = false;
  bool m_hasUnderline = false;
  bool m_strikeOut = false;
  bool m_hasStrikeOut = false;
  CReportDocument* m_owner = nullptr;  // not owned
};

// One tab stop: position in twips, kind 0 left, 1 right, 2 centre.
class CReportParagraphTab {
public:
  CReportParagraphTab(int kind, int position) : m_position(position), m_kind(kind) {}
  int GetPosition() const { return m_position; }
  int GetKind() const { return m_kind; }

private:
  int m_position;
  int m_kind;
};

// The tab stops of a paragraph, in the order they were added. A set is replaced as a whole.
// Copies share the stops until one of them changes (the writer copies property sets at every
// level of the tree).
class CReportParagraphTabs {
public:
  void Add(int kind, int twips) { Editable().emplace_back(kind, twips); }
  void Add(int kind, double inches) { Editable().emplace_back(kind, ReportInchesToTwips(inches)); }
  void RemoveAll() { m_tabs.reset(); }
  void Assign(const CReportParagraphTabs& other) { m_tabs = other.m_tabs; }
  int GetCount() const { return m_tabs ? int(m_tabs->size()) : 0; }
  const CReportParagraphTab& GetAt(int i) const { return (*m_tabs)[std::size_t(i)]; }
  const CReportParagraphTab* begin() const { return m_tabs ? m_tabs->data() : nullptr; }
  const CReportParagraphTab* end() const { return m_tabs ? m_tabs->data() + m_tabs->size() : nullptr; }

private:
  std::vector<CReportParagraphTab>& Editable() {
    if (!m_tabs) {
      m_tabs = std::make_shared<std::vector<CReportParagraphTab>>();
    } else if (m_tabs.use_count() > 1) {
      m_tabs = std::make_shared<std::vector<CReportParagraphTab>>(*m_tabs);
    }
    return *m_tabs;
  }

  std::shared_ptr<std::vector<CReportParagraphTab>> m_tabs;
};

// Paragraph formatting: alignment 0 left, 1 right, 2 centre, 3 justified; the tab stops, which
// count as set when there is at least one.
class CReportParagraphProperties {
public:
  void SetAlignment(int alignment) { m_alignment = alignment; m_hasAlignment = true; }
  int GetAlignment() const { return m_alignment; }
  bool HasAlignment() const { return m_hasAlignment; }
  void AddTab(int kind, double inches) { m_tabs.Add(kind, inches); }
  CReportParagraphTabs& GetTabs() { return m_tabs; }
  const CReportParagraphTabs& GetTabs() const { return m_tabs; }
  bool HasTabs() const { return m_tabs.GetCount() > 0; }

private:
  int m_alignment = 0;
  bool m_hasAlignment = false;
  CReportParagraphTabs m_tabs;
};

class CReportSectionProperties {
public:
  void SetLandscape(bool landscape) { m_landscape = landscape; m_hasLandscape = true; }
  bool GetLandscape() const { return m_landscape; }
  bool HasLandscape() const { return m_hasLandscape; }

private:
  bool m_landscape = false;
  bool m_hasLandscape = false;
};

// Page formatting: paper size 0 A4, 1 A3; margins in twips.
class CReportDocumentProperties {
public:
  static constexpr int kA4 = 0;
  static constexpr int kA3 = 1;
  // Portrait paper dimensions in twips; 0 for a paper size the program does not know.
  static int PaperWidthOf(int paperSize);
  static int PaperHeightOf(int paperSize);

  void SetPaperSize(int size) { m_paperSize = size; m_hasPaperSize = true; }
  void SetLeftMargin(double inches) { SetLeftMarginTwips(ReportInchesToTwips(inches)); }
  void SetRightMargin(double inches) { SetRightMarginTwips(ReportInchesToTwips(inches)); }
  void SetTopMargin(double inches) { SetTopMarginTwips(ReportInchesToTwips(inches)); }
  void SetBottomMargin(double inches) { SetBottomMarginTwips(ReportInchesToTwips(inches)); }
  void SetLeftMarginTwips(int twips) { m_left = twips; m_hasLeft = true; }
  void SetRightMarginTwips(int twips) { m_right = twips; m_hasRight = true; }
  void SetTopMarginTwips(int twips) { m_top = twips; m_hasTop = true; }
  void SetBottomMarginTwips(int twips) { m_bottom = twips; m_hasBottom = true; }

  int GetPaperSize() const { return m_paperSize; }
  bool HasPaperSize() const { return m_hasPaperSize; }
  int GetLeftMargin() const { return m_left; }
  bool HasLeftMargin() const { return m_hasLeft; }
  int GetRightMargin() const { return m_right; }
  bool HasRightMargin() const { return m_hasRight; }
  int GetTopMargin() const { return m_top; }
  bool HasTopMargin() const { return m_hasTop; }
  int GetBottomMargin() const { return m_bottom; }
  bool HasBottomMargin() const { return m_hasBottom; }

  int GetPaperWidth() const { return PaperWidthOf(m_paperSize); }
  int GetPaperHeight() const { return PaperHeightOf(m_paperSize); }
  int GetPrintableWidth() const { return GetPaperWidth() - m_left - m_right; }
  int GetPrintableHeight() const { return GetPaperHeight() - m_top - m_bottom; }

private:
  int m_paperSize = kA4;
  bool m_hasPaperSize = false;
  int m_left = 0;
  bool m_hasLeft = false;
  int m_right = 0;
  bool m_hasRight = false;
  int m_top = 0;
  bool m_hasTop = false;
  int m_bottom = 0;
  bool m_hasBottom = false;
};

// Alignment of a table on the page: 0 left, 1 right, 2 centre.
class CReportTableProperties {
public:
  void SetAlignment(int alignment) { m_alignment = alignment; m_hasAlignment = true; }
  int GetAlignment() const { return m_alignment; }
  bool HasAlignment() const { return m_hasAlignment; }

private:
  int m_alignment = 0;
  bool m_hasAlignment = false;
};

// Cell formatting: vertical alignment 0 top, 1 bottom, 2 centre; border widths in twips; the
// shading colour, registered in the owner document like a text colour.
class CReportTableCellProperties {
public:
  explicit CReportTableCellProperties(CReportDocument* owner = nullptr) : m_owner(owner) {}

  void SetVerticalAlignment(int alignment) { m_verticalAlignment = alignment; m_hasVerticalAlignment = true; }
  // A width of 0 or less is ignored: the value and its flag stay as they were.
  void SetTopBorder(int twips) { SetBorder(m_top, m_hasTop, twips); }
  void SetBottomBorder(int twips) { SetBorder(m_bottom, m_hasBottom, twips); }
  void SetLeftBorder(int twips) { SetBorder(m_left, m_hasLeft, twips); }
  void SetRightBorder(int twips) { SetBorder(m_right, m_hasRight, twips); }
  void SetShading(COLORREF color);

  int GetVerticalAlignment() const { return m_verticalAlignment; }
  bool HasVerticalAlignment() const { return m_hasVerticalAlignment; }
  int GetTopBorder() const { return m_top; }
  bool HasTopBorder() const { return m_hasTop; }
  int GetBottomBorder() const { return m_bottom; }
  bool HasBottomBorder() const { return m_hasBottom; }
  int GetLeftBorder() const { return m_left; }
  bool HasLeftBorder() const { return m_hasLeft; }
  int GetRightBorder() const { return m_right; }
  bool HasRightBorder() const { return m_hasRight; }
  COLORREF GetShading() const { return m_shading; }
  bool HasShading() const { return m_hasShading; }

private:
  static void SetBorder(int& value, bool& flag, int twips) {
    if (twips <= 0) return;
    value = twips;
    flag = true;
  }

  int m_verticalAlignment = 2;
  bool m_hasVerticalAlignment = false;
  int m_top = 0;
  bool m_hasTop = false;
  int m_bottom = 0;
  bool m_hasBottom = false;
  int m_left = 0;
  bool m_hasLeft = false;
  int m_right = 0;
  bool m_hasRight = false;
  COLORREF m_shading = 0xFFFFFF;
  bool m_hasShading = false;
  CReportDocument* m_owner = nullptr;  // not owned
};

// A header row repeats at the top of every page the table runs over.
class CReportTableRowProperties {
public:
  explicit CReportTableRowProperties(CReportDocument* owner = nullptr) : m_owner(owner) {}
  void SetHeader(bool header) { m_header = header; m_hasHeader = true; }
  bool GetHeader() const { return m_header; }
  bool HasHeader() const { return m_hasHeader; }

private:
  bool m_header = false;
  bool m_hasHeader = false;
  CReportDocument* m_owner = nullptr;  // not owned
};

// Picture sizing: a requested size (both sides, or one side with the other following the
// picture's aspect ratio), fitting to the printable width or height, or explicit scales.
class CReportDataEnhancedMetafileProperties {
public:
  void SetSize(const CSize& twips) { m_width = twips.cx; m_height = twips.cy; m_widthOnly = m_heightOnly = false; m_hasSize = true; }
  void SetWidth(int twips) { m_width = twips; m_height = 0; m_widthOnly = true; m_heightOnly = false; m_hasSize = true; }
  void SetHeight(int twips) { m_height = twips; m_width = 0; m_heightOnly = true; m_widthOnly = false; m_hasSize = true; }
  void SetFitToWidth(bool fit) { m_fitToWidth = fit; m_hasFit = true; }
  void SetFitToHeight(bool fit) { m_fitToHeight = fit; m_hasFit = true; }
  void SetScale(const CSize& percent) { m_scaleX = percent.cx; m_scaleY = percent.cy; m_hasScale = true; }
  // A picture fitted to the page keeps this much of the printable height (twips) free for the
  // lines on its page (title, headings, the paragraph after it): it is made smaller, both ways
  // alike, when it would otherwise run onto the next page.
  void SetPageReserve(int twips) { m_pageReserve = twips; m_hasPageReserve = true; }

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  bool IsWidthOnly() const { return m_widthOnly; }
  bool IsHeightOnly() const { return m_heightOnly; }
  bool HasSize() const { return m_hasSize; }
  bool GetFitToWidth() const { return m_fitToWidth; }
  bool GetFitToHeight() const { return m_fitToHeight; }
  bool HasFit() const { return m_hasFit; }
  int GetScaleX() const { return m_scaleX; }
  int GetScaleY() const { return m_scaleY; }
  bool HasScale() const { return m_hasScale; }
  int GetPageReserve() const { return m_pageReserve; }
  bool HasPageReserve() const { return m_hasPageReserve; }

private:
  int m_width = 0;
  int m_height = 0;
  bool m_widthOnly = false;
  bool m_heightOnly = false;
  bool m_hasSize = false;
  bool m_fitToWidth = false;
  bool m_fitToHeight = false;
  bool m_hasFit = false;
  int m_scaleX = 100;
  int m_scaleY = 100;
  bool m_hasScale = false;
  int m_pageReserve = 0;
  bool m_hasPageReserve = false;
};

// One full set of formatting properties. Copied by value: values, flags, owner pointers and
// tab stops.
class CReportProperties {
public:
  CReportProperties() = default;
  explicit CReportProperties(CReportDocument* owner) : m_data(owner), m_cell(owner), m_row(owner) {}

  // Every value that is set in other is stored here through its setter (which sets the flag
  // here and, with an owner document, registers fonts and colours); values not set in other
  // stay. Tab stops are replaced as a whole when other holds any.
  void Merge(const CReportProperties& other);

  CReportDataProperties* GetDataProperties() { return &m_data; }
  CReportParagraphProperties* GetParagraphProperties() { return &m_paragraph; }
  CReportSectionProperties* GetSectionProperties() { return &m_section; }
  CReportDocumentProperties* GetDocumentProperties() { return &m_document; }
  CReportTableProperties* GetTableProperties() { return &m_table; }
  CReportTableCellProperties* GetTableCellProperties() { return &m_cell; }
  CReportTableRowProperties* GetTableRowProperties() { return &m_row; }
  CReportDataEnhancedMetafileProperties* GetEnhancedMetafileProperties() { return &m_picture; }
  const CReportDataProperties* GetDataProperties() const { return &m_data; }
  const CReportParagraphProperties* GetParagraphProperties() const { return &m_paragraph; }
  const CReportSectionProperties* GetSectionProperties() const { return &m_section; }
  const CReportDocumentProperties* GetDocumentProperties() const { return &m_document; }
  const CReportTableProperties* GetTableProperties() const { return &m_table; }
  const CReportTableCellProperties* GetTableCellProperties() const { return &m_cell; }
  const CReportTableRowProperties* GetTableRowProperties() const { return &m_row; }
  const CReportDataEnhancedMetafileProperties* GetEnhancedMetafileProperties() const { return &m_picture; }

private:
  CReportDataProperties m_data;
  CReportParagraphProperties m_paragraph;
  CReportSectionProperties m_section;
  CReportDocumentProperties m_document;
  CReportTableProperties m_table;
  CReportTableCellProperties m_cell;
  CReportTableRowProperties m_row;
  CReportDataEnhancedMetafileProperties m_picture;
};
