/*
 * Turns one property of a link into display text through a constant table with one row per item
 * type. A request reaches the row's text function through an item made by CLinkInfo::Create, and
 * that function is an instance of one of the From templates, which finds the source object and
 * hands it to a small lambda. Where the source may be absent, the template returns empty text, so
 * the lambda can rely on having it. Create picks the row by using the type as an index, so
 * position and type number must agree; two compile-time checks hold them together.
 */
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
std::string Int(long long value) { return std::to_string(value); }                               // "%d"
// Only the plus has to be added, as to_string writes the minus itself: 20 gives "+20", 0 gives
// "+0" and -20 gives "-20".
std::string Signed(long long value) { return (value >= 0 ? "+" : "") + std::to_string(value); }  // "%+d"
// Appends the sign without scaling, so the value must already be a percentage: 85 gives "85%".
std::string Percent(long long value) { return std::to_string(value) + "%"; }                     // "%d%%"

// How an item reads its value: from the link itself (its data, its flow group record, its
// connectors); from one green period of the link (1 or 2) in its node's stage sequence, bonus
// greens included; from the give-way control or the flares of the link's stop line; from the
// link's line of a TRANSYT result set. Empty where the link has no such period, control or line
// (or no set is selected).
template <auto Read>
std::string FromLink(CKelvorLink& link, const CTransytResultSet*, int flowGroupId) {
  // The unnamed result set parameter is there only so that all the From templates share the
  // signature that LinkInfoRow::text points to. No source is tested here, so a Read that depends
  // on something optional has to test for it itself.
  return Read(link, flowGroupId);
}

// The green number is a template argument because the table stores plain function pointers, which
// cannot carry a captured value; each number therefore gets a function of its own.
template <int Green, auto Read>
std::string FromGreen(CKelvorLink& link, const CTransytResultSet*, int flowGroupId) {
  const CLinkRuns* runs = link.GetLinkRuns(flowGroupId);
  // Null at either step ends in empty text: the link may have no runs for this flow group, or runs
  // but no green with this number, as when a link with a single green is asked for green 2.
  const CLinkRun* run = runs ? runs->GetLinkRun(Green) : nullptr;
  return run ? Read(*run) : std::string();
}

template <auto Read>
std::string FromGiveWay(CKelvorLink& link, const CTransytResultSet*, int flowGroupId) {
  // The link itself is asked whether it gives way, but the control is read from its major link, so
  // a minor link shows the values of the stop line it shares.
  const CMasterLink* master = link.HasPriorityControl() ? link.GetMasterLink() : nullptr;
  const CPriorityLinkControl* control = master ? master->GetPriorityLinkControl() : nullptr;
  return control ? Read(*control, flowGroupId) : std::string();
}

template <auto Read>
std::string FromFlares(CKelvorLink& link, const CTransytResultSet*, int flowGroupId) {
  // Works like FromGiveWay: the link's own flag decides whether there is anything to show, and the
  // major link supplies the flare data.
  const CMasterLink* master = link.IsFlared() ? link.GetMasterLink() : nullptr;
  const CFlaredLinkControl* control = master ? master->GetFlareControl() : nullptr;
  return control ? Read(*control, flowGroupId) : std::string();
}

template <auto Read>
std::string FromResult(CKelvorLink& link, const CTransytResultSet* results, int) {
  // Result lines are matched by the link's current number, not by its id. The flow group is not
  // used here, so the caller has to pass the result set that belongs to the flow group being
  // shown.
  const CTransytLinkResult* result = results ? results->FindLinkResult(link.GetNumber()) : nullptr;
  return result ? Read(*result) : std::string();
}

// The number of the stage of a stage run; empty for a run without a stage.
std::string StageNumber(const CStageRun* run) {
  // Accepts null so that callers can pass on the result of GetFirstRun or GetNext without testing
  // it.
  const CStage* stage = run ? run->GetStage() : nullptr;
  return stage ? Int(stage->GetNumber()) : std::string();
}

// The entry values are shown only where traffic enters the network: on links without inflows.
const CLinkFlowGroup* EntryRecord(const CKelvorLink& link, int flowGroupId) {
  // Null means that the value is not to be shown, and the rows that use this turn it into empty
  // text, which keeps it distinct from a real "0".
  return link.HasInflows() ? nullptr : link.GetFlowGroup(flowGroupId);
}

