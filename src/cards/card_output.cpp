#include "cards/card_output.h"

#include <stdexcept>

void CCardOutputFile::WriteRecord(std::string_view record) {
  m_file.write(record.data(), std::streamsize(record.size()));
  m_file.write("\r\n", 2);
  if (!m_file) throw std::runtime_error("The file could not be written.");
}

void CCardOutputMemory::WriteRecord(std::string_view record) {
  m_buffer.append(record);
  m_buffer.append("\r\n");
}
