#pragma once
// Helpers of the tests that load and save whole document files: the stored fixtures, a save and
// a load in memory, the message a load ends with, and one change to a file's bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"

namespace kelvor_file_test {

// The bytes of a fixture of tests/data/cards.
inline std::string Fixture(const std::string& name) {
  std::ifstream file(std::string(KELVOR_TEST_DATA) + "/cards/" + name, std::ios::binary);
  EXPECT_TRUE(file.is_open()) << name;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

inline std::string Save(CKelvorDocContent& doc, int saveType = SaveTypeDocument) {
  std::string bytes;
  CCardOutputMemory output(bytes);
  CKelvorFileWriterV1(doc, output, "2, 13, 0, 0").Write(false, false, saveType);
  return bytes;
}

// The problems the load recorded, one message a line.
inline std::string Load(CKelvorDocContent& doc, const std::string& bytes) {
  CCardStreamMemory stream(bytes);
  CKelvorFileReader reader(doc, stream);
  reader.Read(false);
  std::string problems;
  for (int i = 0; i < reader.GetFileDataErrors().GetCount(); ++i)
    problems += reader.GetFileDataErrors().GetAt(i)->Message + "\n";
  return problems;
}

// The text of the error a load of the bytes into `doc` ends with, or "" when it succeeds.
inline std::string LoadError(CKelvorDocContent& doc, const std::string& bytes) {
  try {
    Load(doc, bytes);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}
inline std::string LoadError(const std::string& bytes) {
  CKelvorDocContent doc;
  return LoadError(doc, bytes);
}

// The bytes with the first `from` replaced by `to`.
inline std::string Replace(std::string bytes, const std::string& from, const std::string& to) {
  const std::size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
}

}  // namespace kelvor_file_test
