#pragma once
// The node and link records formatted straight from the model into a line writer: the one way
// these records are made from the model, for the document writer (Save, snapshots) and its tests.
// The loader reads them back through the card classes (CCardKelvorNode, CCardMasterLink,
// CCardChildLink).
#include <vector>

class CCardLineWriter;
class CChildLink;
class CDiagramLine;
class CKelvorLink;
class CKelvorNode;
class CMasterLink;

// NODE, POINT and KNODE of a node whose links, in the node's order, are `links`.
void FormatNodeRecord(CCardLineWriter& writer, const CKelvorNode& node, const std::vector<CKelvorLink*>& links,
                      bool olderSchema);

// Whether a major link's signal control is written (its MLINK flag and SGCTL card): the loader
// gives a link one only at a signalled node. A link keeps its own while its node is not
// signalled (the node's type changed), but no file holds it there.
bool SignalControlIsWritten(const CMasterLink& link);
// LINK, VECT, KLINK and MLINK of a major link. The saturation flow is the stop line's only where
// the loader takes it (a signal-controlled or bottleneck link); elsewhere it is written 0.
void FormatMajorLinkRecord(CCardLineWriter& writer, const CMasterLink& link);
// LINK, VECT, KLINK and CLINK of a minor link; its line is `laidOut` when given (the line the
// loader lays out from its major link's line as written), else its own.
void FormatMinorLinkRecord(CCardLineWriter& writer, const CChildLink& link, const CDiagramLine* laidOut = nullptr);
