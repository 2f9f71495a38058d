/*
 * Turns a report document into RTF text. The walk goes from the document through sections, headers
 * and footers, bodies, paragraphs and tables to single data items; each level takes the property
 * set by value and merges its own element's settings in before it writes. Tokens pass through a
 * syntax writer that keeps the rules for delimiters and escaping and hands blocks to a byte sink.
 * The font and colour tables are written first, because later keywords refer to their entries by
 * number. Tables are first flattened into a grid, and the file function builds the whole text in
 * memory before it stores it.
 */
#include "reports/report_rtf_writer.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>

#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace {

// Sizes are computed in 64 bits and cut to the int range here, so a huge value ends at the limit
// instead of wrapping round to a wrong sign.
int ClampToInt(std::int64_t value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return int(value);
}

// Picture frames are in hundredths of a millimetre; 1000 of them are 567 twips.
std::int64_t FrameToTwips(int hundredthsOfMillimetre) { return std::int64_t(hundredthsOfMillimetre) * 567 / 1000; }

// Bytes of hex per line of picture data.
constexpr std::size_t kHexBytesPerLine = 40;
// Space after a picture in a table cell (see WriteParagraph): twice the cell padding.
constexpr int kPictureRoomBelowTwips = 150;

}  // namespace

// ---- token rules ----

// Tokens are collected and handed to the sink in blocks of about this many bytes.
constexpr std::size_t kSyntaxBufferSize = 64 * 1024;

// An empty buffer makes no call to the sink. The sink gets a view of the buffer, which is cleared
// straight afterwards, so a sink that keeps the bytes has to copy them.
void CReportRTFWriter::CRTFSyntaxWriter::Flush() {
  if (m_buffer.empty()) return;
  m_sink.Write(m_buffer);
  m_buffer.clear();
}

// The size is tested after appending, so a block can be longer than the limit by the last token. A
// block may also end in the middle of a token; the sink must join the blocks without adding
// anything.
void CReportRTFWriter::CRTFSyntaxWriter::Put(std::string_view bytes) {
  m_buffer.append(bytes);
  if (m_buffer.size() >= kSyntaxBufferSize) Flush();
}

// A brace ends a control word by itself, so no space is owed to a text that follows it.
void CReportRTFWriter::CRTFSyntaxWriter::BeginGroup() {
  Put("{");
  m_pendingDelimiter = false;
}

void CReportRTFWriter::CRTFSyntaxWriter::EndGroup() {
  Put("}");
  m_pendingDelimiter = false;
}

// Leaves a delimiter owed: a text that follows directly must be set off by a space, or its first
// letters would be read as part of the word. A further control word needs none, since its
// backslash ends this one.
void CReportRTFWriter::CRTFSyntaxWriter::WriteControlWord(std::string_view word) {
  m_buffer += '\\';
  Put(word);
  m_pendingDelimiter = true;
}

// Sixteen characters hold every 32-bit int, whose longest form, -2147483648, has 11. The digits
// have no terminating null, so their length comes from the end pointer. The delimiter is owed here
// too, because a text starting with a digit would lengthen the number.
void CReportRTFWriter::CRTFSyntaxWriter::WriteControlWord(std::string_view word, int value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  m_buffer += '\\';
  m_buffer += word;
  Put(std::string_view(digits, std::size_t(end - digits)));
  m_pendingDelimiter = true;
}

// A control symbol is a backslash and one character that is not a letter. It ends by itself, so a
// space after it would count as text.
void CReportRTFWriter::CRTFSyntaxWriter::WriteControlSymbol(char c) {
  const char token[2] = {'\\', c};
  Put(std::string_view(token, 2));
  m_pendingDelimiter = false;
}

// Readers skip line breaks in RTF source, but a break does end a control word. That is why the
// owed delimiter is dropped, and why breaks can be put between tokens without showing in the
// report.
void CReportRTFWriter::CRTFSyntaxWriter::WriteNewLine() {
  Put("\r\n");
  m_pendingDelimiter = false;
}

// An empty text changes nothing, not even the owed delimiter. The flag is set again at the end, so
// two texts written one after the other get a space between them; WriteField uses this to part a
// field's name from its instruction.
void CReportRTFWriter::CRTFSyntaxWriter::WriteText(std::string_view utf8) {
  if (utf8.empty()) return;
  if (m_pendingDelimiter) m_buffer += ' ';
  // One pass gives what replacing backslashes first, then the braces, gives: the backslashes
  // added before braces are never doubled.
  for (const char ch : kelvor::Utf8ToCp1252(utf8)) {
    // These three characters have a meaning in RTF and get a backslash in front: a{b becomes a\{b,
    // and a single backslash becomes two.
    if (ch == '\\' || ch == '{' || ch == '}') m_buffer += '\\';
    m_buffer += ch;
  }
  // The characters were added to the buffer directly; this empty call makes the size test that may
  // flush them.
  Put({});
  m_pendingDelimiter = true;
}

