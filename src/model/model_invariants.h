#pragma once
// A check of the network's structural invariants, for tests and debugging: each collection's two
// indexes agree, every minor link stands in exactly one major link's list, every connector stands
// in both of its links' lists, every signalled node has timing data for exactly the network's flow
// groups, every link its signal data holds (stage links, link delays, bonus greens, intergreens,
// the phases of a link) is a link of the network at that node, and every stage sequence's runs
// add up to its cycle time. Returns one line per breach; a held pointer is looked up among the
// network's links before it is followed, so a freed link is reported, not read.
#include <string>
#include <vector>

class CKelvorNetwork;

std::vector<std::string> CheckModelInvariants(const CKelvorNetwork& network);
