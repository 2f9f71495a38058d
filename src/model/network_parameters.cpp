// The validating setters of the network parameters, with their ranges by TRANSYT version.
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/link_connectors.h"
#include "model/preferences.h"

// The flow group must already have a network record, since the cycle time that limits the steps is
// read from it.
std::string CKelvorNetwork::NumberOfStepsError(int flowGroupId, int steps) const {
  return NumberOfStepsForCycleError(steps, GetNetworkFlowGroup(flowGroupId)->GetCycleTime());
}

// Takes the cycle time as an argument, so a step count can be judged against a cycle that no
// record holds. The cycle is an upper limit beside the fixed one: in version 2 a cycle of 120
// allows 120 steps and refuses 121, while in versions 0 and 1 the same cycle stops at 60 and a
// cycle of 40 stops at 40.
std::string CKelvorNetwork::NumberOfStepsForCycleError(int steps, int cycle) {
  // The version is read from the preferences at each call, so a stored value can become invalid,
  // or valid again, when the preference changes.
  const int version = Preferences().TranVersion;
  if (version == 0 || version == 1) {
    if (steps < 5 || steps > 60 || steps > cycle)
      return "Number of steps must be in the range 5 to 60, and not greater than the cycle time.";
  } else if (version == 2) {
    if (steps < 5 || steps > 300 || steps > cycle)
      return "Number of steps must be in the range 5 to 300, and not greater than the cycle time.";
  }
  // Reached by an allowed value and also under any version other than 0, 1 or 2, for which no
  // limit applies.
  return {};
}
// The pattern of the rules below: the Error function returns the message, or an empty string when
// the value is allowed, and the Validate function throws that message as a std::range_error. Each
// limit is thus written once and serves both uses.
void CKelvorNetwork::ValidateNumberOfSteps(int flowGroupId, int steps) const {
  RefuseIf(NumberOfStepsError(flowGroupId, steps));
}

// The check comes before the record is fetched or created, so a refused value leaves no new record
// behind. With validate false any number is stored as it is. The record is returned so that the
// caller can go on with it.
CNetworkFlowGroup* CKelvorNetwork::SetNumberOfSteps(int flowGroupId, int steps, bool validate) {
  if (validate) ValidateNumberOfSteps(flowGroupId, steps);
  CNetworkFlowGroup* record = GetOrCreateNetworkFlowGroup(flowGroupId);
  record->m_numberOfSteps = steps;
  return record;
}

