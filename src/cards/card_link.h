#pragma once
// The link records. A major link is LINK, VECT (an embedded card with its own checksum),
// KLINK and MLINK; a minor link is LINK, VECT, KLINK and CLINK. The KLINK part is never
// written alone.
//
//   LINK  6-10 link number, 11-15 node number (-1 for a link without a node)
//   VECT  6-10 position-set flag, 11-15 " LONG", 16-55 start x, start y (the head, at the
//         stop line), end x, end y, ten columns each; older: 11-30, five columns each
//   KLINK 6-10 length (m), 11-15 stop weight, 16-20 delay weight, 21-25 platoon dispersion,
//         26-30 queue limit, 31-35 queue penalty, 36-40 ignore in totals, 41-45 exclude if no
//         green (read only when the line reaches column 45, else false)
//   MLINK 6-10 saturation flow, 11-15 minor links that follow, 16-35 give-way, flared, signal
//         and bottleneck flags, 36-40 pedestrian flag (only when the line reaches column 40,
//         else false), 41-45 master position among its minor links (only when it reaches 45,
//         else 0)
//   CLINK 6-10 number of the major link
//
// These cards hold plain values; the loader creates the links and applies them. Overflow:
// numbers and counts are refused; coordinates and link values are clamped with a warning.
#include "cards/card.h"
#include "platform/geometry_types.h"

class CKelvorLink;
class CMasterLink;
class CChildLink;

class CCardLink : public CCard {
public:
  CCardLink(int number, int nodeNumber) : m_number(number), m_nodeNumber(nodeNumber) {}
  explicit CCardLink(CCardStream& stream) { Read(stream); }

  int GetNumber() const { return m_number; }
  // -1 for a link without a node.
  int GetNodeNumber() const { return m_nodeNumber; }

  // The LINK line, for the writer that formats straight from the model.
  static void Format(CCardLineWriter& writer, int number, int nodeNumber);

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  int m_number = 0;
  int m_nodeNumber = -1;
};

class CCardVector : public CCard {
public:
  CCardVector(bool positionSet, CDblPoint start, CDblPoint end) : m_positionSet(positionSet), m_start(start), m_end(end) {}
  explicit CCardVector(CCardStream& stream) { Read(stream); }

  bool IsPositionSet() const { return m_positionSet; }
  // Read back as whole diagram units (written truncated toward zero).
  CDblPoint GetStart() const { return m_start; }
  CDblPoint GetEnd() const { return m_end; }

  static void Format(CCardLineWriter& writer, bool positionSet, CDblPoint start, CDblPoint end);

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  bool m_positionSet = false;
  CDblPoint m_start;
  CDblPoint m_end;
};

struct CLinkRecordValues {
  int length = 0;
  int stopWeight = 0;
  int delayWeight = 0;
  int platoonDispersion = 0;
  int queueLimit = 0;
  int queuePenalty = 0;
  bool ignoreInTotals = false;
  bool excludeIfNoGreen = false;
  friend bool operator==(const CLinkRecordValues&, const CLinkRecordValues&) = default;
};

// LINK, VECT and KLINK: the shared part of both link records.
class CCardKelvorLink : public CCardLink {
public:
  const CCardVector& GetVector() const { return m_vector; }
  const CLinkRecordValues& GetValues() const { return m_values; }
  // The record's checksum with the VECT line's, reduced.
  int GetChecksum() const override { return ReduceChecksum((long long)m_checksum + m_vector.GetChecksum()); }

  // Sets the link values with the checks off, then, when the VECT position is set, the line's
  // start and end without laying out the major link's group again.
  void ApplyTo(CKelvorLink& link) const;

  // The KLINK line.
  static void FormatValues(CCardLineWriter& writer, const CLinkRecordValues& values);

protected:
  CCardKelvorLink(int number, int nodeNumber, const CCardVector& vector, const CLinkRecordValues& values)
      : CCardLink(number, nodeNumber), m_vector(vector), m_values(values) {}
  explicit CCardKelvorLink(CCardStream& stream) : CCardLink(stream), m_vector(stream) { Read(stream); }

  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  CCardVector m_vector;
  CLinkRecordValues m_values;
};

struct CMasterLinkValues {
  int saturationFlow = 0;
  int childCount = 0;
  bool giveWay = false;
  bool flared = false;
  bool signal = false;
  bool bottleneck = false;
  bool pedestrian = false;
  int masterPosition = 0;  // the major link's display place among its minor links, 0 = first
  friend bool operator==(const CMasterLinkValues&, const CMasterLinkValues&) = default;
};

class CCardMasterLink : public CCardKelvorLink {
public:
  CCardMasterLink(int number, int nodeNumber, const CCardVector& vector, const CLinkRecordValues& values,
                  const CMasterLinkValues& master)
      : CCardKelvorLink(number, nodeNumber, vector, values), m_master(master) {}
  explicit CCardMasterLink(CCardStream& stream) : CCardKelvorLink(stream) { Read(stream); }

  // The link part, then the controls the flags name (added or removed), the bottleneck flag,
  // the saturation flow (only with a signal control or as a bottleneck) and the pedestrian
  // flag. The minor link count and the master position are the loader's business.
  void ApplyTo(CMasterLink& link) const;

  const CMasterLinkValues& GetMasterValues() const { return m_master; }
  // The MLINK line.
  static void FormatMaster(CCardLineWriter& writer, const CMasterLinkValues& master);

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  CMasterLinkValues m_master;
};

class CCardChildLink : public CCardKelvorLink {
public:
  CCardChildLink(int number, int nodeNumber, const CCardVector& vector, const CLinkRecordValues& values,
                 int masterNumber)
      : CCardKelvorLink(number, nodeNumber, vector, values), m_masterNumber(masterNumber) {}
  explicit CCardChildLink(CCardStream& stream) : CCardKelvorLink(stream) { Read(stream); }

  int GetMasterNumber() const { return m_masterNumber; }
  // The CLINK line.
  static void FormatMaster(CCardLineWriter& writer, int masterNumber) { writer.Begin("CLINK").Int(masterNumber, 5); }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  int m_masterNumber = 0;
};
