// The token rules of the RTF writer: groups, control words and symbols, the blank between a
// control word and text, escaping, and the Windows-1252 bytes of text.
#include <gtest/gtest.h>

#include <functional>

#include "reports/report_rtf_writer.h"

namespace {

using Syntax = CReportRTFWriter::CRTFSyntaxWriter;

// Each call gets its own sink and writer, so a blank left pending by one case cannot reach the
// next. Flush comes before GetBytes, so the result does not depend on how much the writer holds
// back.
std::string Written(const std::function<void(Syntax&)>& write) {
  CStringByteSink sink;
  Syntax syntax(sink);
  write(syntax);
  syntax.Flush();
  return sink.GetBytes();
}

}  // namespace

TEST(RtfSyntax, TokensAndTheBlankBeforeText) {
  struct Case {
    const char* name;
    std::function<void(Syntax&)> write;
    // The texts go in as UTF-8, but these are the bytes of the file: C2 A3 must come out as the
    // single byte A3. Literals such as "\xA3" "5" are split because the hex escape would otherwise
    // take in the 5 as a further digit.
    std::string bytes;
  };
  // A word or a text leaves a blank pending, which is written only if text comes next: \b\i0 has
  // none, while "Arial" and ";" give "Arial ;". A brace, a symbol or a line end drops it.
  const Case cases[] = {
      {"word then text", [](Syntax& s) { s.WriteControlWord("b"); s.WriteText("Hello"); }, "\\b Hello"},
      {"words need no blank", [](Syntax& s) { s.WriteControlWord("b"); s.WriteControlWord("i", 0); }, "\\b\\i0"},
      {"values", [](Syntax& s) { s.WriteControlWord("tx", 1440); s.WriteControlWord("li", -5); }, "\\tx1440\\li-5"},
      {"value then text", [](Syntax& s) { s.WriteControlWord("fs", 24); s.WriteText("x"); }, "\\fs24 x"},
      {"two texts", [](Syntax& s) { s.WriteText("Arial"); s.WriteText(";"); }, "Arial ;"},
      {"text then word", [](Syntax& s) { s.WriteText("a"); s.WriteControlWord("par"); }, "a\\par"},
      {"group after word",
       [](Syntax& s) { s.WriteControlWord("b"); s.BeginGroup(); s.WriteText("x"); s.EndGroup(); s.WriteText("y"); },
       "\\b{x}y"},
      {"symbol", [](Syntax& s) { s.WriteControlSymbol('*'); s.WriteText("x"); }, "\\*x"},
      {"word then symbol", [](Syntax& s) { s.WriteControlWord("b"); s.WriteControlSymbol('*'); }, "\\b\\*"},
      {"new line ends a word", [](Syntax& s) { s.WriteControlWord("b"); s.WriteNewLine(); s.WriteText("x"); }, "\\b\r\nx"},
      {"empty text keeps the pending blank",
       [](Syntax& s) { s.WriteControlWord("b"); s.WriteText(""); s.WriteText("x"); }, "\\b x"},
      {"empty text writes no blank", [](Syntax& s) { s.WriteText(""); s.WriteControlWord("b"); }, "\\b"},
      {"escapes", [](Syntax& s) { s.WriteText("a\\b{c}d"); }, "a\\\\b\\{c\\}d"},
      {"escaped backslash before a brace", [](Syntax& s) { s.WriteText("\\{"); }, "\\\\\\{"},
      {"pound sign is one byte, unescaped", [](Syntax& s) { s.WriteText("\xC2\xA3" "5"); }, "\xA3" "5"},
      {"euro sign", [](Syntax& s) { s.WriteText("\xE2\x82\xAC"); }, "\x80"},
      {"outside Windows-1252", [](Syntax& s) { s.WriteText("\xC5\x82\xE6\x97\xA5"); }, "??"},
      {"tab and carriage return pass", [](Syntax& s) { s.WriteText("a\tb\r"); }, "a\tb\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(Written(c.write), c.bytes) << c.name;
}

#include "report_test_support.h"

// The checker that reads back every file written in these tests must itself catch faults.
TEST(RtfSyntax, TheTestCheckerCatchesBrokenFiles) {
  // The outermost group stays open, so each case brings the last brace itself. Fonts 0 and 1 and
  // colours 0 (the empty entry) and 1 are defined, which makes \f2 and \cf2 the first numbers
  // outside the tables.
  const std::string head = "{\\rtf\\ansi\\deff0\r\n{\\fonttbl{\\f0\\fnil ;}\r\n{\\f1\\fswiss\\fprq2 Arial ;}\r\n}\r\n"
                           "{\\colortbl ;\r\n\\red0\\green0\\blue0 ;\r\n}\r\n";
  const std::string hex80(80, 'a');
  EXPECT_TRUE(report_test::CheckRtf(head + "\\pard\\f1\\cf1 x\\par\r\n}"));
  // When the last line of hex is full, at 80 digits, an empty line follows it, and the checker
  // must accept that.
  EXPECT_TRUE(report_test::CheckRtf(head + "{\\pict\\emfblip\\picwgoal5\\pichgoal5 " + hex80 + "\r\n\r\n}}"));
  // The short hex line still holds 80 digits in all, 78 and then 2, so only the place of the break
  // is wrong.
  const std::pair<const char*, std::string> broken[] = {
      {"unbalanced", head + "\\pard{x\\par\r\n}"},
      {"text after the document", head + "}x"},
      {"unknown word", head + "\\pard\\fooword x\\par\r\n}"},
      {"font not in the table", head + "\\pard\\f2 x\\par\r\n}"},
      {"colour not in the table", head + "\\pard\\cf2 x\\par\r\n}"},
      {"bare line feed", head + "\\pard x\\par\n}"},
      {"short hex line", head + "{\\pict\\emfblip\\picwgoal5\\pichgoal5 " + hex80.substr(2) + "\r\naa\r\n}}"},
      {"upper-case hex", head + "{\\pict\\emfblip\\picwgoal5\\pichgoal5 AA\r\n}}"},
      {"hex not ended by a line end", head + "{\\pict\\emfblip\\picwgoal5\\pichgoal5 aa}}"},
  };
  for (const auto& [name, rtf] : broken) EXPECT_FALSE(report_test::CheckRtf(rtf)) << name;
}
