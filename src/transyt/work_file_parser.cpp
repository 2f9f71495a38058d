#include "transyt/work_file_parser.h"

#include <climits>

namespace kelvor {

namespace field = transyt_field;

namespace {

bool Contains(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }

// The most values a flow profile of a work file has: one per step of the cycle, and a cycle has
// at most 300 steps (the network's number-of-steps range). A larger count is damage; it would
// make the reader fill that many values however short the file.
constexpr int kMostProfileValues = 300;

int Scaled(long long value, int multiplier) {
  long long v = value * multiplier;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

bool ReadTransytProfileValues(CTransytTextLines& lines, CTransytFlowProfile& profile, int count, int width,
                              bool decimal, int multiplier) {
  bool complete = true;
  std::string line;
  for (int read = 0; read < count;) {
    if (!lines.Read(line)) {
      line.clear();
      complete = false;
    }
    const int onLine = count - read < 10 ? count - read : 10;
    for (int k = 0; k < onLine; ++k) {
      const int first = 1 + k * width;
      int value;
      if (decimal)
        value = field::Scaled(line, first, first + width - 1, multiplier);
      else
        value = Scaled(field::Integer(line, first, first + width - 1), multiplier);
      profile.AddValue(value);
    }
    read += onLine;
  }
  return complete;
}

bool ParseTransytWorkFile(CTransytResult& result, CTransytTextLines& lines, int cycleTime, int endGreenDisplacement) {
  CTransytLinkFlowProfiles& profiles = result.GetLinkFlowProfiles();
  profiles.RemoveAll();
  bool complete = true;
  std::string line;

  // Green times: the line after each "GREEN TIMES" line. A link keeps its first record.
  lines.Rewind();
  while (lines.Read(line)) {
    if (!Contains(line, "GREEN TIMES")) continue;
    if (!lines.Read(line)) {
      complete = false;
      break;
    }
    CTransytLinkFlowProfile* profile = profiles.AddProfile(field::Integer(line, 1, 7));
    if (!profile) continue;
    if (line.size() >= 42) {
      if (field::HasText(line, 34, 37)) profile->firstGreenStart = field::Integer(line, 34, 37);
      if (field::HasText(line, 38, 41)) profile->firstGreenEnd = field::Integer(line, 38, 41);
    }
    if (line.size() >= 50) {
      if (field::HasText(line, 42, 45)) profile->secondGreenStart = field::Integer(line, 42, 45);
      if (field::HasText(line, 46, 49)) profile->secondGreenEnd = field::Integer(line, 46, 49);
    }
  }

  // In and out profiles of the links that have a record.
  lines.Rewind();
  while (lines.Read(line)) {
    if (!Contains(line, "IN PROFILE AND LINK NO.")) continue;
    if (!lines.Read(line)) {
      complete = false;
      break;
    }
    CTransytLinkFlowProfile* profile = profiles.FindLinkProfile(field::Integer(line, 1, 6));
    const int count = field::Integer(line, 8, 13);
    if (!profile || count < 0) continue;
    if (count > kMostProfileValues) {
      complete = false;
      continue;
    }
    profile->GetInProfile().Clear();
    profile->GetOutProfile().Clear();
    complete &= ReadTransytProfileValues(lines, profile->GetInProfile(), count, 8, false, 1);
    std::string between;
    if (!lines.Read(between)) complete = false;
    complete &= ReadTransytProfileValues(lines, profile->GetOutProfile(), count, 8, false, 1);
    profile->MakeUniformQueueProfiles(cycleTime, endGreenDisplacement);
  }

  // Performance index against offset, as many values as the in profile has steps.
  lines.Rewind();
  while (lines.Read(line)) {
    if (!Contains(line, "HAS PI-OFFSET RELATIONSHIP")) continue;
    CTransytLinkFlowProfile* profile = profiles.FindLinkProfile(field::Integer(line, 12, 16));
    if (!profile) continue;
    profile->GetPIOffsetProfile().Clear();
    complete &= ReadTransytProfileValues(lines, profile->GetPIOffsetProfile(), profile->GetInProfile().GetCount(), 12,
                                         true, 10);
  }
  lines.Rewind();
  return complete;
}

}  // namespace kelvor
