/*
 * Does the stateless arithmetic for a grid of TRANSYT graphs: placing tiles, turning mouse drags
 * into step ranges and offsets, converting axis values and measuring highlighted traffic. Both
 * drag functions pass their results through WrapGraphStep, so a range may run past the end of the
 * cycle with its end below its start, and IsStepInHighlight reads that form back. The scale and
 * block conversions come in opposite pairs that must be changed together.
 */
#include "viewcore/transyt_graph_view_logic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/link_connectors.h"
#include "model/transyt_results.h"

// Pages count from 1 and hold two rows of two slots: page 2, slot 3 is row 3, column 1. PageOfRow
// and SlotOfTile reverse this.
int GraphRowOf(int page, int slot) { return 2 * page - 2 + (slot >= 2 ? 1 : 0); }

int GraphColumnOf(int slot) { return slot % 2; }

int PageOfRow(int row) { return row / 2 + 1; }

int SlotOfTile(int row, int column) { return row % 2 == 0 ? column : column + 2; }

int WrapGraphStep(long long step, int total) {
  if (total <= 0) return 0;
  const long long r = step % total;
  // The remainder takes the sign of the step, so with 60 steps, -3 gives -3 and needs the total
  // added to reach 57.
  return static_cast<int>(r < 0 ? r + total : r);
}

int UpstreamTravelTime(int lengthMetres, const CLinkConnectorFlowGroup* data, bool cruiseSpeeds) {
  if (!data) return 0;
  const long long length = lengthMetres;
  // Kilometres per hour to whole seconds, rounded down: 200 m at 30 gives 24.
  if (data->m_bus) return data->m_busSpeed <= 0 ? 0 : static_cast<int>(length * 3600 / (data->m_busSpeed * 1000LL));
  if (cruiseSpeeds) return data->m_cruise <= 0 ? 0 : static_cast<int>(length * 3600 / (data->m_cruise * 1000LL));
  // Here the stored cruise value is already a time, so the length plays no part.
  return data->m_cruise;
}

std::map<int, int> FindUpstreamTravelTimes(const CKelvorNetwork& network, int linkNumber, int flowGroupId) {
  std::map<int, int> times;
  const CKelvorLinkConnectors* connectors = network.GetLinkConnectors();
  if (!connectors) return times;
  const bool speeds = network.GetCruiseTimesOrSpeeds() == 1;
  for (const auto& entry : connectors->Entries()) {
    const auto* connector = static_cast<const CKelvorLinkConnector*>(entry.second);
    const CKelvorLink* out = connector ? connector->GetOutLink() : nullptr;
    const CKelvorLink* in = connector ? connector->GetInLink() : nullptr;
    if (!out || !in || out->GetNumber() != linkNumber) continue;
    // The length is the downstream link's. If two connectors share an upstream link, the one
    // visited later wins.
    times[in->GetNumber()] = UpstreamTravelTime(out->GetLength(), connector->GetFlowGroup(flowGroupId), speeds);
  }
  return times;
}

// The rightmost of the two positions is left out, hence the minus 1. Pressing on data step 58 and
// dragging right to data step 2 of 60 gives 58 to 1.
std::pair<int, int> GraphHighlightRange(int pressData, int pressDisplay, int data, int display, int total) {
  if (display == pressDisplay) return {-1, -1};
  if (display > pressDisplay) return {pressData, WrapGraphStep(static_cast<long long>(data) - 1, total)};
  return {data, WrapGraphStep(static_cast<long long>(pressData) - 1, total)};
}

int DraggedGraphOffset(int pressOffset, int pressDisplay, int display, int total) {
  // Dragging right lowers the offset, keeping the same data step under the mouse: offset 5 dragged
  // 8 steps right becomes -3, wrapped to 57 of 60.
  return WrapGraphStep(static_cast<long long>(pressOffset) - (static_cast<long long>(display) - pressDisplay), total);
}

