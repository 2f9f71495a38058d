/*
 * Keeps the links of a network in two tables, by number and by id, which must always hold the same
 * links; the number table owns them. Deleting a link takes it out of both tables and then runs its
 * destructor, which unhooks it from its node's index and from the connectors, except when the
 * whole network is going away. The CKelvorLinks layer deletes minor links through their major
 * link, keeps opposing link numbers in step when a link is renumbered, and caches answers for the
 * length of one validation pass. The index at a node holds the same link objects without being
 * their main owner, and the number generators search both.
 */
#include "model/links.h"

#include "model/kelvor_network.h"
#include "model/link_controls.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "model/validation_errors.h"

// The lists are members of the link, but m_inflows and m_outflows stay null unless createLists is
// set, so callers test them before use.
CLink::CLink(CLinks* owner, int id, int number, bool createLists) : m_owner(owner), m_number(number), m_id(id) {
  if (createLists) {
    m_inflows = &m_inflowStore;
    m_outflows = &m_outflowStore;
  }
}

// A link without an owner, or whose owner has no network, counts as not going away; its destructor
// then relies on its own null checks.
bool CLink::IsNetworkGoingAway() const {
  return m_owner && m_owner->GetNetworkBase() && m_owner->GetNetworkBase()->IsGoingAway();
}

CLink::~CLink() {
  // By now the derived destructors have run, so a virtual call or dynamic cast on the link sees a
  // plain CLink. The number and id that RemoveLink reads are still intact.
  if (IsNetworkGoingAway()) return;
  if (m_controllingNode && m_controllingNode->GetLinksAtNodeBase())
    m_controllingNode->GetLinksAtNodeBase()->RemoveLink(this);
  if (m_owner && m_owner->GetNetworkBase() && m_owner->GetNetworkBase()->GetLinkConnectorsBase())
    m_owner->GetNetworkBase()->GetLinkConnectorsBase()->RemoveConnectorsOfLink(this);
}

CLinks::~CLinks() { CLinks::DeleteAllLinks(); }

// Kind 0 proposes one above the highest number of the network, kind 1 the next free number after
// the node's highest; another kind gives null. Nothing here keeps the generator, so the caller
// must delete it.
CLinkNumberGenerator* CLinks::CreateLinkNumberGenerator(int kind, CNode* node) {
  if (kind == 0) return new CLinkNumberGeneratorMaxLinkNum(m_network, node);
  if (kind == 1) return new CLinkNumberGeneratorNextOnNode(m_network, node);
  return nullptr;
}

CLink* CLinks::FindLinkById(int id) const { return m_byId.Find(id); }

// The number must be the one the link was built with, because later deletions look the link up by
// GetNumber(). On false both tables are unchanged and the link still belongs to the caller, as
// CreateMajorLink shows.
bool CLinks::AddLink(CLink* link, int number) {
  if (!link || number <= 0 || number > kMaxLinkNumber || FindLink(number)) return false;
  // The number is known to be free here, so this insert is the last step that can refuse; doing it
  // first means no half-added link.
  if (!m_byId.Insert(link->GetId(), link)) return false;
  m_byNumber.Insert(number, link);
  if (m_network) m_network->NoteGeometryChange(CGeometryChange::Link, link->GetId());
  return true;
}

bool CLinks::DeleteLink(int number) {
  CLink* link = m_byNumber.Find(number);
  if (!link) return false;
  // Both entries go before the delete, so code run by the destructor can't find the dying link by
  // number or id.
  m_byNumber.Erase(number);
  m_byId.Erase(link->GetId());
  if (m_network) m_network->NoteGeometryChange(CGeometryChange::Link, link->GetId());
  delete link;
  return true;
}

void CLinks::DeleteAllLinks() {
  if (DeleteAllLinksOfGoingNetwork()) return;
  while (!m_byNumber.empty()) DeleteLink(m_byNumber.begin()->first);
}

