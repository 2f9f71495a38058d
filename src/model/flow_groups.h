#pragma once
// Flow groups: the traffic scenarios of the network, in positions 1..99, each with its own flows,
// cycle time, signal timings, results and validation errors.
#include <map>
#include <string>
#include <vector>

#include "model/model_common.h"
#include "platform/shared_text.h"

class CKelvorNetwork;
class CFlowGroups;

inline constexpr int kMaxFlowGroups = 99;
inline constexpr const char* kTooManyFlowGroupsMessage = "There can be no more than 99 Flow Groups";

class CFlowGroup {
public:
  CFlowGroup(CFlowGroups* owner, int id, int position) : m_position(position), m_id(id), m_owner(owner) {}
  virtual ~CFlowGroup() = default;

  const std::string& GetTitle() const { return m_title; }
  const kelvor::CSharedText& GetTitleText() const { return m_title; }
  void SetTitle(kelvor::CSharedText title) { m_title = std::move(title); }
  // A title that names nothing (empty or blanks only) is refused where a user types one: the
  // status bar and every list show a flow group by its title.
  static std::string TitleError(const std::string& title);
  const std::string& GetDescription() const { return m_description; }
  const kelvor::CSharedText& GetDescriptionText() const { return m_description; }
  void SetDescription(kelvor::CSharedText text) { m_description = std::move(text); }
  int GetPosition() const { return m_position; }
  int GetId() const { return m_id; }
  COLORREF GetColour() const { return m_colour; }
  void SetColour(COLORREF colour) { m_colour = colour; }
  bool SetPosition(int newPosition);

private:
  friend class CFlowGroups;
  int m_position;
  int m_id;
  CFlowGroups* m_owner;
  // Of any length: shared with the undo snapshots that hold them.
  kelvor::CSharedText m_title;
  kelvor::CSharedText m_description;
  COLORREF m_colour = 0;
};

// The colours given to new flow groups, in order; white when all are taken.
inline constexpr COLORREF kFlowGroupPalette[15] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF,
                                                   0xFFFF00, 0x4040FF, 0x4080FF, 0x808000, 0x804000,
                                                   0xFF8080, 0x000080, 0x008000, 0x800080, 0x000000};
inline constexpr COLORREF kFlowGroupWhite = 0xFFFFFF;

class CFlowGroups {
public:
  explicit CFlowGroups(CKelvorNetwork* network) : m_network(network) {}
  CFlowGroups(const CFlowGroups&) = delete;
  CFlowGroups& operator=(const CFlowGroups&) = delete;
  virtual ~CFlowGroups();

  // Null for a position outside 1..99; throws std::range_error with kTooManyFlowGroupsMessage
  // when 99 flow groups exist already, so no caller is ever handed a null new flow group.
  CFlowGroup* InsertFlowGroup(int position, int copyFromPosition, bool copyFlows);
  bool DeleteFlowGroup(int position);
  bool MoveFlowGroup(int from, int to);
  CFlowGroup* GetFlowGroup(int position) const;
  CFlowGroup* FindFlowGroupById(int id) const;
  int GetCount() const { return static_cast<int>(m_groups.size()); }
  void RemoveAll();
  // Every flow group, when the network's links, connectors and nodes are deleted straight after:
  // their records and timings of the flow groups go with them rather than one flow group at a time.
  void RemoveAllBeforeLinks();
  COLORREF GetUnusedColour() const;
  bool IsColourUsed(COLORREF colour) const;
  void CopyFlowGroupData(CFlowGroup* target, CFlowGroup* source, bool copyFlows);
  static void CheckCanAdd(int count);
  CKelvorNetwork* GetNetwork() const { return m_network; }
  int PeekNextId() const { return m_nextId; }

  class CFlowGroupIter : public CVectorIter<std::vector<CFlowGroup*>, CFlowGroup> {
  public:
    explicit CFlowGroupIter(const CFlowGroups& groups) : CVectorIter(groups.m_groups) {}
  };

private:
  void IncrementPositionsFrom(int position);
  std::vector<CFlowGroup*> m_groups;  // owned, position order
  std::map<int, CFlowGroup*> m_byId;
  CKelvorNetwork* m_network;
  int m_nextId = 1001;
  bool m_bLinksGoToo = false;
};
