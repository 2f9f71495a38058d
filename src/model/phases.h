#pragma once
// Phases for the intergreen conversion tool: named groups of links with phase-to-phase
// intergreens, from which a node's link intergreens are derived.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/id_index.h"
#include "model/model_common.h"

class CKelvorLink;
class CPhases;
class CPhaseIntergreenConversionData;

// Phase names run A..Z, AA..ZZ; a phase beyond ZZ would get a name that cannot be read back.
inline constexpr int kMaxPhases = 702;
inline constexpr const char* kTooManyPhasesMessage = "There can be no more than 702 phases (A to ZZ)";

std::string FormatPhaseName(int number);
int ParsePhaseName(const std::string& text);

class CPhase {
public:
  CPhase(CPhases* owner, int id, int number) : m_number(number), m_id(id), m_owner(owner) {}
  ~CPhase();
  int GetNumber() const { return m_number; }
  int GetId() const { return m_id; }
  std::string& GetName(std::string& out) const { return out = FormatPhaseName(m_number); }
  std::string GetName() const { return FormatPhaseName(m_number); }

private:
  friend class CPhases;
  int m_number;
  int m_id;
  CPhases* m_owner;
};

class CPhases {
public:
  explicit CPhases(CPhaseIntergreenConversionData* owner) : m_owner(owner) {}
  CPhases(const CPhases&) = delete;
  CPhases& operator=(const CPhases&) = delete;
  ~CPhases();

  // Null for a number below 1 or above 2000; a phase whose name could not be read back (beyond
  // ZZ) is refused with std::range_error carrying kTooManyPhasesMessage.
  CPhase* InsertPhase(int number);
  bool DeletePhase(int number);
  CPhase* GetPhase(int number) const;
  int GetCount() const { return static_cast<int>(m_phases.size()); }
  CPhaseIntergreenConversionData* GetOwner() const { return m_owner; }

  class CPhaseIter : public CVectorIter<std::vector<CPhase*>, CPhase> {
  public:
    explicit CPhaseIter(const CPhases& p) : CVectorIter(p.m_phases) {}
  };

private:
  std::vector<CPhase*> m_phases;  // owned, number order
  CIdIndex<CPhase> m_byId;
  int m_nextId = 1001;
  CPhaseIntergreenConversionData* m_owner;
};

class CPhaseIntergreen {
public:
  CPhaseIntergreen(CPhaseIntergreenConversionData* owner, CPhase* from, CPhase* to, int value)
      : m_from(from), m_to(to), m_value(value), m_owner(owner) {}
  CPhase* GetFromPhase() const { return m_from; }
  CPhase* GetToPhase() const { return m_to; }
  int GetValue() const { return m_value; }

private:
  CPhase* m_from;
  CPhase* m_to;
  int m_value;
  CPhaseIntergreenConversionData* m_owner;
};

class CPhaseIntergreens {
public:
  using Key = IdPairKey;
  using Map = std::map<Key, std::unique_ptr<CPhaseIntergreen>>;
  explicit CPhaseIntergreens(CPhaseIntergreenConversionData* owner) : m_owner(owner) {}

  static void CheckValue(int seconds);
  void SetIntergreen(CPhase* from, CPhase* to, int seconds, bool validate);
  int GetIntergreenValue(const CPhase* from, const CPhase* to) const;
  CPhaseIntergreen* FindIntergreen(int fromPhaseId, int toPhaseId) const;
  void RemoveIntergreen(const CPhase* from, const CPhase* to);
  int RemoveIntergreensOfPhase(const CPhase* phase);
  int GetCount() const { return static_cast<int>(m_map.size()); }
  const Map& Entries() const { return m_map; }

  class CPhaseIntergreenIter : public CMapValueIter<Map, CPhaseIntergreen> {
  public:
    explicit CPhaseIntergreenIter(const CPhaseIntergreens& l) : CMapValueIter(l.m_map) {}
  };

private:
  CPhaseIntergreenConversionData* m_owner;
  Map m_map;
};

using PhaseSet = std::map<int, CPhase*>;  // phase id -> phase

class CPhasesRunningLink {
public:
  explicit CPhasesRunningLink(CKelvorLink* link) : m_link(link) {}
  void RemovePhase(const CPhase* phase);
  CKelvorLink* GetLink() const { return m_link; }
  PhaseSet& GetPhases() { return m_phases; }
  const PhaseSet& GetPhases() const { return m_phases; }

private:
  CKelvorLink* m_link;
  PhaseSet m_phases;
};

class CPhasesRunningLinks {
public:
  using Map = std::map<int, std::unique_ptr<CPhasesRunningLink>>;  // by link id
  explicit CPhasesRunningLinks(CPhaseIntergreenConversionData* owner) : m_owner(owner) {}

  void SetLinkPhases(CKelvorLink* link, const PhaseSet& phases, bool validate);
  const PhaseSet& GetLinkPhases(const CKelvorLink* link) const;
  CPhasesRunningLink* FindByLinkId(int linkId) const;
  void RemoveLink(const CKelvorLink* link);
  void RemovePhaseFromAll(const CPhase* phase);
  int GetCount() const { return static_cast<int>(m_map.size()); }
  const Map& Entries() const { return m_map; }

private:
  CPhaseIntergreenConversionData* m_owner;
  Map m_map;
};

class CSignalNodeControl;

// Built in this order and destroyed in reverse, so deleting the phases first takes them out of
// the other two collections.
class CPhaseIntergreenConversionData {
public:
  explicit CPhaseIntergreenConversionData(CSignalNodeControl* control)
      : m_control(control), m_phasesRunningLinks(this), m_phaseIntergreens(this), m_phases(this) {}

  CPhasesRunningLinks& GetPhasesRunningLinks() { return m_phasesRunningLinks; }
  CPhaseIntergreens& GetPhaseIntergreens() { return m_phaseIntergreens; }
  CPhases& GetPhases() { return m_phases; }
  CSignalNodeControl* GetControl() const { return m_control; }
  // The link intergreen the phases give from link `from` to link `to` (timing links): the
  // largest intergreen from a phase running `from` to a phase running `to`; -1 when either link
  // runs in no phase or any such pair of phases has no intergreen (so also when one phase runs
  // both links, as a phase has no intergreen to itself).
  int GetConvertedLinkIntergreen(const CKelvorLink* from, const CKelvorLink* to) const;

private:
  CSignalNodeControl* m_control;
  CPhasesRunningLinks m_phasesRunningLinks;
  CPhaseIntergreens m_phaseIntergreens;
  CPhases m_phases;
};