bool CLinks::DeleteAllLinksOfGoingNetwork() {
  if (!m_network || !m_network->IsGoingAway()) return false;
  // The tables hold freed pointers until the two clear calls below. That works because the
  // destructors leave every list alone while the network is going away.
  WalkAhead(m_byNumber, [](const auto& entry) { delete entry.second; });
  m_byNumber.clear();
  m_byId.clear();
  return true;
}

// Does nothing for an unknown old number or a new one that is equal, taken or outside 1 to 32767.
// The index at a node has number keys of its own, which CLinksAtNode::RenumberLink moves.
void CLinks::RenumberLink(int oldNumber, int newNumber) {
  CLink* link = m_byNumber.Find(oldNumber);
  if (!link || oldNumber == newNumber || newNumber <= 0 || newNumber > kMaxLinkNumber || FindLink(newNumber)) return;
  m_byNumber.Erase(oldNumber);
  link->m_number = newNumber;
  m_byNumber.Insert(newNumber, link);
  // Connector lists refer to links by number, so the lists of all links are told, the renumbered
  // link's own included.
  for (auto& [number, l] : m_byNumber) {
    if (l->GetInflowList()) l->GetInflowList()->RenumberLink(oldNumber, newNumber);
    if (l->GetOutflowList()) l->GetOutflowList()->RenumberLink(oldNumber, newNumber);
  }
}

CLink* CLinks::GetNextLink(int number) const { return m_byNumber.AfterAround(number); }

CLink* CLinks::GetPreviousLink(int number) const { return m_byNumber.BeforeAround(number); }

CKelvorLinks::CKelvorLinks(CKelvorNetwork* network) : CLinks(network) {}

// The links must go while this is still a CKelvorLinks: the base destructor would run the plain
// deletion, which doesn't go through the major links.
CKelvorLinks::~CKelvorLinks() { CKelvorLinks::DeleteAllLinks(); }

CKelvorNetwork* CKelvorLinks::GetNetwork() const { return static_cast<CKelvorNetwork*>(m_network); }

// The casts in these four finders hold only while nothing but CKelvorLink objects is added to this
// collection.
CKelvorLink* CKelvorLinks::FindLink(int number) const { return static_cast<CKelvorLink*>(CLinks::FindLink(number)); }
CKelvorLink* CKelvorLinks::FindLinkById(int id) const { return static_cast<CKelvorLink*>(CLinks::FindLinkById(id)); }
CKelvorLink* CKelvorLinks::GetNextLink(int number) const {
  return static_cast<CKelvorLink*>(CLinks::GetNextLink(number));
}
CKelvorLink* CKelvorLinks::GetPreviousLink(int number) const {
  return static_cast<CKelvorLink*>(CLinks::GetPreviousLink(number));
}

// A refused number frees the new link and returns null, but the id is used up all the same, so ids
// can have gaps.
CMasterLink* CKelvorLinks::CreateMajorLink(int number) {
  auto* link = new CMasterLink(this, NextId(), number);
  if (AddLink(link, number)) return link;
  delete link;
  return nullptr;
}

CChildLink* CKelvorLinks::CreateMinorLink(int number) {
  auto* link = new CChildLink(this, NextId(), number);
  if (AddLink(link, number)) return link;
  delete link;
  return nullptr;
}

// Hides the base method instead of overriding it, so a call through a CLinks pointer would leave
// the opposing link numbers of the give-way controls as they were.
void CKelvorLinks::RenumberLink(int oldNumber, int newNumber) {
  if (!FindLink(oldNumber) || oldNumber == newNumber || FindLink(newNumber)) return;
  CLinks::RenumberLink(oldNumber, newNumber);
  for (auto& [number, l] : m_byNumber) {
    auto* master = dynamic_cast<CMasterLink*>(l);
    if (!master || !master->GetPriorityLinkControl()) continue;
    CPriorityLinkControl* control = master->GetPriorityLinkControl();
    if (control->GetFirstOpposingLink() == oldNumber) control->SetFirstOpposingLink(newNumber, false);
    if (control->GetSecondOpposingLink() == oldNumber) control->SetSecondOpposingLink(newNumber, false);
  }
}

