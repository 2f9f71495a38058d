#include "model/link_controls.h"

#include <stdexcept>

#include "model/kelvor_network.h"
#include "model/master_link.h"
#include "model/preferences.h"
#include "model/validation_errors.h"

namespace {
void AddLinkControlError(const CMasterLink* link, CValidationErrors* errors, const std::range_error& e, int pageCode) {
  AddValidationError(errors, e.what(), SeverityCannotRunTransyt, CategoryLink, pageCode, link->GetNumber());
}
}  // namespace

CSignalLinkControl::CSignalLinkControl(CMasterLink* link)
    : m_link(link), m_minimumGreen(Preferences().DefLinkMinimumGreen) {}

void CSignalLinkControl::CheckMinimumGreen(int seconds) {
  if (seconds < 0 || seconds > 300) ThrowRange("Link minimum green time must be in the range 0 to 300");
}

void CSignalLinkControl::SetMinimumGreen(int seconds, bool check) {
  if (check) CheckMinimumGreen(seconds);
  m_minimumGreen = seconds;
}

void CSignalLinkControl::SetIgnoreMinGreenInConsecutiveStages(bool value, bool) {
  m_ignoreMinGreenInConsecutiveStages = value;
}

void CSignalLinkControl::Validate(int, CValidationErrors* errors) const {
  try {
    CheckMinimumGreen(m_minimumGreen);
  } catch (const std::range_error& e) {
    AddLinkControlError(m_link, errors, e, 19);
  }
}

void CPriorityLinkControl::CheckOpposingLink(int number, const char* notMajorMessage, const char* sameMessage) const {
  if (number == 0) return;
  if (number == m_link->GetNumber()) ThrowRange(sameMessage);
  CKelvorLink* other = m_link->GetLinks()->FindLink(number);
  if (!other || !other->IsMajorLink()) ThrowRange(notMajorMessage);
}

void CPriorityLinkControl::CheckFirstOpposingLink(int number) const {
  CheckOpposingLink(number, "First opposing link number is not an existing major link number",
                    "First opposing link cannot be the same as the current link");
}

void CPriorityLinkControl::CheckSecondOpposingLink(int number) const {
  CheckOpposingLink(number, "Second opposing link number is not an existing major link number",
                    "Second opposing link cannot be the same as the current link");
}

void CPriorityLinkControl::SetFirstOpposingLink(int number, bool check) {
  if (check) CheckFirstOpposingLink(number);
  m_firstOpposingLink = number;
}

void CPriorityLinkControl::SetSecondOpposingLink(int number, bool check) {
  if (check) CheckSecondOpposingLink(number);
  m_secondOpposingLink = number;
}

void CPriorityLinkControl::CheckCoefficientA1(int value) {
  if (value < 0 || value > 200) ThrowRange("Coefficient A1 must be in the range 0 to 200");
}
void CPriorityLinkControl::CheckCoefficientA2(int value) {
  if (value < 0 || value > 200) ThrowRange("Coefficient A2 must be in the range 0 to 200");
}
void CPriorityLinkControl::SetCoefficientA1(int value, bool check) {
  if (check) CheckCoefficientA1(value);
  m_coefficientA1 = value;
}
void CPriorityLinkControl::SetCoefficientA2(int value, bool check) {
  if (check) CheckCoefficientA2(value);
  m_coefficientA2 = value;
}

void CPriorityLinkControl::CheckMaxOpposedFlow(int value) {
  if (value < 500 || value > 20000) ThrowRange("Maximum opposed flow must be in the range 500 to 20000");
}
bool CPriorityLinkControl::SetMaxOpposedFlow(int value, bool check) {
  if (check) CheckMaxOpposedFlow(value);
  m_maxOpposedFlow = value;
  return true;
}

void CPriorityLinkControl::CheckPercentGivingWayToFirst(int percent) {
  if (percent < 0 || percent > 100)
    ThrowRange("Percentage of traffic giving way to first link must be in the range 0 to 100");
}
bool CPriorityLinkControl::SetPercentGivingWayToFirst(int flowGroupId, int percent, bool check) {
  if (check) CheckPercentGivingWayToFirst(percent);
  m_flowGroups.GetOrCreate(flowGroupId)->m_percentGivingWayToFirst = percent;
  return true;
}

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
  auto run = [&](auto&& check) {
    try {
      check();
    } catch (const std::range_error& e) {
      AddLinkControlError(m_link, errors, e, 18);
    }
  };
  run([&] { CheckCoefficientA1(m_coefficientA1); });
  run([&] { CheckCoefficientA2(m_coefficientA2); });
  run([&] { CheckMaxOpposedFlow(m_maxOpposedFlow); });
  run([&] { CheckPercentGivingWayToFirst(GetFlowGroup(flowGroupId)->m_percentGivingWayToFirst); });
  run([&] { CheckFirstOpposingLink(m_firstOpposingLink); });
  run([&] { CheckSecondOpposingLink(m_secondOpposingLink); });
}

void CFlaredLinkControl::CheckFlareLength(int length) {
  if (length < 0 || length > 30)
    ThrowRange("Effective length of flare must be in the range 1 to 30, or zero to indicate no flare");
}
void CFlaredLinkControl::CheckFlareSatFlow(int value) {
  if (value != 0 && (value < 150 || value > 20000))
    ThrowRange("Flare saturation flow must be in the range 150 to 20000, or zero to indicate no flare");
}

bool CFlaredLinkControl::SetFlareLength(int flowGroupId, int flare, int length, bool check) {
  if (check) CheckFlareLength(length);
  m_flowGroups.GetOrCreate(flowGroupId)->SetFlareLength(flare, length);
  return true;
}

bool CFlaredLinkControl::SetFlareSatFlow(int flare, int value, bool check) {
  if (check) CheckFlareSatFlow(value);
  if (flare >= 0 && flare < 3) m_flareSatFlow[flare] = value;
  return true;
}

void CFlaredLinkControl::Validate(int flowGroupId, CValidationErrors* errors) const {
  const CFlaredLinkFlowGroup* record = GetFlowGroup(flowGroupId);
  for (int flare = 0; flare < 3; ++flare) {
    const int length = record->GetFlareLength(flare), satFlow = m_flareSatFlow[flare];
    if (length == 0 && satFlow == 0) continue;
    try {
      CheckFlareLength(length);
    } catch (const std::range_error& e) {
      AddLinkControlError(m_link, errors, e, 20);
    }
    try {
      CheckFlareSatFlow(satFlow);
    } catch (const std::range_error& e) {
      AddLinkControlError(m_link, errors, e, 20);
    }
  }
}