// ---- document ----

void CReportRTFWriter::Write() {
  // The set starts empty and takes the document's own settings first, so that every section starts
  // from them.
  CReportProperties properties;
  properties.Merge(m_document.m_properties);
  m_syntax.BeginGroup();
  WriteHeader(properties);
  const CReportDocumentProperties& page = *properties.GetDocumentProperties();
  // Page size and margins of the whole document have to stand before the first section;
  // WriteSection may state another paper size for its own pages.
  if (page.HasPaperSize()) {
    m_syntax.WriteControlWord("paperw", page.GetPaperWidth());
    m_syntax.WriteControlWord("paperh", page.GetPaperHeight());
  }
  if (page.HasLeftMargin()) m_syntax.WriteControlWord("margl", page.GetLeftMargin());
  if (page.HasRightMargin()) m_syntax.WriteControlWord("margr", page.GetRightMargin());
  if (page.HasTopMargin()) m_syntax.WriteControlWord("margt", page.GetTopMargin());
  if (page.HasBottomMargin()) m_syntax.WriteControlWord("margb", page.GetBottomMargin());
  bool first = true;
  for (const CReportSection& section : m_document.GetSections()) {
    WriteSection(section, properties, first);
    first = false;
  }
  m_syntax.EndGroup();
  // The last tokens rarely fill a block, so without this call the end of the report, including the
  // closing brace, would stay in the buffer.
  m_syntax.Flush();
}

void CReportRTFWriter::WriteHeader(CReportProperties) {
  m_syntax.WriteControlWord("rtf");
  m_syntax.WriteControlWord("ansi");
  // The default font is number 0, the empty entry that WriteFontTable puts first.
  m_syntax.WriteControlWord("deff", 0);
  m_syntax.WriteNewLine();
  WriteFontTable();
  WriteColorTable();
}

void CReportRTFWriter::WriteFontTable() {
  m_syntax.BeginGroup();
  m_syntax.WriteControlWord("fonttbl");
  // Font 0 is an empty entry of its own group: a bare ";" there makes some readers lose the
  // table's last font.
  m_syntax.BeginGroup();
  m_syntax.WriteControlWord("f", 0);
  m_syntax.WriteControlWord("fnil");
  m_syntax.WriteText(";");
  m_syntax.EndGroup();
  m_syntax.WriteNewLine();
  const CReportFontEnumerator& fonts = m_document.GetFonts();
  // Numbering starts at 1 because 0 is taken by the empty entry. The number written here is the
  // one a data item's font keyword has to use, so order and start must agree with the
  // enumerator's.
  for (int n = 1; n <= fonts.GetCount(); ++n) {
    const CReportFont& font = *fonts.GetAt(n);
    m_syntax.BeginGroup();
    m_syntax.WriteControlWord("f", n);
    // The upper four bits give the font family and the lowest two the pitch. For 0x22 the family
    // part is 0x20, which gives fswiss, and the pitch part is 2, which gives fprq2.
    switch (font.pitchAndFamily & 0xF0) {
      case 0x10: m_syntax.WriteControlWord("froman"); break;
      case 0x20: m_syntax.WriteControlWord("fswiss"); break;
      case 0x30: m_syntax.WriteControlWord("fmodern"); break;
      case 0x40: m_syntax.WriteControlWord("fscript"); break;
      case 0x50: m_syntax.WriteControlWord("fdecor"); break;
      default: m_syntax.WriteControlWord("fnil"); break;
    }
    const int pitch = font.pitchAndFamily & 0x03;
    // RTF knows pitch values 0 to 2, so the fourth value the two bits can hold is not written.
    if (pitch != 3) m_syntax.WriteControlWord("fprq", pitch);
    m_syntax.WriteText(font.face);
    m_syntax.WriteText(";");
    m_syntax.EndGroup();
    m_syntax.WriteNewLine();
  }
  m_syntax.EndGroup();
  m_syntax.WriteNewLine();
}

