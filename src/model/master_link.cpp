/*
 * Implements major links, which own their give-way, flare and signal controls, and minor links,
 * which belong to a major link's ordered child list. The major link's place among its minor links
 * is a position in that list, so moving a link changes either the list order or the position,
 * after which the shared lines are laid out again. Controls are added and removed in a fixed
 * order, because the node's signal data and the network's count of give-way controls must follow
 * every change. Destructors undo these ties, except when the whole network is going away.
 */
#include "model/master_link.h"

#include <algorithm>

#include "model/kelvor_network.h"
#include "model/link_controls.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"

// The new minor link goes to the end of the list, and so below the major link, and takes over its
// length in SetMasterLink. Duplicates aren't looked for.
bool CChildLinks::AddChildLink(CChildLink* child) {
  m_list.push_back(child);
  child->SetMasterLink(m_owner);
  return true;
}

bool CChildLinks::RemoveChildLink(CChildLink* child) {
  // A minor link that has left the list no longer answers with this major link.
  if (std::erase(m_list, child) > 0 && child->GetMasterLink() == m_owner) child->DetachFromMaster();
  // The position runs from 0 (major link first) to the child count (major link last), so with two
  // children and position 2, removing one brings it down to 1.
  if (m_masterPosition > GetCount()) m_masterPosition = GetCount();
  return true;
}

int CChildLinks::IndexOf(const CChildLink* child) const {
  auto it = std::find(m_list.begin(), m_list.end(), child);
  return it == m_list.end() ? -1 : static_cast<int>(it - m_list.begin());
}

// The position is stored as given, so the caller must keep it between 0 and the child count.
void CChildLinks::SetMasterPosition(int position, bool relayout) {
  m_masterPosition = position;
  if (relayout) m_owner->GetGraphics().UpdateSharedLinkLines();
}

// The major link takes over the line of the member it passes.
void CChildLinks::TakeLineOf(CKelvorLink* other) {
  CDiagramLine line = other->GetGraphics().GetLine();
  m_owner->GetGraphics().SetLineGeometry(line);
}

void CChildLinks::MoveChildUp(CChildLink* child) {
  const int i = IndexOf(child);
  if (i < 0) return;
  // The child at index m_masterPosition is the one just below the major link, so it passes the
  // major link by a change of position alone. List A, B with position 1 reads A, major, B; moving
  // B up makes the position 2, which reads A, B, major.
  if (i == m_masterPosition) {
    ++m_masterPosition;
    TakeLineOf(child);
  } else if (i > 0) {
    std::swap(m_list[static_cast<std::size_t>(i)], m_list[static_cast<std::size_t>(i - 1)]);
  } else {
    // The first child, with the major link somewhere below it, is already at the top.
    return;
  }
  m_owner->GetGraphics().UpdateSharedLinkLines();
}

void CChildLinks::MoveChildDown(CChildLink* child) {
  const int i = IndexOf(child);
  if (i < 0) return;
  // The mirror case: this child is just above the major link. A, B, major (position 2) becomes A,
  // major, B (position 1) when B moves down.
  if (i == m_masterPosition - 1) {
    --m_masterPosition;
    TakeLineOf(child);
  } else if (i + 1 < GetCount()) {
    std::swap(m_list[static_cast<std::size_t>(i)], m_list[static_cast<std::size_t>(i + 1)]);
  } else {
    return;
  }
  m_owner->GetGraphics().UpdateSharedLinkLines();
}

void CChildLinks::MoveMasterUp() {
  if (m_masterPosition <= 0) return;
  // Lowered first, so that the position is then the index of the child being passed.
  // MoveMasterDown reads that child before it raises the position.
  --m_masterPosition;
  TakeLineOf(m_list[static_cast<std::size_t>(m_masterPosition)]);
  m_owner->GetGraphics().UpdateSharedLinkLines();
}

void CChildLinks::MoveMasterDown() {
  if (m_masterPosition >= GetCount()) return;
  TakeLineOf(m_list[static_cast<std::size_t>(m_masterPosition)]);
  ++m_masterPosition;
  m_owner->GetGraphics().UpdateSharedLinkLines();
}

