/*
 * Reads and writes reports as lines of five-character columns, for a document's report block and
 * for template files. A report is a REPD line, then for each fragment a REPF line and the line of
 * its option card; a count line comes before a document's reports, a version and product line
 * before a template. The card structs hold the column layout, while the reader and writer hold the
 * order of the lines and throw eFileError when something does not fit. Text is UTF-8 in memory and
 * code page 1252 when stored, and columns count stored bytes.
 */
#include "reportbuilder/report_file_io.h"

#include <cstdio>
#include <memory>

#include "cards/card.h"
#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "reports/report_definitions.h"

namespace {

// The mark before the free text of REPD and REPF lines: the not sign, one byte on disk.
constexpr char kStoredTextMark = '\xAC';
// Format uses this form because WriteLine converts the whole line at the end, which turns the two
// bytes into the single one ReadMarkedTail tests for.
constexpr const char* kTextMark = "\xC2\xAC";  // the same sign in UTF-8

// Pads the tag and each value on the left to five characters. A value must fit in five, since a
// wider one is written whole and pushes the later columns along: 123456 as a report's position
// would move the mark from index 20 to 21.
std::string FormatFields(const char* tag, std::initializer_list<int> values) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%5s", tag);
  std::string line = buffer;
  for (int value : values) {
    std::snprintf(buffer, sizeof buffer, "%5d", value);
    line += buffer;
  }
  return line;
}

// A column at or past the end gives an empty text; substr would throw for one past the end.
std::string StoredTextFrom(const std::string& record, std::size_t column) {
  return column < record.size() ? kelvor::Cp1252ToUtf8(std::string_view(record).substr(column)) : std::string();
}

// The end of a REPD or REPF line. The current form, a line longer than the mark's column with the
// mark there, has one more field before the mark and the text after it; the older form has
// neither field nor mark (the field reads 0) and its text begins where that field would.
struct CMarkedTail {
  int lastField = 0;
  std::string text;
};
// The mark's column is an index from 0 while Int counts from 1, hence the 4. In a REPD line the
// mark is at index 20, so the field is read from columns 16 to 20 and the text starts at index 21;
// without the mark the text starts at index 15, right after the fragment count. The record must be
// the raw stored bytes, because in UTF-8 the mark takes two.
CMarkedTail ReadMarkedTail(const std::string& record, std::size_t markColumn) {
  if (record.size() > markColumn && record[markColumn] == kStoredTextMark)
    return {CCardFields(record).Int(int(markColumn) - 4, 5), StoredTextFrom(record, markColumn + 1)};
  return {0, StoredTextFrom(record, markColumn - 5)};
}

// Turns a null from the factory into eFileErrorInvalid, so the caller can use the card without
// testing it.
std::unique_ptr<CCardDerivedReportFragment> OptionCardOf(CCardDerivedReportFragmentAbstractFactory* cards,
                                                         CReportFragment* fragment) {
  std::unique_ptr<CCardDerivedReportFragment> card(cards->CreateCardFromFragment(fragment->GetKind(), fragment));
  if (!card) throw eFileErrorInvalid;
  return card;
}

}  // namespace

std::string FormatReportCountCard(int count) { return FormatFields("REPDS", {count}) + "\n"; }

// REPD ------------------------------------------------------------------------------------------

CReportDefinitionCard::CReportDefinitionCard(const CReportDefinition& report)
    : position(report.m_nPosition),
      fragmentCount(report.m_fragments.GetCount()),
      paperSize(report.m_nPaperSize),
      title(report.m_strTitle) {}

CReportDefinitionCard CReportDefinitionCard::Parse(const std::string& record) {
  const CCardFields fields(record);
  CReportDefinitionCard card;
  card.position = fields.Int(6, 5);
  card.fragmentCount = fields.Int(11, 5);
  const CMarkedTail tail = ReadMarkedTail(record, 20);  // older form: paper A4
  card.paperSize = tail.lastField;
  card.title = tail.text;
  return card;
}

