#pragma once
// The node record: the NODE line, the POINT line (an embedded card with its own checksum) and
// the KNODE line, whose counts tell the loader how many signal cards follow the node's links.
//
//   NODE  6-10 node number, 11-15 links at the node (major and minor), from 16 five columns per
//         link number in the node's order
//   POINT 6-10 position-set flag, 11-15 " LONG", 16-25 x, 26-35 y (diagram units, truncated);
//         older: x 11-15, y 16-20
//   KNODE 6-10 stages, 11-15 link delays, 16-20 link intergreens, 21-25 signalled flag,
//         26-30 diameter, 31-35 phases, 36-40 phase intergreens, 41-45 phases-running-link
//         sets, 46-50 bonus greens
//
// Older KNODE lines: the diameter is read only when the line reaches column 30, else it is the
// program options' default node diameter; each of the last four counts only when the line
// reaches its last column, else 0. Schema 2.9 has no cards of those four counts and writes them 0.
//
// These cards hold plain values; the loader creates the node from them. Overflow: numbers and
// counts are refused; the diameter and the coordinates are clamped with a warning.
#include <vector>

#include "cards/card.h"

class CCardNode : public CCard {
public:
  CCardNode(int number, int linkCount, std::vector<int> linkNumbers)
      : m_number(number), m_linkCount(linkCount), m_linkNumbers(std::move(linkNumbers)) {}
  explicit CCardNode(CCardStream& stream) { Read(stream); }

  int GetNumber() const { return m_number; }
  // Links at the node, major and minor: how many links the node's link records cover.
  int GetLinkCount() const { return m_linkCount; }
  const std::vector<int>& GetLinkNumbers() const { return m_linkNumbers; }

  // The NODE line up to its link numbers (five-column fields that follow), for the writer that
  // formats straight from the model.
  static CCardLineWriter& FormatHead(CCardLineWriter& writer, int number, int linkCount) {
    return writer.Begin("NODE ").Int(number, 5).Int(linkCount, 5);
  }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  int m_number = 0;
  int m_linkCount = 0;
  std::vector<int> m_linkNumbers;
};

class CCardPoint : public CCard {
public:
  CCardPoint(bool positionSet, double x, double y) : m_positionSet(positionSet), m_x(x), m_y(y) {}
  explicit CCardPoint(CCardStream& stream) { Read(stream); }

  bool IsPositionSet() const { return m_positionSet; }
  // The point as whole diagram units (written truncated toward zero).
  int GetX() const { return int(CCardLineWriter::TruncateToInteger(m_x)); }
  int GetY() const { return int(CCardLineWriter::TruncateToInteger(m_y)); }

  static void Format(CCardLineWriter& writer, bool positionSet, double x, double y) {
    writer.Begin("POINT").Flag(positionSet).LongMarker().LongCoordinate(x).LongCoordinate(y);
  }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  bool m_positionSet = false;
  double m_x = 0.0;
  double m_y = 0.0;
};

// The KNODE values of a node. Each count but the diameter is the count of one kind of signal card
// (the table of kinds in card_signal_model.cpp, checked there against kKnodeFields).
struct CNodeRecordCounts {
  int stageCount = 0;
  int linkDelayCount = 0;
  int linkIntergreenCount = 0;
  bool signalled = false;
  int diameter = 0;  // tenths of a millimetre
  int phaseCount = 0;
  int phaseIntergreenCount = 0;
  int phasesRunningLinkCount = 0;
  int bonusGreenCount = 0;
  friend bool operator==(const CNodeRecordCounts&, const CNodeRecordCounts&) = default;
};

// One field of the KNODE line: a count, or the signalled flag; the diameter is clamped where the
// others are refused.
struct CKnodeField {
  int CNodeRecordCounts::*count = nullptr;
  bool CNodeRecordCounts::*flag = nullptr;
  bool clamped = false;
};

// The KNODE line's fields, five columns each from column 6, in the line's order.
inline constexpr CKnodeField kKnodeFields[] = {
    {.count = &CNodeRecordCounts::stageCount},
    {.count = &CNodeRecordCounts::linkDelayCount},
    {.count = &CNodeRecordCounts::linkIntergreenCount},
    {.flag = &CNodeRecordCounts::signalled},
    {.count = &CNodeRecordCounts::diameter, .clamped = true},
    {.count = &CNodeRecordCounts::phaseCount},
    {.count = &CNodeRecordCounts::phaseIntergreenCount},
    {.count = &CNodeRecordCounts::phasesRunningLinkCount},
    {.count = &CNodeRecordCounts::bonusGreenCount},
};
inline constexpr int kKnodeDiameterField = 4;
static_assert(kKnodeFields[kKnodeDiameterField].count == &CNodeRecordCounts::diameter);

class CCardKelvorNode : public CCardNode {
public:
  CCardKelvorNode(int number, int linkCount, std::vector<int> linkNumbers, const CNodeRecordCounts& counts,
                  const CCardPoint& point)
      : CCardNode(number, linkCount, std::move(linkNumbers)), m_point(point), m_counts(counts) {}
  // Reads the NODE, POINT and KNODE lines.
  explicit CCardKelvorNode(CCardStream& stream) : CCardNode(stream), m_point(stream) { Read(stream); }

  const CNodeRecordCounts& GetCounts() const { return m_counts; }
  // The KNODE line.
  static void FormatCounts(CCardLineWriter& writer, const CNodeRecordCounts& counts);
  const CCardPoint& GetPoint() const { return m_point; }
  // The record's checksum with the POINT line's, reduced.
  int GetChecksum() const override { return ReduceChecksum((long long)m_checksum + m_point.GetChecksum()); }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  CCardPoint m_point;
  CNodeRecordCounts m_counts;
};
