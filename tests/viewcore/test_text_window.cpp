// A long text edited through the part of it a field shows: every edit of the shown part is the
// same edit of the whole text, and nothing the person did not touch is lost.
#include <gtest/gtest.h>

#include <string>

#include "platform/text_encoding.h"
#include "viewcore/text_window.h"

namespace {

std::u16string U16(const std::string& utf8) { return kelvor::Utf8ToUtf16(utf8); }

// A text of n characters whose every place is told apart from its neighbours' (digits of the place).
std::string Numbered(std::size_t n) {
  std::string text;
  while (text.size() < n) text += std::to_string(text.size() % 97) + ",";
  text.resize(n);
  return text;
}

// The field's side of an edit: the shown text with [from, to) replaced and the caret after it.
std::u16string Replace(const std::u16string& shown, std::size_t from, std::size_t to, const std::u16string& with) {
  return shown.substr(0, from) + with + shown.substr(to);
}

}  // namespace

TEST(TextWindow, AShortTextIsShownWholeAndEditedAsTyped) {
  CTextWindow window;
  window.Load("Morning peak");
  EXPECT_FALSE(window.IsWindowed());
  EXPECT_EQ(window.Shown(), u"Morning peak");
  const auto follow = window.Edited(u"Morning peak!", 13);
  EXPECT_FALSE(follow.reshow);
  EXPECT_EQ(window.Text(), "Morning peak!");
  EXPECT_EQ(window.Length(), 13u);
}

TEST(TextWindow, ALongTextIsShownByItsEndsAndEveryEditReachesTheWholeText) {
  const std::string text = Numbered(100000);
  CTextWindow window;
  window.Load(text);
  ASSERT_TRUE(window.IsWindowed());
  const std::u16string shown = window.Shown();
  const std::size_t head = CTextWindow::kHeadCharacters, tail = CTextWindow::kTailCharacters;
  ASSERT_EQ(shown.size(), head + 1 + tail);
  EXPECT_EQ(shown[head], CTextWindow::kMarker);
  EXPECT_EQ(shown.substr(0, head), U16(text.substr(0, head)));
  EXPECT_EQ(shown.substr(head + 1), U16(text.substr(text.size() - tail)));

  const struct {
    const char* what;
    std::size_t from, to;  // in the shown text
    std::u16string typed;
    std::string expected;
    bool reshow;
  } cases[] = {
      {"typed at the end", shown.size(), shown.size(), u"x", text + "x", false},
      {"typed at the start", 0, 0, u"y", "y" + text, false},
      {"typed inside the head", 10, 10, u"z", text.substr(0, 10) + "z" + text.substr(10), false},
      {"typed inside the tail", head + 1 + 5, head + 1 + 5, u"w",
       text.substr(0, text.size() - tail + 5) + "w" + text.substr(text.size() - tail + 5), false},
      {"backspace at the end", shown.size() - 1, shown.size(), u"", text.substr(0, text.size() - 1), false},
      {"backspace before the mark", head - 1, head, u"", text.substr(0, head - 1) + text.substr(head), false},
      {"typed just before the mark", head, head, u"b", text.substr(0, head) + "b" + text.substr(head), false},
      {"typed just after the mark", head + 1, head + 1, u"a",
       text.substr(0, text.size() - tail) + "a" + text.substr(text.size() - tail), false},
      {"everything selected and typed over", 0, shown.size(), u"New title", "New title", true},
      {"a selection across the mark deleted", head - 3, head + 4, u"",
       text.substr(0, head - 3) + text.substr(text.size() - tail + 3), true},
      {"the mark alone deleted", head, head + 1, u"", text.substr(0, head) + text.substr(text.size() - tail), true},
  };
  for (const auto& c : cases) {
    CTextWindow edited;
    edited.Load(text);
    const auto follow = edited.Edited(Replace(shown, c.from, c.to, c.typed), c.from + c.typed.size());
    EXPECT_EQ(edited.Text(), c.expected) << c.what;
    EXPECT_EQ(edited.Length(), c.expected.size()) << c.what;
    EXPECT_EQ(follow.reshow, c.reshow) << c.what;
    // What the field shows afterwards is the text's ends, or the whole text once it is short.
    if (follow.reshow) {
      EXPECT_EQ(follow.text, edited.Shown()) << c.what;
      EXPECT_LE(follow.caret, follow.text.size()) << c.what;
    }
    if (!edited.IsWindowed()) {
      EXPECT_EQ(edited.Shown(), U16(c.expected)) << c.what;
    }
  }
}

TEST(TextWindow, EditsOneAfterAnotherKeepTheWindowTrue) {
  std::string text = Numbered(20000);
  CTextWindow window;
  window.Load(text);
  std::u16string shown = window.Shown();
  // Type forty characters at the end, then take ten back, then type at the start: the window
  // holds its place and stays true to the whole text throughout.
  for (int i = 0; i < 40; ++i) {
    shown += u'k';
    text += 'k';
    ASSERT_FALSE(window.Edited(shown, shown.size()).reshow);
  }
  for (int i = 0; i < 10; ++i) {
    shown.pop_back();
    text.pop_back();
    ASSERT_FALSE(window.Edited(shown, shown.size()).reshow);
  }
  shown.insert(0, u"Q");
  text.insert(0, "Q");
  ASSERT_FALSE(window.Edited(shown, 1).reshow);
  EXPECT_EQ(window.Text(), text);
  EXPECT_EQ(window.Shown(), shown);
}