void CReportRTFWriter::WriteColorTable() {
  m_syntax.BeginGroup();
  m_syntax.WriteControlWord("colortbl");
  // The lone semicolon is entry 0, the reader's automatic colour. The report's colours therefore
  // start at 1, as the loop below counts them.
  m_syntax.WriteText(";");
  m_syntax.WriteNewLine();
  const CReportColorEnumerator& colors = m_document.GetColors();
  for (int n = 1; n <= colors.GetCount(); ++n) {
    // A COLORREF holds red in its lowest byte: 0x000000FF gives red 255, green 0 and blue 0.
    const COLORREF color = *colors.GetAt(n);
    m_syntax.WriteControlWord("red", GetRValue(color));
    m_syntax.WriteControlWord("green", GetGValue(color));
    m_syntax.WriteControlWord("blue", GetBValue(color));
    m_syntax.WriteText(";");
    m_syntax.WriteNewLine();
  }
  m_syntax.EndGroup();
  m_syntax.WriteNewLine();
}

// ---- sections, headers and footers ----

void CReportRTFWriter::WriteSection(const CReportSection& section, CReportProperties properties, bool first) {
  properties.Merge(section.m_properties);
  // The section break separates sections, so three sections get two of them; one before the first
  // would start the report with an empty section.
  if (!first) m_syntax.WriteControlWord("sect");
  // Resets the section format to its defaults; without it a section would inherit the format of
  // the one before.
  m_syntax.WriteControlWord("sectd");
  const CReportSectionProperties& layout = *properties.GetSectionProperties();
  const CReportDocumentProperties& page = *properties.GetDocumentProperties();
  // A section that states upright format explicitly also writes its paper size, which turns the
  // page back after a landscape section. A section that says nothing about it writes neither
  // keyword.
  if (layout.HasLandscape()) {
    if (layout.GetLandscape()) m_syntax.WriteControlWord("lndscpsxn");
    const int size = page.GetPaperSize();
    // The size is repeated for A4 and A3, whose measures are looked up by their code. With other
    // sizes the values written at the start of the document stand.
    if (page.HasPaperSize() && (size == CReportDocumentProperties::kA4 || size == CReportDocumentProperties::kA3)) {
      // A turned page is as wide as the paper is high.
      const int width = CReportDocumentProperties::PaperWidthOf(size);
      const int height = CReportDocumentProperties::PaperHeightOf(size);
      m_syntax.WriteControlWord("paperw", layout.GetLandscape() ? height : width);
      m_syntax.WriteControlWord("paperh", layout.GetLandscape() ? width : height);
    }
  }
  // Headers and footers have to come before the section's text to apply from its first page.
  for (const CReportHeaderFooter& headerFooter : section.GetHeaderFooters()) WriteHeaderFooter(headerFooter, properties);
  for (const CReportBody& body : section.GetBodies()) WriteBody(body, properties, true, false);
}

void CReportRTFWriter::WriteHeaderFooter(const CReportHeaderFooter& headerFooter, CReportProperties properties) {
  properties.Merge(headerFooter.m_properties);
  // The group confines the header or footer: its text and the formatting set inside it end at the
  // closing brace and do not reach the section's body.
  m_syntax.BeginGroup();
  if (headerFooter.GetKind() == CReportHeaderFooter::kHeader) m_syntax.WriteControlWord("header");
  if (headerFooter.GetKind() == CReportHeaderFooter::kFooter) m_syntax.WriteControlWord("footer");
  for (const CReportBody& body : headerFooter.GetBodies()) WriteBody(body, properties, true, false);
  m_syntax.EndGroup();
  m_syntax.WriteNewLine();
}

// ---- paragraphs ----

void CReportRTFWriter::WriteBody(const CReportBody& body, CReportProperties properties, bool endWithPar, bool inTable) {
  // A table ends its rows itself, so the two flags matter to paragraphs alone. AsParagraph is
  // dereferenced without a test: a body that is not a table must be a paragraph.
  if (const CReportTable* table = body.AsTable()) {
    WriteTable(*table, std::move(properties));
  } else {
    WriteParagraph(*body.AsParagraph(), std::move(properties), endWithPar, inTable);
  }
}

