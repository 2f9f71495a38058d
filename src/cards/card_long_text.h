#pragma once
// The document's free texts of any length in undo snapshots. While a snapshot is written with a
// CLongTextsKept in force on the thread, each such text that is long and plain (ASCII, no line
// break: its stored form is the text itself) is kept by reference in the keeper's list and the
// line holds only its place in the list; a snapshot read with a CLongTextsGiven in force on the
// thread takes the texts back from that list. Neither copies the text, so a checkpoint of a
// document with texts of megabytes costs what one without them does. Files, and snapshots
// written without a keeper, hold every text whole and read as before.
//
// In a snapshot with a keeper, such a field starts with an escape byte (0x1B): followed by
// digits it is a kept text's place in the list; a text of the field that itself starts with
// that byte is written with a second one before it.
#include <cstddef>
#include <string_view>

#include "platform/shared_text.h"

class CCardLineWriter;
class CCardFields;

// From this length on, a plain text is kept by reference.
inline constexpr std::size_t kLongTextKeptFrom = 4096;

// Texts kept by the snapshots written on this thread while it lives (nested: the innermost).
class CLongTextsKept {
public:
  explicit CLongTextsKept(kelvor::CSharedTexts& texts);
  ~CLongTextsKept();
  CLongTextsKept(const CLongTextsKept&) = delete;
  CLongTextsKept& operator=(const CLongTextsKept&) = delete;

private:
  kelvor::CSharedTexts* m_previous;
};

// Texts of the snapshot read on this thread while it lives (nested: the innermost).
class CLongTextsGiven {
public:
  explicit CLongTextsGiven(const kelvor::CSharedTexts& texts);
  ~CLongTextsGiven();
  CLongTextsGiven(const CLongTextsGiven&) = delete;
  CLongTextsGiven& operator=(const CLongTextsGiven&) = delete;

private:
  const kelvor::CSharedTexts* m_previous;
};

// The text as the last field of its line: by reference or whole (see the top of this file).
void WriteLongText(CCardLineWriter& writer, const kelvor::CSharedText& text);
// A text of such a field that is never kept by reference (a string the model does not share).
void WriteLongText(CCardLineWriter& writer, std::string_view text);
// The bytes WriteLongText adds to its line for the text, about (for sizing a buffer).
std::size_t LongTextWrittenBytes(const kelvor::CSharedText& text);
// The text of the field from the column to the end of the line, as CCardFields::Text reads it;
// a kept text of the snapshot being read is handed back shared. A reference the list does not
// hold throws (the snapshot is not whole). Every read of a snapshot written with a keeper has
// its list given (empty when nothing was kept).
kelvor::CSharedText ReadLongText(const CCardFields& fields, int column);