// One item: its type number, the abbreviation the link text key shows, the title the format
// dialog lists and how its text is read.
struct LinkInfoRow {
  // Repeats the row's position in the table, so that the check below the table can catch a row
  // that was inserted or moved.
  int type;
  const char* shortTitle;
  const char* longTitle;
  // A plain function pointer keeps the row a constant that can be built at compile time; the
  // lambdas in the table therefore capture nothing.
  std::string (*text)(CKelvorLink& link, const CTransytResultSet* results, int flowGroupId);
};

// The 64 items in type order; a new item is a row at the end (formats and settings keep the
// numbers).
constexpr LinkInfoRow kLinkInfoRows[] = {
    {0, "", "", FromLink<[](CKelvorLink&, int) { return std::string(); }>},
    {1, "Link Num", "Link: Number", FromLink<[](CKelvorLink& l, int) { return Int(l.GetNumber()); }>},
    {2, "Tot", "Flows: Total Flow",
     FromLink<[](CKelvorLink& l, int fg) { return Int(l.GetFlowGroup(fg)->m_totalFlow); }>},
    {3, "Uni", "Flows: Uniform Flow",
     FromLink<[](CKelvorLink& l, int fg) { return Int(l.GetFlowGroup(fg)->m_uniformFlow); }>},
    {4, "Out", "Flows: Total Out Flow", FromLink<[](CKelvorLink& l, int fg) { return Int(l.GetTotalOutflow(fg)); }>},
    {5, "In", "Flows: Total In Flow", FromLink<[](CKelvorLink& l, int fg) { return Int(l.GetTotalInflow(fg)); }>},
    {6, "XLoss", "Flows: Flow Loss on Exit", FromLink<[](CKelvorLink& l, int fg) {
       // What leaves the link minus its total flow, so a shortfall is negative: 480 out of 500
       // gives "-20". The first operand is widened so that the subtraction is done in long long
       // and cannot overflow an int.
       return Signed(static_cast<long long>(l.GetTotalOutflow(fg)) - l.GetFlowGroup(fg)->m_totalFlow);
     }>},
    {7, "Loss", "Flows: Flow Loss ", FromLink<[](CKelvorLink& l, int fg) {
       const CLinkFlowGroup* r = l.GetFlowGroup(fg);
       // The part of the total that neither the uniform flow nor the inflows account for: a total
       // of 500 with 50 uniform and 430 in gives "+20". Zero means the flows balance and is shown
       // as "+0".
       return Signed(static_cast<long long>(r->m_totalFlow) - r->m_uniformFlow - l.GetTotalInflow(fg));
     }>},
    // A minor link shares its major link's stop line and with it the saturation flow.
    {8, "Sat", "Flows: Saturation Flow", FromLink<[](CKelvorLink& l, int) {
       const CMasterLink* master = l.GetMasterLink();
       // Without a major link there is no saturation flow to read, and the text is empty instead
       // of "0".
       return master ? Int(master->GetSaturationFlow()) : std::string();
     }>},
    {9, "SGrn", "Signal Timings: Start Time Green 1",
     FromGreen<1, [](const CLinkRun& r) { return Int(r.GetStartTime(true)); }>},
    {10, "EGrn", "Signal Timings: End Time Green 1",
     FromGreen<1, [](const CLinkRun& r) { return Int(r.GetEndTime(true)); }>},
    {11, "SGrn", "Signal Timings: Start Time Green 2",
     FromGreen<2, [](const CLinkRun& r) { return Int(r.GetStartTime(true)); }>},
    {12, "EGrn", "Signal Timings: End Time Green 2",
     FromGreen<2, [](const CLinkRun& r) { return Int(r.GetEndTime(true)); }>},
    {13, "SStageNum1", "Signal Timings: Start Stage Num Green 1",
     FromGreen<1, [](const CLinkRun& r) { return StageNumber(r.GetFirstRun()); }>},
    // The green ends at the change into the stage after its last stage run, round the cycle.
    {14, "EStageNum1", "Signal Timings: End Stage Num Green 1",
     FromGreen<1, [](const CLinkRun& r) { return StageNumber(r.GetLastRun()->GetNext()); }>},
    {15, "SStageNum2", "Signal Timings: Start Stage Num Green 2",
     FromGreen<2, [](const CLinkRun& r) { return StageNumber(r.GetFirstRun()); }>},
    {16, "EStageNum2", "Signal Timings: End Stage Num Green 2",
     FromGreen<2, [](const CLinkRun& r) { return StageNumber(r.GetLastRun()->GetNext()); }>},
    {17, "SLag", "Signal Timings: Start Lag Green 1",
     FromGreen<1, [](const CLinkRun& r) { return Int(r.GetStartLag(true)); }>},
    {18, "ELag", "Signal Timings: End Lag Green 1",
     FromGreen<1, [](const CLinkRun& r) { return Int(r.GetEndLag(true)); }>},
    {19, "SLag", "Signal Timings: Start Lag Green 2",
     FromGreen<2, [](const CLinkRun& r) { return Int(r.GetStartLag(true)); }>},
    {20, "ELag", "Signal Timings: End Lag Green 2",
     FromGreen<2, [](const CLinkRun& r) { return Int(r.GetEndLag(true)); }>},
    {21, "A1", "Give-way: Coefficient A1",
     FromGiveWay<[](const CPriorityLinkControl& c, int) { return Int(c.GetCoefficientA1()); }>},
    {22, "A2", "Give-way: Coefficient A2",
     FromGiveWay<[](const CPriorityLinkControl& c, int) { return Int(c.GetCoefficientA2()); }>},
    {23, "Opp1", "Give-way: Opposing Link 1",
     FromGiveWay<[](const CPriorityLinkControl& c, int) { return Int(c.GetFirstOpposingLink()); }>},
    {24, "Opp2", "Give-way: Opposing Link 2",
     FromGiveWay<[](const CPriorityLinkControl& c, int) { return Int(c.GetSecondOpposingLink()); }>},
    {25, "Max", "Give-way: Max Flow",
     FromGiveWay<[](const CPriorityLinkControl& c, int) { return Int(c.GetMaxOpposedFlow()); }>},
    {26, "%1Only", "Give-way: % Give Way to First Link Only", FromGiveWay<[](const CPriorityLinkControl& c, int fg) {
       // Kept per flow group, unlike the other give-way items, so this row needs a flow group for
       // which the control has a record.
       return Int(c.GetFlowGroup(fg)->m_percentGivingWayToFirst);
     }>},
    {27, "AveSat", "TRANSYT Results: Average Saturation Flow",
     FromResult<[](const CTransytLinkResult& r) { return Int(r.averageSatFlow); }>},
    {28, "Cap", "TRANSYT Results: Capacity",
     FromResult<[](const CTransytLinkResult& r) { return Int(r.GetCapacity()); }>},
    {29, "DSat", "TRANSYT Results: Degree Of Saturation",
     FromResult<[](const CTransytLinkResult& r) { return Percent(r.degreeOfSaturation); }>},
    {30, "Grn1", "Signal Timings: Green 1 Duration",
     FromGreen<1, [](const CLinkRun& r) { return Int(r.GetDuration(true)); }>},
    {31, "Grn2", "Signal Timings: Green 2 Duration",
     FromGreen<2, [](const CLinkRun& r) { return Int(r.GetDuration(true)); }>},
    // Green 1 plus green 2 as far as the link has them; "0" for a signalled link that never gets
    // green, empty where there are no green periods to add.
    {32, "TotGrn", "Signal Timings: Total Green Duration", FromLink<[](CKelvorLink& l, int fg) {
       const CLinkRuns* runs = l.GetLinkRuns(fg);
       // Tested here because this row adds up two greens and so goes through FromLink, which does
       // not look for runs as FromGreen does.
       if (!runs) return std::string();
       long long total = 0;
       // A missing green is skipped and adds nothing: durations of 15 and 20 give "35", and a
       // single green of 15 gives "15". Only the two greens that have items of their own are
       // counted, so the total agrees with Grn1 and Grn2.
       for (int green = 1; green <= 2; ++green)
         if (const CLinkRun* run = runs->GetLinkRun(green)) total += run->GetDuration(true);
       return Int(total);
     }>},
    {33, "UniD", "TRANSYT Results: Uniform Delay",
     FromResult<[](const CTransytLinkResult& r) { return FormatTenths(r.uniformDelay); }>},
    {34, "R+OD", "TRANSYT Results: Random+Oversat Delay",
     FromResult<[](const CTransytLinkResult& r) { return FormatTenths(r.randomOversatDelay); }>},
    {35, "TotD", "TRANSYT Results: Total Delay", FromResult<[](const CTransytLinkResult& r) {
       // The stored whole numbers are added first and formatted once, so 12 and 15 go to
       // FormatTenths as 27. Widening the first one keeps the sum from overflowing an int.
       return FormatTenths(static_cast<long long>(r.uniformDelay) + r.randomOversatDelay);
     }>},
    {36, "CrTim", "TRANSYT Results: Mean Cruise Time per PCU",
     FromResult<[](const CTransytLinkResult& r) { return Int(r.meanCruiseTime); }>},
    {37, "DelPcu", "TRANSYT Results: Mean Delay per PCU",
     FromResult<[](const CTransytLinkResult& r) { return Int(r.meanDelay); }>},
    {38, "PcuT", "TRANSYT Results: Mean Time on Link per PCU", FromResult<[](const CTransytLinkResult& r) {
       // Built from the two items above it and not read from a result field, so it agrees with
       // them: a cruise time of 30 and a delay of 12 give "42".
       return Int(static_cast<long long>(r.meanCruiseTime) + r.meanDelay);
     }>},
    {39, "CDel", "TRANSYT Results: Cost of Delay",
     FromResult<[](const CTransytLinkResult& r) { return FormatTenths(r.costOfDelay); }>},
    {40, "%Stps", "TRANSYT Results: Mean Stops per PCU",
     FromResult<[](const CTransytLinkResult& r) { return Percent(r.meanStops); }>},
    {41, "CStp", "TRANSYT Results: Cost of Stops",
     FromResult<[](const CTransytLinkResult& r) { return FormatTenths(r.costOfStops); }>},
    {42, "MMQ", "TRANSYT Results: Mean Max Queue",
     FromResult<[](const CTransytLinkResult& r) { return Int(r.meanMaxQueue); }>},
    {43, "XSPcu", "TRANSYT Results: Average Excess Queue",
     FromResult<[](const CTransytLinkResult& r) { return FormatTenths(r.averageExcessQueue); }>},
    {44, "PI", "TRANSYT Results: Performance Index",
     FromResult<[](const CTransytLinkResult& r) { return FormatTenths(r.performanceIndex); }>},
    {45, "ActFlw", "TRANSYT Results: Actual Flow",
     FromResult<[](const CTransytLinkResult& r) { return Int(r.actualFlow); }>},
    {46, "Desc", "Link: Description", FromLink<[](CKelvorLink& l, int) {
       // Long descriptions are cut so that one link's text cannot fill the diagram; the limit is
       // for display only and leaves the link's own description whole.
       return std::string(kelvor::Utf8Prefix(l.GetDescription(), CLinkInfo::kLongestDescription));
     }>},
    {47, "Length", "Link: Length", FromLink<[](CKelvorLink& l, int) { return Int(l.GetLength()); }>},
    {48, "Cruise Time/Spd", "Link: Entry Cruise Time/Spd or Bus Speed", FromLink<[](CKelvorLink& l, int fg) {
       const CLinkFlowGroup* r = EntryRecord(l, fg);
       // One item covers two fields: a bus record shows its speed and any other record its cruise
       // value, so with m_bus set and a bus speed of 30 the text is "30" whatever m_cruise holds.
       return r ? Int(r->m_bus ? r->m_busSpeed : r->m_cruise) : std::string();
     }>},
    {49, "Bus Stop Time", "Link: Entry Bus Stop Time", FromLink<[](CKelvorLink& l, int fg) {
       const CLinkFlowGroup* r = EntryRecord(l, fg);
       // Needs both an entry link and a bus record. For other traffic the text is empty, while a
       // bus that does not stop shows "0".
       return r && r->m_bus ? Int(r->m_busStopTime) : std::string();
     }>},
    {50, "Delay Weight", "Link: Delay Weight", FromLink<[](CKelvorLink& l, int) { return Int(l.GetDelayWeight()); }>},
    {51, "Stop Weight", "Link: Stop Weight", FromLink<[](CKelvorLink& l, int) { return Int(l.GetStopWeight()); }>},
    {52, "Platoon Disp.", "Link: Platoon Dispersion Factor",
     FromLink<[](CKelvorLink& l, int) { return Int(l.GetPlatoonDispersionFactor()); }>},
    {53, "Queue Cap.", "Link: Queue Stacking Capacity",
     FromLink<[](CKelvorLink& l, int) { return Int(l.GetQueueLimit()); }>},
    {54, "XS Queue Weight", "Link: Excess Queue Weight",
     FromLink<[](CKelvorLink& l, int) { return Int(l.GetQueuePenalty()); }>},
    {55, "Min Grn", "Signal Timings: Minimum Green Time", FromLink<[](CKelvorLink& l, int) {
       // The minimum green belongs to the stop line, so a minor link shows its major link's value.
       // The text is empty if the link is not signalled, has no major link or that link has no
       // signal control.
       const CMasterLink* master = l.HasSignalControl() ? l.GetMasterLink() : nullptr;
       const CSignalLinkControl* control = master ? master->GetSignalControl() : nullptr;
       return control ? Int(control->GetMinimumGreen()) : std::string();
     }>},
    {56, "Flow Mult", "Link: Flow Multiplier",
     FromLink<[](CKelvorLink& l, int fg) { return Int(l.GetFlowGroup(fg)->m_flowMultiplier); }>},
    {57, "Spd/Time Mult", "Link: Cruise Speed/Time Multiplier",
     FromLink<[](CKelvorLink& l, int fg) { return Int(l.GetFlowGroup(fg)->m_cruiseMultiplier); }>},
    {58, "Fl. 1 Len", "Flares: Flare 1 Length",
     FromFlares<[](const CFlaredLinkControl& c, int fg) { return Int(c.GetFlowGroup(fg)->GetFlareLength(0)); }>},
    {59, "Fl. 2 Len", "Flares: Flare 2 Length",
     FromFlares<[](const CFlaredLinkControl& c, int fg) { return Int(c.GetFlowGroup(fg)->GetFlareLength(1)); }>},
    {60, "Fl. 3 Len", "Flares: Flare 3 Length",
     FromFlares<[](const CFlaredLinkControl& c, int fg) { return Int(c.GetFlowGroup(fg)->GetFlareLength(2)); }>},
    {61, "Fl. 1 Sat", "Flares: Flare 1 Sat Flow",
     FromFlares<[](const CFlaredLinkControl& c, int) { return Int(c.GetFlareSatFlow(0)); }>},
    {62, "Fl. 2 Sat", "Flares: Flare 2 Sat Flow",
     FromFlares<[](const CFlaredLinkControl& c, int) { return Int(c.GetFlareSatFlow(1)); }>},
    {63, "Fl. 3 Sat", "Flares: Flare 3 Sat Flow",
     FromFlares<[](const CFlaredLinkControl& c, int) { return Int(c.GetFlareSatFlow(2)); }>},
};
// Create accepts types up to kTypeCount, so a table shorter than that would be read past its end.
// Adding a row means raising the constant in the same change.
static_assert(std::size(kLinkInfoRows) == CLinkInfo::kTypeCount);
// Walks the table at compile time and stops the build at the first row whose type is not its
// index. A row inserted after type 8, for example, would push type 9 to index 10, and saved
// formats would then show the wrong item.
static_assert([] {
  for (std::size_t type = 0; type < std::size(kLinkInfoRows); ++type)
    if (kLinkInfoRows[type].type != int(type)) return false;
  return true;
}());

