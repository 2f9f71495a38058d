// Network validation of one flow group into its error list, in the fixed order the errors view
// and the TRANSYT commands rely on.
#include <functional>

#include "model/kelvor_network.h"
#include "model/preferences.h"
#include "model/transyt_executable.h"

void CKelvorNetwork::Validate(int flowGroupId) {
  CNetworkValidationErrors* errors = m_validationErrors.GetErrors(flowGroupId);
  if (errors->m_upToDate) return;
  errors->Clear();
  ValidateInto(flowGroupId, *errors);
  errors->m_upToDate = true;
}

void CKelvorNetwork::ValidateInto(int flowGroupId, CNetworkValidationErrors& list) {
  CNetworkValidationErrors* errors = &list;
  const CValidationPass pass;

  const CNetworkFlowGroup* values = GetNetworkFlowGroup(flowGroupId);
  const int cycle = values->GetCycleTime(), steps = values->GetNumberOfSteps();
  // Each rule gives its message, empty when the value is allowed.
  auto parameter = [&](std::string&& message, int pageCode) {
    if (!message.empty()) errors->AddError(std::move(message), SeverityCannotRunTransyt, CategoryNetworkParameters, pageCode, 0);
  };
  parameter(CycleTimeError(flowGroupId, cycle), 1);
  parameter(EndDisplacementError(m_endDisplacement), 2);
  parameter(EqualDoubleCyclingError(m_equalDoubleCycling), 2);
  parameter(EquisatError(m_equisat), 2);
  parameter(FlowScaleFactorError(m_flowScaleFactor), 2);
  parameter(FuelCoefficientAError(m_fuelCoefficients[0]), 3);
  parameter(FuelCoefficientBError(m_fuelCoefficients[1]), 3);
  parameter(FuelCoefficientCError(m_fuelCoefficients[2]), 3);
  parameter(FuelCoefficientDError(m_fuelCoefficients[3]), 3);
  parameter(FuelCoefficientEError(m_fuelCoefficients[4]), 3);
  parameter(NumberOfStepsError(flowGroupId, steps), 1);
  parameter(OptimisationTypeError(m_optimisationType), 2);
  parameter(CruiseTimesOrSpeedsError(m_cruiseTimesOrSpeeds), 2);
  parameter(SpeedTimeScaleFactorError(m_speedTimeScaleFactor), 2);
  parameter(StartDisplacementError(m_startDisplacement), 2);
  parameter(TimePeriodError(m_timePeriod), 2);
  parameter(ValueOfDelayError(m_valueOfDelay), 2);
  parameter(ValueOfStopsError(m_valueOfStops), 2);

  const int signalled = GetNodes()->GetSignalledNodeCount();
  for (const std::string& message : {NodeCountError(signalled), SignalledNodesError(signalled)})
    if (!message.empty()) errors->AddError(message, SeverityCannotRunTransyt, CategoryNode, 0, 0);

  m_nodeList.Validate(flowGroupId, errors);
  m_hillClimbList.Validate(flowGroupId, errors);
  m_graphPlotPages.Validate(flowGroupId, errors);
  GetNodes()->Validate(flowGroupId, errors);
  GetLinks()->Validate(flowGroupId, errors);
  GetLinkConnectors()->Validate(flowGroupId, errors);

  if (errors->CountBySeverity(SeverityCannotCreateTransytFile) == 0)
    for (const CTransytExecutableProblem& p : ValidateTransytExecutable(Preferences()))
      errors->AddError(p.text, p.severity, p.category, p.pageCode, 0);
}
