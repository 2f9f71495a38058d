#pragma once
// Report definitions as card lines: the report part of a document file and report templates
// (".rep" files, one report without references to a particular network).
//
// Cards (a five-column tag, "%5d" fields; REPD and REPF end with the byte 0xAC and free text):
//   REPDS count                              the number of reports that follow (document form)
//   REPTS version product                    first line of a template (version 1, kReportProductCode)
//   REPD  position fragments paper ¬title    one report, then per fragment:
//   REPF  position kind showName landscape ¬name   followed by the fragment's option card
// Columns count on the stored Windows-1252 bytes; titles and names are UTF-8 in memory. Fields
// are read by their columns with the C library's atoi rules; tags are never compared, each
// card is read from the line that stands at its place. Older REPD lines (no paper size, the
// title from column 15) and REPF lines (no landscape, the name from column 20) are still read.
//
// Errors are thrown as eFileError by value: eFileErrorInvalid for content that is no valid
// report part (a line missing where a card belongs, a fragment of no known kind, a template of
// another product), eFileErrorLaterVersion for a template written by a later format version.
#include <string>

#include "reportbuilder/fragment_option_cards.h"

class CCardOutput;
class CCardStream;
class CReportDefinition;
class CReportDefinitions;
class CReportFragment;

enum eFileError { eFileErrorInvalid = 0, eFileErrorLaterVersion = 1 };

// The product code every template of this program carries and every template it reads must carry.
inline constexpr int kReportProductCode = 213;
// The template format this program writes; later ones are refused.
inline constexpr int kReportTemplateVersion = 1;

// The REPDS line (with its line feed) for a count of reports; the TRANSYT import writes it with 0.
std::string FormatReportCountCard(int count);

// The REPD card of one report.
struct CReportDefinitionCard {
  int position = 1;
  int fragmentCount = 0;
  int paperSize = 0;  // 0 A4, 1 A3
  std::string title;  // UTF-8

  CReportDefinitionCard() = default;
  explicit CReportDefinitionCard(const CReportDefinition& report);
  // From a stored (Windows-1252) line without its line end.
  static CReportDefinitionCard Parse(const std::string& record);
  // The line as UTF-8 text with its line feed.
  std::string Format() const;
  // Paper size always; the title only outside template mode.
  void ApplyTo(CReportDefinition* report, bool templateMode) const;
};

// The REPF card of one fragment.
struct CReportFragmentCard {
  int position = 1;
  int kind = 0;
  bool showName = true;
  bool landscape = false;
  std::string name;  // UTF-8

  CReportFragmentCard() = default;
  explicit CReportFragmentCard(const CReportFragment& fragment);
  static CReportFragmentCard Parse(const std::string& record);
  std::string Format() const;
  // Name, show name and landscape.
  void ApplyTo(CReportFragment* fragment) const;
};

// Reads reports from a card stream (stored lines, through ReadRecord). The option card factory
// translates each fragment's options; neither it, the stream nor the definitions are owned.
class CReportFileReader {
public:
  CReportFileReader(CCardStream* stream, CReportDefinitions* definitions, CCardDerivedReportFragmentAbstractFactory* cards);
  virtual ~CReportFileReader() = default;

  // Document form: every report of the target list is replaced by those of the stream (a
  // failure part-way leaves the reports read so far).
  void ReadDefinitions();
  // Template form into a new, empty report: paper size, fragments and options from the file,
  // the title the caller gave the report kept.
  void ReadTemplate(CReportDefinition* target);
  // One REPD group: the report card, then per fragment its REPF card and option card.
  void ReadDefinition(CReportDefinition* target, bool templateMode);

private:
  std::string NextRecord();

  CCardStream* m_pStream;
  CReportDefinitions* m_pDefinitions;
  CCardDerivedReportFragmentAbstractFactory* m_pCards;
};

// Writes reports as card lines to a card output (each line followed by CR LF).
class CReportFileWriter {
public:
  CReportFileWriter(CCardOutput* output, CReportDefinitions* definitions, CCardDerivedReportFragmentAbstractFactory* cards);
  virtual ~CReportFileWriter() = default;

  // Document form: the REPDS card, then every report in position order.
  void WriteDefinitions();
  // Template form: the REPTS card, then the report with every option card's references cleared.
  void WriteTemplate(CReportDefinition* report);
  // One REPD group. Throws eFileErrorInvalid for a fragment whose kind has no option card.
  void WriteDefinition(CReportDefinition* report, bool templateMode);
  // Writes a UTF-8 line (its line feed, if any, is the line end).
  void WriteLine(const std::string& line);

private:
  CCardOutput* m_pOutput;
  CReportDefinitions* m_pDefinitions;
  CCardDerivedReportFragmentAbstractFactory* m_pCards;
};

// Template files for the report builder (text files, CR LF on disk). Reads the one report of
// the file into `target` (a new report the caller made and titled; it deletes it on failure).
// Throws eFileError: eFileErrorInvalid also for a file that cannot be opened or read,
// eFileErrorLaterVersion for a later template format.
void ReadReportTemplateFile(const std::string& path, CReportDefinition* target,
                            CCardDerivedReportFragmentAbstractFactory* cards);
// Writes the report as a template, atomically (a temporary file in the same folder, then
// renamed over the target). False with *error set (may be null) when it cannot be written; the
// old file is then untouched.
bool WriteReportTemplateFile(const std::string& path, CReportDefinition* report,
                             CCardDerivedReportFragmentAbstractFactory* cards, std::string* error);
