/*
 * Checks how a TRANSYT result set is written back into signal timings, using an in-memory fake in
 * place of the network. Each test fills the fake's nodes with starting values, builds a result set
 * through AddNode, runs the reader and then looks at the fake's offsets and run starts. The fake
 * is stateful: moving one run shifts another, so the expected starts depend on the order in which
 * the runs are set. The last test needs no fake and covers the list of result sets offered for
 * choice.
 */
#include "transyt/transyt_result_set_reader.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// Signal data reduced to what the write-back touches: per node an offset, a cycle time, run
// minimums and run starts. Moving a run also drags the next run by the same amount, as a stage
// sequence adjusts its neighbours; a "restless" node undoes every move of run 1 by moving run 2.
class CFakeTimings : public CTransytTimingTarget {
public:
  struct Node {
    int cycle = 60;
    // -1 marks an offset that was never written, which lets a test prove that a rejected node was
    // left untouched.
    int offset = -1;
    std::vector<int> starts;
    std::vector<int> minimums;
    bool restless = false;
  };
  std::map<int, Node> nodes;
  // Counts calls, not changed values, so 0 proves that the reader attempted no move at all.
  int moves = 0;

  bool FindLink(int, LinkInfo&) const override { return false; }
  bool FindSignalNode(int number, int, SignalNodeTimings& timings) const override {
    auto it = nodes.find(number);
    if (it == nodes.end()) return false;
    timings.cycleTime = it->second.cycle;
    timings.stageRunMinimums = it->second.minimums;
    return true;
  }
  int FlowGroupCycleTime(int) const override { return 60; }
  int EndEffectiveGreenDisplacement() const override { return 3; }
  // Here and in the methods below, at() throws for an unknown node, so the reader has to ask
  // FindSignalNode first.
  int StageRunCount(int number, int) const override { return static_cast<int>(nodes.at(number).starts.size()); }
  int SequenceCycleTime(int number, int) const override { return nodes.at(number).cycle; }
  // Positions count from 1, the vector from 0.
  int StageRunStart(int number, int, int position) const override { return nodes.at(number).starts.at(position - 1); }
  void SetOffset(int number, int, int offset) override { nodes.at(number).offset = offset; }
  void MoveStageRunStart(int number, int, int position, int time) override {
    ++moves;
    Node& node = nodes.at(number);
    std::size_t i = static_cast<std::size_t>(position - 1);
    if (node.restless) {
      node.starts[i] = time;
      // The modulo wraps the last run round to the first, so with two runs, setting either one
      // disturbs the other.
      node.starts[(i + 1) % node.starts.size()] += 1;
      return;
    }
    int delta = time - node.starts[i];
    node.starts[i] = time;
    // Only the immediate neighbour is dragged, and the last run drags nothing.
    if (i + 1 < node.starts.size()) node.starts[i + 1] += delta;
  }
};

// Times are given in run order. The set takes ownership of the node, and the returned pointer is
// only a view of it.
CTransytNodeResult* AddNode(CTransytResultSet& set, int number, std::initializer_list<int> times) {
  auto node = std::make_unique<CTransytNodeResult>(number);
  for (int t : times) node->AddStageChangeTime(t);
  return set.AddNodeResult(std::move(node));
}

}  // namespace

