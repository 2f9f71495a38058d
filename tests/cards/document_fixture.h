#pragma once
// Documents built in memory for the writer and loader tests and the benchmark: a small one that
// holds every kind of card, and a large signalled network.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"
#include "cards/transyt_result_cards.h"
#include "printing/print_pages.h"

class CChildLink;
class CKelvorLink;
class CKelvorNetwork;
class CKelvorNode;
class CMasterLink;

namespace document_fixture {

CMasterLink* MajorAt(CKelvorNetwork& net, int number, CKelvorNode* node);

CChildLink* MinorOf(CKelvorNetwork& net, int number, CMasterLink* master);

void Flows(CKelvorLink& link, int flowGroupId, int flow);

void Parameters(CKelvorNetwork& net);

// A small document with every kind of card the writer produces (stored results aside).
void BuildRichDocument(CKelvorDocContent& doc);

// A large network: `nodes` signalled nodes in a row, each with three major links (one with a
// minor link), two stages, intergreens, a lag and a stage sequence in every flow group, and
// connectors from each node's links into the next node's.
void BuildLargeNetwork(CKelvorDocContent& doc, int nodes, int flowGroups);

// Adds to a network of BuildLargeNetwork what it lacks of the document's card kinds: bonus
// greens, phases with their intergreens and links, labels, routes, graph and print pages, the
// node and hill-climb lists, and TRANSYT results of the first flow group with a result set and
// link flow profiles (written by a save that embeds them, never by an undo snapshot).
void AddEveryCardKind(CKelvorDocContent& doc);

// The stored TRANSYT result cards as a save and an open take them, without parsing the print
// text again (that is TRANSYT's part, not the file's).
class CPlainStoredResults : public CStoredResultCards {
public:
  void Write(CCardOutput& output, CKelvorNetwork& network, CIntegrityTotal& integrity) override {
    WriteTransytResultCards(network, output, integrity);
  }
  void Read(CCardStream& stream, CKelvorNetwork& network, CFileDataErrors&) override {
    ReadTransytResultCards(stream, network, nullptr);
  }
};

}  // namespace document_fixture
