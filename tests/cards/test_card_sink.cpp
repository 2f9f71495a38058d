// The fast road of the document writer: whole numbers formatted with their checksum weights as
// they are made, five-column tags, and the sink that gathers many cards' lines for one output.
#include "cards/card_sink.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>

#include <sys/resource.h>
#include <string>
#include <vector>

#include "cards/card_errors.h"
#include "cards/card_output.h"
#include "cards/file_data_errors.h"
#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"
#include "document_fixture.h"
#include "kelvor_file_test_support.h"
#include "model/kelvor_network.h"
#include "platform/file_system.h"

namespace {

// printf's right-aligned form of a value that fits the field.
std::string Padded(long long value, int width) {
  char text[64];
  std::snprintf(text, sizeof text, "%*lld", width, value);
  return text;
}

bool FitsField(long long value, int width) {
  const std::string text = std::to_string(value);
  return int(text.size()) <= width;
}

// A card of a few lines with numbers and text, like a link record.
class CSampleCard : public CCard {
public:
  CSampleCard(int n, std::string text) : m_n(n), m_text(std::move(text)) {}

protected:
  void FormatRecords(CCardLineWriter& writer) const override {
    writer.Begin("LINK ").Int(m_n, 5).Int(-m_n % 7, 5);
    writer.Begin("KLKDS").Text(m_text);
    writer.Begin("LFG  ").ClampedInt(m_n * 37, 5).Flag(m_n % 2 == 1).ClampedInt(m_n * 1001, 10).LongCoordinate(-m_n * 3.5);
  }
  void ParseRecord(const CCardFields&) override {}

private:
  int m_n;
  std::string m_text;
};

}  // namespace

TEST(CardLineWriterNumbers, EveryWidthMatchesPrintfAndItsLineChecksum) {
  std::vector<long long> values = {0,     1,     9,     10,     11,      99,      100,     101,      999,
                                   1000,  1001,  9999,  10000,  99999,   100000,  -1,      -9,       -10,
                                   -99,   -100,  -999,  -1000,  -9999,   -10000,  123456,  -123456,  4294967295LL,
                                   4294967296LL, -4294967296LL, 999999999999999999LL, -99999999999999999LL,
                                   // five to eight digits (their own road), with zeros among the low four
                                   10001, -10001, 10100, 1000000, 12030045, -12030045, 99999999, -99999999,
                                   100000000, -100000000, 10000000, -10000000, 55000, 32767};
  // Every value of up to three digits, either sign (most fields hold one; they are written from a table).
  for (long long value = -1000; value <= 1000; ++value) values.push_back(value);
  std::mt19937_64 random(65);
  for (int i = 0; i < 2000; ++i) {
    const int digits = int(random() % 18) + 1;
    long long value = (long long)(random() % 1000000000000000000ULL);
    for (int d = digits; d < 18; ++d) value /= 10;
    values.push_back(random() % 3 == 0 ? -value : value);
  }
  for (int width = 1; width <= 18; ++width) {
    for (long long value : values) {
      if (!FitsField(value, width)) continue;
      for (bool keepStarts : {true, false}) {
        CCardLineWriter writer;
        writer.KeepLineStarts(keepStarts);
        writer.Begin("NUMBR").Int(value, width).Int(7, 5);
        const std::string expected = "NUMBR" + Padded(value, width) + "    7";
        const std::string_view written = writer.Written();
        ASSERT_EQ(std::string(written), expected + "\r\n") << value << " in " << width << " columns";
        EXPECT_EQ(writer.WrittenChecksum(), CCard::LineChecksum(expected)) << value << " in " << width;
      }
    }
  }
}

TEST(CardLineWriterNumbers, TagsOfEveryLengthAndByteKeepTheirChecksum) {
  const std::vector<std::string> tags = {"LFG  ", "LFG", "", "KNODE", "\x80\xFF" "AB ", "TAB\t ", "LONGERTAG", "X"};
  for (bool keepStarts : {true, false}) {
    for (const std::string& tag : tags) {
      CCardLineWriter writer;
      writer.KeepLineStarts(keepStarts);
      writer.Begin(tag).Int(12, 5);
      std::string expected = tag;
      if (expected.size() < 5) expected.resize(5, ' ');
      expected += "   12";
      ASSERT_EQ(std::string(writer.Written()), expected + "\r\n");
      EXPECT_EQ(writer.WrittenChecksum(), CCard::LineChecksum(expected)) << tag;
    }
  }
}

