#pragma once
// Generates the RTF file of one report definition: a report document with the report-wide
// defaults, the title, every fragment rendered into a section, a new section whenever the page
// orientation changes from one fragment to the next, and the header and footer fragments
// rendered again at the head of every section.
//
// The generator catches nothing: an exception from a fragment passes to the caller, and then no
// file is written. It changes neither the definition nor the program's document.
#include <memory>
#include <optional>
#include <string>

#include "reports/report_definitions.h"
#include "reports/report_document.h"

class CByteSink;

// The defaults every report starts from, on the document's own properties and in this order
// (the order numbers the tables: Arial is font 1, black colour 1, white colour 2): 1-inch
// margins; portrait; left-aligned paragraphs with six left tab stops an inch apart; 12-point
// Arial (variable pitch, swiss) in black, not bold, italic, struck out or underlined; centred
// tables; cells centred vertically with 15-twip borders, shaded white.
void ApplyReportDefaults(CReportDocument& document);

class CReportGenerator {
public:
  // Neither is owned; both stay as they are.
  CReportGenerator(CReportDefinition* definition, CReportSourceDocument* document)
      : m_pDefinition(definition), m_pDocument(document) {}
  virtual ~CReportGenerator() = default;
  CReportGenerator(const CReportGenerator&) = delete;
  CReportGenerator& operator=(const CReportGenerator&) = delete;

  // The report document of the definition, ready to write.
  std::unique_ptr<CReportDocument> BuildReport();
  // The report written as RTF into the sink.
  void Generate(CByteSink& sink);
  // The report built in memory and then written to the file atomically: false (errno says
  // why) when the file cannot be written, and an existing file is then left as it was.
  bool GenerateFile(const std::string& path);

  // A new section of the document in the orientation given (none: the document's), with the
  // header and footer fragments rendered into it (they lay their lines out for its page width).
  CReportSection* NewSection(CReportDocument* document, std::optional<bool> landscape);
  // The header and footer fragments in position order, rendered into the section.
  virtual void RenderHeaderFooters(CReportSection* section);
  // An empty paragraph: an empty line after the title and after every fragment.
  virtual void AddSeparator(CReportSection* section);
  virtual void ApplyDefaults(CReportDocument* document) { ApplyReportDefaults(*document); }

private:
  CReportDefinition* m_pDefinition;
  CReportSourceDocument* m_pDocument;
};