void CKelvorLinks::DeleteAllLinks() {
  if (DeleteAllLinksOfGoingNetwork()) return;
  // One deletion can take several links with it, so the first entry is read afresh each round.
  // With minor link 3 under major link 10, link 3 comes up first and the network is asked to
  // delete 10.
  while (!m_byNumber.empty()) {
    auto* link = static_cast<CKelvorLink*>(m_byNumber.begin()->second);
    // A minor link is deleted through its major link, which takes it out of its child list first.
    CMasterLink* master = link->IsMajorLink() ? link->AsMasterLink() : link->GetMasterLink();
    // A minor link without a major link, or a link the network declines to delete, is deleted
    // directly, so that the loop still moves on.
    if (!master || !GetNetwork()->DeleteLink(master)) DeleteLink(link->GetNumber());
  }
}

// The reference points into m_opposedBy or to the shared empty list. Outside a pass the next call
// may rebuild the map, so it must not be kept.
const std::vector<CKelvorLink*>& CKelvorLinks::GiveWayLinksOpposedBy(int number) const {
  static const std::vector<CKelvorLink*> none;
  if (m_giveWayControls == 0) return none;
  const std::uint64_t pass = CValidationPass::Current();
  // Pass 0 means that no pass is running, and then nothing kept can be trusted to be current.
  if (pass == 0 || pass != m_opposedByPass) {
    m_opposedBy.clear();
    m_opposedByPass = pass;
    WalkAhead(m_byNumber, [this](const auto& entry) {
      auto* link = static_cast<CKelvorLink*>(entry.second);
      if (!link->HasPriorityControl()) return;
      const CPriorityLinkControl* control = link->GetPriorityControl();
      // A link 2 opposed by 5 and 8 is filed under both 5 and 8.
      for (const int opposing : {control->GetFirstOpposingLink(), control->GetSecondOpposingLink()})
        m_opposedBy[opposing].push_back(link);
    });
  }
  const auto found = m_opposedBy.find(number);
  return found == m_opposedBy.end() ? none : found->second;
}

bool CKelvorLinks::IsIgnoredInPass(int id, CKelvorLink* link, int flowGroupId) const {
  const std::uint64_t pass = CValidationPass::Current();
  // Id 1003 has place 2. An id below 1001 wraps round to a huge value, which the check on the next
  // line keeps from being used.
  const std::size_t place = std::size_t(id) - kFirstId;
  if (pass == 0 || id < kFirstId || id >= m_nextId) return link->IsIgnoredInTransyt(flowGroupId);
  // Answers are kept for one flow group at a time; asking for another starts the table again.
  if (pass != m_ignoredPass || flowGroupId != m_ignoredFlowGroup) {
    // Ids are handed out one after another: a byte for each id given out so far, unless far
    // more ids were given out than there are links.
    const std::size_t ids = std::size_t(m_nextId - kFirstId);
    // With 100 links up to 67136 ids get a table (16 * 100 + 65536); beyond that each answer is
    // worked out directly and not kept.
    if (ids > 16 * m_byNumber.size() + 65536) return link->IsIgnoredInTransyt(flowGroupId);
    m_ignoredById.assign(ids, -1);
    m_ignoredPass = pass;
    m_ignoredFlowGroup = flowGroupId;
  }
  signed char& known = m_ignoredById[place];
  if (known < 0) known = link->IsIgnoredInTransyt(flowGroupId) ? 1 : 0;
  return known != 0;
}

std::string CKelvorLinks::LinkCountError(int count) {
  if (count < 2) return "There must be at least two links in the network";
  return {};
}
void CKelvorLinks::CheckLinkCount(int count) { RefuseIf(LinkCountError(count)); }

// When the node's network goes whole, the links go on their own, and the index only forgets them.
CLinksAtNode::~CLinksAtNode() {
  if (!m_node || !m_node->IsNetworkGoingAway()) DeleteAllLinks();
}

