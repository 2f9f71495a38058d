/*
 * Ties the links of one stop line into a group. CMasterLink holds the controls, the bottleneck
 * flag, the saturation flow and, by value, a CChildLinks list. Each CChildLink holds a single
 * pointer back and forwards its control questions through it, so that state exists once per group.
 * Membership is therefore recorded on two sides, in the list entry and in the back pointer, and a
 * change to one needs the matching change to the other.
 */
#pragma once
// Major links (the links TRANSYT sees, owning the stop line and its controls) and minor links
// (further streams sharing a major link's stop line), with the display order of the group.
#include <vector>
#include <string>

#include "model/kelvor_link.h"
#include "model/node_graphics.h"

// Declarations are enough here because the header only stores and returns pointers to these types.
// Code that uses a control's own members has to include that control's header.
class CSignalLinkControl;
class CPriorityLinkControl;
class CFlaredLinkControl;
class CChildLink;

inline constexpr int kMaxChildLinks = 4;

class CChildLinks {
public:
  explicit CChildLinks(CMasterLink* owner) : m_owner(owner) {}
  // Not copyable: a copy would be a second list naming the same minor links and the same owner.
  CChildLinks(const CChildLinks&) = delete;
  CChildLinks& operator=(const CChildLinks&) = delete;
  virtual ~CChildLinks() = default;

  bool AddChildLink(CChildLink* child);
  bool RemoveChildLink(CChildLink* child);
  void SetMasterPosition(int position, bool relayout);
  int GetMasterPosition() const { return m_masterPosition; }
  void MoveChildUp(CChildLink* child);
  void MoveChildDown(CChildLink* child);
  void MoveMasterUp();
  void MoveMasterDown();
  int GetCount() const { return static_cast<int>(m_list.size()); }
  // The index counts from 0. at() throws std::out_of_range beyond the end, and a negative index
  // becomes a huge unsigned value in the cast, so it throws too.
  CChildLink* GetChild(int index) const { return m_list.at(static_cast<std::size_t>(index)); }
  int IndexOf(const CChildLink* child) const;
  const std::vector<CChildLink*>& List() const { return m_list; }
  CMasterLink* GetOwner() const { return m_owner; }

  // Walks by index over the live list and not over a copy. Removing the current child during a
  // walk moves its successor into the same slot, and the following Next() steps past it.
  class CChildLinkIter : public CVectorIter<std::vector<CChildLink*>, CChildLink> {
  public:
    explicit CChildLinkIter(const CChildLinks& c) : CVectorIter(c.m_list) {}
  };

private:
  void TakeLineOf(CKelvorLink* other);
  std::vector<CChildLink*> m_list;  // display order, not owned
  CMasterLink* m_owner;
  // The major link's place among its minor links, from 0 to GetCount() inclusive. The major link
  // has no entry in m_list, so three minor links give four possible places, 0 to 3.
  int m_masterPosition = 0;
};

class CMasterLink final : public CKelvorLink {
public:
  CMasterLink(CKelvorLinks* owner, int id, int number);
  ~CMasterLink() override;

  void Validate(int flowGroupId, CValidationErrors* errors) override;
  // The presence of a control is read from its pointer and has no flag of its own, so the answer
  // changes as soon as the pointer is set or cleared. IsBottleneck is different: it has no control
  // object and rests on a plain flag.
  bool HasSignalControl() const override { return m_signalControl != nullptr; }
  bool HasPriorityControl() const override { return m_priorityControl != nullptr; }
  bool IsFlared() const override { return m_flareControl != nullptr; }
  bool IsBottleneck() const override { return m_bottleneck; }
  int GetControlType() const override;
  CMasterLink* GetMasterLink() override { return this; }
  CMasterLink* GetTimingLink() override { return this; }
  bool IsMajorLink() const override { return true; }

  void AddPriorityControl();
  void AddFlareControl();
  void AddSignalControl();
  void SetBottleneck() { m_bottleneck = true; }
  void ClearBottleneck() { m_bottleneck = false; }
  void RemoveSignalControl();
  void RemovePriorityControl();
  void RemoveFlareControl();
  bool SetControlType(int type, bool flared);
  void SetSaturationFlow(int value, bool check);
  static void CheckSaturationFlow(int value);
  static std::string SaturationFlowError(int value);
  int GetSaturationFlow() const { return m_saturationFlow; }
  double GetStorageCapacity() const;
  int GetChildLinkCount() const { return m_childLinks.GetCount(); }
  bool IsPedestrian() const { return m_pedestrian; }
  void SetPedestrian(bool value) { m_pedestrian = value; }

  CSignalLinkControl* GetSignalControl() const { return m_signalControl; }
  CPriorityLinkControl* GetPriorityLinkControl() const { return m_priorityControl; }
  CFlaredLinkControl* GetFlareControl() const { return m_flareControl; }
  CChildLinks& GetChildLinks() { return m_childLinks; }
  const CChildLinks& GetChildLinks() const { return m_childLinks; }
  CStopLineGraphics& GetStopLineGraphics() { return m_stopLineGraphics; }

private:
  CStopLineGraphics m_stopLineGraphics;
  CPriorityLinkControl* m_priorityControl = nullptr;
  CFlaredLinkControl* m_flareControl = nullptr;
  CSignalLinkControl* m_signalControl = nullptr;
  bool m_bottleneck = false;
  CChildLinks m_childLinks;
  int m_saturationFlow = 0;
  bool m_pedestrian = false;
};

// A minor link answers every control question with its major link's answer; until it is
// attached (or after its major link has gone) it answers as a link without controls.
class CChildLink final : public CKelvorLink {
public:
  CChildLink(CKelvorLinks* owner, int id, int number);
  ~CChildLink() override;

  bool HasSignalControl() const override { return m_master && m_master->HasSignalControl(); }
  bool HasPriorityControl() const override { return m_master && m_master->HasPriorityControl(); }
  bool IsFlared() const override { return m_master && m_master->IsFlared(); }
  bool IsBottleneck() const override { return m_master && m_master->IsBottleneck(); }
  int GetControlType() const override { return m_master ? m_master->GetControlType() : ControlNone; }
  // Null while the minor link is unattached, so a caller has to test the result. The same goes for
  // GetTimingLink.
  CMasterLink* GetMasterLink() override { return m_master; }
  CMasterLink* GetTimingLink() override { return m_master; }
  bool IsMajorLink() const override { return false; }

  void SetMasterLink(CMasterLink* master);
  // Called by a major link that is being destroyed.
  void DetachFromMaster() { m_master = nullptr; }

private:
  // Null before attachment and after detachment. It is a raw pointer, so it has to be cleared
  // before the major link is destroyed, or the forwarding methods above would follow a dangling
  // address.
  CMasterLink* m_master = nullptr;
};