std::string CKelvorNetwork::TimePeriodError(int v) {
  return RangeMessage(v, 1, 1200, "Time period must be in the range 1 to 1200 seconds");
}
void CKelvorNetwork::ValidateTimePeriod(int v) { RefuseIf(TimePeriodError(v)); }
std::string CKelvorNetwork::StartDisplacementError(int v) {
  return RangeMessage(v, 0, 10, "Start effective green displacement must be in the range 0 to 10");
}
void CKelvorNetwork::ValidateStartDisplacement(int v) { RefuseIf(StartDisplacementError(v)); }
std::string CKelvorNetwork::EndDisplacementError(int v) {
  return RangeMessage(v, 0, 10, "End effective green displacement must be in the range 0 to 10");
}
void CKelvorNetwork::ValidateEndDisplacement(int v) { RefuseIf(EndDisplacementError(v)); }
std::string CKelvorNetwork::EquisatError(int v) {
  return RangeMessage(v, 0, 1, "EQUISAT setting must be either 0 or 1");
}
void CKelvorNetwork::ValidateEquisat(int v) { RefuseIf(EquisatError(v)); }
std::string CKelvorNetwork::EqualDoubleCyclingError(int v) {
  return RangeMessage(v, 0, 1, "Equal double-cycling setting must be either 0 or 1");
}
void CKelvorNetwork::ValidateEqualDoubleCycling(int v) { RefuseIf(EqualDoubleCyclingError(v)); }
// In versions 0 and 1 zero is allowed apart from the range: 0 passes, 9 is refused and 10 passes.
// In version 2 zero is simply the lower end of the range. Any other version accepts every value.
std::string CKelvorNetwork::FlowScaleFactorError(int v) {
  const int version = Preferences().TranVersion;
  if ((version == 0 || version == 1) && v != 0 && (v < 10 || v > 200))
    return "Flow scaling factor must be zero or in the range 10 to 200";
  if (version == 2) return RangeMessage(v, 0, 99999, "Flow scaling factor must in the range 0 to 99999");
  return {};
}
void CKelvorNetwork::ValidateFlowScaleFactor(int v) { RefuseIf(FlowScaleFactorError(v)); }
// Built like the flow scaling rule but with a lower limit of 50 in versions 0 and 1, so 49 is
// refused there while 0 passes.
std::string CKelvorNetwork::SpeedTimeScaleFactorError(int v) {
  const int version = Preferences().TranVersion;
  if ((version == 0 || version == 1) && v != 0 && (v < 50 || v > 200))
    return "Speed/time scaling factor must be zero or in the range 50 to 200";
  if (version == 2) return RangeMessage(v, 0, 99999, "Speed/time scaling factor must be in the range 0 to 99999");
  return {};
}
void CKelvorNetwork::ValidateSpeedTimeScaleFactor(int v) { RefuseIf(SpeedTimeScaleFactorError(v)); }
std::string CKelvorNetwork::CruiseTimesOrSpeedsError(int v) {
  return RangeMessage(v, 0, 1, "Cruise-times or speeds setting must be either 0 or 1");
}
void CKelvorNetwork::ValidateCruiseTimesOrSpeeds(int v) { RefuseIf(CruiseTimesOrSpeedsError(v)); }
std::string CKelvorNetwork::OptimisationTypeError(int v) {
  return RangeMessage(v, 0, 2, "Optimisation type setting must be 0, 1 or 2");
}
void CKelvorNetwork::ValidateOptimisationType(int v) { RefuseIf(OptimisationTypeError(v)); }
std::string CKelvorNetwork::ValueOfDelayError(int v) {
  return RangeMessage(v, 0, 99999, "Value of delay must be in the range 0 to 99999");
}
void CKelvorNetwork::ValidateValueOfDelay(int v) { RefuseIf(ValueOfDelayError(v)); }
std::string CKelvorNetwork::ValueOfStopsError(int v) {
  return RangeMessage(v, 0, 99999, "Value of stops must be in the range 0 to 99999");
}
void CKelvorNetwork::ValidateValueOfStops(int v) { RefuseIf(ValueOfStopsError(v)); }
// The five coefficients share this range, which allows negative values but is not symmetrical:
// -9999 is the lowest and 99999 the highest.
std::string CKelvorNetwork::FuelCoefficientAError(int v) {
  return RangeMessage(v, -9999, 99999, "Value of coefficient A must be in the range -9999 to 99999");
}
void CKelvorNetwork::ValidateFuelCoefficientA(int v) { RefuseIf(FuelCoefficientAError(v)); }
std::string CKelvorNetwork::FuelCoefficientBError(int v) {
  return RangeMessage(v, -9999, 99999, "Value of coefficient B must be in the range -9999 to 99999");
}
void CKelvorNetwork::ValidateFuelCoefficientB(int v) { RefuseIf(FuelCoefficientBError(v)); }
std::string CKelvorNetwork::FuelCoefficientCError(int v) {
  return RangeMessage(v, -9999, 99999, "Value of coefficient C must be in the range -9999 to 99999");
}
void CKelvorNetwork::ValidateFuelCoefficientC(int v) { RefuseIf(FuelCoefficientCError(v)); }
std::string CKelvorNetwork::FuelCoefficientDError(int v) {
  return RangeMessage(v, -9999, 99999, "Value of coefficient D must be in the range -9999 to 99999");
}
void CKelvorNetwork::ValidateFuelCoefficientD(int v) { RefuseIf(FuelCoefficientDError(v)); }
std::string CKelvorNetwork::FuelCoefficientEError(int v) {
  return RangeMessage(v, -9999, 99999, "Value of coefficient E must be in the range -9999 to 99999");
}
void CKelvorNetwork::ValidateFuelCoefficientE(int v) { RefuseIf(FuelCoefficientEError(v)); }
// The value is in centimetres while the message speaks of metres: 100 is 1 m, 575 is 5.75 m and
// 1000 is 10 m.
std::string CKelvorNetwork::PcuLengthError(int v) {
  return RangeMessage(v, 100, 1000, "PCU length must be in the range 1m to 10m");
}
void CKelvorNetwork::ValidatePcuLength(int v) { RefuseIf(PcuLengthError(v)); }
std::string CKelvorNetwork::StandardLaneSaturationFlowError(int v) {
  return RangeMessage(v, 500, 20000, "Standard lane saturation flow must be in the range 500 to 20000");
}
void CKelvorNetwork::ValidateStandardLaneSaturationFlow(int v) { RefuseIf(StandardLaneSaturationFlowError(v)); }

// Builds SetX from the name X and calls ValidateX, so a new parameter needs a Validate function of
// exactly that name or the line does not compile. The member is assigned after the check, so a
// refusal, which throws, keeps the old value. With validate false the value is stored unchecked.
#define KELVOR_PARAMETER_SETTER(Name, member)          \
  void CKelvorNetwork::Set##Name(int value, bool validate) { \
    if (validate) Validate##Name(value);               \
    member = value;                                    \
  }
