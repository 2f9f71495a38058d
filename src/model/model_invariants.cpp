/*
 * Compares structures of the network that are meant to mirror each other and gathers a line of
 * text for each disagreement. One checker object runs its passes in a fixed order. They share the
 * list of problems and the set of flow-group ids, which the first pass fills and the connector and
 * signal passes compare with. Relations held from two sides are tested in both directions, for
 * example from the connector to its links and from each link's lists back to the connectors. A
 * breach is only recorded, and the passes after it still run.
 */
#include "model/model_invariants.h"

#include <algorithm>
#include <map>
#include <set>

#include "model/kelvor_network.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"

namespace {

class CChecker {
public:
  // The const is cast away so that the collections' non-const accessors can be called. The checker
  // itself assigns nothing in the network, and new passes must keep to that.
  explicit CChecker(const CKelvorNetwork& network) : m_net(const_cast<CKelvorNetwork&>(network)) {}

  std::vector<std::string> Run() {
    // Has to come first, because it fills m_flowGroupIds. With that set still empty, every record
    // keyed by a flow group would be reported as belonging to a deleted one.
    CheckFlowGroups();
    CheckNodes();
    CheckLinks();
    CheckConnectors();
    CheckSignalData();
    CheckListsAndPages();
    return m_problems;
  }

private:
  void Fail(const std::string& what) { m_problems.push_back(what); }
  static std::string N(long long v) { return FormatMessage("%d", v); }

  void CheckFlowGroups() {
    CFlowGroups& groups = m_net.GetFlowGroups();
    if (groups.GetCount() > kMaxFlowGroups) Fail("more than 99 flow groups");
    for (int p = 1; p <= groups.GetCount(); ++p) {
      // Positions count from 1. A missing group is reported as out of step and adds no id to the
      // set, hence the repeated tests of g.
      CFlowGroup* g = groups.GetFlowGroup(p);
      if (!g || g->GetPosition() != p) Fail("flow group position " + N(p) + " out of step");
      if (g && groups.FindFlowGroupById(g->GetId()) != g) Fail("flow group " + N(p) + " missing from the id map");
      if (g) m_flowGroupIds.insert(g->GetId());
    }
    // One direction only: a record without a flow group is a breach, while a flow group without a
    // record is not reported here.
    for (auto& [id, record] : m_net.GetNetworkFlowGroups().Records())
      if (!m_flowGroupIds.count(id)) Fail("network flow-group record of deleted flow group " + N(id));
  }

  void CheckNodes() {
    CKelvorNodes* nodes = m_net.GetNodes();
    // The equal sizes complete the id look-up in the loop below. The look-up shows that each
    // numbered node is filed under its id, and the sizes show that the id map has no entry beyond
    // those.
    if (nodes->ByNumber().size() != nodes->ById().size()) Fail("node maps differ in size");
    for (auto& [number, n] : nodes->ByNumber()) {
      auto* node = static_cast<CKelvorNode*>(n);
      if (node->GetNumber() != number) Fail("node filed under " + N(number) + " has number " + N(node->GetNumber()));
      if (nodes->FindNodeById(node->GetId()) != node) Fail("node " + N(number) + " missing from the id map");
      if (node->GetNodeType() != NodeTypeSignalled && node->GetNodeType() != NodeTypeNotSignalled)
        Fail("node " + N(number) + " has no type");
      // Both sides are truth values, so this catches a signalled node without a control as well as
      // an unsignalled node that has one.
      if ((node->GetNodeType() == NodeTypeSignalled) != (node->GetSignalNodeControl() != nullptr))
        Fail("node " + N(number) + " type and control disagree");
      CKelvorLinksAtNode* index = node->GetLinksAtNode();
      std::set<CLink*> byNumber;
      for (auto& [linkNumber, l] : index->ByNumber()) {
        byNumber.insert(l);
        if (l->GetNumber() != linkNumber)
          Fail("node " + N(number) + " files link " + N(l->GetNumber()) + " under " + N(linkNumber));
        if (l->GetControllingNode() != node)
          Fail("link " + N(linkNumber) + " at node " + N(number) + " names another node");
        if (m_net.GetLinks()->FindLinkById(l->GetId()) != l)
          Fail("node " + N(number) + " holds a link not in the network");
      }
      if (byNumber.size() != static_cast<std::size_t>(index->GetCount()))
        Fail("link index maps of node " + N(number) + " differ");
      // Starting at 0 makes an id of 0 or less fail too. Ids must rise strictly: 3, 7, 7 fails at
      // the third entry.
      int previousId = 0;
      for (auto& [id, l] : index->ById()) {
        if (l->GetId() != id || !byNumber.count(l) || id <= previousId)
          Fail("id index of node " + N(number) + " out of step with its links");
        previousId = id;
      }
    }
  }

