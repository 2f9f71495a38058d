// Decks and documents typed by hand keep their reading rules, and whatever is read differently from
// what stands in the file is named: a number field whose text is not a whole number ("4OO" read as
// 4, "12.5" read as 12), a deck line that ends before a field its card needs. The deck's warnings
// are in the import's review (with the card, so the review marks it) and its grid shows the file's
// text; a document's are in the open's list of problems, with the card's tag and the field.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cards/card_stream.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/td_routes.h"
#include "test_import_decks.h"
#include "transyt/card_error_review.h"
#include "transyt/transyt_field_readings.h"
#include "transyt/transyt_file_reader.h"

using namespace import_test;

namespace {

std::string Field(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%5d", value);
  return text;
}

// A deck file: the title (the TRANSYT 12 header first for version 2), a control card, the lines.
std::string DeckFile(bool v12, const std::vector<std::string>& lines) {
  std::string file = v12 ? "TRANSYT 12.0\r\nHand-typed\r\n" : "Hand-typed\r\n";
  file += "    1   60   60\r\n";
  for (const std::string& line : lines) file += line + "\r\n";
  return file;
}

std::vector<Record> Warnings(const std::string& file) {
  std::istringstream in(file);
  CTransytFileData deck(in);
  CFileDataErrors errors;
  RecordFieldsReadDifferently(deck, errors);
  return Records(errors);
}

// Every card kind the import reads, with the last field it cannot do without (a TRANSYT 10/11
// timing card needs each of its stages' change time and minimum).
struct CKind {
  int number;
  bool v12;
  int needed;
  bool keyed;  // field 10 names a node, link or route
};
const CKind kKinds[] = {
    {1, false, 10, false},  {2, false, 10, false},   {4, false, 10, false},  {6, false, 10, false},
    {7, false, 15, false},  {11, false, 20, true},   {13, false, 40, true},  {17, false, 80, true},
    {22, false, 30, true},  {28, false, 15, false},  {29, false, 10, false}, {30, false, 15, true},
    {31, false, 15, true},  {32, false, 15, true},   {33, false, 15, true},  {35, false, 10, false},
    {36, false, 15, false}, {37, false, 10, false},  {38, false, 15, false}, {100, false, 20, true},
    {101, false, 20, true}, {102, false, 15, true},  {103, false, 15, true}, {10, true, 20, true},
    {11, true, 20, true},   {12, true, 20, true},    {41, true, 15, true},   {42, true, 15, true},
};

// The card's line: its number, then 7 in every field up to (not including) `stop`, then `tail`.
std::string Line(int number, int stop, const std::string& tail = "") {
  std::string line = Field(number);
  for (int end = 10; end < stop; end += 5) line += Field(7);
  return line + tail;
}

std::string Name(const CKind& kind) { return "Card " + std::to_string(kind.number) + (kind.keyed ? " (7)" : ""); }

}  // namespace

// For each card kind: a line that ends before its needed field, and the needed field holding a
// number with letters in it, one with letters after it and a decimal. The field reads as the
// format reads it; the warning names the card, the field and the text.
TEST(DeckFieldsReadDifferently, EachCardKindNamesWhatIsReadDifferently) {
  for (const CKind& kind : kKinds) {
    SCOPED_TRACE("card " + std::to_string(kind.number) + (kind.v12 ? " (TRANSYT 12)" : ""));
    const int key = kind.keyed ? 7 : 0;
    std::vector<Record> cutLine = Warnings(DeckFile(kind.v12, {Line(kind.number, kind.needed)}));
    EXPECT_EQ(cutLine,
              (std::vector<Record>{{Name(kind) + ": the line ends before field " + std::to_string(kind.needed) +
                                       ", read as 0.",
                                   1, kind.number, key}}));
    if (kind.number == 41) continue;  // the route's name is text
    const struct {
      const char* text;
      int read;
    } texts[] = {{"  4OO", 4}, {"  O60", 0}, {"  30x", 30}, {" 12.5", 12}, {"1 2  ", 1}};
    for (const auto& typed : texts) {
      SCOPED_TRACE(typed.text);
      std::istringstream in(DeckFile(kind.v12, {Line(kind.number, kind.needed, typed.text)}));
      CTransytFileData deck(in);
      CTransytCards::CCardIter it(deck.GetCards());
      const CTransytCard* card = it.FindLast(kind.number);
      ASSERT_NE(card, nullptr);
      EXPECT_EQ(card->GetFieldIntOrZero(kind.needed), typed.read);
      CFileDataErrors errors;
      RecordFieldsReadDifferently(deck, errors);
      std::string shown = typed.text;
      shown.erase(0, shown.find_first_not_of(' '));
      shown.erase(shown.find_last_not_of(' ') + 1);
      EXPECT_EQ(Records(errors), (std::vector<Record>{{Name(kind) + ", field " + std::to_string(kind.needed) +
                                                           " holds `" + shown + "`, read as " +
                                                           std::to_string(typed.read) + ".",
                                                       1, kind.number, key}}));
    }
  }
}

