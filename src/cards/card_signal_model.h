#pragma once
// The signal cards of a signalled node (STAGE, LDEL, LBNGR, LIG, PHIG, PHRLI, STSEQ), written
// from and read into the node's signal data. Kept apart from the writer and the loader because
// they follow the signal data of the model closely. Each kind of card (and the phases, which have
// a count but no cards) is one entry of the table in card_signal_model.cpp: its KNODE count, how
// it is counted, whether schema 2.9 lacks it, and its write and read steps.
#include <vector>

class CCardOutput;
class CCardSink;
class CCardStream;
class CIntegrityTotal;
class CKelvorNode;
class CKelvorNetwork;
class CFileDataErrors;
struct CNodeRecordCounts;

// The KNODE values of a node: its diameter, and for a signalled node the counts of its signal
// cards; with olderSchema the counts of the kinds schema 2.9 lacks are 0.
CNodeRecordCounts SignalCountsOf(CKelvorNode& node, bool olderSchema);

// Writes the node's signal cards after its link records, adding each checksum to `integrity`.
// The older schema leaves out the kinds it lacks (bonus greens, phase intergreens and
// phases-running-links).
void WriteSignalCards(CCardOutput& output, CIntegrityTotal& integrity, CKelvorNode& node,
                      const std::vector<int>& flowGroupIds, bool olderSchema);
// The same through the document writer's sink.
void WriteSignalCards(CCardSink& sink, CKelvorNode& node, const std::vector<int>& flowGroupIds, bool olderSchema);

// Reads the signal cards that the node record's counts announce. `node` is null when the node
// record named a node that could not be made: the cards are still read, nothing is applied.
// Fatal problems throw errCorruptCardData; tolerable ones are recorded in `problems`.
void ReadSignalCards(CCardStream& stream, CKelvorNetwork& network, CKelvorNode* node, int nodeNumber,
                     const CNodeRecordCounts& counts, const std::vector<int>& flowGroupIds, CFileDataErrors& problems);
