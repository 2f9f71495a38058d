#pragma once
// The signal timings diagram in stage-timing terms: CStageTimingsRendererDataProvider colours
// each second of a link's row from its greens with and without bonus greens, and
// CNodeStageViewRendererDataProvider answers everything for one signalled node in one flow
// group from the network. The stage timings view and its report picture make one for each
// drawing or hit test.
#include <map>
#include <utility>
#include <vector>

#include "viewcore/signal_timings_renderer.h"

class CKelvorLink;
class CKelvorNode;
class CLinkRun;
class CSignalNodeControl;
class CStageRun;
class CStageSequence;

class CStageTimingsRendererDataProvider : public CSignalTimingsRendererDataProvider {
public:
  // Start of green with bonus greens.
  virtual int GetGreenStartWithBonus(int diagram, int row, int green) const = 0;
  // The green covers every stage of the sequence.
  virtual bool GreenRunsAllCycle(int diagram, int row, int green) const = 0;
  // Bonus greens at the starting and ending stage changes (may be negative).
  virtual int GetStartBonusGreen(int diagram, int row, int green) const = 0;
  virtual int GetEndBonusGreen(int diagram, int row, int green) const = 0;
  virtual int GetGreenDuration(int diagram, int row, int green) const = 0;
  virtual int GetGreenDurationWithBonus(int diagram, int row, int green) const = 0;
  virtual int GetStageRunBandEnd(int diagram, int run) const = 0;
  // Green kept with and without bonus greens; green added by a bonus green; green taken away
  // by a negative one.
  virtual COLORREF GetGreenColour(int diagram, int row, int green) const = 0;
  virtual COLORREF GetBonusGreenColour(int diagram, int row, int green) const = 0;
  virtual COLORREF GetLostGreenColour(int diagram, int row, int green) const = 0;

  // One band behind each stage run, from its start to its band end.
  int GetBandCount(int diagram) const override { return GetStageRunCount(diagram); }
  CIntPair GetBand(int diagram, int band) const override {
    return {GetStageRunStart(diagram, band), GetStageRunBandEnd(diagram, band)};
  }
  COLORREF GetBandColour(int, int) const override { return RGB(230, 230, 230); }
  bool IsGreenAt(int diagram, int row, int second) const override;
  COLORREF GetColourAt(int diagram, int row, int second) const override;
  int GetExtraLineCount(int) const override { return 0; }
  CIntPair GetExtraLineStart(int, int) const override { return {0, 0}; }
  CIntPair GetExtraLineEnd(int, int) const override { return {0, 0}; }
  bool IsExtraLineForward(int, int) const override { return true; }
  COLORREF GetExtraLineColour(int, int) const override { return 0; }
  COLORREF GetExtraLineDotFillColour(int, int) const override { return 0; }
  COLORREF GetExtraLineDotOutlineColour(int, int) const override { return 0; }

private:
  // What the colour rule reads of one green.
  struct CGreenTimes {
    int ns, nl;  // start and duration without bonus greens
    int gs, gl;  // with them
    int startBonus, endBonus;
    bool allCycle;
  };
  struct CRowTimes {
    int cycle = 0;
    std::vector<CGreenTimes> greens;
  };
  // The row's greens, read once: a provider lives for one drawing or hit test, and a row is
  // asked about every second of its cycle.
  const CRowTimes& RowTimes(int diagram, int row) const;
  // The colour of the row in that second by the first of its greens that has an answer; false
  // when the link is not green then.
  bool ColourAt(int diagram, int row, int second, COLORREF& colour) const;

  mutable std::map<std::pair<int, int>, CRowTimes> m_rowTimes;
};

class CNodeStageViewRendererDataProvider : public CStageTimingsRendererDataProvider {
public:
  // Neither the node nor its links are owned; they must stay as they are while the provider
  // lives. A node without signal data gives no rows and no stage runs.
  CNodeStageViewRendererDataProvider(CKelvorNode* node, int flowGroupId);

  int GetDiagramCount() const override { return 1; }
  int GetRowCount(int diagram) const override;
  std::string GetRowHeading(int diagram, int row) const override;
  int GetGreenCount(int diagram, int row) const override;
  int GetGreenStart(int diagram, int row, int green) const override;
  int GetGreenEnd(int diagram, int row, int green) const override;
  int GetGreenStartRun(int diagram, int row, int green) const override;
  int GetGreenEndRun(int diagram, int row, int green) const override;
  int GetIntergreen(int diagram, int fromRow, int toRow) const override;
  int GetNoIntergreenValue() const override { return -1; }
  CIntPair GetStartDelaySpan(int diagram, int row, int green) const override;
  int GetStartChangeTime(int diagram, int row, int green) const override;
  CIntPair GetEndDelaySpan(int diagram, int row, int green) const override;
  int GetEndChangeTime(int diagram, int row, int green) const override;
  int GetStageRunCount(int diagram) const override;
  int GetFirstStageRun(int diagram) const override;
  int GetStageRunStart(int diagram, int run) const override;
  int GetStageRunStageNumber(int diagram, int run) const override;
  int GetStageRunLength(int diagram, int run) const override;
  int GetStageRunMinimum(int diagram, int run) const override;
  int GetLongestCycleTime() const override { return GetCycleTime(1); }
  int GetCycleTime(int diagram) const override;
  std::string GetRowAxisTitle() const override { return "Link Number"; }
  std::string GetTimeAxisTitle() const override { return "Time (sec)"; }
  bool HasRows(int) const override { return true; }
  bool CanDrawDiagram(int, std::string&, std::vector<std::string>&) const override { return true; }
  COLORREF GetDelayLineColour(int, int, int) const override { return RGB(0, 0, 0); }
  std::string GetDiagramTitle(int) const override { return {}; }
  bool MayRunAt(int, int, int) const override { return true; }
  COLORREF GetIntergreenLineColour(int, int, int, int, int) const override { return RGB(0, 255, 0); }

  int GetGreenStartWithBonus(int diagram, int row, int green) const override;
  bool GreenRunsAllCycle(int diagram, int row, int green) const override;
  int GetStartBonusGreen(int diagram, int row, int green) const override;
  int GetEndBonusGreen(int diagram, int row, int green) const override;
  int GetGreenDuration(int diagram, int row, int green) const override;
  int GetGreenDurationWithBonus(int diagram, int row, int green) const override;
  // Bands are switched on by none of this provider's users: a band ends where its run starts.
  int GetStageRunBandEnd(int diagram, int run) const override { return GetStageRunStart(diagram, run); }
  COLORREF GetGreenColour(int, int, int) const override { return RGB(0, 255, 0); }
  COLORREF GetBonusGreenColour(int, int, int) const override { return RGB(0, 180, 0); }
  COLORREF GetLostGreenColour(int, int, int) const override { return RGB(200, 200, 200); }

  // The link drawn on the row, or null outside 1 to GetRowCount.
  CKelvorLink* GetRowLink(int row) const;

private:
  CLinkRun* Green(int row, int green) const;
  // What get answers for the row's green, 0 when the row has no such green.
  template <class Get>
  int OfGreen(int row, int green, Get get) const;
  CStageRun* Run(int run) const;

  CKelvorNode* m_node;
  int m_flowGroupId;
  CSignalNodeControl* m_control = nullptr;
  CStageSequence* m_sequence = nullptr;
  std::vector<CKelvorLink*> m_rows;  // row 1 first
};