void CReportRTFWriter::WriteParagraph(const CReportParagraph& paragraph, CReportProperties properties, bool endWithPar,
                                      bool inTable) {
  properties.Merge(paragraph.m_properties);
  // Drops the alignment, tabs and spacing of the previous paragraph. It also drops the mark for
  // being in a table, so that mark has to be written after it, for each paragraph of a cell.
  m_syntax.WriteControlWord("pard");
  if (inTable) m_syntax.WriteControlWord("intbl");
  // A heading row stays on the page of the row after it: readers move a heading that would end a
  // page to the next one with its table (LibreOffice does not repeat heading rows of RTF tables).
  if (const CReportTableRowProperties& row = *properties.GetTableRowProperties(); inTable && row.HasHeader() && row.GetHeader())
    m_syntax.WriteControlWord("keepn");
  const CReportParagraphProperties& format = *properties.GetParagraphProperties();
  // The codes are 0 left, 1 right, 2 centred and 3 justified. Any other code writes nothing, which
  // leaves the default set by the reset above.
  if (format.HasAlignment()) {
    switch (format.GetAlignment()) {
      case 0: m_syntax.WriteControlWord("ql"); break;
      case 1: m_syntax.WriteControlWord("qr"); break;
      case 2: m_syntax.WriteControlWord("qc"); break;
      case 3: m_syntax.WriteControlWord("qj"); break;
      default: break;
    }
  }
  for (const CReportParagraphTab& tab : format.GetTabs()) WriteTab(tab);
  // LibreOffice makes a table row as tall as the pictures in it without the cell's padding below
  // them, and cuts off the foot of a picture that fills its row: room after the picture keeps it
  // whole.
  if (inTable && std::any_of(paragraph.GetDatas().begin(), paragraph.GetDatas().end(), [](const CReportData& data) {
        return data.GetDataKind() == EReportDataKind::EnhancedMetafile;
      }))
    m_syntax.WriteControlWord("sa", kPictureRoomBelowTwips);
  for (const CReportData& data : paragraph.GetDatas()) WriteData(data, properties);
  // The last paragraph of a table cell gets no end mark, because the cell mark ends it; with both,
  // the cell would show an empty line at its foot.
  if (endWithPar) m_syntax.WriteControlWord("par");
  m_syntax.WriteNewLine();
}

void CReportRTFWriter::WriteTab(const CReportParagraphTab& tab) {
  // The kind of a tab has to stand before its position, since it applies to the next position
  // keyword. A kind other than 1 or 2 gives a plain left tab.
  if (tab.GetKind() == 1) m_syntax.WriteControlWord("tqr");
  if (tab.GetKind() == 2) m_syntax.WriteControlWord("tqc");
  m_syntax.WriteControlWord("tx", tab.GetPosition());
}

// ---- tables ----

void CReportRTFWriter::WriteTable(const CReportTable& table, CReportProperties properties) {
  CReportRTFTableStructure structure;
  // A table that cannot be laid out is left out of the file; the rest of the report is written.
  if (!structure.Build(table) || structure.GetRowCount() == 0 || structure.GetColumnCount() == 0) return;
  // Each grid row becomes one RTF row, so a table nested in a cell adds rows and columns here
  // instead of a table of its own.
  for (int r = 0; r < structure.GetRowCount(); ++r) WriteTableRow(table, r, structure, properties);
}

namespace {

// Merges the properties of an element recorded in a grid entry, if the entry has one.
void MergeFrom(CReportProperties& properties, const CReportPropertiesOwner* element) {
  if (element != nullptr) properties.Merge(element->m_properties);
}

}  // namespace

// The order is fixed by RTF: first the definition with all cell boxes, then the cells' contents,
// then the row mark. Both loops over the columns run to the grid's column count, so there are as
// many cell marks as boxes; a change to one loop must be made to the other.
void CReportRTFWriter::WriteTableRow(const CReportTable& table, int row, const CReportRTFTableStructure& structure,
                                     CReportProperties properties) {
  properties.Merge(table.m_properties);
  // The row object is taken from the entry in column 0. That entry has none when no cell covers
  // the position, and then nothing is merged.
  MergeFrom(properties, structure.GetEntry(row, 0).GetRow());
  WriteTableRowDefinition(table, row, structure, properties);
  for (int c = 0; c < structure.GetColumnCount(); ++c) WriteTableCell(row, c, structure, properties);
  m_syntax.WriteControlWord("row");
  m_syntax.WriteNewLine();
}

