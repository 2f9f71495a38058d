#pragma once
// The report object model: the in-memory document that report fragments fill and the RTF writer
// turns into a file. It is a containment tree (document, sections, headers and footers,
// paragraphs and tables, rows, cells, inline data items) in which every element carries a full
// set of optional formatting properties (report_properties.h).
//
// Elements are made only through the Add operations of their container, in document order, and
// stay owned by it; a caller keeps the returned pointer only while it fills the element. Nothing
// is removed or moved before the whole tree goes with its document. The only pointer an element
// keeps is its owner document, in whose tables the fonts and colours set on it are registered.
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reports/report_properties.h"

// An owned list of elements in the order they were made; destroyed from the last to the first.
// Iterating it visits the elements themselves.
template <class T>
class CReportList {
public:
  class const_iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;
    const_iterator() = default;
    explicit const_iterator(typename std::vector<std::unique_ptr<T>>::const_iterator it) : m_it(it) {}
    T& operator*() const { return **m_it; }
    T* operator->() const { return m_it->get(); }
    const_iterator& operator++() { ++m_it; return *this; }
    const_iterator operator++(int) { const_iterator old = *this; ++m_it; return old; }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

  private:
    typename std::vector<std::unique_ptr<T>>::const_iterator m_it;
  };

  CReportList() = default;
  CReportList(const CReportList&) = delete;
  CReportList& operator=(const CReportList&) = delete;
  ~CReportList() {
    while (!m_items.empty()) m_items.pop_back();
  }

  int GetCount() const { return int(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  // The element at 0-based index i, null outside the list.
  T* GetAt(int i) const { return i >= 0 && i < GetCount() ? m_items[std::size_t(i)].get() : nullptr; }
  const_iterator begin() const { return const_iterator(m_items.begin()); }
  const_iterator end() const { return const_iterator(m_items.end()); }

protected:
  template <class U>
  U* Append(std::unique_ptr<U> item) {
    U* raw = item.get();
    m_items.push_back(std::move(item));
    return raw;
  }

private:
  std::vector<std::unique_ptr<T>> m_items;
};

// Every element: one full property set made with the element's owner document. Fragments and
// the writer reach the properties directly.
class CReportPropertiesOwner {
public:
  explicit CReportPropertiesOwner(CReportDocument* owner) : m_properties(owner) {}
  virtual ~CReportPropertiesOwner() = default;
  CReportPropertiesOwner(const CReportPropertiesOwner&) = delete;
  CReportPropertiesOwner& operator=(const CReportPropertiesOwner&) = delete;

  CReportProperties m_properties;
};

// ---- inline data items ----

// What an inline item is, so that readers of the tree need not ask the type system.
enum class EReportDataKind { Text, SpecialChar, Field, EnhancedMetafile };

class CReportData : public CReportPropertiesOwner {
public:
  EReportDataKind GetDataKind() const { return m_kind; }

protected:
  CReportData(CReportDocument* owner, EReportDataKind kind) : CReportPropertiesOwner(owner), m_owner(owner), m_kind(kind) {}
  CReportDocument* m_owner;

private:
  EReportDataKind m_kind;
};

class CReportDataText : public CReportData {
public:
  explicit CReportDataText(CReportDocument* owner) : CReportData(owner, EReportDataKind::Text) {}
  const std::string& GetText() const { return m_text; }
  void SetText(std::string_view text) { m_text.assign(text); }

private:
  std::string m_text;
};

// Special characters: the current date (short and long form), time, page number, section
// number, end of cell, row, paragraph and section, page break, line break and tab.
enum EReportSpecialChar {
  kReportCurrentDate = 0,
  kReportCurrentDateLong = 1,
  kReportCurrentTime = 2,
  kReportPageNumber = 3,
  kReportSectionNumber = 4,
  kReportEndOfCell = 5,
  kReportEndOfRow = 6,
  kReportEndOfParagraph = 7,
  kReportSectionBreak = 8,
  kReportPageBreak = 9,
  kReportLineBreak = 10,
  kReportTab = 11,
};

class CReportDataSpecialChar : public CReportData {
public:
  CReportDataSpecialChar(CReportDocument* owner, int kind) : CReportData(owner, EReportDataKind::SpecialChar), m_kind(kind) {}
  int GetKind() const { return m_kind; }

private:
  int m_kind;
};

// Fields that the reader updates: their kind, extra instruction text after the field word (such
// as a format switch) and the result shown until the field is updated.
enum EReportField {
  kReportFieldFileName = 0,
  kReportFieldFileNameWithPath = 1,
  kReportFieldDate = 2,
  kReportFieldTime = 3,
  kReportFieldPrintDate = 4,
  kReportFieldNumberOfPages = 5,
  kReportFieldPageNumber = 6,
};

class CReportDataField : public CReportData {
public:
  CReportDataField(CReportDocument* owner, int kind, std::string_view instruction, std::string_view result)
      : CReportData(owner, EReportDataKind::Field), m_kind(kind), m_instruction(instruction), m_result(result) {}
  int GetKind() const { return m_kind; }
  const std::string& GetInstruction() const { return m_instruction; }
  const std::string& GetResult() const { return m_result; }

private:
  int m_kind;
  std::string m_instruction;
  std::string m_result;
};

// A picture: its own copy of an enhanced metafile and the size of the metafile's frame in
// hundredths of a millimetre.
class CReportDataEnhancedMetafile : public CReportData {
public:
  explicit CReportDataEnhancedMetafile(CReportDocument* owner) : CReportData(owner, EReportDataKind::EnhancedMetafile) {}

  // Copies the metafile (the bytes its header declares) and takes the frame size from the
  // header: right - left + 1 by bottom - top + 1. Data that is not a whole enhanced metafile
  // header, or whose frame size does not fit an int, is refused: the item is left holding no
  // picture (no bytes, frame 0 by 0), which the writer leaves out, and false is returned.
  bool SetMetafile(std::span<const std::uint8_t> metafile);

  int GetFrameWidth() const { return m_frameWidth; }
  int GetFrameHeight() const { return m_frameHeight; }
  const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }
  int GetByteCount() const { return int(m_bytes.size()); }

private:
  int m_frameWidth = 0;
  int m_frameHeight = 0;
  std::vector<std::uint8_t> m_bytes;
};