TEST(TextWindow, ARepeatedSignBesideTheMarkGoesWhereTheCaretSaysAndNeverTakesTheMiddle) {
  // A text whose head ends and whose tail starts with the marker's own sign: typing one more of
  // it just after the marker is told from typing it just before by the caret.
  const std::string ellipsis = "\xE2\x80\xA6";
  std::string text = Numbered(CTextWindow::kHeadCharacters - 1) + ellipsis + std::string(5000, 'm') + ellipsis +
                     Numbered(CTextWindow::kTailCharacters - 1);
  CTextWindow window;
  window.Load(text);
  ASSERT_TRUE(window.IsWindowed());
  const std::size_t head = CTextWindow::kHeadCharacters;
  const std::u16string after = Replace(window.Shown(), head + 1, head + 1, u"\u2026");
  {
    CTextWindow w = window;
    w.Edited(after, head + 2);
    const std::size_t middleEnd = text.size() - (CTextWindow::kTailCharacters - 1) - 3;
    EXPECT_EQ(w.Text(), text.substr(0, middleEnd) + ellipsis + text.substr(middleEnd));
  }
  {
    CTextWindow w = window;
    w.Edited(after, head + 1);  // the same field text, typed before the marker
    EXPECT_EQ(w.Text(), text.substr(0, head + 2) + ellipsis + text.substr(head + 2));
  }
  // A backspace that could have taken the marker or the sign beside it takes the sign.
  {
    CTextWindow w = window;
    const std::u16string fewer = Replace(window.Shown(), head - 1, head, u"");
    w.Edited(fewer, head - 1);
    EXPECT_EQ(w.Text().size(), text.size() - 3);
    EXPECT_TRUE(w.IsWindowed());
  }
}

TEST(TextWindow, LettersOfEveryWidthAreCutWholeAndSplicedByTheirBytes) {
  // Two-, three- and four-byte letters (a surrogate pair in UTF-16) around both ends.
  std::string text;
  while (text.size() < 30000) text += "Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x9A\xA6 ";
  CTextWindow window;
  window.Load(text);
  ASSERT_TRUE(window.IsWindowed());
  const std::u16string& shown = window.Shown();
  EXPECT_EQ(window.Length(), kelvor::Utf8ToUtf16(text).size());
  // No half of a surrogate pair beside the marker.
  const std::size_t marker = shown.find(CTextWindow::kMarker);
  ASSERT_NE(marker, std::u16string::npos);
  EXPECT_FALSE(shown[marker - 1] >= 0xD800 && shown[marker - 1] <= 0xDBFF);
  EXPECT_FALSE(shown[marker + 1] >= 0xDC00 && shown[marker + 1] <= 0xDFFF);
  CTextWindow edited = window;
  edited.Edited(shown + u"\u00E9", shown.size() + 1);
  EXPECT_EQ(edited.Text(), text + "\xC3\xA9");
  edited.Edited(u"\u00DF" + edited.Shown(), 1);
  EXPECT_EQ(edited.Text(), "\xC3\x9F" + text + "\xC3\xA9");
}

TEST(TextWindow, AShortTextGrownLongIsWindowedWithTheCaretWhereItWas) {
  CTextWindow window;
  window.Load("Peak");
  const std::u16string pasted(10000, u'p');
  // Pasted at the end: the caret stays at the end of the window.
  {
    CTextWindow w = window;
    const auto follow = w.Edited(u"Peak" + pasted, 4 + pasted.size());
    EXPECT_TRUE(follow.reshow);
    EXPECT_TRUE(w.IsWindowed());
    EXPECT_EQ(follow.caret, follow.text.size());
    EXPECT_EQ(w.Text(), "Peak" + std::string(10000, 'p'));
  }
  // Pasted at the start: the caret stays before "Peak", in the shown end.
  {
    CTextWindow w = window;
    const auto follow = w.Edited(pasted + u"Peak", pasted.size());
    EXPECT_TRUE(follow.reshow);
    EXPECT_EQ(follow.caret, follow.text.size() - 4);
    EXPECT_EQ(w.Text(), std::string(10000, 'p') + "Peak");
  }
  // Pasted before a text longer than the shown end: the caret, in the hidden middle, stands at
  // the end of the head.
  {
    CTextWindow w;
    const std::string rest(300, 'r');
    w.Load(rest);
    const auto follow = w.Edited(pasted + U16(rest), pasted.size());
    EXPECT_TRUE(follow.reshow);
    EXPECT_EQ(follow.caret, CTextWindow::kHeadCharacters);
    EXPECT_EQ(w.Text(), std::string(10000, 'p') + rest);
  }
}