void CReportRTFWriter::WriteTableRowDefinition(const CReportTable& table, int row,
                                               const CReportRTFTableStructure& structure, CReportProperties properties) {
  properties.Merge(table.m_properties);
  MergeFrom(properties, structure.GetEntry(row, 0).GetRow());
  // Clears the row definition before it. Without this the boxes of the previous row would still be
  // in force and the new ones would be added to them.
  m_syntax.WriteControlWord("trowd");
  const CReportTableProperties& format = *properties.GetTableProperties();
  // The codes follow those of paragraphs, 0 left, 1 right and 2 centred, but a table has no
  // justified form.
  if (format.HasAlignment()) {
    switch (format.GetAlignment()) {
      case 0: m_syntax.WriteControlWord("trql"); break;
      case 1: m_syntax.WriteControlWord("trqr"); break;
      case 2: m_syntax.WriteControlWord("trqc"); break;
      default: break;
    }
  }
  m_syntax.WriteControlWord("trgaph", 75);
  const CReportTableRowProperties& rowFormat = *properties.GetTableRowProperties();
  // Marks the row as a heading that readers may repeat at the top of each page the table runs
  // onto.
  if (rowFormat.HasHeader() && rowFormat.GetHeader()) m_syntax.WriteControlWord("trhdr");
  m_syntax.WriteControlWord("trautofit", 1);
  // Space inside the cells: 75 twips on each side (unit 3 is twips).
  m_syntax.WriteControlWord("trpaddl", 75);
  m_syntax.WriteControlWord("trpaddfl", 3);
  m_syntax.WriteControlWord("trpaddr", 75);
  m_syntax.WriteControlWord("trpaddfr", 3);
  m_syntax.WriteControlWord("trpaddt", 75);
  m_syntax.WriteControlWord("trpaddft", 3);
  m_syntax.WriteControlWord("trpaddb", 75);
  m_syntax.WriteControlWord("trpaddfb", 3);
  m_syntax.WriteNewLine();
  for (int c = 0; c < structure.GetColumnCount(); ++c) WriteTableCellDefinition(row, c, structure, properties);
}

void CReportRTFWriter::WriteTableCellDefinition(int row, int column, const CReportRTFTableStructure& structure,
                                                CReportProperties properties) {
  // Table and row settings come from the entry in column 0, so all boxes of a grid row start from
  // the same ones, even where a nested table fills some of its columns. The cell's settings come
  // from the position itself.
  const CReportRTFTableStructure::CCellEntry& first = structure.GetEntry(row, 0);
  const CReportRTFTableStructure::CCellEntry& entry = structure.GetEntry(row, column);
  MergeFrom(properties, first.GetTable());
  MergeFrom(properties, first.GetRow());
  MergeFrom(properties, entry.GetCell());
  const CReportTableCellProperties& format = *properties.GetTableCellProperties();
  if (format.HasVerticalAlignment()) {
    switch (format.GetVerticalAlignment()) {
      case 0: m_syntax.WriteControlWord("clvertalt"); break;
      case 1: m_syntax.WriteControlWord("clvertalb"); break;
      case 2: m_syntax.WriteControlWord("clvertalc"); break;
      default: break;
    }
  }
  // The shading is written as a number into the colour table, not as a colour value.
  if (format.HasShading()) m_syntax.WriteControlWord("clcbpat", m_document.GetColors().IndexOf(format.GetShading()));
  // The flags are tested one by one because the two directions combine. In a cell of two by two
  // positions the top left one starts both merges, the top right one continues across and starts
  // down, the bottom left one starts across and continues down, and the last one continues both.
  if (entry.IsHorizontalContinuation()) m_syntax.WriteControlWord("clmrg");
  if (entry.IsHorizontalFirst()) m_syntax.WriteControlWord("clmgf");
  if (entry.IsVerticalContinuation()) m_syntax.WriteControlWord("clvmrg");
  if (entry.IsVerticalFirst()) m_syntax.WriteControlWord("clvmgf");
  // The side has to be named first: the style and width that follow apply to the side named last.
  auto border = [&](bool has, const char* word, int width) {
    if (!has) return;
    m_syntax.WriteControlWord(word);
    m_syntax.WriteControlWord("brdroutset");
    m_syntax.WriteControlWord("brdrw", width);
  };
  border(format.HasTopBorder(), "clbrdrt", format.GetTopBorder());
  border(format.HasBottomBorder(), "clbrdrb", format.GetBottomBorder());
  border(format.HasLeftBorder(), "clbrdrl", format.GetLeftBorder());
  border(format.HasRightBorder(), "clbrdrr", format.GetRightBorder());
  m_syntax.WriteControlWord("clftsWidth", 1);
  // All columns are equally wide, over the width the page leaves between its margins.
  const CReportSectionProperties& layout = *properties.GetSectionProperties();
  const CReportDocumentProperties& page = *properties.GetDocumentProperties();
  const bool landscape = layout.HasLandscape() && layout.GetLandscape();
  // On a landscape page the columns run along the longer side, which the document properties,
  // describing the upright page, give as the height.
  const std::int64_t usable = landscape ? page.GetPrintableHeight() : page.GetPrintableWidth();
  // The value is the right edge of the box, measured from the left, not its width. Multiplying
  // before dividing keeps rounding from adding up: with 10000 twips and three columns the edges
  // are 3333, 6666 and 10000, so the last one meets the margin exactly. This keyword also closes
  // the box, so everything describing the cell must come before it.
  m_syntax.WriteControlWord("cellx", ClampToInt((column + 1) * usable / structure.GetColumnCount()));
  m_syntax.WriteNewLine();
}

