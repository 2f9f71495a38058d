#include "transyt/transyt_file_data.h"

#include "platform/text_encoding.h"

#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>
#include <unistd.h>

namespace {

CTransytFileData::VersionSource g_versionSource = nullptr;

int CurrentVersionSetting() { return g_versionSource ? g_versionSource() : 2; }

// One line without its terminator (LF, with a CR before it removed); false at the end of the file.
bool ReadLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  line = kelvor::Cp1252ToUtf8(line);
  return true;
}

void WriteLine(std::ostream& out, const std::string& utf8) {
  out << kelvor::Utf8ToCp1252(utf8) << "\r\n";
}

// A TRANSYT 10/11 file begins with its title. A title that begins like the TRANSYT 12 header or
// like a document's schema card would make the file read back as something else, so it is written
// after one blank, which reading takes off again. Line breaks would split the title line.
bool TitleNeedsGuard(const std::string& title) {
  return title.compare(0, 10, "TRANSYT 12") == 0 || title.compare(0, 5, "SCHEM") == 0;
}

std::string TitleLine(std::string title, bool version12) {
  for (char& c : title)
    if (c == '\r' || c == '\n') c = ' ';
  if (!version12 && TitleNeedsGuard(title)) title.insert(0, 1, ' ');
  return title;
}

}  // namespace

void CTransytFileData::SetVersionSource(VersionSource source) { g_versionSource = source; }

CTransytFileData::CTransytFileData() : m_version(CurrentVersionSetting()) {}

CTransytFileData::CTransytFileData(int version) : m_version(version) {}

CTransytFileData::CTransytFileData(std::istream& file) : m_readFromFile(true) {
  std::string first;
  ReadLine(file, first);
  if (first.compare(0, 10, "TRANSYT 12") == 0 && first.size() >= 10) {
    m_version = 2;
    if (!ReadLine(file, m_title)) m_title.clear();
  } else {
    m_version = 1;
    m_title = first;
    if (!m_title.empty() && m_title[0] == ' ' && TitleNeedsGuard(m_title.substr(1))) m_title.erase(0, 1);
  }
  std::string line;
  // Each card's gaps are filled as it is read, while it is in the cache.
  while (ReadLine(file, line)) m_cards.AddFromLine(line)->ZeroFillGaps();
}

std::vector<std::string> CTransytFileData::FormatLines() const {
  std::vector<std::string> lines;
  lines.reserve(m_cards.GetCount() + 2);
  if (IsVersion12()) lines.emplace_back(kVersionHeader);
  lines.push_back(TitleLine(m_title, IsVersion12()));
  CTransytCards::CCardIter it(m_cards);
  for (const CTransytCard* card = it.First(); card; card = it.Next()) lines.push_back(card->FormatLine());
  return lines;
}

void CTransytFileData::Write(std::ostream& file) const {
  for (const std::string& line : FormatLines()) WriteLine(file, line);
}

bool CTransytFileData::WriteFile(const std::string& path) const {
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    Write(out);
    out.flush();
    if (!out) {
      out.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool CTransytFileData::ReadFile(const std::string& path, CTransytFileData& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out = CTransytFileData(in);
  return true;
}

int CTransytFileData::GetCycleTime() const {
  CTransytCards::CCardIter it(m_cards);
  const CTransytCard* card = it.FindFirst(1);
  return card ? card->GetFieldIntOrZero(10) : 0;
}

int CTransytFileData::GetNumberOfSteps() const {
  CTransytCards::CCardIter it(m_cards);
  const CTransytCard* card = it.FindFirst(1);
  return card ? card->GetFieldIntOrZero(15) : 0;
}
