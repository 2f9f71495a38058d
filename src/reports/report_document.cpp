/*
 * Builds the report tree and reads what it needs from metafile headers. Each Add operation makes
 * an element with its list's owner document, appends it and returns a plain pointer for the caller
 * to fill. Pictures are checked and measured as they are copied in, and ReportPageWidthOf works
 * out page widths from the document's and an element's properties together.
 */
#include "reports/report_document.h"

#include <climits>

#include "platform/emf_format.h"

namespace {

// Puts four bytes together lowest first, so the offset needs no alignment; the caller makes sure
// that offset + 3 lies inside the span.
std::uint32_t U32At(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return std::uint32_t(bytes[offset]) | (std::uint32_t(bytes[offset + 1]) << 8) |
         (std::uint32_t(bytes[offset + 2]) << 16) | (std::uint32_t(bytes[offset + 3]) << 24);
}

std::int32_t I32At(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return std::int32_t(U32At(bytes, offset));
}

// The header record of an enhanced metafile is at least this long.
constexpr std::size_t kEmfHeaderSize = 88;
constexpr std::size_t kFrameOffset = 24;  // left, top, right, bottom in 0.01 mm
constexpr std::size_t kSignatureOffset = 40;
constexpr std::size_t kTotalBytesOffset = 48;

// right - left + 1 as an int, or false when it does not fit.
bool FrameExtent(std::int32_t low, std::int32_t high, int& out) {
  // Computed in 64 bits because the int sum could overflow: 0 to INT_MAX gives INT_MAX + 1, which
  // is then refused.
  const std::int64_t extent = std::int64_t(high) - std::int64_t(low) + 1;
  if (extent < INT_MIN || extent > INT_MAX) return false;
  out = int(extent);
  return true;
}

}  // namespace

// ---- data items ----

bool CReportDataEnhancedMetafile::SetMetafile(std::span<const std::uint8_t> metafile) {
  m_bytes.clear();
  m_frameWidth = m_frameHeight = 0;
  // The header is checked before anything is read from it or copied.
  if (metafile.size() < kEmfHeaderSize) return false;
  if (U32At(metafile, 0) != kEmrHeader || U32At(metafile, kSignatureOffset) != kEmfSignature) return false;
  const std::uint32_t headerSize = U32At(metafile, 4);
  const std::uint32_t total = U32At(metafile, kTotalBytesOffset);
  // Gives 88 <= headerSize <= total <= the data's size, so the copy below stays inside the span.
  // With 120 bytes given and 100 declared, the last 20 are dropped.
  if (headerSize < kEmfHeaderSize || headerSize > total || total > metafile.size()) return false;
  int width = 0, height = 0;
  // Right lies 8 bytes after left and bottom 8 after top. A frame from 0 to 9999 is 10000 wide,
  // which is 100 mm.
  if (!FrameExtent(I32At(metafile, kFrameOffset), I32At(metafile, kFrameOffset + 8), width) ||
      !FrameExtent(I32At(metafile, kFrameOffset + 4), I32At(metafile, kFrameOffset + 12), height)) {
    return false;
  }
  m_bytes.assign(metafile.begin(), metafile.begin() + total);
  m_frameWidth = width;
  m_frameHeight = height;
  return true;
}

CReportDataText* CReportDatas::AddText(std::string_view text) {
  CReportDataText* item = Append(std::make_unique<CReportDataText>(m_owner));
  item->SetText(text);
  return item;
}

CReportDataSpecialChar* CReportDatas::AddSpecialChar(int kind) {
  return Append(std::make_unique<CReportDataSpecialChar>(m_owner, kind));
}

CReportDataField* CReportDatas::AddField(int kind, std::string_view instruction, std::string_view result) {
  return Append(std::make_unique<CReportDataField>(m_owner, kind, instruction, result));
}

