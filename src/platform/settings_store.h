#pragma once
// Persistent program settings: named values in sections. Sections nest with '/'
// ("LinkDisplayFormats/1001"). Values are text; numbers are stored as decimal text.
// The program uses two stores: the per-user one and the machine-wide one that holds
// the TRANSYT program folders. Core code and tests use CMemorySettingsStore; the
// application backs the stores with INI files.
#include <map>
#include <string>
#include <vector>

namespace kelvor {

// Outcome of a store operation.
enum class SettingsStatus {
  Ok,
  Missing,       // the section or the value does not exist (not an error)
  AccessDenied,  // the store may not be read or written by this user
  Failed,        // any other failure; see ErrorCode
};

struct SettingsResult {
  SettingsStatus status = SettingsStatus::Ok;
  int errorCode = 0;  // errno-style number for Failed, else 0
  bool ok() const { return status == SettingsStatus::Ok; }
};

class CSettingsStore {
public:
  virtual ~CSettingsStore() = default;

  // Checks that the section can be opened for reading; Missing when it does not exist.
  virtual SettingsResult OpenForRead(const std::string& section) = 0;
  // Checks that values may be written into the section (creating it when needed).
  virtual SettingsResult OpenForWrite(const std::string& section) = 0;
  // Reads one value; Missing when the value is absent.
  virtual SettingsResult Read(const std::string& section, const std::string& key,
                              std::string& value) = 0;
  virtual SettingsResult Write(const std::string& section, const std::string& key,
                               const std::string& value) = 0;
  // The direct sub-sections of a section, in the store's order.
  virtual std::vector<std::string> ChildSections(const std::string& section) = 0;
  // Deletes a section with all its values and sub-sections.
  virtual void RemoveSection(const std::string& section) = 0;
  // Makes every write so far permanent.
  virtual SettingsResult Flush() = 0;

  // Convenience reads: the text, or the fallback when the value is absent or unreadable.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback = std::string());
};

// A store held in memory. Failures can be switched on to test how callers report them.
class CMemorySettingsStore : public CSettingsStore {
public:
  SettingsResult OpenForRead(const std::string& section) override;
  SettingsResult OpenForWrite(const std::string& section) override;
  SettingsResult Read(const std::string& section, const std::string& key,
                      std::string& value) override;
  SettingsResult Write(const std::string& section, const std::string& key,
                       const std::string& value) override;
  std::vector<std::string> ChildSections(const std::string& section) override;
  void RemoveSection(const std::string& section) override;
  SettingsResult Flush() override;

  // Every value as "section/key" -> text.
  const std::map<std::string, std::string>& Values() const { return values_; }
  bool Has(const std::string& section, const std::string& key) const;

  // Simulated failures: the result every open (and read or write) returns instead of Ok.
  SettingsResult failOpenForRead;
  SettingsResult failOpenForWrite;
  SettingsResult failWrite;  // a failure of the write itself, after a successful open
  SettingsResult failFlush;

private:
  std::map<std::string, std::string> values_;
};

// "section" + "/" + "key", or "key" alone for the root section.
std::string SettingsPath(const std::string& section, const std::string& key);

}  // namespace kelvor
