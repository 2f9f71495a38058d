/*
 * Drives a network through random edits, one for each call of Step, which draws a kind of edit and
 * hands it to Edit. Edit picks its targets with the Random helpers, which give null when there is
 * nothing suitable, and the edit is then passed over. Every choice comes from one seeded
 * generator, so adding, removing or reordering a draw changes all the edits that follow for that
 * seed. Edits that could leave a stage sequence too long for its cycle are tested beforehand or
 * put back afterwards. Nothing found in one edit is kept for the next, as a later edit may delete
 * it.
 */
#pragma once
// A random editor of a network: valid edits of every kind the editing roads make (nodes, links,
// minor links, connectors, control types, stages, sequences and stage changes, flow groups,
// cycle times, double cycling, intergreens, link delays and bonus greens, stage minimums,
// routes, graph plot pages, flows), with the model's refusals taken as part of the road. The
// randomized model edits and the document round trip both drive it.
#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "model/kelvor_network.h"
#include "model/graph_plot_pages.h"
#include "model/kelvor_link.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/link_connectors.h"
#include "model/link_controls.h"
#include "model/links.h"
#include "model/signal_node_control.h"
#include "model/td_routes.h"

namespace random_network {

class CRandomEditor {
public:
  // The network is held by reference, so it must outlive the editor, and edits made to it
  // elsewhere are seen by the next step.
  CRandomEditor(CKelvorNetwork& net, unsigned seed) : m_net(net), m_rng(seed) {}

  // Both ends are included, and low must not be above high. Callers therefore guard empty
  // collections or use std::max(1, count). The standard leaves the distribution's method open, so
  // a seed may give other edits with another standard library.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

  template <class Map>
  auto RandomValue(const Map& map) -> typename Map::mapped_type {
    // Pick(0, -1) would be an invalid range, so an empty map has to leave here.
    if (map.empty()) return nullptr;
    auto it = map.begin();
    // Walks to the chosen entry in map order, which makes the choice depend on the seed and the
    // map's contents alone.
    std::advance(it, Pick(0, static_cast<int>(map.size()) - 1));
    return it->second;
  }
  CKelvorNode* RandomNode() { return static_cast<CKelvorNode*>(RandomValue(m_net.GetNodes()->ByNumber())); }
  CKelvorLink* RandomLink() { return static_cast<CKelvorLink*>(RandomValue(m_net.GetLinks()->ByNumber())); }
  // Draws from all links, so the result is null whenever a minor link comes up, even if the
  // network has major links.
  CMasterLink* RandomMajor() {
    CKelvorLink* l = RandomLink();
    return l && l->IsMajorLink() ? l->AsMasterLink() : nullptr;
  }
  // Flow groups are counted from 1, so the draw runs from 1 to n.
  CFlowGroup* RandomFlowGroup() {
    const int n = m_net.GetFlowGroups().GetCount();
    return n ? m_net.GetFlowGroups().GetFlowGroup(Pick(1, n)) : nullptr;
  }
  // Null when there are no nodes, and also when the drawn node gives no signal control; callers
  // have to test it.
  CSignalNodeControl* RandomControl() {
    CKelvorNode* n = RandomNode();
    return n ? n->GetSignalNodeControl() : nullptr;
  }

  // True when every flow group's sequence at the node could still hold its run minimums with the
  // runs of which 'drop' says yes taken out, so a deletion stays a valid edit.
  template <class Drop>
  bool MinimumsFitWithout(CSignalNodeControl* control, Drop drop) {
    // Each flow group has its own sequence and cycle time at the node, and one that does not fit
    // is enough to refuse the deletion.
    for (auto& [fg, data] : control->GetTimingDatas().Entries()) {
      CStageSequence& seq = data->GetSequence();
      std::vector<CStage*> kept;
      // Taking a run out gives its neighbours new neighbours, and a stage's minimum depends on
      // those, so the remaining stages are listed first and measured afterwards.
      for (int p = 1; p <= seq.GetCount(); ++p)
        if (!drop(fg, seq.GetStageRun(p))) kept.push_back(seq.GetStageRun(p)->GetStage());
      int sum = 0;
      const int k = static_cast<int>(kept.size());
      // The sequence is a ring. With three stages kept, the first has index (0 + 3 - 1) % 3 = 2
      // before it and 1 after it; adding k keeps the index from going below 0. A single stage is
      // its own neighbour on both sides, and with none kept the sum stays 0.
      for (int i = 0; i < k; ++i)
        sum += kept[static_cast<std::size_t>(i)]->GetMinimumRunLength(kept[static_cast<std::size_t>((i + k - 1) % k)],
                                                                     kept[static_cast<std::size_t>((i + 1) % k)]);
      // Minimums that fill the cycle exactly still fit.
      if (sum > seq.GetCycleTime()) return false;
    }
    return true;
  }

