#pragma once
// Records formatted straight from the model into a line writer, for the document writer: the
// same lines as the card objects built from the model write (card_model.cpp), without building
// them.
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
