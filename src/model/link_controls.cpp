/*
 * Holds the rules and setters for three kinds of link control: signals, priority and flares. Each
 * rule is an ...Error function that returns a message, empty when the value is allowed. A setter
 * called with check true refuses through that rule before storing anything; with check false it
 * stores whatever it is given, and Validate later runs the same rules and lists the failures under
 * the link's number. Some values belong to the link as a whole and others to one flow group, which
 * is why only some setters take a flow group id.
 */
#include "model/link_controls.h"

#include <stdexcept>

#include "model/kelvor_network.h"
#include "model/master_link.h"
#include "model/preferences.h"
#include "model/validation_errors.h"

namespace {
// Lists a broken rule of the link's control (nothing for an empty message).
void AddLinkControlError(const CMasterLink* link, CValidationErrors* errors, std::string message,
                         int pageCode) {
  if (!message.empty())
    AddValidationError(errors, std::move(message), SeverityCannotRunTransyt, CategoryLink, pageCode, link->GetNumber());
}
}  // namespace

// The minimum green starts from the preference as it stands when the control is created.
CSignalLinkControl::CSignalLinkControl(CMasterLink* link)
    : m_link(link), m_minimumGreen(Preferences().DefLinkMinimumGreen) {}

std::string CSignalLinkControl::MinimumGreenError(int seconds) {
  return RangeMessage(seconds, 0, 300, "Link minimum green time must be in the range 0 to 300");
}
void CSignalLinkControl::CheckMinimumGreen(int seconds) { RefuseIf(MinimumGreenError(seconds)); }

void CSignalLinkControl::SetMinimumGreen(int seconds, bool check) {
  if (check) CheckMinimumGreen(seconds);
  m_minimumGreen = seconds;
}

// Both values of a bool are allowed, so the check argument has nothing to do and is left unnamed.
void CSignalLinkControl::SetIgnoreMinGreenInConsecutiveStages(bool value, bool) {
  m_ignoreMinGreenInConsecutiveStages = value;
}

// The flow group is not used: the link has one minimum green for all of them.
void CSignalLinkControl::Validate(int, CValidationErrors* errors) const {
  AddLinkControlError(m_link, errors, MinimumGreenError(m_minimumGreen), 19);
}

// The order of the tests decides the message. Zero means no opposing link and passes; the link's
// own number is caught before the lookup, since a major link naming itself would otherwise pass.
// For link 12, 0 is allowed, 12 gives sameMessage, and a number that FindLink does not find gives
// notMajorMessage.
std::string CPriorityLinkControl::OpposingLinkError(int number, const char* notMajorMessage,
                                                    const char* sameMessage) const {
  if (number == 0) return {};
  if (number == m_link->GetNumber()) return sameMessage;
  CKelvorLink* other = m_link->GetLinks()->FindLink(number);
  if (!other || !other->IsMajorLink()) return notMajorMessage;
  return {};
}

std::string CPriorityLinkControl::FirstOpposingLinkError(int number) const {
  return OpposingLinkError(number, "First opposing link number is not an existing major link number",
                           "First opposing link cannot be the same as the current link");
}
void CPriorityLinkControl::CheckFirstOpposingLink(int number) const { RefuseIf(FirstOpposingLinkError(number)); }

std::string CPriorityLinkControl::SecondOpposingLinkError(int number) const {
  return OpposingLinkError(number, "Second opposing link number is not an existing major link number",
                           "Second opposing link cannot be the same as the current link");
}
void CPriorityLinkControl::CheckSecondOpposingLink(int number) const { RefuseIf(SecondOpposingLinkError(number)); }

// With check false the number may name a link that does not exist yet; Validate looks it up later.
void CPriorityLinkControl::SetFirstOpposingLink(int number, bool check) {
  if (check) CheckFirstOpposingLink(number);
  m_firstOpposingLink = number;
}

void CPriorityLinkControl::SetSecondOpposingLink(int number, bool check) {
  if (check) CheckSecondOpposingLink(number);
  m_secondOpposingLink = number;
}

std::string CPriorityLinkControl::CoefficientA1Error(int value) {
  return RangeMessage(value, 0, 200, "Coefficient A1 must be in the range 0 to 200");
}
void CPriorityLinkControl::CheckCoefficientA1(int value) { RefuseIf(CoefficientA1Error(value)); }
std::string CPriorityLinkControl::CoefficientA2Error(int value) {
  return RangeMessage(value, 0, 200, "Coefficient A2 must be in the range 0 to 200");
}
void CPriorityLinkControl::CheckCoefficientA2(int value) { RefuseIf(CoefficientA2Error(value)); }
void CPriorityLinkControl::SetCoefficientA1(int value, bool check) {
  if (check) CheckCoefficientA1(value);
  m_coefficientA1 = value;
}
void CPriorityLinkControl::SetCoefficientA2(int value, bool check) {
  if (check) CheckCoefficientA2(value);
  m_coefficientA2 = value;
}

