#pragma once
// The stages of a signalled node: sets of links that have right of way together, numbered by
// their place and identified by ids that never change.
#include <map>
#include <vector>

#include "model/id_index.h"
#include "model/model_common.h"

class CKelvorNode;
class CKelvorLink;
class CStages;
class CSignalNodeControl;
class CNetworkValidationErrors;

// Codes of CStage::CanAddLink.
enum ECanAddLink {
  CanAddLinkYes = 0,
  CanAddLinkAlreadyRunning = 1,
  CanAddLinkHasLinkDelay = 2,
  CanAddLinkHasBonusGreen = 3,
  CanAddLinkHasIntergreen = 4
};

// Running links are visited in link-id order, so results never depend on addresses.
struct LinkIdLess {
  bool operator()(const CKelvorLink* a, const CKelvorLink* b) const;
};

class CStage {
public:
  CStage(CStages* owner, int id, int number);
  CStage(const CStage&) = delete;
  CStage& operator=(const CStage&) = delete;
  ~CStage();

  int GetNumber() const { return m_number; }
  int GetId() const { return m_id; }
  int GetMinimum() const { return m_minimum; }
  void SetMinimum(int seconds) { m_minimum = seconds; }
  // The validating setter of an edit: a minimum outside 0 to 300 seconds, the range of a link's
  // minimum green, is refused with MinimumError's message before anything changes.
  void SetMinimum(int seconds, bool validate);
  static std::string MinimumError(int seconds);
  CKelvorNode* GetNode() const { return m_node; }
  CSignalNodeControl* GetControl() const;

  int CanAddLink(CKelvorLink* link) const;
  bool AddLink(CKelvorLink* link, bool checkCycleTime);
  bool RemoveLink(CKelvorLink* link, bool checkCycleTime);
  // AddLink for a stage being read, without the checks and the runs worked out again while its
  // node holds nothing they consult (no intergreens, delays, bonus greens or stage timings: the
  // cards of a node come in that order); otherwise AddLink without the cycle-time check.
  bool AddReadLink(CKelvorLink* link);
  bool IsLinkRunning(const CKelvorLink* link) const;
  // The running links in link-id order, in one block: for the questions asked many times over
  // while a node's timings are worked out.
  const std::vector<CKelvorLink*>& GetRunningLinks() const { return m_runningList; }

  int GetInterstage(CStage* previous);
  int GetRequiredRunLength(CStage* previous, CStage* next);
  int GetMinimumRunLength(CStage* previous, CStage* next);
  bool MoveToNumber(int newNumber);
  void Validate(int flowGroupId, CNetworkValidationErrors* errors) const;

  class CRunningLinkIter : public CVectorIter<std::vector<CKelvorLink*>, CKelvorLink> {
  public:
    explicit CRunningLinkIter(const CStage& stage) : CVectorIter(stage.m_runningList) {}
  };

private:
  friend class CStages;
  // How a running link changes coming into this stage, and its start lag when it gains.
  struct CLinkEntry {
    int change = 0;
    int startLag = 0;
  };
  // GetRequiredRunLength given the interstage into this stage (worked out once per minimum) and,
  // unless null, each running link's entry in running-list order.
  int RequiredRunLength(CSignalNodeControl& control, CStage* previous, CStage* next, int interstage,
                        const CLinkEntry* entries);
  // m_runningList changes only through these.
  bool InsertRunningLink(CKelvorLink* link);
  void EraseRunningLink(CKelvorLink* link);
  int m_number;
  int m_id;
  CStages* m_owner;
  CKelvorNode* m_node;
  std::vector<CKelvorLink*> m_runningList;
  int m_minimum = 0;
};

class CStages {
public:
  explicit CStages(CKelvorNode* node) : m_node(node) {}
  CStages(const CStages&) = delete;
  CStages& operator=(const CStages&) = delete;
  ~CStages();

  CStage* InsertStage(int number);
  bool DeleteStage(int number);
  bool MoveStage(int from, int to);
  CStage* GetStage(int number) const;
  CStage* FindStageById(int id) const;
  int GetCount() const { return static_cast<int>(m_stages.size()); }
  void Validate(int flowGroupId, CNetworkValidationErrors* errors) const;
  CKelvorNode* GetNode() const { return m_node; }

  class CStageIter : public CVectorIter<std::vector<CStage*>, CStage> {
  public:
    explicit CStageIter(const CStages& stages) : CVectorIter(stages.m_stages) {}
  };

private:
  void Renumber();
  std::vector<CStage*> m_stages;  // owned, number order
  CIdIndex<CStage> m_byId;
  CKelvorNode* m_node;
  int m_nextId = 1001;
};
