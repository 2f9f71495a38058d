#include "model/link_info.h"

#include <iterator>

#include "model/kelvor_link.h"
#include "model/link_controls.h"
#include "model/link_runs.h"
#include "model/master_link.h"
#include "model/model_common.h"
#include "model/stage_sequence.h"
#include "model/stages.h"
#include "model/transyt_results.h"
#include "platform/text_encoding.h"

namespace {

// The number formats of the items, none of them touched by the locale.
std::string Int(long long value) { return std::to_string(value); }                            // "%d"
std::string Signed(long long value) { return (value >= 0 ? "+" : "") + std::to_string(value); }  // "%+d"
std::string Percent(long long value) { return std::to_string(value) + "%"; }                 // "%d%%"

// An item with fixed titles.
class CLinkInfoTitled : public CLinkInfo {
public:
  std::string GetShortTitle() const override { return m_shortTitle; }
  std::string GetLongTitle() const override { return m_longTitle; }

protected:
  CLinkInfoTitled(int type, const char* shortTitle, const char* longTitle)
      : CLinkInfo(type), m_shortTitle(shortTitle), m_longTitle(longTitle) {}

private:
  const char* m_shortTitle;
  const char* m_longTitle;
};

// An item that reads the link itself (its data, its flow group record, its connectors).
class CLinkInfoLinkValue : public CLinkInfoTitled {
public:
  using Reader = std::string (*)(CKelvorLink& link, int flowGroupId);
  std::string GetText(CKelvorLink& link, const CTransytResultSet*, int flowGroupId) const override {
    return m_read(link, flowGroupId);
  }

protected:
  CLinkInfoLinkValue(int type, const char* shortTitle, const char* longTitle, Reader read)
      : CLinkInfoTitled(type, shortTitle, longTitle), m_read(read) {}

private:
  Reader m_read;
};

// An item that reads one green period of the link (1 or 2) in its node's stage sequence, with
// bonus greens included; empty when the link has fewer green periods.
class CLinkInfoGreenValue : public CLinkInfoTitled {
public:
  using Reader = std::string (*)(const CLinkRun& run);
  std::string GetText(CKelvorLink& link, const CTransytResultSet*, int flowGroupId) const override {
    const CLinkRuns* runs = link.GetLinkRuns(flowGroupId);
    const CLinkRun* run = runs ? runs->GetLinkRun(m_green) : nullptr;
    return run ? m_read(*run) : std::string();
  }

protected:
  CLinkInfoGreenValue(int type, const char* shortTitle, const char* longTitle, int green, Reader read)
      : CLinkInfoTitled(type, shortTitle, longTitle), m_green(green), m_read(read) {}

private:
  int m_green;
  Reader m_read;
};

// An item that reads the give-way control of the link's stop line; empty without one.
class CLinkInfoGiveWayValue : public CLinkInfoTitled {
public:
  using Reader = std::string (*)(const CPriorityLinkControl& control, int flowGroupId);
  std::string GetText(CKelvorLink& link, const CTransytResultSet*, int flowGroupId) const override {
    const CMasterLink* master = link.HasPriorityControl() ? link.GetMasterLink() : nullptr;
    const CPriorityLinkControl* control = master ? master->GetPriorityLinkControl() : nullptr;
    return control ? m_read(*control, flowGroupId) : std::string();
  }

protected:
  CLinkInfoGiveWayValue(int type, const char* shortTitle, const char* longTitle, Reader read)
      : CLinkInfoTitled(type, shortTitle, longTitle), m_read(read) {}

private:
  Reader m_read;
};

// An item that reads the flares of the link's stop line; empty without flares.
class CLinkInfoFlareValue : public CLinkInfoTitled {
public:
  using Reader = std::string (*)(const CFlaredLinkControl& control, int flowGroupId);
  std::string GetText(CKelvorLink& link, const CTransytResultSet*, int flowGroupId) const override {
    const CMasterLink* master = link.IsFlared() ? link.GetMasterLink() : nullptr;
    const CFlaredLinkControl* control = master ? master->GetFlareControl() : nullptr;
    return control ? m_read(*control, flowGroupId) : std::string();
  }

protected:
  CLinkInfoFlareValue(int type, const char* shortTitle, const char* longTitle, Reader read)
      : CLinkInfoTitled(type, shortTitle, longTitle), m_read(read) {}

private:
  Reader m_read;
};

// An item that reads the link's line of a TRANSYT result set; empty without a set or a line.
class CLinkInfoResultValue : public CLinkInfoTitled {
public:
  using Reader = std::string (*)(const CTransytLinkResult& result);
  std::string GetText(CKelvorLink& link, const CTransytResultSet* results, int) const override {
    const CTransytLinkResult* result = results ? results->FindLinkResult(link.GetNumber()) : nullptr;
    return result ? m_read(*result) : std::string();
  }

protected:
  CLinkInfoResultValue(int type, const char* shortTitle, const char* longTitle, Reader read)
      : CLinkInfoTitled(type, shortTitle, longTitle), m_read(read) {}

private:
  Reader m_read;
};

// The number of the stage of a stage run; empty for a run without a stage.
std::string StageNumber(const CStageRun* run) {
  const CStage* stage = run ? run->GetStage() : nullptr;
  return stage ? Int(stage->GetNumber()) : std::string();
}

// The entry values are shown only where traffic enters the network: on links without inflows.
const CLinkFlowGroup* EntryRecord(const CKelvorLink& link, int flowGroupId) {
  return link.HasInflows() ? nullptr : link.GetFlowGroup(flowGroupId);
}

// --- The 64 items ---

class CLinkInfoBlank final : public CLinkInfoTitled {
public:
  CLinkInfoBlank() : CLinkInfoTitled(0, "", "") {}
  std::string GetText(CKelvorLink&, const CTransytResultSet*, int) const override { return {}; }
};

class CLinkInfoNumber final : public CLinkInfoLinkValue {
public:
  CLinkInfoNumber()
      : CLinkInfoLinkValue(1, "Link Num", "Link: Number", [](CKelvorLink& l, int) { return Int(l.GetNumber()); }) {}
};
class CLinkInfoTotalFlow final : public CLinkInfoLinkValue {
public:
  CLinkInfoTotalFlow()
      : CLinkInfoLinkValue(2, "Tot", "Flows: Total Flow",
                           [](CKelvorLink& l, int fg) { return Int(l.GetFlowGroup(fg)->m_totalFlow); }) {}
};
class CLinkInfoUniformFlow final : public CLinkInfoLinkValue {
public:
  CLinkInfoUniformFlow()
      : CLinkInfoLinkValue(3, "Uni", "Flows: Uniform Flow",
                           [](CKelvorLink& l, int fg) { return Int(l.GetFlowGroup(fg)->m_uniformFlow); }) {}
};
class CLinkInfoTotalOutFlow final : public CLinkInfoLinkValue {
public:
  CLinkInfoTotalOutFlow()
      : CLinkInfoLinkValue(4, "Out", "Flows: Total Out Flow",
                           [](CKelvorLink& l, int fg) { return Int(l.GetTotalOutflow(fg)); }) {}
};
class CLinkInfoTotalInFlow final : public CLinkInfoLinkValue {
public:
  CLinkInfoTotalInFlow()
      : CLinkInfoLinkValue(5, "In", "Flows: Total In Flow",
                           [](CKelvorLink& l, int fg) { return Int(l.GetTotalInflow(fg)); }) {}
};
class CLinkInfoXLossFlow final : public CLinkInfoLinkValue {
public:
  CLinkInfoXLossFlow()
      : CLinkInfoLinkValue(6, "XLoss", "Flows: Flow Loss on Exit", [](CKelvorLink& l, int fg) {
          return Signed(static_cast<long long>(l.GetTotalOutflow(fg)) - l.GetFlowGroup(fg)->m_totalFlow);
        }) {}
};
class CLinkInfoLossFlow final : public CLinkInfoLinkValue {
public:
  CLinkInfoLossFlow()
      : CLinkInfoLinkValue(7, "Loss", "Flows: Flow Loss ", [](CKelvorLink& l, int fg) {
          const CLinkFlowGroup* r = l.GetFlowGroup(fg);
          return Signed(static_cast<long long>(r->m_totalFlow) - r->m_uniformFlow - l.GetTotalInflow(fg));
        }) {}
};
// A minor link shares its major link's stop line and with it the saturation flow.
class CLinkInfoSatFlow final : public CLinkInfoLinkValue {
public:
  CLinkInfoSatFlow()
      : CLinkInfoLinkValue(8, "Sat", "Flows: Saturation Flow", [](CKelvorLink& l, int) {
          const CMasterLink* master = l.GetMasterLink();
          return master ? Int(master->GetSaturationFlow()) : std::string();
        }) {}
};

class CLinkInfoStartTimeGreen1 final : public CLinkInfoGreenValue {
public:
  CLinkInfoStartTimeGreen1()
      : CLinkInfoGreenValue(9, "SGrn", "Signal Timings: Start Time Green 1", 1,
                            [](const CLinkRun& r) { return Int(r.GetStartTime(true)); }) {}
};
class CLinkInfoEndTimeGreen1 final : public CLinkInfoGreenValue {
public:
  CLinkInfoEndTimeGreen1()
      : CLinkInfoGreenValue(10, "EGrn", "Signal Timings: End Time Green 1", 1,
                            [](const CLinkRun& r) { return Int(r.GetEndTime(true)); }) {}
};
class CLinkInfoStartTimeGreen2 final : public CLinkInfoGreenValue {
public:
  CLinkInfoStartTimeGreen2()
      : CLinkInfoGreenValue(11, "SGrn", "Signal Timings: Start Time Green 2", 2,
                            [](const CLinkRun& r) { return Int(r.GetStartTime(true)); }) {}
};
class CLinkInfoEndTimeGreen2 final : public CLinkInfoGreenValue {
public:
  CLinkInfoEndTimeGreen2()
      : CLinkInfoGreenValue(12, "EGrn", "Signal Timings: End Time Green 2", 2,
                            [](const CLinkRun& r) { return Int(r.GetEndTime(true)); }) {}
};
class CLinkInfoStartStageGreen1 final : public CLinkInfoGreenValue {
public:
  CLinkInfoStartStageGreen1()
      : CLinkInfoGreenValue(13, "SStageNum1", "Signal Timings: Start Stage Num Green 1", 1,
                            [](const CLinkRun& r) { return StageNumber(r.GetFirstRun()); }) {}
};
// The green ends at the change into the stage after its last stage run, round the cycle.
class CLinkInfoEndStageGreen1 final : public CLinkInfoGreenValue {
public:
  CLinkInfoEndStageGreen1()
      : CLinkInfoGreenValue(14, "EStageNum1", "Signal Timings: End Stage Num Green 1", 1,
                            [](const CLinkRun& r) { return StageNumber(r.GetLastRun()->GetNext()); }) {}
};
class CLinkInfoStartStageGreen2 final : public CLinkInfoGreenValue {
public:
  CLinkInfoStartStageGreen2()
      : CLinkInfoGreenValue(15, "SStageNum2", "Signal Timings: Start Stage Num Green 2", 2,
                            [](const CLinkRun& r) { return StageNumber(r.GetFirstRun()); }) {}
};
class CLinkInfoEndStageGreen2 final : public CLinkInfoGreenValue {
public:
  CLinkInfoEndStageGreen2()
      : CLinkInfoGreenValue(16, "EStageNum2", "Signal Timings: End Stage Num Green 2", 2,
                            [](const CLinkRun& r) { return StageNumber(r.GetLastRun()->GetNext()); }) {}
};
class CLinkInfoStartLagGreen1 final : public CLinkInfoGreenValue {
public:
  CLinkInfoStartLagGreen1()
      : CLinkInfoGreenValue(17, "SLag", "Signal Timings: Start Lag Green 1", 1,
                            [](const CLinkRun& r) { return Int(r.GetStartLag(true)); }) {}
};
class CLinkInfoEndLagGreen1 final : public CLinkInfoGreenValue {
public:
  CLinkInfoEndLagGreen1()
      : CLinkInfoGreenValue(18, "ELag", "Signal Timings: End Lag Green 1", 1,
                            [](const CLinkRun& r) { return Int(r.GetEndLag(true)); }) {}
};
class CLinkInfoStartLagGreen2 final : public CLinkInfoGreenValue {
public:
  CLinkInfoStartLagGreen2()
      : CLinkInfoGreenValue(19, "SLag", "Signal Timings: Start Lag Green 2", 2,
                            [](const CLinkRun& r) { return Int(r.GetStartLag(true)); }) {}
};
class CLinkInfoEndLagGreen2 final : public CLinkInfoGreenValue {
public:
  CLinkInfoEndLagGreen2()
      : CLinkInfoGreenValue(20, "ELag", "Signal Timings: End Lag Green 2", 2,
                            [](const CLinkRun& r) { return Int(r.GetEndLag(true)); }) {}
};

class CLinkInfoPriorityA1 final : public CLinkInfoGiveWayValue {
public:
  CLinkInfoPriorityA1()
      : CLinkInfoGiveWayValue(21, "A1", "Give-way: Coefficient A1",
                              [](const CPriorityLinkControl& c, int) { return Int(c.GetCoefficientA1()); }) {}
};
class CLinkInfoPriorityA2 final : public CLinkInfoGiveWayValue {
public:
  CLinkInfoPriorityA2()
      : CLinkInfoGiveWayValue(22, "A2", "Give-way: Coefficient A2",
                              [](const CPriorityLinkControl& c, int) { return Int(c.GetCoefficientA2()); }) {}
};
class CLinkInfoPriorityLink1 final : public CLinkInfoGiveWayValue {
public:
  CLinkInfoPriorityLink1()
      : CLinkInfoGiveWayValue(23, "Opp1", "Give-way: Opposing Link 1",
                              [](const CPriorityLinkControl& c, int) { return Int(c.GetFirstOpposingLink()); }) {}
};
class CLinkInfoPriorityLink2 final : public CLinkInfoGiveWayValue {
public:
  CLinkInfoPriorityLink2()
      : CLinkInfoGiveWayValue(24, "Opp2", "Give-way: Opposing Link 2",
                              [](const CPriorityLinkControl& c, int) { return Int(c.GetSecondOpposingLink()); }) {}
};
class CLinkInfoPriorityMaxFlow final : public CLinkInfoGiveWayValue {
public:
  CLinkInfoPriorityMaxFlow()
      : CLinkInfoGiveWayValue(25, "Max", "Give-way: Max Flow",
                              [](const CPriorityLinkControl& c, int) { return Int(c.GetMaxOpposedFlow()); }) {}
};
class CLinkInfoPriorityPercentGiveWay final : public CLinkInfoGiveWayValue {
public:
  CLinkInfoPriorityPercentGiveWay()
      : CLinkInfoGiveWayValue(26, "%1Only", "Give-way: % Give Way to First Link Only",
                              [](const CPriorityLinkControl& c, int fg) {
                                return Int(c.GetFlowGroup(fg)->m_percentGivingWayToFirst);
                              }) {}
};

class CLinkInfoAverageSatFlow final : public CLinkInfoResultValue {
public:
  CLinkInfoAverageSatFlow()
      : CLinkInfoResultValue(27, "AveSat", "TRANSYT Results: Average Saturation Flow",
                             [](const CTransytLinkResult& r) { return Int(r.averageSatFlow); }) {}
};
class CLinkInfoCapacity final : public CLinkInfoResultValue {
public:
  CLinkInfoCapacity()
      : CLinkInfoResultValue(28, "Cap", "TRANSYT Results: Capacity",
                             [](const CTransytLinkResult& r) { return Int(r.GetCapacity()); }) {}
};
class CLinkInfoDegreeOfSaturation final : public CLinkInfoResultValue {
public:
  CLinkInfoDegreeOfSaturation()
      : CLinkInfoResultValue(29, "DSat", "TRANSYT Results: Degree Of Saturation",
                             [](const CTransytLinkResult& r) { return Percent(r.degreeOfSaturation); }) {}
};

class CLinkInfoGreen1Duration final : public CLinkInfoGreenValue {
public:
  CLinkInfoGreen1Duration()
      : CLinkInfoGreenValue(30, "Grn1", "Signal Timings: Green 1 Duration", 1,
                            [](const CLinkRun& r) { return Int(r.GetDuration(true)); }) {}
};
class CLinkInfoGreen2Duration final : public CLinkInfoGreenValue {
public:
  CLinkInfoGreen2Duration()
      : CLinkInfoGreenValue(31, "Grn2", "Signal Timings: Green 2 Duration", 2,
                            [](const CLinkRun& r) { return Int(r.GetDuration(true)); }) {}
};
// Green 1 plus green 2 as far as the link has them; "0" for a signalled link that never gets
// green, empty where there are no green periods to add.
class CLinkInfoTotalGreen final : public CLinkInfoLinkValue {
public:
  CLinkInfoTotalGreen()
      : CLinkInfoLinkValue(32, "TotGrn", "Signal Timings: Total Green Duration", [](CKelvorLink& l, int fg) {
          const CLinkRuns* runs = l.GetLinkRuns(fg);
          if (!runs) return std::string();
          long long total = 0;
          for (int green = 1; green <= 2; ++green)
            if (const CLinkRun* run = runs->GetLinkRun(green)) total += run->GetDuration(true);
          return Int(total);
        }) {}
};

class CLinkInfoUniformDelay final : public CLinkInfoResultValue {
public:
  CLinkInfoUniformDelay()
      : CLinkInfoResultValue(33, "UniD", "TRANSYT Results: Uniform Delay",
                             [](const CTransytLinkResult& r) { return FormatTenths(r.uniformDelay); }) {}
};
class CLinkInfoRandomPlusOversatDelay final : public CLinkInfoResultValue {
public:
  CLinkInfoRandomPlusOversatDelay()
      : CLinkInfoResultValue(34, "R+OD", "TRANSYT Results: Random+Oversat Delay",
                             [](const CTransytLinkResult& r) { return FormatTenths(r.randomOversatDelay); }) {}
};
class CLinkInfoTotalDelay final : public CLinkInfoResultValue {
public:
  CLinkInfoTotalDelay()
      : CLinkInfoResultValue(35, "TotD", "TRANSYT Results: Total Delay", [](const CTransytLinkResult& r) {
          return FormatTenths(static_cast<long long>(r.uniformDelay) + r.randomOversatDelay);
        }) {}
};
class CLinkInfoMeanPCUCruiseTime final : public CLinkInfoResultValue {
public:
  CLinkInfoMeanPCUCruiseTime()
      : CLinkInfoResultValue(36, "CrTim", "TRANSYT Results: Mean Cruise Time per PCU",
                             [](const CTransytLinkResult& r) { return Int(r.meanCruiseTime); }) {}
};
class CLinkInfoMeanPCUDelay final : public CLinkInfoResultValue {
public:
  CLinkInfoMeanPCUDelay()
      : CLinkInfoResultValue(37, "DelPcu", "TRANSYT Results: Mean Delay per PCU",
                             [](const CTransytLinkResult& r) { return Int(r.meanDelay); }) {}
};
class CLinkInfoMeanPCUTotalTime final : public CLinkInfoResultValue {
public:
  CLinkInfoMeanPCUTotalTime()
      : CLinkInfoResultValue(38, "PcuT", "TRANSYT Results: Mean Time on Link per PCU",
                             [](const CTransytLinkResult& r) {
                               return Int(static_cast<long long>(r.meanCruiseTime) + r.meanDelay);
                             }) {}
};
class CLinkInfoCostOfDelay final : public CLinkInfoResultValue {
public:
  CLinkInfoCostOfDelay()
      : CLinkInfoResultValue(39, "CDel", "TRANSYT Results: Cost of Delay",
                             [](const CTransytLinkResult& r) { return FormatTenths(r.costOfDelay); }) {}
};
class CLinkInfoMeanStops final : public CLinkInfoResultValue {
public:
  CLinkInfoMeanStops()
      : CLinkInfoResultValue(40, "%Stps", "TRANSYT Results: Mean Stops per PCU",
                             [](const CTransytLinkResult& r) { return Percent(r.meanStops); }) {}
};
class CLinkInfoCostOfStops final : public CLinkInfoResultValue {
public:
  CLinkInfoCostOfStops()
      : CLinkInfoResultValue(41, "CStp", "TRANSYT Results: Cost of Stops",
                             [](const CTransytLinkResult& r) { return FormatTenths(r.costOfStops); }) {}
};
class CLinkInfoMeanMaxQueue final : public CLinkInfoResultValue {
public:
  CLinkInfoMeanMaxQueue()
      : CLinkInfoResultValue(42, "MMQ", "TRANSYT Results: Mean Max Queue",
                             [](const CTransytLinkResult& r) { return Int(r.meanMaxQueue); }) {}
};
class CLinkInfoAverageExcessQueue final : public CLinkInfoResultValue {
public:
  CLinkInfoAverageExcessQueue()
      : CLinkInfoResultValue(43, "XSPcu", "TRANSYT Results: Average Excess Queue",
                             [](const CTransytLinkResult& r) { return FormatTenths(r.averageExcessQueue); }) {}
};
class CLinkInfoPerformanceIndex final : public CLinkInfoResultValue {
public:
  CLinkInfoPerformanceIndex()
      : CLinkInfoResultValue(44, "PI", "TRANSYT Results: Performance Index",
                             [](const CTransytLinkResult& r) { return FormatTenths(r.performanceIndex); }) {}
};
class CLinkInfoActualFlow final : public CLinkInfoResultValue {
public:
  CLinkInfoActualFlow()
      : CLinkInfoResultValue(45, "ActFlw", "TRANSYT Results: Actual Flow",
                             [](const CTransytLinkResult& r) { return Int(r.actualFlow); }) {}
};

class CLinkInfoLinkDescription final : public CLinkInfoLinkValue {
public:
  CLinkInfoLinkDescription()
      : CLinkInfoLinkValue(46, "Desc", "Link: Description", [](CKelvorLink& l, int) {
          return std::string(kelvor::Utf8Prefix(l.GetDescription(), kLongestDescription));
        }) {}
};
class CLinkInfoLinkLength final : public CLinkInfoLinkValue {
public:
  CLinkInfoLinkLength()
      : CLinkInfoLinkValue(47, "Length", "Link: Length", [](CKelvorLink& l, int) { return Int(l.GetLength()); }) {}
};
class CLinkInfoCruiseEntry final : public CLinkInfoLinkValue {
public:
  CLinkInfoCruiseEntry()
      : CLinkInfoLinkValue(48, "Cruise Time/Spd", "Link: Entry Cruise Time/Spd or Bus Speed", [](CKelvorLink& l, int fg) {
          const CLinkFlowGroup* r = EntryRecord(l, fg);
          return r ? Int(r->m_bus ? r->m_busSpeed : r->m_cruise) : std::string();
        }) {}
};
class CLinkInfoBusStopTimeEntry final : public CLinkInfoLinkValue {
public:
  CLinkInfoBusStopTimeEntry()
      : CLinkInfoLinkValue(49, "Bus Stop Time", "Link: Entry Bus Stop Time", [](CKelvorLink& l, int fg) {
          const CLinkFlowGroup* r = EntryRecord(l, fg);
          return r && r->m_bus ? Int(r->m_busStopTime) : std::string();
        }) {}
};
class CLinkInfoDelayWeight final : public CLinkInfoLinkValue {
public:
  CLinkInfoDelayWeight()
      : CLinkInfoLinkValue(50, "Delay Weight", "Link: Delay Weight",
                           [](CKelvorLink& l, int) { return Int(l.GetDelayWeight()); }) {}
};
class CLinkInfoStopWeight final : public CLinkInfoLinkValue {
public:
  CLinkInfoStopWeight()
      : CLinkInfoLinkValue(51, "Stop Weight", "Link: Stop Weight",
                           [](CKelvorLink& l, int) { return Int(l.GetStopWeight()); }) {}
};
class CLinkInfoPlatoonDispersionFactor final : public CLinkInfoLinkValue {
public:
  CLinkInfoPlatoonDispersionFactor()
      : CLinkInfoLinkValue(52, "Platoon Disp.", "Link: Platoon Dispersion Factor",
                           [](CKelvorLink& l, int) { return Int(l.GetPlatoonDispersionFactor()); }) {}
};
class CLinkInfoQueueStackingCapacity final : public CLinkInfoLinkValue {
public:
  CLinkInfoQueueStackingCapacity()
      : CLinkInfoLinkValue(53, "Queue Cap.", "Link: Queue Stacking Capacity",
                           [](CKelvorLink& l, int) { return Int(l.GetQueueLimit()); }) {}
};
class CLinkInfoExcessQueueWeight final : public CLinkInfoLinkValue {
public:
  CLinkInfoExcessQueueWeight()
      : CLinkInfoLinkValue(54, "XS Queue Weight", "Link: Excess Queue Weight",
                           [](CKelvorLink& l, int) { return Int(l.GetQueuePenalty()); }) {}
};
class CLinkInfoMinimumGreenTime final : public CLinkInfoLinkValue {
public:
  CLinkInfoMinimumGreenTime()
      : CLinkInfoLinkValue(55, "Min Grn", "Signal Timings: Minimum Green Time", [](CKelvorLink& l, int) {
          const CMasterLink* master = l.HasSignalControl() ? l.GetMasterLink() : nullptr;
          const CSignalLinkControl* control = master ? master->GetSignalControl() : nullptr;
          return control ? Int(control->GetMinimumGreen()) : std::string();
        }) {}
};
class CLinkInfoFlowMultiplier final : public CLinkInfoLinkValue {
public:
  CLinkInfoFlowMultiplier()
      : CLinkInfoLinkValue(56, "Flow Mult", "Link: Flow Multiplier",
                           [](CKelvorLink& l, int fg) { return Int(l.GetFlowGroup(fg)->m_flowMultiplier); }) {}
};
class CLinkInfoCruiseMultiplier final : public CLinkInfoLinkValue {
public:
  CLinkInfoCruiseMultiplier()
      : CLinkInfoLinkValue(57, "Spd/Time Mult", "Link: Cruise Speed/Time Multiplier",
                           [](CKelvorLink& l, int fg) { return Int(l.GetFlowGroup(fg)->m_cruiseMultiplier); }) {}
};

class CLinkInfoFlare1Length final : public CLinkInfoFlareValue {
public:
  CLinkInfoFlare1Length()
      : CLinkInfoFlareValue(58, "Fl. 1 Len", "Flares: Flare 1 Length", [](const CFlaredLinkControl& c, int fg) {
          return Int(c.GetFlowGroup(fg)->GetFlareLength(0));
        }) {}
};
class CLinkInfoFlare2Length final : public CLinkInfoFlareValue {
public:
  CLinkInfoFlare2Length()
      : CLinkInfoFlareValue(59, "Fl. 2 Len", "Flares: Flare 2 Length", [](const CFlaredLinkControl& c, int fg) {
          return Int(c.GetFlowGroup(fg)->GetFlareLength(1));
        }) {}
};
class CLinkInfoFlare3Length final : public CLinkInfoFlareValue {
public:
  CLinkInfoFlare3Length()
      : CLinkInfoFlareValue(60, "Fl. 3 Len", "Flares: Flare 3 Length", [](const CFlaredLinkControl& c, int fg) {
          return Int(c.GetFlowGroup(fg)->GetFlareLength(2));
        }) {}
};
class CLinkInfoFlare1SatFlow final : public CLinkInfoFlareValue {
public:
  CLinkInfoFlare1SatFlow()
      : CLinkInfoFlareValue(61, "Fl. 1 Sat", "Flares: Flare 1 Sat Flow",
                            [](const CFlaredLinkControl& c, int) { return Int(c.GetFlareSatFlow(0)); }) {}
};
class CLinkInfoFlare2SatFlow final : public CLinkInfoFlareValue {
public:
  CLinkInfoFlare2SatFlow()
      : CLinkInfoFlareValue(62, "Fl. 2 Sat", "Flares: Flare 2 Sat Flow",
                            [](const CFlaredLinkControl& c, int) { return Int(c.GetFlareSatFlow(1)); }) {}
};
class CLinkInfoFlare3SatFlow final : public CLinkInfoFlareValue {
public:
  CLinkInfoFlare3SatFlow()
      : CLinkInfoFlareValue(63, "Fl. 3 Sat", "Flares: Flare 3 Sat Flow",
                            [](const CFlaredLinkControl& c, int) { return Int(c.GetFlareSatFlow(2)); }) {}
};

template <class Item>
std::unique_ptr<CLinkInfo> Make() {
  return std::make_unique<Item>();
}

// The item classes by type number.
constexpr std::unique_ptr<CLinkInfo> (*kMakers[])() = {
    Make<CLinkInfoBlank>,
    Make<CLinkInfoNumber>,
    Make<CLinkInfoTotalFlow>,
    Make<CLinkInfoUniformFlow>,
    Make<CLinkInfoTotalOutFlow>,
    Make<CLinkInfoTotalInFlow>,
    Make<CLinkInfoXLossFlow>,
    Make<CLinkInfoLossFlow>,
    Make<CLinkInfoSatFlow>,
    Make<CLinkInfoStartTimeGreen1>,
    Make<CLinkInfoEndTimeGreen1>,
    Make<CLinkInfoStartTimeGreen2>,
    Make<CLinkInfoEndTimeGreen2>,
    Make<CLinkInfoStartStageGreen1>,
    Make<CLinkInfoEndStageGreen1>,
    Make<CLinkInfoStartStageGreen2>,
    Make<CLinkInfoEndStageGreen2>,
    Make<CLinkInfoStartLagGreen1>,
    Make<CLinkInfoEndLagGreen1>,
    Make<CLinkInfoStartLagGreen2>,
    Make<CLinkInfoEndLagGreen2>,
    Make<CLinkInfoPriorityA1>,
    Make<CLinkInfoPriorityA2>,
    Make<CLinkInfoPriorityLink1>,
    Make<CLinkInfoPriorityLink2>,
    Make<CLinkInfoPriorityMaxFlow>,
    Make<CLinkInfoPriorityPercentGiveWay>,
    Make<CLinkInfoAverageSatFlow>,
    Make<CLinkInfoCapacity>,
    Make<CLinkInfoDegreeOfSaturation>,
    Make<CLinkInfoGreen1Duration>,
    Make<CLinkInfoGreen2Duration>,
    Make<CLinkInfoTotalGreen>,
    Make<CLinkInfoUniformDelay>,
    Make<CLinkInfoRandomPlusOversatDelay>,
    Make<CLinkInfoTotalDelay>,
    Make<CLinkInfoMeanPCUCruiseTime>,
    Make<CLinkInfoMeanPCUDelay>,
    Make<CLinkInfoMeanPCUTotalTime>,
    Make<CLinkInfoCostOfDelay>,
    Make<CLinkInfoMeanStops>,
    Make<CLinkInfoCostOfStops>,
    Make<CLinkInfoMeanMaxQueue>,
    Make<CLinkInfoAverageExcessQueue>,
    Make<CLinkInfoPerformanceIndex>,
    Make<CLinkInfoActualFlow>,
    Make<CLinkInfoLinkDescription>,
    Make<CLinkInfoLinkLength>,
    Make<CLinkInfoCruiseEntry>,
    Make<CLinkInfoBusStopTimeEntry>,
    Make<CLinkInfoDelayWeight>,
    Make<CLinkInfoStopWeight>,
    Make<CLinkInfoPlatoonDispersionFactor>,
    Make<CLinkInfoQueueStackingCapacity>,
    Make<CLinkInfoExcessQueueWeight>,
    Make<CLinkInfoMinimumGreenTime>,
    Make<CLinkInfoFlowMultiplier>,
    Make<CLinkInfoCruiseMultiplier>,
    Make<CLinkInfoFlare1Length>,
    Make<CLinkInfoFlare2Length>,
    Make<CLinkInfoFlare3Length>,
    Make<CLinkInfoFlare1SatFlow>,
    Make<CLinkInfoFlare2SatFlow>,
    Make<CLinkInfoFlare3SatFlow>,
};
static_assert(std::size(kMakers) == CLinkInfo::kTypeCount);

}  // namespace

std::unique_ptr<CLinkInfo> CLinkInfo::Create(int type) {
  if (type < 0 || type >= kTypeCount) return nullptr;
  return kMakers[type]();
}

std::string CLinkInfoDisplay::GetText(int position, int kind, CKelvorLink* link, int flowGroupId,
                                      const CTransytResultSet* results) const {
  return TextAt(position, kind, [&](const CLinkInfo& item) {
    return link ? item.GetText(*link, results, flowGroupId) : std::string();
  });
}
