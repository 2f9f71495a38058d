#pragma once
// A document's text edited through a field that shows only part of it. A text may be of any
// length (a card file holds a title of megabytes), but a line edit lays out all it is given at
// every change and paint, so a long text is shown as its beginning and its end around one "…",
// which stands for the hidden middle. Edits of the shown part are edits of the whole text: what
// is typed at the end goes at the end, a selection across the "…" takes the hidden middle with
// it (select all and type replaces the whole text), and nothing the person did not touch is
// lost. What is shown may be shortened; what is stored never is.
//
// The field's side is UTF-16 (what a widget holds), the whole text UTF-8 (what the document
// holds); an edit costs what the shown part and one splice of the whole text cost.
#include <cstddef>
#include <string>
#include <string_view>

class CTextWindow {
public:
  // Texts up to this many characters are shown whole; longer ones by their beginning and end.
  static constexpr std::size_t kLongestWhole = 4000;
  static constexpr std::size_t kHeadCharacters = 1000;
  static constexpr std::size_t kTailCharacters = 200;
  // The sign that stands for the hidden middle.
  static constexpr char16_t kMarker = u'\u2026';

  // Takes the text; Shown() is then what the field shows.
  void Load(std::string utf8);
  const std::string& Text() const { return m_text; }
  // The text's length in characters (UTF-16 units).
  std::size_t Length() const { return m_length; }
  const std::u16string& Shown() const { return m_shown; }
  // Whether the field shows only part of the text.
  bool IsWindowed() const { return m_windowed; }
  // Where the marker stands in Shown(); npos when the text is shown whole.
  std::size_t MarkerAt() const { return m_windowed ? m_headLength : std::u16string::npos; }

  // One edit changed the field's text from Shown() to shown, with the caret after it at caret.
  // The whole text follows the edit. The answer is what the field is to show now and where its
  // caret goes: the same text when the window stands, another when the text became long (the
  // window is made) or the edit removed the hidden middle (the text is shown whole).
  struct CFollow {
    bool reshow = false;  // the field must be given text and caret
    std::u16string text;
    std::size_t caret = 0;
  };
  CFollow Edited(std::u16string_view shown, std::size_t caret);

  // Where in Shown() an edit to shown replaced a range: the replaced range [from, to) of the
  // old text and the inserted range [from, insertedTo) of the new one, the ambiguity of a
  // repeated character decided by the caret (typing and pasting leave it after what went in)
  // and, failing that, kept off the marker.
  struct CChange {
    std::size_t from = 0, to = 0, insertedTo = 0;
  };
  static CChange FindChange(std::u16string_view before, std::u16string_view after, std::size_t caret,
                            std::size_t marker);

private:
  // Makes the window (or the whole text) from m_text.
  void Show();
  // The byte offset in m_text of a place in the shown text.
  std::size_t TextOffset(std::size_t shownPlace) const;

  std::string m_text;
  std::size_t m_length = 0;
  std::u16string m_shown;
  bool m_windowed = false;
  std::size_t m_headLength = 0;  // characters of the head in m_shown (the marker follows)
  std::size_t m_headBytes = 0, m_tailBytes = 0;
};