CMasterLink::CMasterLink(CKelvorLinks* owner, int id, int number)
    : CKelvorLink(owner, id, number, true), m_stopLineGraphics(this), m_childLinks(this) {}

CMasterLink::~CMasterLink() {
  // With the whole network going, nothing is left that could ask for the link: its controls go.
  const bool alone = !IsNetworkGoingAway();
  // The node's signal data lets go of the link first: taking it out of its stages reads its
  // signal control, which must still exist then.
  if (CKelvorNode* node = alone ? GetNode() : nullptr) {
    if (CSignalNodeControl* control = node->GetSignalNodeControl()) control->RemovePhaseData(this);
    // Done here, while the child list can still be read. It also clears the controlling node, so
    // ~CLink doesn't go to the node's index again.
    node->GetLinksAtNode()->RemoveLinkAndChildren(this);
  }
  // The count must match the controls that exist: at zero, GiveWayLinksOpposedBy answers without
  // looking at any link.
  if (m_priorityControl && alone)
    if (CKelvorLinks* links = GetLinks()) links->NoteGiveWayControl(-1);
  delete m_priorityControl;
  delete m_flareControl;
  delete m_signalControl;
  // The base destructors have yet to run; null pointers let whatever they reach see no control
  // instead of a freed one.
  m_priorityControl = nullptr;
  m_flareControl = nullptr;
  m_signalControl = nullptr;
  // Minor links still in the network no longer have a major link to answer for them.
  if (alone)
    for (CChildLink* child : m_childLinks.List()) child->DetachFromMaster();
}

// A signal hides a bottleneck: a link with both reports ControlSignal, or ControlSignalAndGiveWay
// if it gives way too.
int CMasterLink::GetControlType() const {
  const bool s = HasSignalControl(), g = HasPriorityControl(), b = IsBottleneck();
  if (s) return g ? ControlSignalAndGiveWay : ControlSignal;
  if (g) return b ? ControlGiveWayBottleneck : ControlGiveWay;
  return b ? ControlBottleneck : ControlNone;
}

void CMasterLink::AddPriorityControl() {
  if (m_priorityControl) return;
  m_priorityControl = new CPriorityLinkControl(this);
  if (CKelvorLinks* links = GetLinks()) links->NoteGiveWayControl(1);
}

void CMasterLink::AddFlareControl() {
  if (!m_flareControl) m_flareControl = new CFlaredLinkControl(this);
}

// Does nothing without a node that has signal data, so SetControlType can return true and leave
// the link without a signal control.
void CMasterLink::AddSignalControl() {
  if (m_signalControl) return;
  CKelvorNode* node = GetNode();
  if (node && node->GetSignalNodeControl()) m_signalControl = new CSignalLinkControl(this);
}

void CMasterLink::RemoveSignalControl() {
  if (!m_signalControl) return;
  // The signal data lets go of the link while its signal control still exists.
  if (CKelvorNode* node = GetNode())
    if (CSignalNodeControl* control = node->GetSignalNodeControl()) control->RemoveLinkReferences(this);
  delete m_signalControl;
  m_signalControl = nullptr;
  // The green periods of the node no longer hold the link.
  if (CKelvorNode* node = GetNode())
    if (CSignalNodeControl* control = node->GetSignalNodeControl()) control->RebuildAllLinkRuns();
}

void CMasterLink::RemovePriorityControl() {
  if (!m_priorityControl) return;
  if (CKelvorLinks* links = GetLinks()) links->NoteGiveWayControl(-1);
  delete m_priorityControl;
  m_priorityControl = nullptr;
}

void CMasterLink::RemoveFlareControl() {
  delete m_flareControl;
  m_flareControl = nullptr;
}