  void CheckLinks() {
    CKelvorLinks* links = m_net.GetLinks();
    if (links->ByNumber().size() != links->ById().size()) Fail("link maps differ in size");
    // A look-up by number finds exactly the links of the walk in number order.
    std::size_t tabled = 0;
    // Probes one number below and one above the allowed range of 1 to kMaxLinkNumber, so that an
    // entry in a border slot is also counted and makes the total differ from the map.
    for (int number = 0; number <= kMaxLinkNumber + 1; ++number) {
      CLink* found = links->FindLink(number);
      if (!found) continue;
      ++tabled;
      if (found->GetNumber() != number) Fail("link table files link " + N(found->GetNumber()) + " under " + N(number));
    }
    if (tabled != links->ByNumber().size()) Fail("link table and link map differ");
    // Counts how often each minor link is listed over all major links. It must be complete before
    // any minor link is judged, since a minor link can come before its major link in number order,
    // hence the second walk below.
    std::map<CChildLink*, int> listed;
    int giveWay = 0;
    for (auto& [number, l] : links->ByNumber()) {
      auto* link = static_cast<CKelvorLink*>(l);
      if (link->GetNumber() != number) Fail("link filed under " + N(number) + " has number " + N(link->GetNumber()));
      if (number < 1 || number > kMaxLinkNumber) Fail("link number " + N(number) + " out of range");
      if (links->FindLinkById(link->GetId()) != link) Fail("link " + N(number) + " missing from the id map");
      // Checks from the link to its node. CheckNodes covers the other direction, and a link
      // without a node passes.
      if (CKelvorNode* node = link->GetNode())
        if (node->GetLinksAtNode()->FindLink(number) != link)
          Fail("link " + N(number) + " missing from its node's index");
      // Minor links are left out because they answer HasPriorityControl for their major link.
      // Counting them would turn one give-way with two minor links into three.
      if (CMasterLink* master = link->IsMajorLink() ? link->AsMasterLink() : nullptr) {
        if (master->HasPriorityControl()) ++giveWay;
        const CChildLinks& children = master->GetChildLinks();
        if (children.GetMasterPosition() < 0 || children.GetMasterPosition() > children.GetCount())
          Fail("master position of link " + N(number) + " out of range");
        for (CChildLink* child : children.List()) {
          // Counted before the tests, so an entry that fails one of them still counts as a
          // listing. The chain below reports only the first breach of each entry.
          ++listed[child];
          if (links->FindLinkById(child->GetId()) != child)
            Fail("link " + N(number) + " lists a minor link not in the network");
          else if (child->GetMasterLink() != master)
            Fail("minor link listed by " + N(number) + " names another major link");
          else if (child->GetNode() != master->GetNode())
            Fail("minor link of " + N(number) + " at another node");
        }
      }
    }
    if (giveWay != links->GetGiveWayControlCount())
      Fail(N(giveWay) + " major links have a give-way control, counted " + N(links->GetGiveWayControlCount()));
    for (auto& [number, l] : links->ByNumber()) {
      auto* link = static_cast<CKelvorLink*>(l);
      if (link->IsMajorLink()) continue;
      auto* child = link->AsChildLink();
      // The count test comes before the subscript so that the look-up adds no entry to the map. A
      // result of 0 is a minor link in no list, and 2 is one listed twice, in one list or in two.
      const int count = listed.count(child) ? listed[child] : 0;
      if (count != 1) Fail("minor link " + N(number) + " stands in " + N(count) + " major link lists");
      // Reports a relation held only from the minor link's side. The opposite case, a listed minor
      // link that names another major link, was caught in the walk above.
      if (count == 0 && child->GetMasterLink())
        Fail("minor link " + N(number) + " names a major link that does not list it");
    }
  }

