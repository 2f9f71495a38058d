#pragma once
// Generating a report of the open document, as the report builder does for "View Report" and
// "Save Report...": the whole report is built in memory under the wait cursor and then written
// atomically, so that a fragment that fails or a file that cannot be written leaves an existing
// file as it was.
#include <string>

class CKelvorDoc;
class CReportDefinition;

// False (errno says why) when the file cannot be written; an exception from a fragment passes
// to the caller with nothing written.
bool GenerateReportFile(CReportDefinition& definition, CKelvorDoc& doc, const std::string& path);