CReportDataEnhancedMetafile* CReportDatas::AddEnhancedMetafile(std::span<const std::uint8_t> metafile) {
  CReportDataEnhancedMetafile* item = Append(std::make_unique<CReportDataEnhancedMetafile>(m_owner));
  // The result is not passed on: a refused metafile still leaves an item in the paragraph,
  // recognisable by its byte count of 0.
  item->SetMetafile(metafile);
  return item;
}

// ---- bodies ----

CReportParagraph* CReportBodies::AddParagraph() { return Append(std::make_unique<CReportParagraph>(m_owner)); }

CReportParagraph* CReportBodies::AddParagraph(std::string_view text) {
  CReportParagraph* paragraph = AddParagraph();
  paragraph->AddText(text);
  return paragraph;
}

void CReportBodies::AddParagraphs(std::string_view text, const CReportProperties* properties) {
  std::size_t position = 0;
  for (;;) {
    const std::size_t feed = text.find('\n', position);
    const bool last = feed == std::string_view::npos;
    // For "a\nb\n" the passes start at 0, 2 and 4 and give "a", "b" and an empty line; the last
    // start equals the text's length, which substr still accepts.
    CReportParagraph* paragraph = AddParagraph(text.substr(position, last ? std::string_view::npos : feed - position));
    if (properties != nullptr) paragraph->m_properties.Merge(*properties);
    if (last) break;
    position = feed + 1;
  }
}

CReportTable* CReportBodies::AddTable() { return Append(std::make_unique<CReportTable>(m_owner)); }

int CReportBodies::CountTables() const {
  int count = 0;
  for (const CReportBody& body : *this) count += body.IsTable() ? 1 : 0;
  return count;
}

const CReportTable* CReportBodies::GetFirstTable() const {
  for (const CReportBody& body : *this)
    if (const CReportTable* table = body.AsTable()) return table;
  return nullptr;
}

// ---- tables ----

CReportTableCell* CReportTableCells::AddCell(int columnSpan, int rowSpan) {
  return Append(std::make_unique<CReportTableCell>(m_owner, columnSpan, rowSpan));
}

CReportTableRow* CReportTableRows::AddRow() { return Append(std::make_unique<CReportTableRow>(m_owner)); }

void CReportTable::GetSize(int& rows, int& columns) const {
  rows = m_rows.GetCount();
  // Only the first row is measured: spans of 2 and 1 add 3 to columns. A table without rows leaves
  // columns as the caller set it.
  if (const CReportTableRow* first = m_rows.GetAt(0)) {
    for (const CReportTableCell& cell : first->GetCells()) columns += cell.GetColumnSpan();
  }
}

// ---- sections ----

CReportHeaderFooter* CReportHeaderFooters::AddHeaderFooter() {
  return Append(std::make_unique<CReportHeaderFooter>(m_owner));
}

CReportSection* CReportSections::AddSection() { return Append(std::make_unique<CReportSection>(m_owner)); }

CReportPageWidth ReportPageWidthOf(CReportBodiesOwner& element) {
  // A scratch set without an owner document, so that merging changes neither the document's
  // properties nor the element's. The document goes in first, then the more specific element.
  CReportProperties page(nullptr);
  if (const CReportDocument* document = element.GetOwnerDocument()) page.Merge(document->m_properties);
  page.Merge(element.m_properties);
  CReportDocumentProperties& paper = *page.GetDocumentProperties();
  const CReportSectionProperties& section = *page.GetSectionProperties();
  CReportPageWidth width;
  // A landscape setting that was never made counts as portrait; landscape A4 is 297 mm across
  // instead of 210.
  width.paperWidth = section.HasLandscape() && section.GetLandscape() ? paper.GetPaperHeight() : paper.GetPaperWidth();
  width.portraitA4 = CReportDocumentProperties::PaperWidthOf(CReportDocumentProperties::kA4);
  width.margins = paper.GetLeftMargin() + paper.GetRightMargin();
  return width;
}