void CReportRTFWriter::WriteTableCell(int row, int column, const CReportRTFTableStructure& structure,
                                      CReportProperties properties) {
  const CReportRTFTableStructure::CCellEntry& entry = structure.GetEntry(row, column);
  // Contents use the table and row of their own entry, not those of column 0, so the text of a
  // nested table's cell gets the settings of that nested table.
  MergeFrom(properties, entry.GetTable());
  MergeFrom(properties, entry.GetRow());
  MergeFrom(properties, entry.GetCell());
  // Positions that continue a merge, and those no cell covers, get no contents, but their cell
  // mark is still written below. Writing the contents of a continuation would repeat the text of a
  // merged cell.
  if (!entry.IsHorizontalContinuation() && !entry.IsVerticalContinuation() && entry.GetCell() != nullptr) {
    const CReportBodies& bodies = entry.GetCell()->GetBodies();
    // Nested tables are part of the grid; only the cell's paragraphs are written here.
    for (int i = 0; i < bodies.GetCount(); ++i) {
      const CReportBody& body = *bodies.GetAt(i);
      // Each paragraph but the last body gets its own end mark: of three paragraphs the first two
      // do, and the cell mark ends the third.
      if (!body.IsTable()) WriteBody(body, properties, i + 1 < bodies.GetCount(), true);
    }
  }
  m_syntax.WriteControlWord("cell");
  m_syntax.WriteNewLine();
}

// ---- data items ----

void CReportRTFWriter::WriteData(const CReportData& data, CReportProperties properties) {
  // An item is not put in a group, so its character settings last until another keyword changes
  // them. This is why a setting that is present but off is written as well, with the value 0.
  properties.Merge(data.m_properties);
  const CReportDataProperties& format = *properties.GetDataProperties();
  if (format.HasFont()) {
    CReportFont font;
    // The properties are turned back into a font record, which is then looked up in the document's
    // font list to find its number.
    format.GetLogFont(font);
    m_syntax.WriteControlWord("f", m_document.GetFonts().IndexOf(font));
  }
  if (format.HasWeight()) {
    // Weights are reduced to bold or not, as RTF has no finer steps here: 700 is bold, 600 is not.
    if (format.GetWeight() >= 700) m_syntax.WriteControlWord("b"); else m_syntax.WriteControlWord("b", 0);
  }
  if (format.HasItalic()) {
    if (format.GetItalic()) m_syntax.WriteControlWord("i"); else m_syntax.WriteControlWord("i", 0);
  }
  if (format.HasStrikeOut()) {
    if (format.GetStrikeOut()) m_syntax.WriteControlWord("strike"); else m_syntax.WriteControlWord("strike", 0);
  }
  if (format.HasUnderline()) {
    if (format.GetUnderline()) m_syntax.WriteControlWord("ul"); else m_syntax.WriteControlWord("ul", 0);
  }
  // RTF counts font sizes in half points, so 12 is written as 24. Doubling in 64 bits cannot
  // overflow before the value is cut to an int.
  if (format.HasFontSize()) m_syntax.WriteControlWord("fs", ClampToInt(std::int64_t(format.GetFontSize()) * 2));
  if (format.HasColor()) m_syntax.WriteControlWord("cf", m_document.GetColors().IndexOf(format.GetColor()));

  // The kind decides the cast, and the cast is not checked, so an item must report the kind that
  // matches its class.
  switch (data.GetDataKind()) {
    case EReportDataKind::Text: WriteText(static_cast<const CReportDataText&>(data)); break;
    case EReportDataKind::SpecialChar: WriteSpecialChar(static_cast<const CReportDataSpecialChar&>(data)); break;
    case EReportDataKind::Field: WriteField(static_cast<const CReportDataField&>(data)); break;
    case EReportDataKind::EnhancedMetafile:
      WriteEnhancedMetafile(static_cast<const CReportDataEnhancedMetafile&>(data), properties);
      break;
  }
}

void CReportRTFWriter::WriteText(const CReportDataText& text) { m_syntax.WriteText(text.GetText()); }