class CReportDatas : public CReportList<CReportData> {
public:
  explicit CReportDatas(CReportDocument* owner) : m_owner(owner) {}
  CReportDataText* AddText(std::string_view text);
  CReportDataSpecialChar* AddSpecialChar(int kind);
  CReportDataField* AddField(int kind, std::string_view instruction, std::string_view result);
  CReportDataEnhancedMetafile* AddEnhancedMetafile(std::span<const std::uint8_t> metafile);

private:
  CReportDocument* m_owner;
};

// ---- bodies: paragraphs and tables ----

class CReportParagraph;
class CReportTable;

// A paragraph or a table.
class CReportBody : public CReportPropertiesOwner {
public:
  bool IsTable() const { return m_isTable; }
  // This body as a paragraph or as a table; null when it is the other kind.
  const CReportParagraph* AsParagraph() const;
  const CReportTable* AsTable() const;

protected:
  CReportBody(CReportDocument* owner, bool isTable) : CReportPropertiesOwner(owner), m_owner(owner), m_isTable(isTable) {}
  CReportDocument* m_owner;

private:
  bool m_isTable;
};

class CReportParagraph : public CReportBody {
public:
  explicit CReportParagraph(CReportDocument* owner) : CReportBody(owner, false), m_datas(owner) {}

  CReportDataText* AddText(std::string_view text) { return m_datas.AddText(text); }
  CReportDataSpecialChar* AddSpecialChar(int kind) { return m_datas.AddSpecialChar(kind); }
  CReportDataField* AddField(int kind, std::string_view instruction, std::string_view result) {
    return m_datas.AddField(kind, instruction, result);
  }
  // Appends a picture item holding a copy of the metafile (see CReportDataEnhancedMetafile).
  CReportDataEnhancedMetafile* AddEnhancedMetafile(std::span<const std::uint8_t> metafile) {
    return m_datas.AddEnhancedMetafile(metafile);
  }
  const CReportDatas& GetDatas() const { return m_datas; }

private:
  CReportDatas m_datas;
};

