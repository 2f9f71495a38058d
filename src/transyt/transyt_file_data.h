#pragma once
// A TRANSYT data deck with its title line and the TRANSYT version it is written for.
// File form: for TRANSYT 12 the line "TRANSYT 12.0", then the title, then one card image a line.
// On disk the text is Windows-1252 with CR LF line ends; LF alone is accepted when reading.
#include "transyt/transyt_card.h"

#include <iosfwd>
#include <string>
#include <vector>

class CKelvorNetwork;

class CTransytFileData {
public:
  static constexpr const char* kVersionHeader = "TRANSYT 12.0";

  // Where a deck made without an explicit version takes it from: the program installs a source
  // that answers the TRANSYT version setting; without one the setting's default (2) is used.
  using VersionSource = int (*)();
  static void SetVersionSource(VersionSource source);

  // Empty deck and title; the version of the TRANSYT version setting.
  CTransytFileData();
  // Empty deck and title for a given version (0 TRANSYT 10, 1 TRANSYT 11, 2 TRANSYT 12).
  explicit CTransytFileData(int version);
  // The deck of one flow group built from the model (defined with the deck builder).
  CTransytFileData(CKelvorNetwork* network, int flowGroupId, bool layoutCards);
  // Reads a data file: version 2 when the first line begins "TRANSYT 12", otherwise 1.
  explicit CTransytFileData(std::istream& file);
  CTransytFileData(CTransytFileData&&) noexcept = default;
  CTransytFileData& operator=(CTransytFileData&&) noexcept = default;
  virtual ~CTransytFileData() = default;

  // The lines of the data file in file order (UTF-8, without line ends): the TRANSYT 12 header
  // line when the deck has that form, the title, then one card image per card.
  std::vector<std::string> FormatLines() const;
  // Writes the data file (Windows-1252, CR LF).
  void Write(std::ostream& file) const;
  // Writes the data file at a path through a temporary file renamed over the target, so that a
  // failed write leaves an existing file untouched. False when the file cannot be written.
  bool WriteFile(const std::string& path) const;
  // Reads a data file from a path; false (and the deck untouched) when it cannot be opened.
  static bool ReadFile(const std::string& path, CTransytFileData& out);

  CTransytCards& GetCards() { return m_cards; }
  const CTransytCards& GetCards() const { return m_cards; }
  std::string GetTitle() const { return m_title; }
  void SetTitle(const std::string& title) { m_title = title; }
  std::string GetHeader() const { return IsVersion12() ? kVersionHeader : std::string(); }
  int GetVersion() const { return m_version; }
  void SetVersion(int version) { m_version = version; }
  bool IsVersion12() const { return m_version == 2; }
  // Read from a data file: its cards are the file's lines as they stand, so a field past the end
  // of a line is one the line did not reach.
  bool IsReadFromFile() const { return m_readFromFile; }
  // Fields 10 and 15 of the first card 1; 0 without a card 1.
  int GetCycleTime() const;
  int GetNumberOfSteps() const;

private:
  CTransytCards m_cards;
  std::string m_title;
  int m_version = 1;
  bool m_readFromFile = false;
};
