#pragma once
// The green periods of a signal-controlled link in one stage sequence: each spans consecutive
// stage runs, from the run in whose stage change the link gains right of way to the run after
// which it loses it. Times follow the present run lengths and lags whenever they are asked.
#include <cstddef>
#include <vector>

class CKelvorLink;
class CStageRun;
class CStageRunMinimums;
class CNetworkValidationErrors;

class CLinkRun {
public:
  CLinkRun(CKelvorLink* link, CStageRun* first, CStageRun* last) : m_link(link), m_first(first), m_last(last) {}

  bool RunsAllCycle() const;
  int GetStartStageChangeTime() const;
  int GetEndStageChangeTime() const;
  int GetStartDelay() const;
  int GetStartBonusGreen() const;
  int GetEndDelay() const;
  int GetEndBonusGreen() const;
  int GetStartLag(bool withBonusGreens) const;
  int GetEndLag(bool withBonusGreens) const;
  int GetDuration(bool withBonusGreens) const;
  int GetStartTime(bool withBonusGreens) const;
  int GetEndTime(bool withBonusGreens) const;
  // The green with bonus greens, as GetDuration, GetStartTime and GetEndTime give it, worked out
  // once: a sequence's check of every pair of links compares each green many times.
  struct CGreen {
    int duration = 0;
    int start = 0;
    int end = 0;
  };
  void Validate(int flowGroupId, CNetworkValidationErrors* errors) const;
  // As above, with the stage runs' minimums shared across the sequence's link runs; `green`, when
  // given, is set to GetGreen from the lags the checks work out.
  void Validate(int flowGroupId, CNetworkValidationErrors* errors, CStageRunMinimums& minimums,
                CGreen* green = nullptr) const;
  bool Overlaps(const CLinkRun* other) const;
  CGreen GetGreen() const;
  static bool GreensOverlap(const CGreen& a, const CGreen& b, int cycle);

  CKelvorLink* GetLink() const { return m_link; }
  CStageRun* GetFirstRun() const { return m_first; }
  CStageRun* GetLastRun() const { return m_last; }
  int GetCycleTime() const;

private:
  CStageRun* RunBeforeFirst() const;
  CStageRun* RunAfterLast() const;
  int DurationWithLags(int startLag, int endLag, int cycle) const;
  CGreen GreenWithLags(int startLag, int endLag, int cycle) const;
  CKelvorLink* m_link;
  CStageRun* m_first;
  CStageRun* m_last;
};

class CLinkRuns {
public:
  // `linkId` is the link's id, kept so that a sequence finds a link's runs without reading the
  // other links.
  CLinkRuns(CKelvorLink* link, int linkId) : m_link(link), m_linkId(linkId) {}

  void Add(CStageRun* first, CStageRun* last) {
    if (m_count < kInline)
      m_inline[m_count] = CLinkRun(m_link, first, last);
    else
      m_more.emplace_back(m_link, first, last);
    ++m_count;
  }
  // The index-th green period from 1; valid until the runs are rebuilt.
  CLinkRun* GetLinkRun(int index) const {
    if (index <= 0 || index > GetCount()) return nullptr;
    const std::size_t at = static_cast<std::size_t>(index - 1);
    return const_cast<CLinkRun*>(at < kInline ? &m_inline[at] : &m_more[at - kInline]);
  }
  int GetCount() const { return static_cast<int>(m_count); }
  void Validate(int flowGroupId, CNetworkValidationErrors* errors) const;
  // `greens`, when given, receives each run's green in order (CLinkRun::Validate); returns false
  // when the link is left out of the checks and its greens were not worked out.
  bool Validate(int flowGroupId, CNetworkValidationErrors* errors, CStageRunMinimums& minimums,
                CLinkRun::CGreen* greens = nullptr) const;
  CKelvorLink* GetLink() const { return m_link; }
  int GetLinkId() const { return m_linkId; }

  class CLinkRunIter {
  public:
    explicit CLinkRunIter(const CLinkRuns& runs) : m_runs(&runs) {}
    CLinkRun* First() { return m_runs->GetLinkRun(m_index = 1); }
    CLinkRun* Next() { return m_runs->GetLinkRun(++m_index); }

  private:
    const CLinkRuns* m_runs;
    int m_index = 1;
  };

private:
  // Held by value: a sequence rebuilds its link runs whole. Nearly every link has one or two
  // green periods a cycle, kept inside the object; more go to the vector.
  static constexpr std::size_t kInline = 2;
  CKelvorLink* m_link;
  int m_linkId;
  std::size_t m_count = 0;
  CLinkRun m_inline[kInline] = {CLinkRun(nullptr, nullptr, nullptr), CLinkRun(nullptr, nullptr, nullptr)};
  std::vector<CLinkRun> m_more;
};