// A control the new type still needs is kept with its settings, since the Add methods return early
// when it exists. The flared choice counts only for the two signal types, and a type without a
// case, such as ControlNone, changes nothing.
bool CMasterLink::SetControlType(int type, bool flared) {
  switch (type) {
    case ControlBottleneck:
      SetBottleneck();
      RemoveSignalControl();
      RemovePriorityControl();
      RemoveFlareControl();
      break;
    case ControlSignal:
    case ControlSignalAndGiveWay:
      ClearBottleneck();
      AddSignalControl();
      if (type == ControlSignal)
        RemovePriorityControl();
      else
        AddPriorityControl();
      if (flared)
        AddFlareControl();
      else
        RemoveFlareControl();
      break;
    case ControlGiveWay:
    case ControlGiveWayBottleneck:
      if (type == ControlGiveWay)
        ClearBottleneck();
      else
        SetBottleneck();
      RemoveSignalControl();
      AddPriorityControl();
      RemoveFlareControl();
      break;
    default:
      break;
  }
  return true;
}

std::string CMasterLink::SaturationFlowError(int value) {
  // Both ends are allowed: 500 and 20000 pass, 499 and 20001 don't.
  if (value < 500 || value > 20000) return "Saturation flow must be in the range 500 to 20000";
  return {};
}
void CMasterLink::CheckSaturationFlow(int value) { RefuseIf(SaturationFlowError(value)); }

// With check false any value is stored, and a wrong one comes to light only in Validate.
void CMasterLink::SetSaturationFlow(int value, bool check) {
  if (check) CheckSaturationFlow(value);
  m_saturationFlow = value;
}

double CMasterLink::GetStorageCapacity() const {
  int q = m_saturationFlow;
  // Only a pure give-way link is reckoned with its greatest opposed flow; signals or a bottleneck
  // bring back the saturation flow.
  if (m_priorityControl && !m_signalControl && !m_bottleneck) q = m_priorityControl->GetMaxOpposedFlow();
  // A length of 0 is taken as 200.
  const int length = m_length == 0 ? 200 : m_length;
  const CKelvorNetwork* network = GetNetwork();
  const double denominator =
      network->GetPcuLength() * 0.01 * static_cast<double>(network->GetStandardLaneSaturationFlow());
  // Multiplied in 64 bits, as 20000 * 200000 would overflow an int. For example, flow 1800 and
  // length 100 with a PCU length of 6 and a standard flow of 2000 give 180000 / 120 = 1500.
  const long long product = static_cast<long long>(q) * length;
  return denominator == 0.0 ? 0.0 : static_cast<double>(product) / denominator;
}

void CMasterLink::Validate(int flowGroupId, CValidationErrors* errors) {
  if (!IsIgnoredInPass(flowGroupId)) {
    // A link with neither signals nor a bottleneck may hold any saturation flow without an error.
    if (IsBottleneck() || HasSignalControl()) {
      if (std::string message = SaturationFlowError(m_saturationFlow); !message.empty())
        AddValidationError(errors, std::move(message), SeverityCannotRunTransyt, CategoryLink, 16, m_number);
    }
    // The text spells out the limit, so it must be changed together with kMaxChildLinks.
    if (GetChildLinkCount() > kMaxChildLinks)
      AddValidationError(errors, "A major link can have no more than 4 minor links", SeverityCannotCreateTransytFile,
                         CategoryLink, 16, m_number);
    if (m_flareControl) m_flareControl->Validate(flowGroupId, errors);
    if (m_priorityControl) m_priorityControl->Validate(flowGroupId, errors);
    if (m_signalControl) m_signalControl->Validate(flowGroupId, errors);
  }
  // The base checks run for ignored links too.
  CKelvorLink::Validate(flowGroupId, errors);
}

CChildLink::CChildLink(CKelvorLinks* owner, int id, int number) : CKelvorLink(owner, id, number, true) {}

// A minor link leaves its major link's list before it is freed, whatever order links are deleted in.
CChildLink::~CChildLink() {
  // The members are still alive in this body, so RemoveChildLink can call DetachFromMaster on this
  // link.
  if (m_master && !IsNetworkGoingAway()) m_master->GetChildLinks().RemoveChildLink(this);
}

void CChildLink::SetMasterLink(CMasterLink* master) {
  m_master = master;
  // The length is copied at the moment of joining; a null major link leaves it as it was.
  if (master) m_length = master->GetLength();
}
