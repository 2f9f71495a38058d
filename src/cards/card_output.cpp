/*
 * Sends finished card lines to a stream, a descriptor or a string. The bytes must be the same
 * whether lines come singly or in a batch, so WriteRecord adds the CR LF while the WriteRecords
 * overrides pass on those already there.
 */
#include "cards/card_output.h"

#include <cerrno>
#include <stdexcept>
#include <string>

#include "platform/file_system.h"

void CCardOutputFile::WriteRecord(std::string_view record) {
  m_file.write(record.data(), std::streamsize(record.size()));
  m_file.write("\r\n", 2);
  // A failed stream stays failed, so one test covers both writes.
  if (!m_file) throw std::runtime_error("The file could not be written.");
}

void CCardOutputMemory::WriteRecord(std::string_view record) {
  m_buffer.append(record);
  m_buffer.append("\r\n");
}

void CCardOutput::WriteRecords(std::string_view lines) {
  // "A\r\nB" gives the records A and B: a last piece without a line end is still written and gains
  // one.
  while (!lines.empty()) {
    const std::size_t end = lines.find("\r\n");
    if (end == std::string_view::npos) {
      WriteRecord(lines);
      return;
    }
    WriteRecord(lines.substr(0, end));
    lines.remove_prefix(end + 2);
  }
}

void CCardOutputFile::WriteRecords(std::string_view lines) {
  m_file.write(lines.data(), std::streamsize(lines.size()));
  if (!m_file) throw std::runtime_error("The file could not be written.");
}

void CCardOutputDescriptor::WriteRecord(std::string_view record) {
  std::string line;
  line.reserve(record.size() + 2);
  line.append(record).append("\r\n");
  WriteRecords(line);
}

void CCardOutputDescriptor::WriteRecords(std::string_view lines) {
  // errno is taken at once, before building the exception's message could change it.
  if (!kelvor::WriteToDescriptor(m_fd, lines)) throw CCardOutputWriteError(errno);
}
