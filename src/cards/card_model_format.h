#pragma once
// The node and link records formatted straight from the model into a line writer: the one way
// these records are made from the model, for the document writer (Save, snapshots) and its tests.
// The loader reads them back through the card classes (CCardKelvorNode, CCardMasterLink,
// CCardChildLink).
#include <vector>

class CCardLineWriter;
class CChildLink;
class CKelvorLink;
class CKelvorNode;
class CMasterLink;

// NODE, POINT and KNODE of a node whose links, in the node's order, are `links`.
void FormatNodeRecord(CCardLineWriter& writer, const CKelvorNode& node, const std::vector<CKelvorLink*>& links,
                      bool olderSchema);

// LINK, VECT, KLINK and MLINK of a major link.
void FormatMajorLinkRecord(CCardLineWriter& writer, const CMasterLink& link);
// LINK, VECT, KLINK and CLINK of a minor link.
void FormatMinorLinkRecord(CCardLineWriter& writer, const CChildLink& link);
