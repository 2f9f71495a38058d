#pragma once
// The network of a TRANSYT data deck as the stand-in traffic model sees it: control data,
// signalled nodes with their stage sequences, links with their stop lines and inflows.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

class CTransytFileData;

namespace standin {

// The model's constants, read from TRREF.TRS beside the program.
struct CConstants {
  double dispersionAlpha = 0.35;  // Robertson's platoon dispersion factor (used when a link gives 0)
  double dispersionBeta = 0.8;    // Robertson's travel-time factor
  std::vector<int> defaultIncrements{10, 5, 3, 1};  // hill-climb increments, seconds
  int maxNetworkPasses = 12;      // passes over the network until the profiles settle
  double profileTolerance = 1e-6; // PCU per step; a pass changing no profile more than this ends the loop
  double stopsPerRandomQueue = 1.0;  // stops per cycle made by each PCU of the random/oversaturation queue
};

// Parses TRREF.TRS text ("Name = value" lines, '#' comments). Unknown names are ignored; a known
// name with an unreadable value throws std::runtime_error naming the line.
CConstants ParseConstants(const std::string& text);

struct CDeckError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct CStageRun {
  int start = 0;    // start time in the sequence cycle, seconds (stage change into this run)
  int minimum = 0;  // minimum length, seconds
};

struct CNode {
  int number = 0;
  bool doubleCycled = false;
  std::vector<CStageRun> runs;
  std::vector<int> links;  // indices of the links whose greens this node controls
};

struct CGreenPeriod {
  int startStage = 0;  // 1-based run position
  int startLag = 0;
  int endStage = 0;
  int endLag = 0;
};

struct CInflow {
  int upstream = -1;   // link index, -1 for traffic entering the network
  double flow = 0;     // PCU/h
  double cruise = 0;   // travel time to this stop line, seconds
};

enum class EControl { None, Signal, AllCycle, GiveWay };

struct CLink {
  int number = 0;          // TRANSYT link number: negative when left out of the totals
  int Abs() const { return number < 0 ? -number : number; }
  bool excluded() const { return number < 0; }
  EControl control = EControl::None;
  bool giveWay = false;    // capacity reduced by opposing flows (also when signalled)
  int node = -1;           // node index whose timings give the greens, -1 for none
  int nodeNumber = 0;      // as printed; 0 for none
  std::vector<CGreenPeriod> greens;
  int length = 0;          // metres
  double stopWeight = 100, delayWeight = 100;  // percent
  double satFlow = 0;      // PCU/h at the stop line (this link's share of a shared stop line)
  double lineSatFlow = 0;  // PCU/h of the whole stop line, as printed
  int sharedMaster = -1;   // link index of the master of a shared stop line (child links only)
  double alpha = 0.35;     // dispersion factor applied to arrivals onto this link
  double totalFlow = 0, uniformFlow = 0;  // PCU/h after scaling
  std::vector<CInflow> inflows;
  double cruiseTime = 0;   // mean cruise time per PCU, seconds
  bool bus = false;
  // give-way data
  int opposing[2] = {-1, -1};
  double coefficient[2] = {0, 0};  // fraction of the opposing flow
  double percentFirstOnly = 0;     // share of traffic giving way to the first opposing link only
  double maxOpposedFlow = 0;       // PCU/h
  // flares: saturation flow (PCU/h) and storage (PCU)
  std::vector<std::pair<double, double>> flares;
  // queue limit and penalty
  double queueLimit = 0, queuePenalty = 0;
};

struct CRoute {
  int number = 0;
  std::string name;
  std::vector<int> links;  // link indices
};

struct CNetwork {
  std::string title;
  int version = 1;       // 0 TRANSYT 10, 1 TRANSYT 11, 2 TRANSYT 12 (print layout)
  int cycle = 0, steps = 0;
  double timePeriodHours = 1;
  int startDisplacement = 0, endDisplacement = 0;
  int optimisationType = 0;
  double valueOfDelay = 0;  // pence per PCU-hour
  double valueOfStops = 0;  // pence per 100 stops
  bool useLinkStopWeights = false, useLinkDelayWeights = false;
  double fuel[5] = {0, 0, 0, 0, 0};
  std::vector<CNode> nodes;
  std::vector<CLink> links;
  std::vector<std::vector<int>> groups;  // hill-climb groups of node indices, in climbing order
  std::vector<int> increments;           // seconds
  std::vector<int> graphLinks;           // link indices that want P.I. against offset
  std::vector<CRoute> routes;
  std::map<int, int> linkIndex;          // absolute link number -> index
  std::map<int, int> nodeIndex;          // node number -> index

  double StepLength() const { return double(cycle) / steps; }
  int SequenceCycle(const CNode& node) const { return node.doubleCycled ? cycle / 2 : cycle; }
};

// Builds the network of a deck; throws CDeckError with a message for the print file when the deck
// cannot be used.
CNetwork ReadNetwork(const CTransytFileData& deck, const CConstants& constants);

}  // namespace standin
