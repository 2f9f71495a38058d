#pragma once
// Reading DXF text back for the tests: the group pairs of a file, a section's pairs in the
// compact "code value; code value" form, and a structural check of the whole file.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dxftest {

struct Group {
  int code = 0;
  std::string value;
  friend bool operator==(const Group&, const Group&) = default;
};

// Splits CR LF text into group pairs. error is set when a line does not end in CR LF, a code is
// not a number or the last pair is incomplete.
inline std::vector<Group> ReadGroups(std::string_view text, std::string* error = nullptr) {
  std::vector<Group> groups;
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    if (end == std::string_view::npos || text.substr(pos, end - pos).find('\n') != std::string_view::npos) {
      if (error) *error = "a line does not end in CR LF at byte " + std::to_string(pos);
      return groups;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  if (lines.size() % 2 != 0) {
    if (error) *error = "odd number of lines";
    return groups;
  }
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    std::string_view codeText = lines[i];
    while (!codeText.empty() && codeText.front() == ' ') codeText.remove_prefix(1);
    int code = 0;
    auto [p, ec] = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
    if (ec != std::errc{} || p != codeText.data() + codeText.size()) {
      if (error) *error = "bad group code line " + std::to_string(i + 1) + ": '" + std::string(lines[i]) + "'";
      return groups;
    }
    groups.push_back({code, std::string(lines[i + 1])});
  }
  return groups;
}

// "code value; code value; ..." with "(empty)" for an empty value: the form the tests compare.
inline std::string Compact(const std::vector<Group>& groups) {
  std::string out;
  for (const Group& g : groups) {
    if (!out.empty()) out += "; ";
    out += std::to_string(g.code) + " " + (g.value.empty() ? "(empty)" : g.value);
  }
  return out;
}

// The pairs between "2 name" after "0 SECTION" and its "0 ENDSEC", both excluded.
inline std::vector<Group> Section(const std::vector<Group>& groups, std::string_view name) {
  for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
    if (groups[i].code == 0 && groups[i].value == "SECTION" && groups[i + 1].code == 2 && groups[i + 1].value == name) {
      std::vector<Group> out;
      for (std::size_t j = i + 2; j < groups.size(); ++j) {
        if (groups[j].code == 0 && groups[j].value == "ENDSEC") return out;
        out.push_back(groups[j]);
      }
    }
  }
  return {};
}

inline std::string EntitiesOf(std::string_view dxf) { return Compact(Section(ReadGroups(dxf), "ENTITIES")); }

// Names of the entities (group 0 values) of the ENTITIES section, in order.
inline std::vector<std::string> EntityNames(std::string_view dxf) {
  std::vector<std::string> names;
  for (const Group& g : Section(ReadGroups(dxf), "ENTITIES"))
    if (g.code == 0) names.push_back(g.value);
  return names;
}

// Checks what any reader relies on: CR LF lines and numeric codes; sections HEADER, TABLES,
// BLOCKS, ENTITIES, OBJECTS in that order and then EOF; all nine tables; unique handles; a
// handle seed above the largest handle; finite numbers. Returns an empty string when sound.
inline std::string CheckDxfStructure(std::string_view dxf) {
  std::string error;
  const std::vector<Group> groups = ReadGroups(dxf, &error);
  if (!error.empty()) return error;

  std::vector<std::string> sections;
  for (std::size_t i = 0; i + 1 < groups.size(); ++i)
    if (groups[i].code == 0 && groups[i].value == "SECTION" && groups[i + 1].code == 2) sections.push_back(groups[i + 1].value);
  const std::vector<std::string> expectedSections{"HEADER", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};
  if (sections != expectedSections) return "sections are not HEADER, TABLES, BLOCKS, ENTITIES, OBJECTS";
  if (groups.empty() || groups.back().code != 0 || groups.back().value != "EOF") return "no EOF at the end";
  int open = 0;
  for (const Group& g : groups) {
    if (g.code != 0) continue;
    if (g.value == "SECTION") ++open;
    if (g.value == "ENDSEC") --open;
    if (open < 0 || open > 1) return "SECTION and ENDSEC do not pair";
  }
  if (open != 0) return "a section is not closed";

  std::vector<std::string> tables;
  const std::vector<Group> tableSection = Section(groups, "TABLES");
  for (std::size_t i = 0; i + 1 < tableSection.size(); ++i)
    if (tableSection[i].code == 0 && tableSection[i].value == "TABLE" && tableSection[i + 1].code == 2)
      tables.push_back(tableSection[i + 1].value);
  std::vector<std::string> sortedTables = tables;
  std::sort(sortedTables.begin(), sortedTables.end());
  const std::vector<std::string> nine{"APPID", "BLOCK_RECORD", "DIMSTYLE", "LAYER", "LTYPE", "STYLE", "UCS", "VIEW", "VPORT"};
  if (sortedTables != nine) return "the TABLES section does not hold exactly the nine tables";

  std::set<unsigned long long> handles;
  unsigned long long largest = 0;
  bool inHeader = false;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const Group& g = groups[i];
    if (g.code == 0 && g.value == "SECTION" && i + 1 < groups.size()) inHeader = groups[i + 1].value == "HEADER";
    // In the header, group 5 is the value of $HANDSEED, not a handle.
    if (inHeader || (g.code != 5 && g.code != 105)) continue;
    unsigned long long handle = 0;
    auto [p, ec] = std::from_chars(g.value.data(), g.value.data() + g.value.size(), handle, 16);
    if (ec != std::errc{} || p != g.value.data() + g.value.size()) return "bad handle '" + g.value + "'";
    if (!handles.insert(handle).second) return "handle " + g.value + " is used twice";
    largest = std::max(largest, handle);
  }
  const std::vector<Group> header = Section(groups, "HEADER");
  unsigned long long seed = 0;
  for (std::size_t i = 0; i + 1 < header.size(); ++i)
    if (header[i].code == 9 && header[i].value == "$HANDSEED") seed = std::strtoull(header[i + 1].value.c_str(), nullptr, 16);
  if (seed <= largest) return "the handle seed is not above the largest handle";

  for (const Group& g : groups) {
    const bool real = (g.code >= 10 && g.code < 60) || (g.code >= 110 && g.code < 150) || (g.code >= 210 && g.code < 240);
    const bool integer = (g.code >= 60 && g.code < 100) || (g.code >= 170 && g.code < 180) || (g.code >= 270 && g.code < 290) ||
                         (g.code >= 370 && g.code < 390);
    if (!real && !integer) continue;
    const char* begin = g.value.data();
    const char* end = begin + g.value.size();
    bool ok;
    if (real) {
      double v = 0;
      auto [p, ec] = std::from_chars(begin, end, v);
      ok = ec == std::errc{} && p == end && v == v && v - v == 0;  // finite
    } else {
      long long v = 0;
      auto [p, ec] = std::from_chars(begin, end, v);
      ok = ec == std::errc{} && p == end;
    }
    if (!ok) return "group " + std::to_string(g.code) + " has the bad number '" + g.value + "'";
  }
  return {};
}

}  // namespace dxftest
