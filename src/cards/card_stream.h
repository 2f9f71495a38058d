#pragma once
// Line sources of card-format text. A reader pulls one line at a time and never knows whether
// the text comes from a document on disk, an undo snapshot in memory or lines generated from a
// TRANSYT deck.
//
// Lines are stored as Windows-1252 bytes and handed out as UTF-8 (ReadLine). Card readers use
// ReadRecord instead, which gives the stored bytes: card columns and checksums are counted on
// those. Streams over stored bytes split lines at LF; in text mode (the default) a CR right
// before the LF, or at the end of the last line, is dropped, so CR LF and LF files read alike.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Where the line that begins at `p` ends: its LF, or `end` when the bytes end first. Searched
// sixteen bytes at a time where the processor has them, with no library call per line (the
// lines of a document are 30 to 60 bytes).
inline const char* FindCardLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf));
    if (found != 0) return p + __builtin_ctz(unsigned(found));
  }
#endif
  for (; p < end; ++p)
    if (*p == '\n') return p;
  return end;
}

// The unread lines of stored bytes in memory, split at LF; in text mode a CR right before the
// LF, or at the end of the last line, is dropped.
struct CCardByteLines {
  const char* next = nullptr;
  const char* end = nullptr;
  bool textMode = true;

  // Sets `record` to view the next line, or to an empty view (false) when the bytes are used up.
  bool Next(std::string_view& record) {
    if (next >= end) {
      record = {};
      return false;
    }
    const char* const lf = FindCardLineEnd(next, end);
    const char* last = lf;
    if (textMode && last > next && last[-1] == '\r') --last;
    record = std::string_view(next, std::size_t(last - next));
    next = lf < end ? lf + 1 : end;
    return true;
  }
};

class CCardStream {
public:
  virtual ~CCardStream() = default;

  // Replaces `line` with the next line as UTF-8 text, without its line end. Returns true when
  // a line was produced (an empty line counts), false when the source is exhausted; on false
  // `line` is empty.
  virtual bool ReadLine(std::string& line) = 0;
  // The next ReadLine returns the first line again.
  virtual void Rewind() = 0;
  // As ReadLine, but the line in its stored Windows-1252 form. The default encodes ReadLine's
  // text; streams over stored bytes hand the bytes out unchanged.
  virtual bool ReadRecord(std::string& record);
  // As ReadRecord, but `record` is set to view the line, valid until the next read: in `buffer`
  // by default, in the stream's own bytes where it has them (no copy per line for the loader).
  virtual bool ReadRecordView(std::string_view& record, std::string& buffer);
  // False when the reader never looks at the checksums of the cards it reads (the document
  // loader: the integrity value is not compared), so cards need not add up their lines.
  virtual bool WantsChecksums() const { return true; }

  // True when the stream's lines are bytes in memory that NextRecordView splits in line.
  bool HoldsLines() const { return m_lines != nullptr; }
  // When HoldsLines: as ReadRecordView, with no virtual call and no copy per line.
  bool NextRecordView(std::string_view& record) { return m_lines->Next(record); }
  // True when WantsChecksums is known to be false without asking.
  bool SkipsChecksums() const { return m_skipsChecksums; }

protected:
  // A stream whose lines are bytes in memory points at them here; a stream that only passes on
  // another's lines may share the other's (both then read from the same place).
  CCardByteLines* m_lines = nullptr;
  bool m_skipsChecksums = false;
  static CCardByteLines* LinesOf(CCardStream& stream) { return stream.m_lines; }
};

// Shared line splitting of the streams over stored bytes.
class CCardByteStream : public CCardStream {
public:
  bool ReadLine(std::string& line) override;

protected:
  explicit CCardByteStream(bool textMode) : m_textMode(textMode) {}
  // Drops the CR of a CR LF line end in text mode.
  void TrimLineEnd(std::string& record) const;

private:
  bool m_textMode;
};

// Lines of an open, readable and seekable stream (a document file, a print file). The stream is
// not owned: the caller opens it first and closes it after this object is gone. Construction
// rewinds, so a stream that has been read from still starts at the first line. A read error
// throws std::runtime_error rather than ending the lines early.
class CCardStreamFile : public CCardByteStream {
public:
  explicit CCardStreamFile(std::istream& file, bool textMode = true);

  bool ReadRecord(std::string& record) override;
  void Rewind() override;

private:
  std::istream& m_file;
  std::string m_pending;   // bytes read from the file but not yet handed out
  std::size_t m_pendingStart = 0;
};

// Lines of a block of stored bytes in memory: an undo snapshot, or a document read whole. The
// bytes are not owned and must outlive the stream.
class CCardStreamMemory : public CCardByteStream {
public:
  explicit CCardStreamMemory(std::string_view bytes, bool textMode = true);
  CCardStreamMemory(const CCardStreamMemory&) = delete;
  CCardStreamMemory& operator=(const CCardStreamMemory&) = delete;

  bool ReadRecord(std::string& record) override;
  bool ReadRecordView(std::string_view& record, std::string& buffer) override;
  void Rewind() override { m_unread.next = m_bytes.data(); }

private:
  std::string_view m_bytes;
  CCardByteLines m_unread;
};