TEST(DeckFieldsReadDifferently, WholeNumbersBlanksAndTextFieldsReadAsTheyStand) {
  for (const char* text : {"", "     ", "   12", "12   ", "  -12", "  +12", "00012", "-99999"})
    EXPECT_TRUE(TransytFieldReadsAsItStands(text)) << text;
  for (const char* text : {"4OO", "O", "-", "1.0", "1e3", "1 2", "12ab"})
    EXPECT_FALSE(TransytFieldReadsAsItStands(text)) << text;
  // The golden decks and a route's name hold nothing read differently; nor do cards that are
  // never read, whatever they hold; a card number read differently is named on any card.
  for (const char* golden : {"small_network_t11.dat", "small_network_t11_layout.dat", "small_network_t12.dat"}) {
    std::ifstream in(std::string(KELVOR_TEST_DATA) + "/transyt/golden/" + golden, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(Warnings(text.str()), std::vector<Record>{}) << golden;
  }
  EXPECT_EQ(Warnings(DeckFile(true, {"   41    2Ring Road 2", "   14    3  abc", "   40  x.y"})), std::vector<Record>{});
  EXPECT_EQ(Warnings(DeckFile(false, {"   3l    5  400"})),
            (std::vector<Record>{{"Card 3, field 5 holds `3l`, read as 3.", 1, 3, 0}}));
}

// A deck built in memory has no lines to be cut: only what a file holds is judged by its length.
TEST(DeckFieldsReadDifferently, OnlyADeckReadFromAFileHasLinesThatEnd) {
  CDeck built;
  built.Control(60).Card(102, {{10, 3}});
  CFileDataErrors errors;
  RecordFieldsReadDifferently(built.Data(), errors);
  EXPECT_EQ(errors.GetCount(), 0);
}

// The whole import: the warnings stand in the review after the conversion's errors, the grid shows
// the file's text, Accept is offered, and the network holds what the format reads.
TEST(DeckFieldsReadDifferently, TheImportReviewNamesThemAndTheGridShowsTheFile) {
  std::istringstream file(DeckFile(false, {
                                              "   31    5    0    0    0    0    0    0    0    0    0  150  100 1800",
                                              "   32    5  4OO 12.5",
                                              "  102    3",
                                          }));
  CKelvorDocContent doc;
  CScriptedReviewer reviewer({[](CTransytFileData& deck, const CFileDataErrors& errors) {
    CCardErrorReview review(deck, errors);
    EXPECT_TRUE(review.CanAccept());
    // Rows: the control card, link 5, its flows, the route.
    EXPECT_EQ(review.GetCellText(3, 2), "  4OO");
    EXPECT_EQ(review.GetCellText(3, 3), " 12.5");
    EXPECT_EQ(review.GetCellText(3, 1), "    5");
    review.SelectError(0);
    EXPECT_EQ(review.FindFirstMatchingRow(), 3);
    return int(ReviewAccept);
  }});
  CTransytFileReader reader(doc, file, true, &reviewer);
  reader.Load();
  ASSERT_EQ(reviewer.seen.size(), 1u);
  EXPECT_EQ(reviewer.seen[0], (std::vector<Record>{
                                  {"Card 32 (5), field 15 holds `4OO`, read as 4.", 1, 32, 5},
                                  {"Card 32 (5), field 20 holds `12.5`, read as 12.", 1, 32, 5},
                                  {"Card 102 (3): the line ends before field 15, read as 0.", 1, 102, 3},
                              }));
  CKelvorNetwork& net = doc.GetNetwork();
  const int fg = net.GetFlowGroups().GetFlowGroup(1)->GetId();
  const auto* link = static_cast<CKelvorLink*>(net.GetLinks()->FindLink(5));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetFlowGroup(fg)->m_totalFlow, 4);
  ASSERT_EQ(net.GetRoutes().GetCount(), 1);
  EXPECT_EQ(net.GetRoutes().GetRoute(1)->GetCount(), 0);
}

// A document's fields: letters in a number, letters after it, a decimal in a whole-number field, a
// decimal field holding letters. Each is read as before and named with its card and columns; the
// stored documents of every schema hold none.
TEST(DeckFieldsReadDifferently, ADocumentNamesThemInTheOpensProblems) {
  const auto read = [](const std::string& name) {
    std::ifstream in(std::string(KELVOR_TEST_DATA) + "/cards/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const auto open = [](const std::string& bytes, CKelvorDocContent& doc) {
    CCardStreamMemory stream(bytes);
    CKelvorFileReader reader(doc, stream);
    reader.Read(false);
    std::vector<std::string> named;
    for (int i = 0; i < reader.GetFileDataErrors().GetCount(); ++i) {
      const CFileDataError* e = reader.GetFileDataErrors().GetAt(i);
      if (e->Message.find(" hold `") != std::string::npos)
        named.push_back(e->Message + " [" + e->Card + " " + std::to_string(e->Field) + "]");
    }
    return named;
  };
  for (const char* name : {"rich_2_13.kvr", "schema_2_1.kvr", "schema_2_5.kvr", "schema_2_9.kvr"}) {
    CKelvorDocContent doc;
    EXPECT_EQ(open(read(name), doc), std::vector<std::string>{}) << name;
  }

  const std::string original = read("rich_2_13.kvr");
  const std::size_t lfg = original.find("\nLFG  ") + 1;
  ASSERT_NE(lfg, std::string::npos + 1);
  const struct {
    int column;
    const char* text;
    int read;
  } cases[] = {{6, "  4OO", 4}, {6, "  O60", 0}, {6, "  30x", 30}, {11, " 12.5", 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string changed = original;
    changed.replace(lfg + std::size_t(c.column - 1), 5, c.text);
    CKelvorDocContent doc;
    std::string shown = c.text;
    shown.erase(0, shown.find_first_not_of(' '));
    EXPECT_EQ(open(changed, doc),
              std::vector<std::string>{"Columns " + std::to_string(c.column) + "-" + std::to_string(c.column + 4) +
                                       " of the LFG card hold `" + shown + "`, read as " + std::to_string(c.read) +
                                       ". [LFG " + std::to_string(c.column) + "]"});
  }
}