class CReportBodies : public CReportList<CReportBody> {
public:
  explicit CReportBodies(CReportDocument* owner) : m_owner(owner) {}
  virtual ~CReportBodies() = default;

  CReportParagraph* AddParagraph();
  // A paragraph holding the text as one text item.
  CReportParagraph* AddParagraph(std::string_view text);
  // One paragraph per line of the text, lines being ended by line feeds: a final line feed gives
  // a final empty paragraph, an empty text one empty paragraph, and a carriage return before a
  // line feed stays in its line. The properties, when given, are merged into each paragraph.
  void AddParagraphs(std::string_view text, const CReportProperties* properties);
  virtual CReportTable* AddTable();
  int CountTables() const;
  // The first body that is a table, or null.
  const CReportTable* GetFirstTable() const;

private:
  CReportDocument* m_owner;
};

// What holds paragraphs and tables: sections, headers and footers, table cells.
class CReportBodiesOwner : public CReportPropertiesOwner {
public:
  explicit CReportBodiesOwner(CReportDocument* owner)
      : CReportPropertiesOwner(owner), m_bodies(owner), m_owner(owner) {}

  virtual CReportParagraph* AddParagraph(std::string_view text) { return m_bodies.AddParagraph(text); }
  virtual CReportParagraph* AddParagraph() { return m_bodies.AddParagraph(); }
  virtual CReportTable* AddTable() { return m_bodies.AddTable(); }
  virtual void AddParagraphs(std::string_view text, const CReportProperties* properties) {
    m_bodies.AddParagraphs(text, properties);
  }
  const CReportBodies& GetBodies() const { return m_bodies; }
  CReportDocument* GetOwnerDocument() const { return m_owner; }

protected:
  CReportBodies m_bodies;
  CReportDocument* m_owner;
};

class CReportTableCell : public CReportBodiesOwner {
public:
  CReportTableCell(CReportDocument* owner, int columnSpan, int rowSpan)
      : CReportBodiesOwner(owner), m_columnSpan(columnSpan), m_rowSpan(rowSpan) {}
  int GetColumnSpan() const { return m_columnSpan; }
  int GetRowSpan() const { return m_rowSpan; }

private:
  int m_columnSpan;
  int m_rowSpan;
};

class CReportTableCells : public CReportList<CReportTableCell> {
public:
  explicit CReportTableCells(CReportDocument* owner) : m_owner(owner) {}
  CReportTableCell* AddCell(int columnSpan, int rowSpan);

private:
  CReportDocument* m_owner;
};

class CReportTableRow : public CReportPropertiesOwner {
public:
  explicit CReportTableRow(CReportDocument* owner) : CReportPropertiesOwner(owner), m_cells(owner), m_owner(owner) {}
  CReportTableCell* AddCell(int columnSpan, int rowSpan) { return m_cells.AddCell(columnSpan, rowSpan); }
  const CReportTableCells& GetCells() const { return m_cells; }

private:
  CReportTableCells m_cells;
  CReportDocument* m_owner;
};

class CReportTableRows : public CReportList<CReportTableRow> {
public:
  explicit CReportTableRows(CReportDocument* owner) : m_owner(owner) {}
  CReportTableRow* AddRow();

private:
  CReportDocument* m_owner;
};

class CReportTable : public CReportBody {
public:
  explicit CReportTable(CReportDocument* owner) : CReportBody(owner, true), m_rows(owner) {}
  CReportTableRow* AddRow() { return m_rows.AddRow(); }
  const CReportTableRows& GetRows() const { return m_rows; }
  // rows = the number of rows; the sum of the column spans of the first row's cells is added to
  // columns, which the caller sets first.
  void GetSize(int& rows, int& columns) const;

private:
  CReportTableRows m_rows;
};

