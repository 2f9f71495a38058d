#pragma once
// SELEC: the selection of the document: the selected node and link numbers (-1 for none),
// the position of the current flow group and the selected TRANSYT result set.
//
//   cols 6-10 selection present (written 1), 11-15 node, 16-20 link, 21-25 flow group
//        position, 26-30 result set (read only when the line reaches column 30, else 0).
//
// Overflow: every field names something, so a value too wide is refused.
#include "cards/card.h"

class CCardSelection : public CCard {
public:
  // From plain values (the TRANSYT import) or from what the document holds.
  CCardSelection(int flowGroupPosition, int nodeNumber, int linkNumber, int resultSet)
      : m_nodeNumber(nodeNumber), m_linkNumber(linkNumber), m_flowGroupPosition(flowGroupPosition),
        m_resultSet(resultSet) {}
  explicit CCardSelection(CCardStream& stream) { Read(stream); }

  bool HasSelection() const { return m_hasSelection; }
  int GetNodeNumber() const { return m_nodeNumber; }
  int GetLinkNumber() const { return m_linkNumber; }
  int GetFlowGroupPosition() const { return m_flowGroupPosition; }
  int GetResultSet() const { return m_resultSet; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override {
    writer.Begin("SELEC").Int(1, 5).Int(m_nodeNumber, 5).Int(m_linkNumber, 5);
    writer.Int(m_flowGroupPosition, 5).Int(m_resultSet, 5);
  }
  void ParseRecord(const CCardFields& fields) override {
    ExpectTag(fields, "SELEC");
    m_hasSelection = fields.Flag(6, 5);
    m_nodeNumber = fields.Int(11, 5);
    m_linkNumber = fields.Int(16, 5);
    m_flowGroupPosition = fields.Int(21, 5);
    m_resultSet = fields.IntIfPresent(26, 5, 0);
  }

private:
  bool m_hasSelection = true;
  int m_nodeNumber = -1;
  int m_linkNumber = -1;
  int m_flowGroupPosition = 0;
  int m_resultSet = 0;
};
