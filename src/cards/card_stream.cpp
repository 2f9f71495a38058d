/*
 * Splits stored bytes into card lines and converts lines between Windows-1252 and UTF-8.
 * CCardStream::ReadRecord is built on ReadLine and CCardByteStream::ReadLine on ReadRecord, so a
 * concrete byte stream must override one of them or the two call each other without end. The file
 * stream gathers lines from block reads, while the memory stream moves a cursor through bytes it
 * views.
 */
#include "cards/card_stream.h"

#include <cstring>
#include <stdexcept>

#include "platform/text_encoding.h"

namespace {

// Size of one read from a file stream.
constexpr std::size_t kBlockSize = 4096;

}  // namespace

bool CCardStream::ReadRecord(std::string& record) {
  std::string line;
  const bool produced = ReadLine(line);
  record = kelvor::Utf8ToCp1252(line);
  return produced;
}

bool CCardStream::ReadRecordView(std::string_view& record, std::string& buffer) {
  const bool produced = ReadRecord(buffer);
  record = buffer;
  return produced;
}

bool CCardByteStream::ReadLine(std::string& line) {
  std::string record;
  const bool produced = ReadRecord(record);
  line = kelvor::Cp1252ToUtf8(record);
  return produced;
}

void CCardByteStream::TrimLineEnd(std::string& record) const {
  if (m_textMode && !record.empty() && record.back() == '\r') record.pop_back();
}

CCardStreamFile::CCardStreamFile(std::istream& file, bool textMode)
    : CCardByteStream(textMode), m_file(file) {
  Rewind();
}

void CCardStreamFile::Rewind() {
  // Reading to the end leaves a fail state in which seekg does nothing, so the state is cleared
  // first.
  m_file.clear();
  m_file.seekg(0);
  m_pending.clear();
  m_pendingStart = 0;
}

bool CCardStreamFile::ReadRecord(std::string& record) {
  record.clear();
  bool produced = false;
  for (;;) {
    if (m_pendingStart < m_pending.size()) {
      const char* begin = m_pending.data() + m_pendingStart;
      const std::size_t available = m_pending.size() - m_pendingStart;
      if (const void* lf = std::memchr(begin, '\n', available)) {
        const std::size_t length = std::size_t(static_cast<const char*>(lf) - begin);
        record.append(begin, length);
        m_pendingStart += length + 1;
        // Trimming waits for the whole line, because the CR can end one block and its LF begin the
        // next.
        TrimLineEnd(record);
        return true;
      }
      record.append(begin, available);
      // Bytes with no LF after them still make a line: A, LF, B gives two lines, while A, LF gives
      // one and then false.
      produced = true;
    }
    m_pending.resize(kBlockSize);
    m_file.read(m_pending.data(), std::streamsize(kBlockSize));
    // A failed read must not pass for the end of the file: the load would go on with less.
    if (m_file.bad()) throw std::runtime_error("The file could not be read.");
    m_pending.resize(std::size_t(m_file.gcount()));
    m_pendingStart = 0;
    if (m_pending.empty()) {
      TrimLineEnd(record);
      return produced;
    }
  }
}

CCardStreamMemory::CCardStreamMemory(std::string_view bytes, bool textMode)
    : CCardByteStream(textMode), m_bytes(bytes), m_unread{bytes.data(), bytes.data() + bytes.size(), textMode} {
  // The base class's NextRecordView and this class's ReadRecordView advance the same cursor, so
  // their calls can be mixed.
  m_lines = &m_unread;
}

bool CCardStreamMemory::ReadRecord(std::string& record) {
  std::string_view view;
  const bool produced = ReadRecordView(view, record);
  record.assign(view);
  return produced;
}

bool CCardStreamMemory::ReadRecordView(std::string_view& record, std::string&) { return m_unread.Next(record); }
