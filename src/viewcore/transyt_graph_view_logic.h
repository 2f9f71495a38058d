#pragma once
// The display-free rules of the TRANSYT graphs view and its settings pane: where a graph of a
// graph plot page sits in the grid of tiles, the travel times of the links feeding a plotted
// link, the wrapping of steps on a time axis, the highlight a drag makes, the units the scale
// boxes show, the block size and the PCU counts of a highlighted range.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CKelvorNetwork;
class CLinkConnectorFlowGroup;
class CTransytLinkFlowProfile;

// Graph types.
enum ETransytGraphType : int { kGraphFlowProfile = 0, kGraphUniformQueue = 1, kGraphOffsetPI = 2 };

// A page's four slots take two rows: slots 0 and 1 above, 2 and 3 below. Pages count from 1.
int GraphRowOf(int page, int slot);
int GraphColumnOf(int slot);
int PageOfRow(int row);
int SlotOfTile(int row, int column);

// The step reduced into 0 .. total - 1; 0 when total is not positive.
int WrapGraphStep(long long step, int total);

// Seconds from an upstream link's stop line to the plotted link's, over the plotted link's
// length, by the connector's data for the flow group: bus speed for a bus connector, cruise
// speed when the network's cruise values are speeds, else the cruise time itself. 0 without the
// data or with a speed that is not positive.
int UpstreamTravelTime(int lengthMetres, const CLinkConnectorFlowGroup* data, bool cruiseSpeeds);
// Every link feeding the plotted link -> its travel time, in the connectors' order.
std::map<int, int> FindUpstreamTravelTimes(const CKelvorNetwork& network, int linkNumber, int flowGroupId);

// The highlighted range of data steps while a drag on a flow profile goes from (pressData,
// pressDisplay) to the display step now under the pointer, whose data step is data:
// the same display step highlights nothing (-1, -1); to the right the press step up to the step
// before the pointer, to the left from the pointer up to the step before the press. The end is
// wrapped into the total steps shown.
std::pair<int, int> GraphHighlightRange(int pressData, int pressDisplay, int data, int display, int total);
// The time origin after a drag of (display - pressDisplay) steps from the offset at the press.
int DraggedGraphOffset(int pressOffset, int pressDisplay, int display, int total);

// Scale values as the pane shows them: uniform queues in PCU (stored x C / (N x 3600)), the
// performance index in whole units (stored / 10), flow profiles unchanged. Without a cycle time
// or steps nothing is converted.
int ToDisplayScale(int graphType, int stored, int cycleTime, int steps);
int FromDisplayScale(int graphType, int shown, int cycleTime, int steps);

// A block height below 1 (or not a number) becomes 1.0.
double LimitBlockHeight(double height);
// What the pane refuses of typed scale values and block sizes, with the message; empty when
// allowed. Scale values as shown lie in -99999 to 99999, block heights in 1 to 99999 pcu/Hr,
// and a number of blocks per PCU must give such a height.
std::string GraphScaleValueError(int shown);
std::string BlockHeightError(double height);
std::string BlocksPerPcuError(double blocks, double secondsPerStep);
// The number of blocks that make one PCU at a block height; 0 for a block of no size.
double BlocksPerPcu(double blockHeight, double secondsPerStep);
// The block height of n blocks per PCU, limited as above.
double BlockHeightFromBlocksPerPcu(double blocks, double secondsPerStep);

// The value every entry shares; none for an empty list or different values.
std::optional<int> CommonValue(const std::vector<int>& values);

// Whether a data step lies in the inclusive highlight, which may wrap past the end.
bool IsStepInHighlight(int start, int end, int step);

// PCUs of the highlighted steps: arrivals above departures, departures above arrivals, and both.
struct CHighlightedPcus {
  double in = 0, out = 0, inOut = 0;
};
CHighlightedPcus SumHighlightedPcus(const CTransytLinkFlowProfile& profile, int start, int end, int totalSteps,
                                    double secondsPerStep);