  void CheckConnectors() {
    CKelvorLinkConnectors* connectors = m_net.GetLinkConnectors();
    // The addresses of the network's own connectors. The second loop looks up each pointer from a
    // link's list here before it uses the connector.
    std::set<const CLinkConnector*> all;
    for (auto& [key, c] : connectors->Entries()) {
      all.insert(c);
      if (c->GetKey() != key) Fail("connector filed under a key that is not its own");
      CLink* in = c->GetInLinkBase();
      CLink* out = c->GetOutLinkBase();
      if (m_net.GetLinks()->FindLinkById(in->GetId()) != in || m_net.GetLinks()->FindLinkById(out->GetId()) != out) {
        Fail("connector between links no longer in the network");
        // The ends' own lists are not consulted when an end is not one of the network's links.
        continue;
      }
      if (!in->GetOutflowList()->Contains(c)) Fail("connector missing from link " + N(in->GetNumber()) + "'s outflows");
      if (!out->GetInflowList()->Contains(c)) Fail("connector missing from link " + N(out->GetNumber()) + "'s inflows");
      for (auto& [id, record] : static_cast<CKelvorLinkConnector*>(c)->GetFlowGroups().Records())
        if (!m_flowGroupIds.count(id)) Fail("connector record of deleted flow group " + N(id));
    }
    for (auto& [number, l] : m_net.GetLinks()->ByNumber()) {
      for (const CLinkConnectorList* list : {l->GetInflowList(), l->GetOutflowList()}) {
        for (auto& [pair, c] : list->Entries()) {
          if (!all.count(c)) {
            Fail("link " + N(number) + " lists a connector not in the network");
            continue;
          }
          // The key is worked out again from the connector's present ends, so this shows an entry
          // filed under ends it no longer has.
          if (CLinkConnectorList::PairOf(c) != pair)
            Fail("link " + N(number) + " files a connector under a stale pair");
          // An inflow must end at this link and an outflow must start from it. A connector from
          // link 12 to link 30 belongs in the outflows of 12 and the inflows of 30.
          const bool mine = list == l->GetInflowList() ? c->GetOutLinkBase() == l : c->GetInLinkBase() == l;
          if (!mine) Fail("link " + N(number) + " lists a connector of another link");
        }
      }
      for (auto& [id, record] : static_cast<CKelvorLink*>(l)->GetFlowGroups().Records())
        if (!m_flowGroupIds.count(id)) Fail("link record of deleted flow group " + N(id));
    }
  }

  // Every link the network holds, by address: a pointer held elsewhere is looked up here before
  // it is followed, so a freed link is reported, never read.
  std::set<const CKelvorLink*> LiveLinks() const {
    std::set<const CKelvorLink*> live;
    for (auto& [number, l] : m_net.GetLinks()->ByNumber()) live.insert(static_cast<const CKelvorLink*>(l));
    return live;
  }

