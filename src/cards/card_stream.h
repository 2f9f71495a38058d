#pragma once
// Line sources of card-format text. A reader pulls one line at a time and never knows whether
// the text comes from a document on disk, an undo snapshot in memory or lines generated from a
// TRANSYT deck.
//
// Lines are stored as Windows-1252 bytes and handed out as UTF-8 (ReadLine). Card readers use
// ReadRecord instead, which gives the stored bytes: card columns and checksums are counted on
// those. Streams over stored bytes split lines at LF; in text mode (the default) a CR right
// before the LF, or at the end of the last line, is dropped, so CR LF and LF files read alike.
#include <istream>
#include <string>
#include <string_view>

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
};

// Shared line splitting of the streams over stored bytes.
class CCardByteStream : public CCardStream {
public:
  bool ReadLine(std::string& line) override;

protected:
  explicit CCardByteStream(bool textMode) : m_textMode(textMode) {}
  // Drops the CR of a CR LF line end in text mode.
  void TrimLineEnd(std::string& record) const;
  bool TextMode() const { return m_textMode; }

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

  bool ReadRecord(std::string& record) override;
  bool ReadRecordView(std::string_view& record, std::string& buffer) override;
  void Rewind() override { m_position = 0; }

private:
  std::string_view m_bytes;
  std::size_t m_position = 0;
};
