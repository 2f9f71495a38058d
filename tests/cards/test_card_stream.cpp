// Card line streams over files and memory, the card outputs, and the file-data error records.
#include "cards/card_stream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "cards/card_output.h"
#include "cards/file_data_errors.h"

namespace {

std::vector<std::string> ReadAll(CCardStream& stream) {
  std::vector<std::string> lines;
  std::string line = "junk";
  while (stream.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(line, "");  // false leaves the line empty
  return lines;
}

// Both stream kinds over the same stored bytes.
struct StreamPair {
  explicit StreamPair(std::string text, bool textMode = true)
      : bytes(std::move(text)), in(bytes), file(in, textMode), memory(bytes, textMode) {}
  std::string bytes;
  std::istringstream in;
  CCardStreamFile file;
  CCardStreamMemory memory;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(CardStream, SplitsLinesAtLfAndAcceptsCrLf) {
  const std::string longLine(1300, 'x');
  const struct { std::string bytes; Lines lines; } cases[] = {
      {"A\nB\n", {"A", "B"}},
      {"A\nB", {"A", "B"}},                 // last line without LF
      {"\n\n", {"", ""}},                   // empty lines count
      {"", {}},
      {"A\r\nB\r\n", {"A", "B"}},           // CR LF ends
      {"A\r\nB\r", {"A", "B"}},             // last line cut after its CR
      {"A\rB\n", {"A\rB"}},                 // a CR inside a line stays
      {longLine + "\nC\n", {longLine, "C"}},  // a line longer than one block
      {std::string(4095, 'y') + "\r\n" + "Z", {std::string(4095, 'y'), "Z"}},  // CR LF across blocks
  };
  for (const auto& c : cases) {
    StreamPair streams(c.bytes);
    EXPECT_EQ(ReadAll(streams.file), c.lines) << c.bytes.substr(0, 20);
    EXPECT_EQ(ReadAll(streams.memory), c.lines) << c.bytes.substr(0, 20);
  }
}

TEST(CardStream, LinesSplitInLineMatchTheStreamsOwn) {
  // The card readers split a memory stream's lines in line, sixteen bytes at a time: every line
  // length around those steps, LF-only and CR LF ends, a lone CR inside a line, empty lines and
  // a last line with no end must come out as the stream's own reading gives them.
  std::string bytes;
  Lines expected;
  for (int length = 0; length <= 40; ++length) {
    std::string line(std::size_t(length), char('a' + length % 26));
    if (length % 7 == 3) line[std::size_t(length / 2)] = '\r';  // a CR that ends nothing
    expected.push_back(line);
    bytes += line + (length % 2 == 0 ? "\r\n" : "\n");
  }
  expected.push_back("LAST  1    2");
  bytes += "LAST  1    2";
  for (const bool textMode : {true, false}) {
    CCardStreamMemory inLine(bytes, textMode);
    CCardStreamMemory own(bytes, textMode);
    ASSERT_TRUE(inLine.HoldsLines());
    std::string_view record;
    std::string line;
    std::size_t count = 0;
    while (inLine.NextRecordView(record)) {
      ASSERT_TRUE(own.ReadRecord(line));
      EXPECT_EQ(record, line) << "line " << count;
      if (textMode) {
        EXPECT_EQ(record, expected[count]) << "line " << count;
      }
      ++count;
    }
    EXPECT_TRUE(record.empty());
    EXPECT_FALSE(own.ReadRecord(line));
    EXPECT_EQ(count, expected.size());
  }
  // Both ways share one place in the bytes.
  CCardStreamMemory mixed("A\r\nB\nC");
  std::string_view record;
  std::string line;
  ASSERT_TRUE(mixed.NextRecordView(record));
  ASSERT_TRUE(mixed.ReadRecord(line));
  ASSERT_TRUE(mixed.NextRecordView(record));
  EXPECT_EQ(std::string(record) + line, "CB");
  EXPECT_FALSE(mixed.NextRecordView(record));
  mixed.Rewind();
  ASSERT_TRUE(mixed.NextRecordView(record));
  EXPECT_EQ(record, "A");
}

TEST(CardStream, BinaryModeKeepsTheCr) {
  StreamPair streams("A\r\nB\r\n", false);
  EXPECT_EQ(ReadAll(streams.file), (Lines{"A\r", "B\r"}));
  EXPECT_EQ(ReadAll(streams.memory), (Lines{"A\r", "B\r"}));
}

TEST(CardStream, RewindStartsAgainFromTheFirstLine) {
  StreamPair streams("one\ntwo\nthree\n");
  for (CCardStream* stream : {static_cast<CCardStream*>(&streams.file), static_cast<CCardStream*>(&streams.memory)}) {
    std::string line;
    ASSERT_TRUE(stream->ReadLine(line));
    ASSERT_TRUE(stream->ReadLine(line));
    stream->Rewind();
    ASSERT_TRUE(stream->ReadLine(line));
    EXPECT_EQ(line, "one");
    ReadAll(*stream);  // to the end, then rewind again
    stream->Rewind();
    EXPECT_EQ(ReadAll(*stream), (Lines{"one", "two", "three"}));
  }
}

TEST(CardStream, FileStreamStartsAtTheFirstLineWhateverThePosition) {
  std::istringstream in("first\nsecond\n");
  std::string skipped;
  std::getline(in, skipped);
  std::getline(in, skipped);
  in.get();  // now at the end, with eofbit set
  CCardStreamFile stream(in);
  EXPECT_EQ(ReadAll(stream), (Lines{"first", "second"}));
}

TEST(CardStream, Windows1252OnDiskUtf8InMemory) {
  // e-acute, the euro sign, the text card's 0xAC marker and an undefined byte.
  const std::string stored = "TEXT caf\xE9 \x80\xAC\x81\r\n";
  StreamPair streams(stored);
  std::string line;
  ASSERT_TRUE(streams.file.ReadLine(line));
  EXPECT_EQ(line, "TEXT caf\xC3\xA9 \xE2\x82\xAC\xC2\xAC\xC2\x81");
  std::string record;
  ASSERT_TRUE(streams.memory.ReadRecord(record));
  EXPECT_EQ(record, "TEXT caf\xE9 \x80\xAC\x81");  // card readers get the stored bytes

  // Written back through an output, the bytes are those read.
  std::string written;
  CCardOutputMemory output(written);
  output.WriteRecord(record);
  EXPECT_EQ(written, stored);
}

TEST(CardStream, GeneratedLineStreamsGiveRecordsThroughTheDefault) {
  // A stream that produces UTF-8 lines (as the TRANSYT import does) still serves card readers.
  class CLinesStream : public CCardStream {
  public:
    bool ReadLine(std::string& line) override {
      line.clear();
      if (m_next >= 1) return false;
      line = "FLOWG\xC3\xA9";
      ++m_next;
      return true;
    }
    void Rewind() override { m_next = 0; }
  private:
    int m_next = 0;
  } stream;
  std::string record;
  ASSERT_TRUE(stream.ReadRecord(record));
  EXPECT_EQ(record, "FLOWG\xE9");
  EXPECT_FALSE(stream.ReadRecord(record));
  EXPECT_EQ(record, "");
}

TEST(CardOutput, FileOutputWritesCrLfAndReportsFailure) {
  std::ostringstream out;
  CCardOutputFile output(out);
  output.WriteRecord("SCHEM2.13");
  output.WriteRecord("");
  EXPECT_EQ(out.str(), "SCHEM2.13\r\n\r\n");

  std::ofstream closed;  // never opened: every write fails
  CCardOutputFile failing(closed);
  EXPECT_THROW(failing.WriteRecord("SCHEM2.13"), std::runtime_error);
}

TEST(FileDataErrors, RecordsAndCounts) {
  CFileDataErrors errors;
  errors.RemoveAll();  // nothing to remove
  EXPECT_EQ(errors.GetCount(), 0);

  CFileDataError* fresh = errors.AddError();
  EXPECT_EQ(fresh->Message, "");
  EXPECT_EQ(fresh->Kind, 0);
  EXPECT_EQ(fresh->CardNumber, -1);
  EXPECT_EQ(fresh->Key, 0);
  EXPECT_EQ(fresh->Card, "");
  EXPECT_EQ(fresh->Field, 0);
  fresh->Kind = CFileDataError::Warning;

  EXPECT_EQ(errors.CountOfKind(CFileDataError::Error), 0);
  errors.AddError("Inflows specified for unknown link 7", CFileDataError::Error, 32, 7);
  EXPECT_EQ(errors.CountOfKind(CFileDataError::Error), 1);
  EXPECT_EQ(errors.CountOfKind(CFileDataError::Warning), 1);

  CFileDataErrors::CErrorIter iter(errors);
  EXPECT_EQ(iter.First(), fresh);
  const CFileDataError* second = iter.Next();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Message, "Inflows specified for unknown link 7");
  EXPECT_EQ(second->CardNumber, 32);
  EXPECT_EQ(second->Key, 7);
  EXPECT_EQ(iter.Next(), nullptr);

  errors.RemoveAll();
  EXPECT_EQ(errors.GetCount(), 0);
  EXPECT_EQ(CFileDataErrors::CErrorIter(errors).First(), nullptr);
}

TEST(CardStream, ReadErrorIsNotTheEndOfTheFile) {
  // A stream buffer that fails after handing out its first bytes.
  class CFailingBuffer : public std::streambuf {
  protected:
    int_type underflow() override {
      if (m_served) throw std::runtime_error("device error");
      m_served = true;
      setg(m_data, m_data, m_data + 6);
      return traits_type::to_int_type(m_data[0]);
    }
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return 0; }
    pos_type seekpos(pos_type, std::ios_base::openmode) override { return 0; }

  private:
    char m_data[7] = "A\nBBBB";
    bool m_served = false;
  } buffer;
  std::istream in(&buffer);
  CCardStreamFile stream(in);
  std::string line;
  try {
    while (stream.ReadLine(line)) {
    }
    ADD_FAILURE() << "the failed read ended the lines quietly";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "The file could not be read.");
  }
}