  void CheckSignalData() {
    const std::set<const CKelvorLink*> live = LiveLinks();
    // A link the node's signal data may hold: one of the network's, at this node.
    const auto atNode = [&live](const CKelvorLink* l, const CNode* node) {
      // The order matters: the address is looked up first, and && stops there for a pointer that
      // is not among the network's links, so GetNode() is not called on it.
      return live.count(l) && l->GetNode() == node;
    };
    for (auto& [number, n] : m_net.GetNodes()->ByNumber()) {
      CSignalNodeControl* control = static_cast<CKelvorNode*>(n)->GetSignalNodeControl();
      if (!control) continue;
      const std::string at = " at node " + N(number);
      std::set<int> ids;
      for (auto& [fg, data] : control->GetTimingDatas().Entries()) ids.insert(fg);
      // Comparing whole sets catches both kinds of mismatch. With flow groups 1, 2 and 4, timing
      // data for 1 and 2 fails, and so does timing data for 1, 2, 3 and 4.
      if (ids != m_flowGroupIds) Fail("timing data" + at + " does not match the flow groups");
      CStages& stages = control->GetStages();
      for (int s = 1; s <= stages.GetCount(); ++s) {
        CStage* stage = stages.GetStage(s);
        if (stage->GetNumber() != s || stages.FindStageById(stage->GetId()) != stage) Fail("stage indexes" + at);
        // Every stage link belongs to the stage's node.
        for (CKelvorLink* l : stage->GetRunningLinks())
          if (!atNode(l, n)) Fail("stage " + N(s) + at + " runs a link that is not at the node");
        const std::vector<CKelvorLink*>& list = stage->GetRunningLinks();
        // Comparing neighbours for a strict rise also rules out duplicates: ids 4, 9, 9 fail at
        // the last pair. Starting at 1 lets lists of no or one link pass.
        for (std::size_t k = 1; k < list.size(); ++k)
          if (!(list[k - 1]->GetId() < list[k]->GetId()))
            Fail("running links of stage " + N(s) + at + " not in rising id, or twice");
      }
      // Both lists have the same form, so one loop serves them and the kind name tells them apart
      // in the message. The three ids of each key must lead to the very stages and link that the
      // entry points at.
      for (const CLinkDelays* delays : {&control->GetLinkDelays(), &control->GetBonusGreens()})
        for (auto& [key, d] : delays->Entries())
          if (stages.FindStageById(key.fromStageId) != d->GetFromStage() ||
              stages.FindStageById(key.toStageId) != d->GetToStage() || !atNode(d->GetLink(), n) ||
              m_net.GetLinks()->FindLinkById(key.linkId) != d->GetLink())
            Fail(delays->GetKindName() + at + " refers to a stage or link that has gone or is not at the node");
      for (auto& [key, ig] : control->GetLinkIntergreens().Entries())
        if (!atNode(ig->GetFromLink(), n) || !atNode(ig->GetToLink(), n))
          Fail("intergreen" + at + " refers to a link that has gone or is not at the node");
      for (auto& [linkId, running] : control->GetPhaseConversionData().GetPhasesRunningLinks().Entries())
        if (!atNode(running->GetLink(), n) || running->GetLink()->GetId() != linkId)
          Fail("phases of a link" + at + " refer to a link that has gone or is not at the node");
      for (auto& [fg, data] : control->GetTimingDatas().Entries()) {
        const CStageSequence& seq = data->GetSequence();
        // An empty sequence is accepted and is not held to the cycle time.
        if (seq.GetCount() == 0) continue;
        for (int p = 1; p <= seq.GetCount(); ++p) {
          CStageRun* run = seq.GetStageRun(p);
          if (run->GetPosition() != p || seq.FindRunById(run->GetId()) != run) Fail("stage run indexes" + at);
          if (stages.FindStageById(run->GetStage()->GetId()) != run->GetStage())
            Fail("stage run of a deleted stage" + at);
        }
        // The runs must fill the cycle exactly: lengths of 30, 25 and 35 fit a cycle of 90 and no
        // other.
        if (seq.GetSumOfLengths() != seq.GetCycleTime())
          Fail("runs" + at + " add up to " + N(seq.GetSumOfLengths()) + " in a cycle of " + N(seq.GetCycleTime()));
      }
    }
  }

  void CheckListsAndPages() {
    CGraphPlotPages& pages = m_net.GetGraphPlotPages();
    for (int p = 1; p <= pages.GetCount(); ++p)
      if (pages.GetPage(p)->GetNumber() != p) Fail("graph plot page " + N(p) + " numbered out of step");
    CKelvorTDRoutes& routes = m_net.GetRoutes();
    if (routes.GetCount() > kMaxRoutes) Fail("more than 99 routes");
    for (int p = 1; p <= routes.GetCount(); ++p) {
      CTDRoute* r = routes.GetRoute(p);
      if (r->GetPosition() != p || routes.FindRouteById(r->GetId()) != r) Fail("route " + N(p) + " out of step");
      for (int i = 0; i < r->GetCount(); ++i) {
        auto* element = static_cast<CKelvorTDLink*>(r->GetLink(static_cast<unsigned>(i)));
        // Looks up the number that the route element reports and compares the result with the link
        // it points at. After a renumbering the look-up finds another link or none.
        if (m_net.GetLinks()->FindLink(element->GetLinkNumber()) != element->GetKelvorLink())
          Fail("route " + N(p) + " holds a link that has gone or was renumbered");
      }
    }
  }

  CKelvorNetwork& m_net;
  // Ids of the flow groups that the position walk reached, the reference for every later test of
  // flow-group records.
  std::set<int> m_flowGroupIds;
  std::vector<std::string> m_problems;
};

}  // namespace

// A new checker for each call, so no problems or ids carry over from an earlier one. An empty
// result means that no breach was found.
std::vector<std::string> CheckModelInvariants(const CKelvorNetwork& network) { return CChecker(network).Run(); }