// Must stay in step with Parse: the tag and three fields make 4 x 5 = 20 characters, which puts
// the mark at index 20.
std::string CReportDefinitionCard::Format() const {
  return FormatFields("REPD ", {position, fragmentCount, paperSize}) + kTextMark + title + "\n";
}

// In template mode the target keeps the title it has. The position and the fragment count are not
// applied: the reader numbers by order and uses the count for its loop.
void CReportDefinitionCard::ApplyTo(CReportDefinition* report, bool templateMode) const {
  report->m_nPaperSize = paperSize;
  if (!templateMode) report->m_strTitle = title;
}

// REPF ------------------------------------------------------------------------------------------

CReportFragmentCard::CReportFragmentCard(const CReportFragment& fragment)
    : position(fragment.m_nPosition),
      kind(fragment.GetKind()),
      showName(fragment.m_bShowName),
      landscape(fragment.m_bLandscape),
      name(fragment.m_strName) {}

CReportFragmentCard CReportFragmentCard::Parse(const std::string& record) {
  const CCardFields fields(record);
  CReportFragmentCard card;
  card.position = fields.Int(6, 5);
  card.kind = fields.Int(11, 5);
  card.showName = fields.Flag(16, 5);
  const CMarkedTail tail = ReadMarkedTail(record, 25);  // older form: not landscape
  card.landscape = tail.lastField != 0;
  card.name = tail.text;
  return card;
}

// One field more than REPD, so the mark lands at index 25, the column Parse passes on.
std::string CReportFragmentCard::Format() const {
  return FormatFields("REPF ", {position, kind, showName ? 1 : 0, landscape ? 1 : 0}) + kTextMark + name + "\n";
}

// The kind is not set here, since the reader has already created the fragment with it.
void CReportFragmentCard::ApplyTo(CReportFragment* fragment) const {
  fragment->m_strName = name;
  fragment->m_bShowName = showName;
  fragment->m_bLandscape = landscape;
}

// Reader ----------------------------------------------------------------------------------------

CReportFileReader::CReportFileReader(CCardStream* stream, CReportDefinitions* definitions,
                                     CCardDerivedReportFragmentAbstractFactory* cards)
    : m_pStream(stream), m_pDefinitions(definitions), m_pCards(cards) {}

// Running out of lines is an error: the counts promise each line asked for, so a cut-off file is
// refused instead of being read as a shorter one.
std::string CReportFileReader::NextRecord() {
  std::string record;
  if (!m_pStream->ReadRecord(record)) throw eFileErrorInvalid;
  return record;
}

// Empties the target first and fills it report by report, so a throw midway leaves it partly
// filled. Positions come from the loop, not from the REPD lines, and a count of 0 leaves no
// reports.
void CReportFileReader::ReadDefinitions() {
  m_pDefinitions->DeleteAll();
  // The temporary record lives to the end of this statement, long enough for the fields that view
  // it.
  const int count = CCardFields(NextRecord()).Int(6, 5);
  for (int position = 1; position <= count; ++position) {
    CReportDefinition* report = m_pDefinitions->CreateDefinition(position);
    ReadDefinition(report, false);
  }
}

void CReportFileReader::ReadTemplate(CReportDefinition* target) {
  // The fields view the record: keep the record itself for as long as they are read.
  const std::string record = NextRecord();
  const CCardFields card(record);
  // The product is checked before the version, so another product's file counts as invalid even
  // when its version number is higher. Equal and lower versions are accepted.
  if (card.Int(11, 5) != kReportProductCode) throw eFileErrorInvalid;
  if (card.Int(6, 5) > kReportTemplateVersion) throw eFileErrorLaterVersion;
  ReadDefinition(target, true);
}

