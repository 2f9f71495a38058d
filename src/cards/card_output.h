#pragma once
// Where the cards of a document or an undo snapshot are written. Records arrive as stored
// Windows-1252 bytes without a line end; every output ends each with CR LF.
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

class CFileDataErrors;

class CCardOutput {
public:
  virtual ~CCardOutput() = default;

  // Writes one record followed by CR LF. Throws std::runtime_error when the bytes cannot be
  // written, so that a failed save is never reported as a success.
  virtual void WriteRecord(std::string_view record) = 0;
  // Writes several records at once, each already followed by CR LF (a card's lines). The
  // default hands them to WriteRecord one by one.
  virtual void WriteRecords(std::string_view lines);

  // Where cards record the fields they had to clamp while writing; may be null (not recorded).
  CFileDataErrors* Warnings = nullptr;
};

// Records written to an open output stream (the temporary file of a save). Not owned.
class CCardOutputFile : public CCardOutput {
public:
  explicit CCardOutputFile(std::ostream& file) : m_file(file) {}
  void WriteRecord(std::string_view record) override;
  void WriteRecords(std::string_view lines) override;

private:
  std::ostream& m_file;
};

// What CCardOutputDescriptor throws when the file refuses its bytes: "The file could not be
// written." with the system's error number, for callers that report the system's reason.
class CCardOutputWriteError : public std::runtime_error {
public:
  explicit CCardOutputWriteError(int error) : std::runtime_error("The file could not be written."), m_error(error) {}
  int Error() const { return m_error; }

private:
  int m_error;
};

// Records written straight to an open file descriptor (the temporary file of a save). Not owned.
// Throws CCardOutputWriteError when the bytes cannot be written.
class CCardOutputDescriptor : public CCardOutput {
public:
  explicit CCardOutputDescriptor(int fd) : m_fd(fd) {}
  void WriteRecord(std::string_view record) override;
  void WriteRecords(std::string_view lines) override;

private:
  int m_fd;
};

// Records appended to a byte buffer (an undo snapshot); the bytes are those a file would hold.
class CCardOutputMemory : public CCardOutput {
public:
  explicit CCardOutputMemory(std::string& buffer) : m_buffer(buffer) {}
  void WriteRecord(std::string_view record) override;
  void WriteRecords(std::string_view lines) override { m_buffer.append(lines); }

private:
  std::string& m_buffer;
};