// Adapts a table row to the CLinkInfo interface. It has no state beyond the row, so two items of
// the same type give the same text for the same arguments.
class CLinkInfoItem final : public CLinkInfo {
public:
  explicit CLinkInfoItem(const LinkInfoRow& row) : CLinkInfo(row.type), m_row(row) {}
  std::string GetText(CKelvorLink& link, const CTransytResultSet* results, int flowGroupId) const override {
    // Results may be null, which the FromResult rows answer with empty text; the link is a
    // reference and must exist.
    return m_row.text(link, results, flowGroupId);
  }
  std::string GetShortTitle() const override { return m_row.shortTitle; }
  std::string GetLongTitle() const override { return m_row.longTitle; }

private:
  // A reference and not a copy, which is valid for as long as the item lives because the table has
  // static storage. An item must not be built from a temporary row.
  const LinkInfoRow& m_row;
};

}  // namespace

std::unique_ptr<CLinkInfo> CLinkInfo::Create(int type) {
  // The valid types are 0 to 63, so -1 and 64 both give null. Callers have to test the result
  // before using it, above all when the number comes from saved settings.
  if (type < 0 || type >= kTypeCount) return nullptr;
  // Each call makes a new item that belongs to the caller; only the table row behind it is shared.
  return std::make_unique<CLinkInfoItem>(kLinkInfoRows[type]);
}

std::string CLinkInfoDisplay::GetText(int position, int kind, CKelvorLink* link, int flowGroupId,
                                      const CTransytResultSet* results) const {
  return TextAt(position, kind, [&](const CLinkInfo& item) {
    // The item takes the link by reference, so a null link has to be answered here, before the
    // dereference. A null result set is passed on, since the rows deal with it themselves.
    return link ? item.GetText(*link, results, flowGroupId) : std::string();
  });
}
