// Network validation of one flow group into its error list, in the fixed order the errors view
// and the TRANSYT commands rely on.
//
// On a large network the items do not stay in the cache from one walk to the next, so each walk
// reads them from memory again: the nodes are walked once, and the links once, for their own
// checks and for what the network's checks ask of them. The entries of the nodes' and links' own
// checks are kept aside meanwhile and go after the network's, as they always have.
#include <functional>
#include <utility>
#include <vector>

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "model/transyt_executable.h"

namespace {

// Entries made as the list's own and kept aside while other entries go before them, then moved to
// the list's end in one step (as the list's own, none of them is touched by the move).
class CEntriesAside : public CNetworkValidationErrors {
public:
  explicit CEntriesAside(CNetworkValidationErrors& list) : CNetworkValidationErrors(list.GetNetwork()), m_list(list) {}
  CValidationError* CreateError(std::string text, int severity, int category, int pageCode,
                                ValidationItem item) override {
    return m_list.CreateError(std::move(text), severity, category, pageCode, item);
  }
  void File() { MoveEntriesTo(m_list); }

private:
  CNetworkValidationErrors& m_list;
};

// What the network's checks ask of the nodes, gathered in the nodes' walk.
struct CNodeFacts {
  CKelvorNetwork::CCycleTimeFacts cycleTime;
  int signalled = 0;
  std::vector<std::pair<int, bool>> signalledByNumber;  // every node, in rising number
};

}  // namespace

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

  CEntriesAside nodeEntries(list), linkEntries(list);
  CNodeFacts nodes;
  const auto& byNumber = GetNodes()->ByNumber();
  nodes.signalledByNumber.reserve(byNumber.size());
  WalkAhead(byNumber, [&](const auto& entry) {
    auto* node = static_cast<CKelvorNode*>(entry.second);
    nodes.signalledByNumber.emplace_back(entry.first, node->IsSignalled());
    if (node->GetNodeType() == NodeTypeSignalled) ++nodes.signalled;
    if (const CSignalNodeControl* control = node->GetSignalNodeControl()) nodes.cycleTime.Add(*control, flowGroupId);
    node->Validate(flowGroupId, &nodeEntries);
  });
  bool bottlenecks = false;
  GetLinks()->Validate(flowGroupId, &linkEntries, &bottlenecks);

  // Each rule gives its message, empty when the value is allowed.
  auto parameter = [&](std::string&& message, int pageCode) {
    if (!message.empty())
      errors->AddError(std::move(message), SeverityCannotRunTransyt, CategoryNetworkParameters, pageCode, 0);
  };
  parameter(CycleTimeErrorFor(cycle, nodes.cycleTime), 1);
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

  const int signalled = nodes.signalled;
  for (const std::string& message : {NodeCountErrorFor(signalled, bottlenecks), SignalledNodesError(signalled)})
    if (!message.empty()) errors->AddError(message, SeverityCannotRunTransyt, CategoryNode, 0, 0);

  m_nodeList.Validate(flowGroupId, errors, nodes.signalledByNumber);
  m_hillClimbList.Validate(flowGroupId, errors);
  m_graphPlotPages.Validate(flowGroupId, errors);
  nodeEntries.File();
  linkEntries.File();
  GetLinkConnectors()->Validate(flowGroupId, errors);

  if (errors->CountBySeverity(SeverityCannotCreateTransytFile) == 0)
    for (const CTransytExecutableProblem& p : ValidateTransytExecutable(Preferences()))
      errors->AddError(p.text, p.severity, p.category, p.pageCode, 0);
}
