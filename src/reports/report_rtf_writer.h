#pragma once
// Writes a report document as a Rich Text Format file. The writer walks the tree once, from the
// document down to each inline item, carrying a property set down the walk: each element's own
// properties are merged into a copy of what it inherits, so that what it sets overrides what
// encloses it, and the control words the merged set calls for are written at each level. Tables
// are written on the grid of CReportRTFTableStructure.
//
// Text is UTF-8 in memory and Windows-1252 in the file (the header declares "ansi"); characters
// that Windows-1252 cannot hold become '?'. Lines end with CR LF. The writer writes to a byte
// sink; callers that write a file write the collected bytes atomically (WriteReportRtfFile).
#include <string>
#include <string_view>

#include "reports/report_document.h"
#include "reports/report_rtf_table_structure.h"

// Where written bytes go.
class CByteSink {
public:
  virtual ~CByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// A sink that collects the bytes in memory.
class CStringByteSink : public CByteSink {
public:
  void Write(std::string_view bytes) override { m_bytes.append(bytes); }
  const std::string& GetBytes() const { return m_bytes; }
  std::string TakeBytes() { return std::move(m_bytes); }

private:
  std::string m_bytes;
};

class CReportRTFWriter {
public:
  // The token rules of RTF: groups, control words, control symbols and escaped text, with one
  // blank between a control word and text that follows it.
  class CRTFSyntaxWriter {
  public:
    // Tokens are collected and handed to the sink in blocks: Flush hands over the rest.
    explicit CRTFSyntaxWriter(CByteSink& sink) : m_sink(sink) {}
    virtual ~CRTFSyntaxWriter() = default;
    CRTFSyntaxWriter(const CRTFSyntaxWriter&) = delete;
    CRTFSyntaxWriter& operator=(const CRTFSyntaxWriter&) = delete;

    void BeginGroup();
    void EndGroup();
    // A backslash and the word (and the value in decimal, directly after it). A control word
    // needs no blank before it: its backslash ends whatever word came before.
    void WriteControlWord(std::string_view word);
    void WriteControlWord(std::string_view word, int value);
    void WriteControlSymbol(char c);
    // CR LF; ends a word by itself.
    void WriteNewLine();
    // Nothing for an empty text. Otherwise the text in Windows-1252 with backslashes and braces
    // escaped, after one blank when a control word or text came just before.
    void WriteText(std::string_view utf8);
    // Hands every token written so far to the sink.
    void Flush();

  private:
    void Put(std::string_view bytes);

    CByteSink& m_sink;
    bool m_pendingDelimiter = false;
    std::string m_buffer;  // tokens not yet handed to the sink
  };

  CReportRTFWriter(const CReportDocument& document, CByteSink& sink) : m_document(document), m_syntax(sink) {}
  virtual ~CReportRTFWriter() = default;

  // Writes the whole document and hands it to the sink. Neither changes the model nor registers
  // anything in it.
  void Write();

private:
  void WriteHeader(CReportProperties properties);
  void WriteFontTable();
  void WriteColorTable();
  void WriteSection(const CReportSection& section, CReportProperties properties, bool first);
  void WriteHeaderFooter(const CReportHeaderFooter& headerFooter, CReportProperties properties);
  void WriteBody(const CReportBody& body, CReportProperties properties, bool endWithPar, bool inTable);
  void WriteParagraph(const CReportParagraph& paragraph, CReportProperties properties, bool endWithPar, bool inTable);
  void WriteTab(const CReportParagraphTab& tab);
  void WriteTable(const CReportTable& table, CReportProperties properties);
  void WriteTableRow(const CReportTable& table, int row, const CReportRTFTableStructure& structure,
                     CReportProperties properties);
  void WriteTableRowDefinition(const CReportTable& table, int row, const CReportRTFTableStructure& structure,
                               CReportProperties properties);
  void WriteTableCellDefinition(int row, int column, const CReportRTFTableStructure& structure,
                                CReportProperties properties);
  void WriteTableCell(int row, int column, const CReportRTFTableStructure& structure, CReportProperties properties);
  void WriteData(const CReportData& data, CReportProperties properties);
  void WriteText(const CReportDataText& text);
  void WriteSpecialChar(const CReportDataSpecialChar& special);
  void WriteField(const CReportDataField& field);
  void WriteEnhancedMetafile(const CReportDataEnhancedMetafile& picture, const CReportProperties& properties);

  const CReportDocument& m_document;
  CRTFSyntaxWriter m_syntax;
};

// The whole RTF file of a report document, as bytes.
std::string WriteReportRtf(const CReportDocument& document);

// Writes the report's RTF file atomically; false when it cannot be written (errno holds the
// reason), and an existing file is then left as it was.
bool WriteReportRtfFile(const CReportDocument& document, const std::string& path);