// Refuses a null link and a number or id already in the index. An earlier controlling node is
// simply overwritten, so the link must leave that node's index first.
bool CLinksAtNode::AddLink(CLink* link) {
  if (!link) return false;
  if (m_byNumber.Find(link->GetNumber()) || !m_byId.Insert(link->GetId(), link)) return false;
  m_byNumber.Insert(link->GetNumber(), link);
  link->SetControllingNode(m_node);
  return true;
}

bool CLinksAtNode::RemoveLink(CLink* link) {
  if (!link) return false;
  // The object itself is compared, not just its id, so another link under the same key is never
  // thrown out. The number entry below is checked in the same way.
  if (m_byId.Find(link->GetId()) != link) return false;
  m_byId.Erase(link->GetId());
  if (m_byNumber.Find(link->GetNumber()) == link) m_byNumber.Erase(link->GetNumber());
  link->SetControllingNode(nullptr);
  return true;
}

CLink* CLinksAtNode::FindLink(int number) const { return m_byNumber.Find(number); }

// Moves only the key in this index; the link's own number is set by CLinks::RenumberLink.
void CLinksAtNode::RenumberLink(int oldNumber, int newNumber) {
  CLink* link = m_byNumber.Find(oldNumber);
  if (!link || m_byNumber.Find(newNumber)) return;
  m_byNumber.Erase(oldNumber);
  m_byNumber.Insert(newNumber, link);
}

// The links only leave the node and stay in the network, unlike in DeleteAllLinks.
void CLinksAtNode::RemoveAllLinks() {
  while (!m_byId.Empty()) RemoveLink(m_byId.First());
}

void CLinksAtNode::DeleteAllLinks() {
  while (!m_byId.Empty()) {
    CLink* link = m_byId.First();
    CLinks* links = link->GetOwner();
    if (CLinkConnectors* connectors = links->GetNetworkBase()->GetLinkConnectorsBase())
      connectors->RemoveConnectorsOfLink(link);
    if (auto* kelvorLinks = dynamic_cast<CKelvorLinks*>(links)) {
      // Through the network, so that a major link's minor links leave its child list before
      // they are freed.
      kelvorLinks->GetNetwork()->DeleteLink(static_cast<CKelvorLink*>(link));
    } else {
      links->DeleteLink(link->GetNumber());
    }
    // A link whose destruction could not take it out of the index must still leave it.
    if (!m_byId.Empty() && m_byId.First() == link) RemoveLink(link);
  }
}

CKelvorLinksAtNode::CKelvorLinksAtNode(CKelvorNode* node) : CLinksAtNode(node) {}

// The links go while this is still the program's index, so their destructors find it whole.
CKelvorLinksAtNode::~CKelvorLinksAtNode() {
  if (!m_node || !m_node->IsNetworkGoingAway()) DeleteAllLinks();
}

CKelvorNode* CKelvorLinksAtNode::GetNode() const { return static_cast<CKelvorNode*>(m_node); }

// Minor links follow their major link into the index and get the same controlling node. One that
// is already there is refused and just stays.
bool CKelvorLinksAtNode::AddLink(CKelvorLink* link) {
  if (!CLinksAtNode::AddLink(link)) return false;
  if (CMasterLink* master = link->IsMajorLink() ? link->AsMasterLink() : nullptr)
    for (CChildLink* child : master->GetChildLinks().List()) CLinksAtNode::AddLink(child);
  return true;
}

// The link must still be a whole CMasterLink here, since its child list is read; its destructor
// therefore calls this from its own body.
bool CKelvorLinksAtNode::RemoveLinkAndChildren(CKelvorLink* link) {
  if (!CLinksAtNode::RemoveLink(link)) return false;
  CMasterLink* master = link->IsMajorLink() ? link->AsMasterLink() : nullptr;
  if (!master) return true;
  for (CChildLink* child : master->GetChildLinks().List()) CLinksAtNode::RemoveLink(child);
  if (CSignalNodeControl* control = GetNode()->GetSignalNodeControl()) control->RemoveLinkReferences(master);
  return true;
}

CKelvorLink* CKelvorLinksAtNode::FindLink(int number) const {
  return static_cast<CKelvorLink*>(CLinksAtNode::FindLink(number));
}