  // One edit; refusals (range errors) are part of the editing road and change nothing.
  void Step() {
    try {
      // Signal data edits (12..18) come up about four times as often as the rest.
      const int kind = Pick(0, 50);
      // The 21 draws from 30 to 50 fold onto the seven kinds 12 to 18, three each: 33 becomes 15
      // and 37 becomes 12. With their own draw these kinds have 4 chances in 51, the others 1 in
      // 51. Changing the number of kinds means changing these bounds too.
      Edit(kind >= 30 ? 12 + (kind - 30) % 7 : kind);
    } catch (const std::range_error&) {
    }
  }

  // May be called directly for a chosen kind, but a range error then reaches the caller, as only
  // Step catches it. Kinds outside 0 to 28 go to the default branch.
  void Edit(int kind) {
    switch (kind) {
      case 0: {  // add a node, signalled or not
        CKelvorNode* n = m_net.CreateNode(Pick(1, 40), Pick(0, 1));
        n->GetGraphics().SetCentre(Pick(-2000, 2000), Pick(-2000, 2000));
        break;
      }
      case 1:
        // Deleting on one draw in ten, while every draw of kind 0 tries to add, lets the network
        // grow.
        if (Chance(10))
          if (CKelvorNode* n = RandomNode()) m_net.DeleteNode(n->GetNumber());
        break;
      case 2:
        // New numbers reach 60 while nodes are created with at most 40, so both free and taken
        // numbers are tried.
        if (CKelvorNode* n = RandomNode()) m_net.RenumberNode(n->GetNumber(), Pick(1, 60));
        break;
      case 3:
        if (CKelvorNode* n = RandomNode(); n && Chance(5)) n->SetNodeType(Pick(0, 1));
        break;
      case 4:
      case 5: {  // add a major link at a node, as the layout editor does
        CKelvorNode* n = RandomNode();
        std::unique_ptr<CLinkNumberGenerator> g(m_net.GetLinks()->CreateLinkNumberGenerator(1, n));
        // Four times in five the generator proposes the number; otherwise it may be 0 or already
        // in use, which is why the result is tested for null.
        CMasterLink* l = m_net.GetLinks()->CreateMajorLink(Chance(80) ? g->GetNextLinkNumber() : Pick(0, 50));
        if (!l) break;
        // A network without nodes still gets its link, which then stands at no node and keeps the
        // control type it was created with.
        if (n) {
          n->GetLinksAtNode()->AddLink(l);
          l->SetControlType(n->IsSignalled() ? ControlSignal : ControlBottleneck, false);
        }
        l->SetLength(Pick(0, 300), false);
        l->GetGraphics().SetStartPoint(Pick(0, 1000), Pick(0, 1000), false);
        break;
      }
      case 6: {  // add a minor link to a major link with fewer than four
        CMasterLink* m = RandomMajor();
        if (!m || m->GetChildLinkCount() >= kMaxChildLinks) break;
        std::unique_ptr<CLinkNumberGenerator> g(m_net.GetLinks()->CreateLinkNumberGenerator(1, m->GetNode()));
        CChildLink* c = m_net.GetLinks()->CreateMinorLink(g->GetNextLinkNumber());
        if (!c) break;
        // The minor link goes to its major link's node before it joins the group, and the shared
        // lines are updated last, when the group is complete.
        if (m->GetNode()) m->GetNode()->GetLinksAtNode()->AddLink(c);
        m->GetChildLinks().AddChildLink(c);
        m->GetGraphics().UpdateSharedLinkLines();
        break;
      }
      case 7:
        if (CKelvorLink* l = RandomLink(); l && Chance(40)) m_net.DeleteLink(l);
        break;
      case 8:
        if (CKelvorLink* l = RandomLink()) m_net.RenumberLink(l->GetNumber(), Pick(1, 80));
        break;
      case 9: {  // connectors
        // The two draws are independent, so a link may be paired with itself and the model has to
        // deal with that.
        CKelvorLink* a = RandomLink();
        CKelvorLink* b = RandomLink();
        if (!a || !b) break;
        if (Chance(70)) {
          if (CKelvorLinkConnector* c = m_net.GetLinkConnectors()->AddConnector(a, b))
            if (CFlowGroup* g = RandomFlowGroup()) c->SetFlow(g->GetId(), Pick(0, 500), false);
        } else {
          m_net.GetLinkConnectors()->DeleteConnector(a, b);
        }
        break;
      }
      case 10:
        if (CMasterLink* m = RandomMajor()) m->SetControlType(Pick(0, 5), Chance(30));
        break;
      case 11:
        if (CMasterLink* m = RandomMajor(); m && m->GetChildLinkCount() > 0) {
          CChildLinks& group = m->GetChildLinks();
          // Children are counted from 0 here, unlike stages, runs and flow groups, which are
          // counted from 1.
          CChildLink* c = group.GetChild(Pick(0, group.GetCount() - 1));
          switch (Pick(0, 3)) {
            case 0: group.MoveChildUp(c); break;
            case 1: group.MoveChildDown(c); break;
            case 2: group.MoveMasterUp(); break;
            default: group.MoveMasterDown(); break;
          }
        }
        break;
      case 12:
        // One past the count appends, and with no stages yet the only position is 1.
        if (CSignalNodeControl* c = RandomControl()) c->GetStages().InsertStage(Pick(1, c->GetStages().GetCount() + 1));
        break;
      case 13:
        if (CSignalNodeControl* c = RandomControl(); c && c->GetStages().GetCount() > 0 && Chance(20)) {
          CStage* s = c->GetStages().GetStage(Pick(1, c->GetStages().GetCount()));
          // The test ignores the flow group, because deleting a stage takes its runs out of the
          // sequences of all groups.
          if (MinimumsFitWithout(c, [&](int, CStageRun* r) { return r->GetStage() == s; }))
            c->GetStages().DeleteStage(s->GetNumber());
        }
        break;
      case 14:
      case 15: {  // a signal-controlled major link joins or leaves a stage
        CSignalNodeControl* c = RandomControl();
        if (!c || c->GetStages().GetCount() == 0) break;
        CStage* s = c->GetStages().GetStage(Pick(1, c->GetStages().GetCount()));
        // With no signalled link at the node this asks for number 1, and the null test below ends
        // the edit.
        CMasterLink* l = c->GetNode()->GetLinksAtNode()->GetSignalledMajorLink(
            Pick(1, std::max(1, c->GetNode()->GetLinksAtNode()->GetSignalMasterLinkCount())));
        if (!l) break;
        if (s->IsLinkRunning(l))
          s->RemoveLink(l, true);
        else
          s->AddLink(l, true);
        break;
      }
      case 16:
      case 17: {  // stage runs
        CSignalNodeControl* c = RandomControl();
        CFlowGroup* g = RandomFlowGroup();
        if (!c || !g || c->GetStages().GetCount() == 0) break;
        CStageSequence* seq = c->GetSequence(g->GetId());
        // 0 to 2 insert, 3 deletes and 4 moves, so sequences tend to fill up. With an empty
        // sequence, 3 and 4 do nothing.
        const int choice = Pick(0, 4);
        if (choice <= 2) {
          CStage* s = c->GetStages().GetStage(Pick(1, c->GetStages().GetCount()));
          const int p = Pick(1, seq->GetCount() + 1);
          // The cycle is asked first, and a refusal from the insertion itself is caught as well,
          // since that error is an expected outcome here.
          if (!seq->IsCycleTooShortToInsert(p, s)) {
            try {
              seq->InsertStage(p, s);
            } catch (const CStageSequence::errCycleTimeNotLongEnoughForStage&) {
            }
          }
        } else if (choice == 3 && seq->GetCount() > 0) {
          CStageRun* run = seq->GetStageRun(Pick(1, seq->GetCount()));
          // Only this run of this group is left out; the other groups are measured with all their
          // runs.
          if (MinimumsFitWithout(c, [&](int fg, CStageRun* r) { return fg == g->GetId() && r == run; }))
            seq->DeleteStageRun(run->GetPosition());
        } else if (seq->GetCount() > 0) {
          seq->MoveStageRun(Pick(1, seq->GetCount()), Pick(1, seq->GetCount()), true);
        }
        break;
      }
      case 18: {  // drag a stage change, or the offset
        CSignalNodeControl* c = RandomControl();
        CFlowGroup* g = RandomFlowGroup();
        if (!c || !g) break;
        CStageSequence* seq = c->GetSequence(g->GetId());
        if (seq->GetCount() == 0) break;
        // Otherwise the offset is set, from -100 to 200, so values below zero and beyond a short
        // cycle are tried too.
        if (Chance(70))
          seq->GetStageRun(Pick(1, seq->GetCount()))->MoveStartTo(Pick(0, seq->GetCycleTime()));
        else
          seq->SetOffset(Pick(-100, 200));
        break;
      }
      case 19: {  // flow groups
        CFlowGroups& groups = m_net.GetFlowGroups();
        // 0 inserts, as does any choice when there are no groups. With a single group, 1 falls
        // through to the move, so the last group is never deleted here.
        const int choice = Pick(0, 2);
        if (choice == 0 || groups.GetCount() == 0)
          m_net.SetCurrentFlowGroup(
              groups.InsertFlowGroup(Pick(1, groups.GetCount() + 1), Chance(50) ? Pick(0, groups.GetCount()) : -1,
                                     Chance(50)));
        else if (choice == 1 && groups.GetCount() > 1) {
          // As the flow groups window deletes one: the group before it becomes current.
          const int position = Pick(1, groups.GetCount());
          groups.DeleteFlowGroup(position);
          // Deleting group 3 makes group 2 current. Deleting the first makes the new first one
          // current, which exists because there were at least two.
          m_net.SetCurrentFlowGroup(groups.GetFlowGroup(position > 1 ? position - 1 : 1));
        }
        else
          groups.MoveFlowGroup(Pick(1, groups.GetCount()), Pick(1, groups.GetCount()));
        break;
      }
      case 20:
        if (CFlowGroup* g = RandomFlowGroup()) m_net.SetCycleTime(g->GetId(), Pick(25, 310), true);
        break;
      case 21:
        if (CSignalNodeControl* c = RandomControl())
          if (CFlowGroup* g = RandomFlowGroup()) c->GetTimingData(g->GetId())->SetDoubleCycled(Chance(50), true);
        break;
      case 22: {  // an intergreen, stored and put back when a cycle cannot hold it
        CSignalNodeControl* c = RandomControl();
        if (!c) break;
        CKelvorLinksAtNode* index = c->GetNode()->GetLinksAtNode();
        const int n = index->GetSignalMasterLinkCount();
        if (n == 0) break;
        CMasterLink* a = index->GetSignalledMajorLink(Pick(1, n));
        CMasterLink* b = index->GetSignalledMajorLink(Pick(1, n));
        // Read before the change, as it is the only way back if the stage minimums no longer fit
        // the cycle.
        const int former = c->GetLinkIntergreens().GetIntergreenValue(a, b);
        c->GetLinkIntergreens().SetIntergreen(a, b, Pick(-1, 12), false);
        if (!m_net.EnsureStageMinimumsAtNode(c->GetNode())) c->GetLinkIntergreens().SetIntergreen(a, b, former, false);
        break;
      }
      case 23: {  // a link delay or bonus green at a stage change
        CSignalNodeControl* c = RandomControl();
        if (!c || c->GetStages().GetCount() < 2) break;
        CStage* from = c->GetStages().GetStage(Pick(1, c->GetStages().GetCount()));
        CStage* to = c->GetStages().GetStage(Pick(1, c->GetStages().GetCount()));
        CKelvorLinksAtNode* index = c->GetNode()->GetLinksAtNode();
        if (index->GetSignalMasterLinkCount() == 0) break;
        CMasterLink* l = index->GetSignalledMajorLink(Pick(1, index->GetSignalMasterLinkCount()));
        // Delays and bonus greens share one list type; the address comparison further down tells
        // them apart, as only bonus greens may be negative.
        CLinkDelays& list = Chance(50) ? c->GetLinkDelays() : c->GetBonusGreens();
        CLinkDelay* d = list.FindDelay(from, to, l);
        try {
          if (!d) d = list.AddDelay(from, to, l);
        } catch (const CLinkDelays::errLinkDelayAlreadyExists&) {
        } catch (const CLinkDelays::errLinkDoesNotStartOrEndInInterstage&) {
        }
        // Still null when adding was refused by either exception, so there is no value to set.
        if (!d) break;
        const int former = d->GetValue();
        d->SetValue(&list == &c->GetLinkDelays() ? Pick(0, 8) : Pick(-8, 8));
        // An entry just added stays in the list even when its value is put back.
        if (!m_net.EnsureStageMinimumsAtNode(c->GetNode())) d->SetValue(former);
        break;
      }
      case 24: {  // a stage minimum
        CSignalNodeControl* c = RandomControl();
        if (!c || c->GetStages().GetCount() == 0) break;
        CStage* s = c->GetStages().GetStage(Pick(1, c->GetStages().GetCount()));
        const int former = s->GetMinimum();
        s->SetMinimum(Pick(0, 25));
        if (!m_net.EnsureStageMinimumsAtNode(c->GetNode())) s->SetMinimum(former);
        break;
      }
      case 25: {  // routes
        CKelvorTDRoutes& routes = m_net.GetRoutes();
        if (Chance(30)) {
          // The range runs from 0 to two past the count, so positions outside the existing routes
          // are tried as well.
          routes.CreateRoute(Pick(0, routes.GetCount() + 2));
        } else if (CTDRoute* r = routes.GetRoute(Pick(1, std::max(1, routes.GetCount())))) {
          if (CKelvorLink* l = RandomLink()) Chance(50) ? r->AddDownstreamLink(l->GetNumber()) : r->AddUpstreamLink(l->GetNumber());
          if (Chance(10)) routes.DeleteRoute(r->GetPosition());
        }
        break;
      }
      case 26: {  // graph plot pages
        CGraphPlotPages& pages = m_net.GetGraphPlotPages();
        if (Chance(30) || pages.GetCount() == 0)
          pages.AddPage()->SetPlotLink(Pick(0, 3), RandomLink());
        else if (Chance(50))
          pages.MovePageUp(Pick(1, pages.GetCount()));
        else
          pages.DeletePage(Pick(1, pages.GetCount()));
        break;
      }
      case 27:  // validate the current flow group (reads everything)
        if (CFlowGroup* g = RandomFlowGroup()) {
          // Marked out of date first, so that Validate does not find the errors flagged as
          // current.
          m_net.GetValidationErrors().GetErrors(g->GetId())->m_upToDate = false;
          m_net.Validate(g->GetId());
        }
        break;
      case 28:
        if (CKelvorLink* l = RandomLink())
          if (CFlowGroup* g = RandomFlowGroup()) {
            l->SetTotalFlow(g->GetId(), Pick(0, 900), Chance(50));
            l->SetExcludeIfNoGreen(Chance(20), false);
          }
        break;
      default:
        // Step reaches this only with kind 29, so a reset comes about once in 1,700 steps (51 /
        // 0.03).
        if (Chance(3)) {
          // As a new document starts: one flow group, current.
          m_net.ResetToDefaults();
          m_net.SetCurrentFlowGroup(m_net.GetFlowGroups().InsertFlowGroup(1, -1, true));
        }
        break;
    }
  }

private:
  CKelvorNetwork& m_net;
  // Every Pick advances this state, including the draws of edits that end up doing nothing.
  std::mt19937 m_rng;
};

}  // namespace random_network
