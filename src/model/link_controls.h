/*
 * Keeps the settings of the three kinds of stop-line control and gives each control a plain
 * pointer back to its link. Values that vary with traffic sit in per-flow-group records inside a
 * store the control holds by value; the others are fields of the control and are shared by all
 * flow groups. A limited value usually comes with a static or const Error function for the
 * message, a Check function that refuses, and a setter with a check flag. Validate works for one
 * flow group at a time and reports into a CValidationErrors list.
 */
#pragma once
// The ways a major link's stop line is controlled: signals (with the link's own minimum green),
// give-way to up to two opposing major links, and up to three flares.
#include <string>

#include "model/flow_group_store.h"

class CMasterLink;
class CValidationErrors;

// Nothing in this control is stored per flow group, even though Validate takes a flow group id:
// one minimum green and one flag serve the link throughout.
class CSignalLinkControl {
public:
  explicit CSignalLinkControl(CMasterLink* link);
  virtual ~CSignalLinkControl() = default;

  void SetMinimumGreen(int seconds, bool check);
  // Static because the limits do not depend on the link, so a value can be tested before a control
  // exists to hold it.
  static void CheckMinimumGreen(int seconds);
  static std::string MinimumGreenError(int seconds);
  int GetMinimumGreen() const { return m_minimumGreen; }
  void SetIgnoreMinGreenInConsecutiveStages(bool value, bool check);
  bool GetIgnoreMinGreenInConsecutiveStages() const { return m_ignoreMinGreenInConsecutiveStages; }
  void Validate(int flowGroupId, CValidationErrors* errors) const;
  CMasterLink* GetLink() const { return m_link; }

private:
  // The defaulted destructor does not delete the link, so the link has to outlive any use of the
  // pointer GetLink returns.
  CMasterLink* m_link;
  // Has no initialiser here, unlike the flag below, so the constructor has to set it before
  // GetMinimumGreen is called.
  int m_minimumGreen;
  bool m_ignoreMinGreenInConsecutiveStages = true;
};

class CPriorityLinkFlowGroup {
public:
  virtual ~CPriorityLinkFlowGroup() = default;
  int m_percentGivingWayToFirst = 0;
  // Memberwise assignment, so a field added to this record later is copied without a change here.
  void CopyFrom(const CPriorityLinkFlowGroup& other) { *this = other; }
};
class CPriorityLinkFlowGroups : public CFlowGroupStore<CPriorityLinkFlowGroup> {};

class CPriorityLinkControl {
public:
  explicit CPriorityLinkControl(CMasterLink* link) : m_link(link) {}
  virtual ~CPriorityLinkControl() = default;

  void SetFirstOpposingLink(int number, bool check);
  void SetSecondOpposingLink(int number, bool check);
  // Not static, unlike the coefficient checks: whether an opposing link is acceptable depends on
  // the state of this control as well as on the number.
  void CheckFirstOpposingLink(int number) const;
  void CheckSecondOpposingLink(int number) const;
  // The message each Check... refuses with, empty when the value is allowed (validation lists it).
  std::string FirstOpposingLinkError(int number) const;
  std::string SecondOpposingLinkError(int number) const;
  void SetCoefficientA1(int value, bool check);
  void SetCoefficientA2(int value, bool check);
  static void CheckCoefficientA1(int value);
  static std::string CoefficientA1Error(int value);
  static void CheckCoefficientA2(int value);
  static std::string CoefficientA2Error(int value);
  bool SetMaxOpposedFlow(int value, bool check);
  static void CheckMaxOpposedFlow(int value);
  static std::string MaxOpposedFlowError(int value);
  bool SetPercentGivingWayToFirst(int flowGroupId, int percent, bool check);
  static void CheckPercentGivingWayToFirst(int percent);
  static std::string PercentGivingWayToFirstError(int percent);
  bool SetOpposingLink(int which, int number, int coefficient);