TEST(ResultSetReader, WritesOffsetsAndRunStartsWithinTheCycle) {
  CFakeTimings network;
  network.nodes[1] = {60, -1, {0, 20, 40}, {5, 5, 5}};
  network.nodes[2] = {0, -1, {0, 30}, {}};
  CTransytResultSet set(2, "Final Settings");
  AddNode(set, 1, {70, 25, 45});
  AddNode(set, 2, {15, 45});
  AddNode(set, 9, {1, 2});  // not in the network: skipped
  CTransytResultSetReader(1001, &set, &network).Read();
  EXPECT_EQ(network.nodes[1].offset, 70);
  // 70 is 10 in a 60 s cycle, while the offset above keeps the raw 70. From 0, 20, 40 the moves
  // give 10, 30, 40, then 10, 25, 35, then 10, 25, 45.
  EXPECT_EQ(network.nodes[1].starts, (std::vector<int>{10, 25, 45}));
  EXPECT_EQ(network.nodes[2].offset, 15);
  EXPECT_EQ(network.nodes[2].starts, (std::vector<int>{0, 0})) << "a cycle of 0 puts every run at 0";

  // A set without node results, or no set, changes nothing.
  network.moves = 0;
  CTransytResultSet empty(1, "Initial Settings");
  EXPECT_NO_THROW(CTransytResultSetReader(1001, &empty, &network).Read());
  EXPECT_NO_THROW(CTransytResultSetReader(1001, nullptr, &network).Read());
  EXPECT_EQ(network.moves, 0);
}

TEST(ResultSetReader, FailuresAreCollectedInNodeOrderAndTheRestIsSet) {
  CFakeTimings network;
  network.nodes[1] = {60, -1, {0, 30}, {40, 10}};  // 25 and 45 leave run 1 only 20 s
  network.nodes[2] = {60, -1, {0, 30}, {5, 5}};
  // Setting run 1 to 10 and then run 2 to 40 pushes run 1 on to 11, so the wanted times never hold
  // together.
  network.nodes[3] = {60, -1, {0, 30}, {5, 5}, true};
  network.nodes[4] = {60, -1, {0, 20, 40, 50}, {1, 1, 1, 1}};
  CTransytResultSet set(2, "Final Settings");
  AddNode(set, 1, {25, 45});
  AddNode(set, 2, {10, 40});
  AddNode(set, 3, {10, 40});
  // 10 to 5 and 40 to 3 both pass the end of the cycle, so the four runs would take 120 s instead
  // of 60. Each still meets its minimum of 1, which leaves the order as the only fault.
  AddNode(set, 4, {10, 5, 40, 3});
  try {
    CTransytResultSetReader(1001, &set, &network).Read();
    FAIL() << "the reader must report the failed nodes";
  } catch (const CTransytResultSetReader::errFailedToReadResultSet& e) {
    EXPECT_STREQ(e.what(),
                 "An error occurred updating the node timings from the TRANSYT run results:\n\n"
                 "Node 1: TRANSYT has produced stage timings that violate the minimums.\n"
                 "Node 3: Kelvor could not set the node timings produced by TRANSYT.\n"
                 "Node 4: TRANSYT has produced out-of-sequence stage timings in the run results\n");
  }
  EXPECT_EQ(network.nodes[1].starts, (std::vector<int>{0, 30})) << "a node failing its check is not changed";
  EXPECT_EQ(network.nodes[1].offset, -1);
  EXPECT_EQ(network.nodes[2].starts, (std::vector<int>{10, 40}));
}

TEST(ResultSetReader, RunsWithoutAPrintedTimeAreLeftAlone) {
  CFakeTimings network;
  network.nodes[1] = {60, -1, {0, 20, 40}, {1, 1, 1}};
  CTransytResultSet set(1, "Final Settings");
  AddNode(set, 1, {5});
  CTransytResultSetReader(1001, &set, &network).Read();
  // Only run 1 has a time. Its move from 0 to 5 drags run 2 from 20 to 25 inside the fake, and run
  // 3 stays at 40.
  EXPECT_EQ(network.nodes[1].starts, (std::vector<int>{5, 25, 40}));
}

TEST(ResultSetReader, ChoicesListEachSetWithItsNumber) {
  CTransytResult result(1001);
  EXPECT_TRUE(TransytResultSetChoices(result).empty());
  result.AddResultSet("Initial Settings");
  result.AddResultSet("Final Settings");
  auto choices = TransytResultSetChoices(result);
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0].first, " 1\tInitial Settings");
  EXPECT_EQ(choices[1].first, " 2\tFinal Settings");
  EXPECT_EQ(choices[1].second, 2);
}
