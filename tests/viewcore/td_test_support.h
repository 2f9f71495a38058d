#pragma once
// A time-distance route whose links answer what the test tells them: lengths, cruise times,
// greens, stage changes and node cycles, with the setters working as the model's do (times and
// offsets reduced into the node cycle).
#include <map>
#include <utility>
#include <vector>

#include "model/td_routes.h"

struct CFakeTDLink : CTDLink {
  explicit CFakeTDLink(int number) : number(number) {}
  int number;
  int length = 100;
  bool signalled = true;
  int cycle = 60;
  int node = 0;
  std::map<int, int> cruiseTo;                 // downstream link number -> seconds
  std::vector<std::pair<int, int>> greens;     // start, end; duration 0 when they are equal
  std::vector<int> fullGreens;                 // 1-based greens whose start equals their end and fill the cycle
  std::vector<int> changes;                    // stage change times of runs 1, 2, ...
  std::vector<int> stages;                     // stage numbers of the runs
  int offset = 0;
  bool editable = true;
  int setCalls = 0;

  static int Reduce(int t, int c) { return c <= 0 ? 0 : ((t % c) + c) % c; }

  int GetLength() const override { return length; }
  int GetCruiseTimeTo(const CTDLink* next) const override {
    auto it = next ? cruiseTo.find(next->GetLinkNumber()) : cruiseTo.end();
    return it == cruiseTo.end() ? 0 : it->second;
  }
  bool HasSignalControl() const override { return signalled; }
  int GetGreenCount() const override { return signalled ? int(greens.size()) : 0; }
  int GetGreenStart(int n) const override { return greens[std::size_t(n - 1)].first; }
  int GetGreenEnd(int n) const override { return greens[std::size_t(n - 1)].second; }
  int GetGreenDuration(int n) const override {
    const auto [s, e] = greens[std::size_t(n - 1)];
    for (int f : fullGreens)
      if (f == n) return cycle;
    return e >= s ? e - s : e + cycle - s;
  }
  int GetStageChangeCount() const override { return signalled ? int(changes.size()) : 0; }
  int GetStageChangeTime(int n) const override { return changes[std::size_t(n - 1)]; }
  bool CanEditStageChanges() const override { return editable; }
  void SetStageChangeTime(int n, int time) override {
    ++setCalls;
    changes[std::size_t(n - 1)] = Reduce(time, cycle);
  }
  int GetOffset() const override { return signalled ? offset : 0; }
  bool CanEditOffset() const override { return editable; }
  void SetOffset(int value) override {
    ++setCalls;
    if (signalled) offset = Reduce(value, cycle);
  }
  int GetCycleTime() const override { return signalled ? cycle : 0; }
  int GetNumberOfNode() const override { return node; }
  int GetStageNumber(int n) const override { return stages.empty() ? n : stages[std::size_t(n - 1)]; }
  int GetLinkNumber() const override { return number; }
  void SetLinkNumber(int value) override { number = value; }
};

class CFakeTDRoute : public CTDRoute {
public:
  bool IsConnected() const override { return true; }
  CTDLink* CreateTDLink(int linkNumber) override { return new CFakeTDLink(linkNumber); }
  CFakeTDLink& Add(int number, int length = 100) {
    AddDownstreamLink(number);
    auto& link = At(GetCount() - 1);
    link.length = length;
    return link;
  }
  CFakeTDLink& At(int position) { return *static_cast<CFakeTDLink*>(GetLink(unsigned(position))); }
};