std::string CPriorityLinkControl::MaxOpposedFlowError(int value) {
  return RangeMessage(value, 500, 20000, "Maximum opposed flow must be in the range 500 to 20000");
}
void CPriorityLinkControl::CheckMaxOpposedFlow(int value) { RefuseIf(MaxOpposedFlowError(value)); }
// Returns true whenever it returns at all, as a refused value leaves by the exception from
// RefuseIf.
bool CPriorityLinkControl::SetMaxOpposedFlow(int value, bool check) {
  if (check) CheckMaxOpposedFlow(value);
  m_maxOpposedFlow = value;
  return true;
}

std::string CPriorityLinkControl::PercentGivingWayToFirstError(int percent) {
  if (percent < 0 || percent > 100)
    return "Percentage of traffic giving way to first link must be in the range 0 to 100";
  return {};
}
void CPriorityLinkControl::CheckPercentGivingWayToFirst(int percent) {
  RefuseIf(PercentGivingWayToFirstError(percent));
}
// The percentage is kept for each flow group, while the opposing links and coefficients are shared
// by all of them. Checking first means a refused percentage creates no record.
bool CPriorityLinkControl::SetPercentGivingWayToFirst(int flowGroupId, int percent, bool check) {
  if (check) CheckPercentGivingWayToFirst(percent);
  m_flowGroups.GetOrCreate(flowGroupId)->m_percentGivingWayToFirst = percent;
  return true;
}

// Stores an opposing link together with its coefficient, unchecked. A value of which other than 1
// or 2 changes nothing and returns false.
bool CPriorityLinkControl::SetOpposingLink(int which, int number, int coefficient) {
  if (which == 1) {
    m_firstOpposingLink = number;
    m_coefficientA1 = coefficient;
    return true;
  }
  if (which == 2) {
    m_secondOpposingLink = number;
    m_coefficientA2 = coefficient;
    return true;
  }
  return false;
}

void CPriorityLinkControl::Validate(int flowGroupId, CValidationErrors* errors) const {
  // All six rules are evaluated before the loop starts, so one validation lists every broken rule
  // and not just the first; the empty messages are dropped by AddLinkControlError.
  for (const std::string& message :
       {CoefficientA1Error(m_coefficientA1), CoefficientA2Error(m_coefficientA2), MaxOpposedFlowError(m_maxOpposedFlow),
        PercentGivingWayToFirstError(GetFlowGroup(flowGroupId)->m_percentGivingWayToFirst),
        FirstOpposingLinkError(m_firstOpposingLink), SecondOpposingLinkError(m_secondOpposingLink)})
    AddLinkControlError(m_link, errors, message, 18);
}

std::string CFlaredLinkControl::FlareLengthError(int length) {
  // Zero passes along with 1 to 30; -1 and 31 are refused.
  if (length < 0 || length > 30)
    return "Effective length of flare must be in the range 1 to 30, or zero to indicate no flare";
  return {};
}
void CFlaredLinkControl::CheckFlareLength(int length) { RefuseIf(FlareLengthError(length)); }
std::string CFlaredLinkControl::FlareSatFlowError(int value) {
  // Zero is exempt from the lower limit, so 0 and 150 pass while 149 is refused.
  if (value != 0 && (value < 150 || value > 20000))
    return "Flare saturation flow must be in the range 150 to 20000, or zero to indicate no flare";
  return {};
}
void CFlaredLinkControl::CheckFlareSatFlow(int value) { RefuseIf(FlareSatFlowError(value)); }

// The length belongs to a flow group, whereas SetFlareSatFlow stores one saturation flow per flare
// for the whole link.
bool CFlaredLinkControl::SetFlareLength(int flowGroupId, int flare, int length, bool check) {
  if (check) CheckFlareLength(length);
  m_flowGroups.GetOrCreate(flowGroupId)->SetFlareLength(flare, length);
  return true;
}

bool CFlaredLinkControl::SetFlareSatFlow(int flare, int value, bool check) {
  if (check) CheckFlareSatFlow(value);
  // An index outside 0 to 2 stores nothing, yet the result is still true, so callers cannot use it
  // to detect a bad index.
  if (flare >= 0 && flare < 3) m_flareSatFlow[flare] = value;
  return true;
}

void CFlaredLinkControl::Validate(int flowGroupId, CValidationErrors* errors) const {
  const CFlaredLinkFlowGroup* record = GetFlowGroup(flowGroupId);
  for (int flare = 0; flare < 3; ++flare) {
    const int length = record->GetFlareLength(flare), satFlow = m_flareSatFlow[flare];
    // Both rules accept zero, so skipping an unused flare changes no result and only spares the
    // two checks.
    if (length == 0 && satFlow == 0) continue;
    AddLinkControlError(m_link, errors, FlareLengthError(length), 20);
    AddLinkControlError(m_link, errors, FlareSatFlowError(satFlow), 20);
  }
}