  int GetFirstOpposingLink() const { return m_firstOpposingLink; }
  int GetSecondOpposingLink() const { return m_secondOpposingLink; }
  int GetCoefficientA1() const { return m_coefficientA1; }
  int GetCoefficientA2() const { return m_coefficientA2; }
  int GetMaxOpposedFlow() const { return m_maxOpposedFlow; }
  // The const result is for reading only. CreateFlowGroup and GetFlowGroups give writable access,
  // and a write made through them skips CheckPercentGivingWayToFirst.
  const CPriorityLinkFlowGroup* GetFlowGroup(int flowGroupId) const { return m_flowGroups.Get(flowGroupId); }
  CPriorityLinkFlowGroup* CreateFlowGroup(int flowGroupId) { return m_flowGroups.Create(flowGroupId); }
  CPriorityLinkFlowGroups& GetFlowGroups() { return m_flowGroups; }
  void Validate(int flowGroupId, CValidationErrors* errors) const;
  CMasterLink* GetLink() const { return m_link; }

private:
  // Takes its two messages as parameters, so one test can serve both opposing links while each
  // keeps its own wording.
  std::string OpposingLinkError(int number, const char* notMajorMessage, const char* sameMessage) const;
  CMasterLink* m_link;
  CPriorityLinkFlowGroups m_flowGroups;
  // Held as a link number and not as a pointer, so renumbering the opposing link does not carry
  // over by itself; the number here has to be set again.
  int m_firstOpposingLink = 0;
  int m_secondOpposingLink = 0;
  int m_coefficientA1 = 0;
  int m_coefficientA2 = 0;
  int m_maxOpposedFlow = 0;
};

class CFlaredLinkFlowGroup {
public:
  virtual ~CFlaredLinkFlowGroup() = default;
  // Indexed from 0 while the titles shown to users count from 1: Flare 1 is element 0 and Flare 3
  // is element 2.
  int m_flareLength[3] = {0, 0, 0};
  void SetFlareLength(int flare, int length) {
    // An index outside 0 to 2 is ignored without an error, so the caller gets no sign that nothing
    // was stored.
    if (flare >= 0 && flare < 3) m_flareLength[flare] = length;
  }
  // Returns 0 for a bad index as well as for an unset flare; GetFlareLength(3) gives 0 just as an
  // untouched element does.
  int GetFlareLength(int flare) const { return flare >= 0 && flare < 3 ? m_flareLength[flare] : 0; }
  void CopyFrom(const CFlaredLinkFlowGroup& other) { *this = other; }
};
class CFlaredLinkFlowGroups : public CFlowGroupStore<CFlaredLinkFlowGroup> {};

class CFlaredLinkControl {
public:
  explicit CFlaredLinkControl(CMasterLink* link) : m_link(link) {}
  virtual ~CFlaredLinkControl() = default;

  // Takes a flow group id because lengths are kept per flow group; SetFlareSatFlow has none
  // because a flare has one saturation flow for all of them.
  bool SetFlareLength(int flowGroupId, int flare, int length, bool check);
  static void CheckFlareLength(int length);
  static std::string FlareLengthError(int length);
  bool SetFlareSatFlow(int flare, int value, bool check);
  static void CheckFlareSatFlow(int value);
  static std::string FlareSatFlowError(int value);
  int GetFlareSatFlow(int flare) const { return flare >= 0 && flare < 3 ? m_flareSatFlow[flare] : 0; }
  const CFlaredLinkFlowGroup* GetFlowGroup(int flowGroupId) const { return m_flowGroups.Get(flowGroupId); }
  CFlaredLinkFlowGroup* CreateFlowGroup(int flowGroupId) { return m_flowGroups.Create(flowGroupId); }
  CFlaredLinkFlowGroups& GetFlowGroups() { return m_flowGroups; }
  void Validate(int flowGroupId, CValidationErrors* errors) const;
  CMasterLink* GetLink() const { return m_link; }

private:
  CMasterLink* m_link;
  // Lives in the control and not in the flow group record, so copying a flow group's record does
  // not carry these values along.
  int m_flareSatFlow[3] = {0, 0, 0};
  CFlaredLinkFlowGroups m_flowGroups;
};
