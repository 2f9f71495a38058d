#pragma once
// Helpers of the card tests: write a card the way a save does and read it back the way a
// load does.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cards/card.h"
#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "cards/file_data_errors.h"

// The bytes a save writes for the card (CR LF ends), with the written checksum.
struct CWrittenCard {
  std::string bytes;
  int checksum = 0;
};

inline CWrittenCard WriteCard(CCard& card, CFileDataErrors* warnings = nullptr) {
  CWrittenCard written;
  CCardOutputMemory output(written.bytes);
  output.Warnings = warnings;
  written.checksum = card.Write(output);
  return written;
}

// The bytes and checksum of records a save formats straight from the model, e.g.
// WriteRecords([&](CCardLineWriter& w) { FormatMajorLinkRecord(w, link); }).
template <class Format>
CWrittenCard WriteRecords(Format format, CFileDataErrors* warnings = nullptr) {
  CCardLineWriter writer(warnings);
  format(writer);
  CWrittenCard written;
  written.bytes = std::string(writer.Written());
  written.checksum = writer.WrittenChecksum();
  return written;
}

// The single line of a record a save formats straight from the model (without its CR LF).
template <class Format>
std::string FormattedRecord(Format format, CFileDataErrors* warnings = nullptr) {
  CCardLineWriter writer(warnings);
  format(writer);
  EXPECT_EQ(writer.Records().size(), 1u);
  return writer.Records().empty() ? std::string() : writer.Records().front();
}

// The card's single stored line.
inline std::string RecordOf(const CCard& card, CFileDataErrors* warnings = nullptr) {
  std::vector<std::string> records;
  card.GetRecords(records, warnings);
  EXPECT_EQ(records.size(), 1u);
  return records.empty() ? std::string() : records.front();
}

// Reads a card of class Card from stored bytes, as the loader does.
template <class Card>
Card ReadCard(const std::string& bytes) {
  CCardStreamMemory stream(bytes);
  return Card(stream);
}
