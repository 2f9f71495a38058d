/*
 * Generates one report file by pairing a definition with a document-backed source, holding the
 * wait cursor until generation ends.
 */
#include "reportbuilder/report_generation.h"

#include "document/wait_cursor.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reports/report_generator.h"

bool GenerateReportFile(CReportDefinition& definition, CKelvorDoc& doc, const std::string& path) {
  CScopedWaitCursor wait;
  CKelvorReportSource source(doc);
  return CReportGenerator(&definition, &source).GenerateFile(path);
}
