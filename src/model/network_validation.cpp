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

  const CNetworkFlowGroup* values = GetNetworkFlowGroup(flowGroupId);
  const int cycle = values->GetCycleTime(), steps = values->GetNumberOfSteps();
  auto parameter = [&](const std::function<void()>& check, int pageCode) {
    try {
      check();
    } catch (const std::range_error& e) {
      errors->AddError(e.what(), SeverityCannotRunTransyt, CategoryNetworkParameters, pageCode, 0);
    }
  };
  parameter([&] { ValidateCycleTime(flowGroupId, cycle); }, 1);
  parameter([&] { ValidateEndDisplacement(m_endDisplacement); }, 2);
  parameter([&] { ValidateEqualDoubleCycling(m_equalDoubleCycling); }, 2);
  parameter([&] { ValidateEquisat(m_equisat); }, 2);
  parameter([&] { ValidateFlowScaleFactor(m_flowScaleFactor); }, 2);
  parameter([&] { ValidateFuelCoefficientA(m_fuelCoefficients[0]); }, 3);
  parameter([&] { ValidateFuelCoefficientB(m_fuelCoefficients[1]); }, 3);
  parameter([&] { ValidateFuelCoefficientC(m_fuelCoefficients[2]); }, 3);
  parameter([&] { ValidateFuelCoefficientD(m_fuelCoefficients[3]); }, 3);
  parameter([&] { ValidateFuelCoefficientE(m_fuelCoefficients[4]); }, 3);
  parameter([&] { ValidateNumberOfSteps(flowGroupId, steps); }, 1);
  parameter([&] { ValidateOptimisationType(m_optimisationType); }, 2);
  parameter([&] { ValidateCruiseTimesOrSpeeds(m_cruiseTimesOrSpeeds); }, 2);
  parameter([&] { ValidateSpeedTimeScaleFactor(m_speedTimeScaleFactor); }, 2);
  parameter([&] { ValidateStartDisplacement(m_startDisplacement); }, 2);
  parameter([&] { ValidateTimePeriod(m_timePeriod); }, 2);
  parameter([&] { ValidateValueOfDelay(m_valueOfDelay); }, 2);
  parameter([&] { ValidateValueOfStops(m_valueOfStops); }, 2);

  const int signalled = GetNodes()->GetSignalledNodeCount();
  for (auto check : {std::function<void()>([&] { ValidateNodeCount(signalled); }),
                     std::function<void()>([&] { ValidateSignalledNodes(signalled); })}) {
    try {
      check();
    } catch (const std::range_error& e) {
      errors->AddError(e.what(), SeverityCannotRunTransyt, CategoryNode, 0, 0);
    }
  }

  m_nodeList.Validate(flowGroupId, errors);
  m_hillClimbList.Validate(flowGroupId, errors);
  m_graphPlotPages.Validate(flowGroupId, errors);
  GetNodes()->Validate(flowGroupId, errors);
  GetLinks()->Validate(flowGroupId, errors);
  GetLinkConnectors()->Validate(flowGroupId, errors);

  if (errors->CountBySeverity(SeverityCannotCreateTransytFile) == 0)
    for (const CTransytExecutableProblem& p : ValidateTransytExecutable(Preferences()))
      errors->AddError(p.text, p.severity, p.category, p.pageCode, 0);

  errors->m_upToDate = true;
}