// Takes the lines strictly in order: a fragment count of 2 means REPD, REPF, options, REPF,
// options. The target changes as the lines come in, so after a throw it holds whatever had been
// read.
void CReportFileReader::ReadDefinition(CReportDefinition* target, bool templateMode) {
  const CReportDefinitionCard report = CReportDefinitionCard::Parse(NextRecord());
  report.ApplyTo(target, templateMode);
  for (int position = 1; position <= report.fragmentCount; ++position) {
    const CReportFragmentCard fragmentCard = CReportFragmentCard::Parse(NextRecord());
    // A kind the program does not know makes no fragment and has no option card: the file is
    // not one this program can read, rather than a report with a hole in it.
    CReportFragment* fragment = target->m_fragments.CreateFragment(position, fragmentCard.kind);
    if (!fragment) throw eFileErrorInvalid;
    fragmentCard.ApplyTo(fragment);
    std::unique_ptr<CCardDerivedReportFragment> options(m_pCards->CreateCardFromLine(fragmentCard.kind, NextRecord()));
    if (!options) throw eFileErrorInvalid;
    options->ApplyTo(fragment);
  }
}

// Writer ----------------------------------------------------------------------------------------

CReportFileWriter::CReportFileWriter(CCardOutput* output, CReportDefinitions* definitions,
                                     CCardDerivedReportFragmentAbstractFactory* cards)
    : m_pOutput(output), m_pDefinitions(definitions), m_pCards(cards) {}

// The output is given the bare record, so one closing newline, as Format adds it, is taken off
// first.
void CReportFileWriter::WriteLine(const std::string& line) {
  std::string_view text = line;
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  m_pOutput->WriteRecord(kelvor::Utf8ToCp1252(text));
}

void CReportFileWriter::WriteDefinitions() {
  WriteLine(FormatReportCountCard(m_pDefinitions->GetCount()));
  for (CReportDefinition* report : *m_pDefinitions) WriteDefinition(report, false);
}

void CReportFileWriter::WriteTemplate(CReportDefinition* report) {
  WriteLine(FormatFields("REPTS", {kReportTemplateVersion, kReportProductCode}) + "\n");
  WriteDefinition(report, true);
}

void CReportFileWriter::WriteDefinition(CReportDefinition* report, bool templateMode) {
  // Every option card is made before a line is written, so that a fragment without one leaves
  // no half-written report behind.
  std::vector<std::string> lines{CReportDefinitionCard(*report).Format()};
  for (CReportFragment* fragment : report->m_fragments) {
    lines.push_back(CReportFragmentCard(*fragment).Format());
    const std::unique_ptr<CCardDerivedReportFragment> options = OptionCardOf(m_pCards, fragment);
    // Has to come before GetLine, so that the line is taken from the cleared card.
    if (templateMode) options->ClearDocumentReferences();
    lines.push_back(options->GetLine());
  }
  for (const std::string& line : lines) WriteLine(line);
}

// Template files --------------------------------------------------------------------------------

void ReadReportTemplateFile(const std::string& path, CReportDefinition* target,
                            CCardDerivedReportFragmentAbstractFactory* cards) {
  std::string bytes;
  if (!kelvor::ReadWholeFile(path, bytes)) throw eFileErrorInvalid;
  CCardStreamMemory stream(bytes);
  // The owner only fills the reader's definitions argument; ReadTemplate works on the target
  // alone.
  CReportFileReader(&stream, target->m_pOwner, cards).ReadTemplate(target);
}

bool WriteReportTemplateFile(const std::string& path, CReportDefinition* report,
                             CCardDerivedReportFragmentAbstractFactory* cards, std::string* error) {
  // The template is built whole in memory, so a fragment without an option card fails before the
  // file at the path is touched.
  std::string bytes;
  try {
    CCardOutputMemory output(bytes);
    CReportFileWriter(&output, report->m_pOwner, cards).WriteTemplate(report);
  } catch (eFileError) {
    if (error) *error = "The report holds a fragment that cannot be written to a template.";
    return false;
  }
  if (!kelvor::WriteFileAtomically(path, bytes)) {
    if (error) *error = "The report template could not be written to " + path + ".";
    return false;
  }
  return true;
}
