#pragma once
// A made-up signalled node of any size for the timing views' tests and benchmarks: links that
// run in turn through a cycle of stages (every third one through two stages), intergreens
// between links that never run together, a start delay, a positive start bonus green and a
// negative end bonus green, and a stage sequence fitted to the cycle.
class CKelvorNetwork;
class CKelvorNode;

struct CSampleSignalNodeShape {
  int nodeNumber = 1;
  int firstLinkNumber = 11;  // links are numbered on from here
  int linkCount = 5;
  int stageCount = 3;
  int cycleTime = 60;
  int offset = 0;
};

struct CSampleSignalNode {
  CKelvorNode* node = nullptr;
  int flowGroupId = 0;
};

// Builds the node in the network, in its first flow group (made when there is none, before the
// node so that the node has its timing data). Throws when the cycle cannot hold the stages.
CSampleSignalNode BuildSampleSignalNode(CKelvorNetwork& network, const CSampleSignalNodeShape& def);
