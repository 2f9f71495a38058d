/*
 * Gives signal tests a ready node and short calls for filling and reading its stage sequences.
 * SetUp must have run first, because the helpers work through the fg, node and control it sets.
 * SigLink and Stage make the parts, Runs replaces a sequence's stage runs with them, and Lengths
 * and Starts read the runs back as plain vectors.
 */
#pragma once
// A signalled node in one flow group of cycle 60, with helpers to build stages and sequences.
#include <vector>

#include "model/master_link.h"
#include "model/signal_node_control.h"
#include "model_fixture.h"

class SignalTest : public ModelTest {
protected:
  int fg = 0;
  CKelvorNode* node = nullptr;
  CSignalNodeControl* control = nullptr;

  void SetUp() override {
    fg = AddFlowGroup()->GetId();
    net.SetCycleTime(fg, 60, false);
    node = Node(1);
    control = node->GetSignalNodeControl();
  }
  CMasterLink* SigLink(int number, int minGreen = 0, bool ignoreInConsecutive = true) {
    CMasterLink* l = Major(number, node);
    l->SetControlType(ControlSignal, false);
    l->GetSignalControl()->SetMinimumGreen(minGreen, false);
    l->GetSignalControl()->SetIgnoreMinGreenInConsecutiveStages(ignoreInConsecutive, false);
    return l;
  }
  CStage* Stage(int minimum = 0) {
    // Count plus one appends the new stage behind the existing ones.
    CStage* s = control->GetStages().InsertStage(control->GetStages().GetCount() + 1);
    s->SetMinimum(minimum);
    return s;
  }
  // A flow group of 0 stands for fg. The sequence must exist, since the pointer is dereferenced
  // unchecked.
  CStageSequence& Seq(int flowGroup = 0) { return *control->GetSequence(flowGroup ? flowGroup : fg); }
  // Runs of the given stages and lengths, stored as they are (no fitting).
  void Runs(const std::vector<CStage*>& stages, const std::vector<int>& lengths, int offset = 0, int flowGroup = 0) {
    CStageSequence& s = Seq(flowGroup);
    while (s.GetCount() > 0) s.DeleteStageRun(1);
    // Run positions count from 1. lengths needs an entry for each stage, as it is indexed without
    // a check.
    for (std::size_t i = 0; i < stages.size(); ++i)
      s.InsertStageRun(static_cast<int>(i) + 1, stages[i], lengths[i], false);
    s.SetOffset(offset);
    s.RebuildLinkRuns();
  }
  std::vector<int> Lengths(int flowGroup = 0) {
    std::vector<int> v;
    CStageSequence::CStageRunIter it(Seq(flowGroup));
    for (CStageRun* r = it.First(); r; r = it.Next()) v.push_back(r->GetLength());
    return v;
  }
  std::vector<int> Starts() {
    std::vector<int> v;
    CStageSequence::CStageRunIter it(Seq());
    for (CStageRun* r = it.First(); r; r = it.Next()) v.push_back(r->GetStartTime());
    return v;
  }
};