// The second argument is pasted as written, so it can be any assignable expression. That lets the
// five fuel coefficients go to slots 0 to 4 of one array. The number of steps is not in this list
// because it is stored per flow group.
KELVOR_PARAMETER_SETTER(TimePeriod, m_timePeriod)
KELVOR_PARAMETER_SETTER(StartDisplacement, m_startDisplacement)
KELVOR_PARAMETER_SETTER(EndDisplacement, m_endDisplacement)
KELVOR_PARAMETER_SETTER(Equisat, m_equisat)
KELVOR_PARAMETER_SETTER(EqualDoubleCycling, m_equalDoubleCycling)
KELVOR_PARAMETER_SETTER(FlowScaleFactor, m_flowScaleFactor)
KELVOR_PARAMETER_SETTER(SpeedTimeScaleFactor, m_speedTimeScaleFactor)
KELVOR_PARAMETER_SETTER(CruiseTimesOrSpeeds, m_cruiseTimesOrSpeeds)
KELVOR_PARAMETER_SETTER(OptimisationType, m_optimisationType)
KELVOR_PARAMETER_SETTER(ValueOfDelay, m_valueOfDelay)
KELVOR_PARAMETER_SETTER(ValueOfStops, m_valueOfStops)
KELVOR_PARAMETER_SETTER(FuelCoefficientA, m_fuelCoefficients[0])
KELVOR_PARAMETER_SETTER(FuelCoefficientB, m_fuelCoefficients[1])
KELVOR_PARAMETER_SETTER(FuelCoefficientC, m_fuelCoefficients[2])
KELVOR_PARAMETER_SETTER(FuelCoefficientD, m_fuelCoefficients[3])
KELVOR_PARAMETER_SETTER(FuelCoefficientE, m_fuelCoefficients[4])
KELVOR_PARAMETER_SETTER(PcuLength, m_pcuLength)
KELVOR_PARAMETER_SETTER(StandardLaneSaturationFlow, m_standardLaneSaturationFlow)
#undef KELVOR_PARAMETER_SETTER

std::string CKelvorNetwork::NodeCountError(int count) const {
  // The walk over every link for a bottleneck only where it can change the answer.
  if (count <= 99) return {};
  return NodeCountErrorFor(count, HasBottlenecks());
}

// Only a count of 100 depends on the bottlenecks: 99 passes either way, 100 passes without a
// bottleneck and is refused with one, and 101 is refused in both cases. The bottleneck test comes
// first, so 101 nodes with a bottleneck are told the stricter limit of 99.
std::string CKelvorNetwork::NodeCountErrorFor(int count, bool bottlenecks) {
  if (count <= 99) return {};
  if (bottlenecks) return "There can be no more than 99 nodes when modelling bottlenecks";
  if (count > 100) return "There can be no more than 100 nodes.";
  return {};
}
void CKelvorNetwork::ValidateNodeCount(int count) const { RefuseIf(NodeCountError(count)); }

// Judges a count supplied by the caller. Zero and negative counts are refused, and there is no
// upper limit here.
std::string CKelvorNetwork::SignalledNodesError(int signalledCount) {
  if (signalledCount <= 0) return "There must be at least one signalled node";
  return {};
}
void CKelvorNetwork::ValidateSignalledNodes(int signalledCount) { RefuseIf(SignalledNodesError(signalledCount)); }

// Converts every connector and every link once for each flow group, then switches the setting.
// With 3 flow groups and 20 connectors that makes 60 connector conversions. A network without flow
// groups only has its setting switched.
void CKelvorNetwork::ConvertCruiseTimesAndSpeeds() {
  CFlowGroups::CFlowGroupIter groups(m_flowGroups);
  for (CFlowGroup* group = groups.First(); group; group = groups.Next()) {
    const int id = group->GetId();
    CKelvorLinkConnectors::CLinkConnectorIter connectors(*GetLinkConnectors());
    for (CKelvorLinkConnector* c = connectors.First(); c; c = connectors.Next()) c->ConvertCruiseTimeSpeed(id);
    for (const auto& [number, link] : GetLinks()->ByNumber()) static_cast<CKelvorLink*>(link)->ConvertCruiseTimeSpeed(id);
  }
  // Switched after the loops, so the setting keeps its old value throughout the conversions. A 1
  // becomes 0 and anything else becomes 1. The assignment skips the setter's check, which both
  // results would pass.
  m_cruiseTimesOrSpeeds = m_cruiseTimesOrSpeeds == 1 ? 0 : 1;
}