TEST(CardSink, ManyCardsReachTheOutputAsEachCardWritesItself) {
  // Far more than one block of lines, with clamped fields among them.
  std::string one, gathered;
  CFileDataErrors warningsOne, warningsGathered;
  CCardOutputMemory outOne(one), outGathered(gathered);
  outOne.Warnings = &warningsOne;
  outGathered.Warnings = &warningsGathered;
  CIntegrityTotal totalOne, totalGathered;
  {
    CCardSink sink(outGathered, totalGathered);
    for (int n = 0; n < 4000; ++n) {
      CSampleCard card(n, "Link " + std::to_string(n) + (n % 100 == 0 ? "\nsecond line" : ""));
      totalOne.Add(card.Write(outOne));
      sink.Put(card);
      if (n == 2000) {
        EXPECT_GT(gathered.size(), 0u);  // blocks went out on the way
      }
    }
    sink.Flush();
  }
  EXPECT_GT(one.size(), 200000u);
  EXPECT_EQ(gathered, one);
  EXPECT_EQ(totalGathered.Value(), totalOne.Value());
  ASSERT_EQ(warningsGathered.GetCount(), warningsOne.GetCount());
  ASSERT_GT(warningsOne.GetCount(), 0);
  for (int i = 0; i < warningsOne.GetCount(); ++i) {
    EXPECT_EQ(warningsGathered.GetAt(i)->Message, warningsOne.GetAt(i)->Message);
    EXPECT_EQ(warningsGathered.GetAt(i)->Card, warningsOne.GetAt(i)->Card);
    EXPECT_EQ(warningsGathered.GetAt(i)->Field, warningsOne.GetAt(i)->Field);
  }
}

TEST(CardSink, RefusedFieldNamesItsCardAndLeavesTheOutputAtTheLastBlock) {
  std::string bytes;
  CCardOutputMemory output(bytes);
  CIntegrityTotal total;
  CCardSink sink(output, total);
  sink.Put(CSampleCard(1, "first"));
  try {
    sink.Lines().Begin("STAGE").Int(3, 5).Int(123456, 5);
    ADD_FAILURE() << "a value wider than its field was written";
  } catch (const errCardFieldOverflow& error) {
    EXPECT_EQ(error.tag, "STAGE");
    EXPECT_EQ(error.firstColumn, 11);
  }
  EXPECT_TRUE(bytes.empty());  // nothing reached the output: the save ends without writing
}

// A save streams its cards into the temporary file: one that cannot be written in full, or that
// a refused value ends half way, leaves the previous file and no temporary file behind.
TEST(SaveStreaming, AFailedSaveLeavesThePreviousFileAndNoTemporaryFile) {
  const std::string folder = kelvor::MakeUniqueFolder("/tmp", "kelvor-65w-save-");
  ASSERT_FALSE(folder.empty());
  const std::string path = folder + "network.kvr";
  CKelvorDocContent small, large;
  document_fixture::BuildLargeNetwork(small, 4, 1);
  document_fixture::BuildLargeNetwork(large, 100, 4);
  SaveKelvorFile(path, small, "2, 13, 0, 0");
  const std::string before = kelvor_file_test::Save(small);
  ASSERT_GT(kelvor_file_test::Save(large).size(), 200000u);
  const auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
  };

  // The file may not grow past 64 kB: the write of a later block fails.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  try {
    SaveKelvorFile(path, large, "2, 13, 0, 0");
    ADD_FAILURE() << "a save that could not be written was reported as done";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "The file could not be written.");
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  std::string bytes;
  ASSERT_TRUE(kelvor::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, before);
  EXPECT_EQ(entries(), std::vector<std::string>{"network.kvr"});

  // A value the format refuses, met after many cards were written.
  large.GetNetwork().GetNodeList().AddNode(123456, false, false);
  EXPECT_THROW(SaveKelvorFile(path, large, "2, 13, 0, 0"), errCardFieldOverflow);
  ASSERT_TRUE(kelvor::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, before);
  EXPECT_EQ(entries(), std::vector<std::string>{"network.kvr"});
  kelvor::RemoveTree(folder);
}