int CKelvorLinksAtNode::GetSignalLinkCount() const {
  int n = 0;
  for (auto& [number, l] : m_byNumber)
    if (static_cast<CKelvorLink*>(l)->HasSignalControl()) ++n;
  return n;
}

// Counts from 1, highest link number first: with signalled links 12, 9 and 4, n = 2 gives 9. Null
// when n is below 1 or above GetSignalLinkCount().
CKelvorLink* CKelvorLinksAtNode::GetSignalLink(int n) const {
  if (n < 1) return nullptr;
  for (auto& [number, l] : m_byNumber) {
    auto* link = static_cast<CKelvorLink*>(l);
    if (link->HasSignalControl() && --n == 0) return link;
  }
  return nullptr;
}

int CKelvorLinksAtNode::GetSignalMasterLinkCount() const {
  int n = 0;
  for (auto& [number, l] : m_byNumber) {
    auto* link = static_cast<CKelvorLink*>(l);
    if (link->IsMajorLink() && link->HasSignalControl()) ++n;
  }
  return n;
}

// Counts like GetSignalLink but passes over minor links: if 12 is a minor link and 9 a major one,
// n = 1 gives 9.
CMasterLink* CKelvorLinksAtNode::GetSignalledMajorLink(int n) const {
  if (n < 1) return nullptr;
  for (auto& [number, l] : m_byNumber) {
    auto* link = static_cast<CKelvorLink*>(l);
    if (link->IsMajorLink() && link->HasSignalControl() && --n == 0) return link->AsMasterLink();
  }
  return nullptr;
}

// Gives 1 for an empty network.
int CLinkNumberGeneratorMaxLinkNum::GetNextLinkNumber() { return m_network->GetLinksBase()->GetMaxLinkNumber() + 1; }

int CLinkNumberGeneratorNextOnNode::GetNextLinkNumber() {
  CLinks* links = m_network->GetLinksBase();
  const int fallback = links->GetMaxLinkNumber() + 1;
  if (!m_node || !m_node->GetLinksAtNodeBase()) return fallback;
  const auto& nodeLinks = m_node->GetLinksAtNodeBase()->ByNumber();
  // The index runs from the highest number down, so its first entry is the node's highest; 0 makes
  // the search start at 1.
  const int h = nodeLinks.Empty() ? 0 : nodeLinks.begin()->first;
  int candidate = h;
  // Node links 5 and 7 with 8 used elsewhere give 9; after 32767 the search goes on at 1. It ends
  // on coming back to h, or, when h is 0 and never met, after all 32767 numbers.
  for (int tried = 0; tried < kMaxLinkNumber; ++tried) {
    candidate = candidate + 1 > kMaxLinkNumber ? 1 : candidate + 1;
    if (candidate == h) break;
    if (!links->FindLink(candidate)) return candidate;
  }
  return fallback;
}

void CKelvorLinks::Validate(int flowGroupId, CValidationErrors* errors, bool* bottlenecks) {
  // Lives until the method returns, so the checks below share the answers kept by
  // GiveWayLinksOpposedBy and IsIgnoredInPass.
  const CValidationPass pass;
  if (bottlenecks) *bottlenecks = false;
  WalkAhead(m_byNumber, [&](const auto& entry) {
    auto* link = static_cast<CKelvorLink*>(entry.second);
    // Once one bottleneck is found, no further link is asked.
    if (bottlenecks && !*bottlenecks) *bottlenecks = link->IsBottleneck();
    link->Validate(flowGroupId, errors);
  });
  // Only too few links not ignored are reported: counting stops at two.
  int counted = 0;
  for (auto it = m_byNumber.begin(); it != m_byNumber.end() && counted < 2; ++it)
    if (!static_cast<CKelvorLink*>(it->second)->IsIgnoredInPass(flowGroupId)) ++counted;
  if (std::string message = LinkCountError(counted); !message.empty())
    AddValidationError(errors, std::move(message), SeverityCannotRunTransyt, CategoryLink, 0, 0);
}