namespace {
int Saturate(long long v) {
  return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

int ToDisplayScale(int graphType, int stored, int cycleTime, int steps) {
  if (cycleTime <= 0 || steps <= 0) return stored;
  // With a 120 s cycle of 60 steps, 3600 stored shows as 2. The division drops fractions, so 5000
  // also shows as 2 and converts back to 3600.
  if (graphType == kGraphUniformQueue) return Saturate(static_cast<long long>(stored) * cycleTime / (steps * 3600LL));
  if (graphType == kGraphOffsetPI) return stored / 10;
  return stored;
}

int FromDisplayScale(int graphType, int shown, int cycleTime, int steps) {
  if (cycleTime <= 0 || steps <= 0) return shown;
  if (graphType == kGraphUniformQueue) return Saturate(static_cast<long long>(shown) * steps * 3600 / cycleTime);
  if (graphType == kGraphOffsetPI) return Saturate(static_cast<long long>(shown) * 10);
  return shown;
}

// Written so that a NaN fails the comparison and becomes 1.
double LimitBlockHeight(double height) { return height >= 1.0 ? height : 1.0; }

std::string GraphScaleValueError(int shown) {
  return shown < -99999 || shown > 99999 ? "Scale values must be in the range -99999 to 99999" : std::string();
}

std::string BlockHeightError(double height) {
  return height >= 1.0 && height <= 99999.0 ? std::string() : "Block height must be in the range 1 to 99999 pcu/Hr";
}

std::string BlocksPerPcuError(double blocks, double secondsPerStep) {
  if (secondsPerStep <= 0) return "The number of blocks equal to 1 pcu needs a TRANSYT result";
  // Zero or negative blocks give height 0, which the range check rejects.
  const double height = blocks > 0 ? 3600.0 / (blocks * secondsPerStep) : 0.0;
  if (BlockHeightError(height).empty()) return {};
  // Written without the process locale: the decimal point is always '.'.
  const auto text = [](double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
  };
  return "Number of blocks equal to 1 pcu must be in the range " + text(3600.0 / (99999.0 * secondsPerStep)) + " to " +
         text(3600.0 / secondsPerStep);
}

// A block lasts one step, so at 2 s per step a height of 450 holds 0.25 pcu, or 4 blocks per pcu.
double BlocksPerPcu(double blockHeight, double secondsPerStep) {
  const double x = secondsPerStep * blockHeight / 3600.0;
  return x > 1.0e-7 ? 1.0 / x : 0.0;
}

double BlockHeightFromBlocksPerPcu(double blocks, double secondsPerStep) {
  const double perBlock = blocks > 1.0e-7 ? 1.0 / blocks : 0.0;
  const double height = secondsPerStep > 0 ? perBlock * 3600.0 / secondsPerStep : 0.0;
  return LimitBlockHeight(height);
}

std::optional<int> CommonValue(const std::vector<int>& values) {
  if (values.empty()) return std::nullopt;
  for (int v : values)
    if (v != values.front()) return std::nullopt;
  return values.front();
}

bool IsStepInHighlight(int start, int end, int step) {
  if (start < 0 || end < 0) return false;
  // The range wraps past the last step: 58 to 1 takes in 58, 59, 0 and 1.
  if (end < start) return step >= start || step <= end;
  return step >= start && step <= end;
}

CHighlightedPcus SumHighlightedPcus(const CTransytLinkFlowProfile& profile, int start, int end, int totalSteps,
                                    double secondsPerStep) {
  long long in = 0, out = 0, both = 0;
  for (int s = 0; s < totalSteps; ++s) {
    if (!IsStepInHighlight(start, end, s)) continue;
    const long long a = profile.GetInProfile().GetAt(s), d = profile.GetOutProfile().GetAt(s);
    // The overlap is counted once, apart from the rest: 10 in and 7 out add 3, 0 and 7.
    const long long m = std::min(a, d);
    in += a - m;
    out += d - m;
    both += m;
  }
  CHighlightedPcus pcus;
  // Sums are hourly rates, so each step contributes its rate times its share of an hour.
  pcus.in = double(in) * secondsPerStep / 3600.0;
  pcus.out = double(out) * secondsPerStep / 3600.0;
  pcus.inOut = double(both) * secondsPerStep / 3600.0;
  return pcus;
}