void CReportRTFWriter::WriteSpecialChar(const CReportDataSpecialChar& special) {
  static constexpr const char* kWords[] = {"chdate", "chdpl", "chtime", "chpgn", "sectnum", "cell",
                                           "row",    "par",   "sect",   "page",  "line",    "tab"};
  // The kind is the index into the list of words, so the order of the list must not change: 9
  // gives a page break. A kind outside the list writes nothing.
  const int kind = special.GetKind();
  if (kind >= 0 && kind < int(std::size(kWords))) m_syntax.WriteControlWord(kWords[kind]);
}

void CReportRTFWriter::WriteField(const CReportDataField& field) {
  static constexpr const char* kInstructions[] = {"FILENAME",  "FILENAME \\p", "DATE", "TIME",
                                                  "PRINTDATE", "NUMPAGES",     "PAGE"};
  m_syntax.BeginGroup();
  m_syntax.WriteControlWord("field");
  m_syntax.BeginGroup();
  // This symbol tells readers that do not know the destination that follows to skip it, rather
  // than show the instruction as text.
  m_syntax.WriteControlSymbol('*');
  m_syntax.WriteControlWord("fldinst");
  const int kind = field.GetKind();
  // The backslash in the second instruction is escaped by WriteText like any other. With a kind
  // outside the list the field consists of its own instruction alone.
  if (kind >= 0 && kind < int(std::size(kInstructions))) m_syntax.WriteText(kInstructions[kind]);
  m_syntax.WriteText(field.GetInstruction());
  m_syntax.EndGroup();
  m_syntax.BeginGroup();
  // Holds the text that readers show until they work out the field themselves.
  m_syntax.WriteControlWord("fldrslt");
  m_syntax.WriteText(field.GetResult());
  m_syntax.EndGroup();
  m_syntax.EndGroup();
}