inline const CReportParagraph* CReportBody::AsParagraph() const {
  return m_isTable ? nullptr : static_cast<const CReportParagraph*>(this);
}
inline const CReportTable* CReportBody::AsTable() const {
  return m_isTable ? static_cast<const CReportTable*>(this) : nullptr;
}

// ---- sections ----

class CReportHeaderFooter : public CReportBodiesOwner {
public:
  static constexpr int kHeader = 0;
  static constexpr int kFooter = 1;
  using CReportBodiesOwner::CReportBodiesOwner;
  void SetKind(int kind) { m_kind = kind; }
  int GetKind() const { return m_kind; }

private:
  int m_kind = kHeader;
};

class CReportHeaderFooters : public CReportList<CReportHeaderFooter> {
public:
  explicit CReportHeaderFooters(CReportDocument* owner) : m_owner(owner) {}
  CReportHeaderFooter* AddHeaderFooter();

private:
  CReportDocument* m_owner;
};

class CReportSection : public CReportBodiesOwner {
public:
  explicit CReportSection(CReportDocument* owner) : CReportBodiesOwner(owner), m_headerFooters(owner) {}
  // A new header (kind 0; SetKind makes it a footer).
  CReportHeaderFooter* AddHeaderFooter() { return m_headerFooters.AddHeaderFooter(); }
  const CReportHeaderFooters& GetHeaderFooters() const { return m_headerFooters; }

private:
  CReportHeaderFooters m_headerFooters;
};

class CReportSections : public CReportList<CReportSection> {
public:
  explicit CReportSections(CReportDocument* owner) : m_owner(owner) {}
  CReportSection* AddSection();

private:
  CReportDocument* m_owner;
};

// ---- font and colour tables ----

// Entries are numbered from 1 in the order they were first added and never removed; adding an
// entry that is already there does nothing.
template <class T>
class CReportEnumerator {
public:
  void Add(const T& value) {
    if (IndexOf(value) == 0) m_entries.push_back(value);
  }
  // The 1-based number of the entry equal to value, 0 when there is none (0 is the empty first
  // entry of the tables in the file).
  int IndexOf(const T& value) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i)
      if (m_entries[i] == value) return int(i + 1);
    return 0;
  }
  // Entry i for 1 <= i <= count, null otherwise.
  const T* GetAt(int i) const { return i >= 1 && i <= GetCount() ? &m_entries[std::size_t(i - 1)] : nullptr; }
  int GetCount() const { return int(m_entries.size()); }

private:
  std::vector<T> m_entries;
};

using CReportFontEnumerator = CReportEnumerator<CReportFont>;
using CReportColorEnumerator = CReportEnumerator<COLORREF>;

// ---- the document ----

// One report: its own properties (the report-wide defaults, with the document as owner), the
// colour and font tables of everything set anywhere in it, and its sections.
class CReportDocument : public CReportPropertiesOwner {
public:
  CReportDocument() : CReportPropertiesOwner(this), m_sections(this) {}

  CReportSection* AddSection() { return m_sections.AddSection(); }
  void RegisterFont(const CReportFont& font) { m_fonts.Add(font); }
  void RegisterColor(COLORREF color) { m_colors.Add(color); }
  const CReportFontEnumerator& GetFonts() const { return m_fonts; }
  const CReportColorEnumerator& GetColors() const { return m_colors; }
  const CReportSections& GetSections() const { return m_sections; }

private:
  CReportColorEnumerator m_colors;
  CReportFontEnumerator m_fonts;
  CReportSections m_sections;
};

// The page an element's text is set on, in twips: the owner document's paper and left and right
// margins, and whether the element's section is landscape (then the width across is the
// paper's height, as the RTF writer measures table columns).
struct CReportPageWidth {
  int paperWidth = 0;   // across the page as it is turned
  int portraitA4 = 0;   // across a portrait A4 page with the same margins
  int margins = 0;      // left and right together
  int TextWidth() const { return paperWidth - margins; }
  int PortraitA4TextWidth() const { return portraitA4 - margins; }
};
CReportPageWidth ReportPageWidthOf(CReportBodiesOwner& element);