void CReportRTFWriter::WriteEnhancedMetafile(const CReportDataEnhancedMetafile& picture,
                                             const CReportProperties& properties) {
  // The frame gives the natural size, which is turned into twips. The sizing settings then replace
  // that size or set percentages of it, and readers multiply the two.
  const int frameWidth = picture.GetFrameWidth(), frameHeight = picture.GetFrameHeight();
  std::int64_t goalWidth = FrameToTwips(frameWidth), goalHeight = FrameToTwips(frameHeight);
  // A frame under 2 hundredths of a millimetre has no natural size to scale from (and a picture
  // whose metafile was refused has none at all): such a picture is left out.
  if (goalWidth <= 0 || goalHeight <= 0) return;

  const CReportDataEnhancedMetafileProperties& sizing = *properties.GetEnhancedMetafileProperties();
  const CReportSectionProperties& layout = *properties.GetSectionProperties();
  const CReportDocumentProperties& page = *properties.GetDocumentProperties();
  std::int64_t across = page.GetPrintableWidth(), down = page.GetPrintableHeight();
  // The printable sizes are those of the upright page, so they change places for a landscape
  // section.
  if (layout.HasLandscape() && layout.GetLandscape()) std::swap(across, down);

  m_syntax.BeginGroup();
  m_syntax.WriteControlWord("pict");
  m_syntax.WriteControlWord("emfblip");
  m_syntax.WriteControlWord("picw", frameWidth);
  m_syntax.WriteControlWord("pich", frameHeight);
  // The scales readers will use: the last ones written.
  std::int64_t scaleX = 100, scaleY = 100;
  // Using one percentage for both directions keeps the picture's shape. Calling it again writes
  // the keywords again, and the later pair counts; the two variables follow it for the page check
  // below.
  auto scale = [&](std::int64_t percent) {
    m_syntax.WriteControlWord("picscalex", ClampToInt(percent));
    m_syntax.WriteControlWord("picscaley", ClampToInt(percent));
    scaleX = scaleY = percent;
  };
  // The 567 twips are taken off as 56700 because the sum is in hundredths, to give a percentage.
  // With 9638 twips across and a picture 4000 wide, 907100 / 4000 gives 226 percent, which is 9040
  // twips wide. Dividing rounds down, so the picture stays within the width.
  if (sizing.HasFit()) {
    // The picture fills the printable area less 1 cm (567 twips).
    if (sizing.GetFitToWidth()) scale((100 * across - 56700) / goalWidth);
    // When both directions are asked for, this scale is written last and so decides.
    if (sizing.GetFitToHeight()) scale((100 * down - 56700) / goalHeight);
  }
  if (sizing.HasSize()) {
    if (sizing.IsHeightOnly()) {
      // A single given measure becomes a percentage, so the other one follows in proportion: a
      // height of 3000 for a natural height of 2000 gives 150.
      scale(std::int64_t(sizing.GetHeight()) * 100 / goalHeight);
    } else if (sizing.IsWidthOnly()) {
      scale(std::int64_t(sizing.GetWidth()) * 100 / goalWidth);
    } else {
      // With both measures given, the natural size itself is replaced and the shape may change.
      // The percentages stay as they are, 100 unless a fit has set them.
      goalWidth = sizing.GetWidth();
      goalHeight = sizing.GetHeight();
    }
  }
  // Explicit percentages come last and so override those from a fit or a single measure. They may
  // differ between the directions.
  if (sizing.HasScale()) {
    m_syntax.WriteControlWord("picscalex", sizing.GetScaleX());
    m_syntax.WriteControlWord("picscaley", sizing.GetScaleY());
    scaleX = sizing.GetScaleX();
    scaleY = sizing.GetScaleY();
  }
  // A fitted picture taller than its page less the lines kept free for it would push what
  // follows it onto a page of its own (a blank page after a landscape diagram): it is made
  // smaller, keeping its shape, so that it ends 1 cm above the page's printable end.
  if (sizing.HasFit() && sizing.HasPageReserve() && scaleY > 0) {
    // The room is held in twips times percent, so it can be compared with height times scale
    // without a division. With 10000 twips down and 500 reserved it is 893300; a picture 5000 high
    // at 200 percent needs 1000000 and is cut to 178 percent, 8900 twips.
    const std::int64_t room = 100 * (down - sizing.GetPageReserve()) - 56700;
    // When the reserve leaves no room at all, the scale is kept, since shrinking would come to
    // nothing or less.
    if (room > 0 && goalHeight * scaleY > room) {
      const std::int64_t fitted = room / goalHeight;
      // The horizontal scale shrinks by the same ratio: scales of 100 and 200 with a fitted height
      // of 178 become 89 and 178.
      m_syntax.WriteControlWord("picscalex", ClampToInt(scaleX * fitted / scaleY));
      m_syntax.WriteControlWord("picscaley", ClampToInt(fitted));
    }
  }
  // These sizes are written before scaling; readers apply the percentages to them.
  m_syntax.WriteControlWord("picwgoal", ClampToInt(goalWidth));
  m_syntax.WriteControlWord("pichgoal", ClampToInt(goalHeight));

  static constexpr char kHex[] = "0123456789abcdef";
  const std::vector<std::uint8_t>& bytes = picture.GetBytes();
  std::string line;
  line.reserve(2 * kHexBytesPerLine);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Each byte becomes two digits, the upper half first: 0xA7 gives a7.
    line += kHex[bytes[i] >> 4];
    line += kHex[bytes[i] & 0x0F];
    // The text call before the first line puts a space after the last size keyword; without it the
    // hex digits would be read as part of that number. The line break clears the owed delimiter,
    // so later lines start without a space.
    if (line.size() == 2 * kHexBytesPerLine) {
      m_syntax.WriteText(line);
      m_syntax.WriteNewLine();
      line.clear();
    }
  }
  // Writes what is left over: 100 bytes give two full lines and one of 20 bytes. When the data
  // ends on a full line, this text is empty and adds nothing.
  m_syntax.WriteText(line);
  m_syntax.WriteNewLine();
  m_syntax.EndGroup();
}

// ---- files ----

namespace {

// Keeps the blocks the syntax writer hands over and joins them once at the end, so that a large
// report is not copied again and again while it grows.
class CBlockSink : public CByteSink {
public:
  void Write(std::string_view bytes) override {
    // The bytes are copied into a string of their own, because the view points into the writer's
    // buffer, which is cleared after the call.
    m_blocks.emplace_back(bytes);
    m_size += bytes.size();
  }
  std::string Join() const {
    std::string all;
    // The total is known by now, so one allocation is enough and the blocks are appended in the
    // order they came.
    all.reserve(m_size);
    for (const std::string& block : m_blocks) all += block;
    return all;
  }

private:
  std::vector<std::string> m_blocks;
  std::size_t m_size = 0;
};

}  // namespace

// The sink must outlive the writer and be joined after Write has returned, because the last block
// is handed over at the very end of it.
std::string WriteReportRtf(const CReportDocument& document) {
  CBlockSink sink;
  CReportRTFWriter(document, sink).Write();
  return sink.Join();
}

// The complete text exists before the path is touched, and the result is that of the file call.
bool WriteReportRtfFile(const CReportDocument& document, const std::string& path) {
  return kelvor::WriteFileAtomically(path, WriteReportRtf(document));
}
