#pragma once
// The cards that follow a link record, and the link connector cards:
//
//   KLKDS 6-end the link's description
//   LFG   6-10 total flow, 11-15 uniform flow, 16-20 bus flag, 21-25 entry cruise time or
//         speed, 26-30 entry bus speed, 31-35 entry bus stop time, 36-40 flow multiplier %,
//         41-45 cruise multiplier %
//   PRCTL 6-10 first opposing link, 11-15 second opposing link (0 = none), 16-20 percentage
//         giving way to the first only (files before schema 2.6; written 0 from the model),
//         21-25 coefficient A1, 26-30 coefficient A2, 31-35 maximum opposed flow
//   PRLFG 6-10 one flow group's percentage giving way to the first opposing link only
//   SGCTL 6-10 link minimum green, 11-15 ignore it in consecutive stages (read only when the
//         line reaches column 15, else true)
//   FLCTL 6-20 saturation flows of flares 1-3, 21-35 their lengths in the first flow group
//         (each read only when the line reaches the end of its field, else 0)
//   FLLFG 6-20 lengths of flares 1-3 in one flow group
//   LCONN 6-10 upstream link, 11-15 downstream link
//   LCFG  6-10 bus flag, 11-15 cruise time or speed, 16-20 bus speed, 21-25 bus stop time,
//         26-30 flow
//
// These cards hold plain values; the loader applies them. Overflow: link numbers are refused;
// flows, times, speeds, lengths, percentages and coefficients are clamped with a warning.
#include <array>

#include "cards/card_tagged_text.h"

class CKelvorLink;
class CLinkFlowGroup;
class CPriorityLinkControl;
class CPriorityLinkFlowGroup;
class CSignalLinkControl;
class CFlaredLinkControl;
class CFlaredLinkFlowGroup;
class CKelvorLinkConnector;
class CLinkConnectorFlowGroup;

class CCardKelvorLinkDesc : public CCardTaggedText {
public:
  explicit CCardKelvorLinkDesc(std::string description) : CCardTaggedText("KLKDS", std::move(description)) {}
  explicit CCardKelvorLinkDesc(CCardStream& stream) : CCardTaggedText("KLKDS", stream) {}
  void ApplyTo(CKelvorLink& link) const;

  const std::string& GetDescription() const { return GetText(); }
};

struct CLinkFlowGroupValues {
  int totalFlow = 0;
  int uniformFlow = 0;
  bool bus = false;
  int cruise = 0;  // seconds or km/h, as the network's cruise setting says
  int busSpeed = 0;
  int busStopTime = 0;
  int flowMultiplier = 0;
  int cruiseMultiplier = 0;
  friend bool operator==(const CLinkFlowGroupValues&, const CLinkFlowGroupValues&) = default;
};

class CCardLinkFlowGroup : public CCard {
public:
  explicit CCardLinkFlowGroup(const CLinkFlowGroupValues& values) : m_values(values) {}
  explicit CCardLinkFlowGroup(CCardStream& stream) { Read(stream); }
  void ApplyTo(CLinkFlowGroup& record) const;
  const CLinkFlowGroupValues& GetValues() const { return m_values; }
  static CLinkFlowGroupValues ValuesOf(const CLinkFlowGroup& record);
  static void Format(CCardLineWriter& writer, const CLinkFlowGroupValues& values);

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  CLinkFlowGroupValues m_values;
};

struct CPriorityControlValues {
  int firstOpposingLink = 0;
  int secondOpposingLink = 0;
  int percentGivingWayToFirst = 0;
  int coefficientA1 = 0;
  int coefficientA2 = 0;
  int maximumOpposedFlow = 0;
  friend bool operator==(const CPriorityControlValues&, const CPriorityControlValues&) = default;
};

class CCardLinkPriorityControl : public CCard {
public:
  explicit CCardLinkPriorityControl(const CPriorityControlValues& values) : m_values(values) {}
  explicit CCardLinkPriorityControl(CCardStream& stream) { Read(stream); }
  // Columns 16-20 are written 0: the percentages are on the PRLFG cards.
  explicit CCardLinkPriorityControl(const CPriorityLinkControl& control);
  // The opposing links with their coefficients, then the maximum opposed flow, checks off.
  void ApplyTo(CPriorityLinkControl& control) const;
  const CPriorityControlValues& GetValues() const { return m_values; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  CPriorityControlValues m_values;
};

class CCardPriorityLinkFlowGroup : public CCard {
public:
  explicit CCardPriorityLinkFlowGroup(int percentGivingWayToFirst) : m_percent(percentGivingWayToFirst) {}
  explicit CCardPriorityLinkFlowGroup(CCardStream& stream) { Read(stream); }
  explicit CCardPriorityLinkFlowGroup(const CPriorityLinkFlowGroup& record);
  void ApplyTo(CPriorityLinkFlowGroup& record) const;
  int GetPercentGivingWayToFirst() const { return m_percent; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override { writer.Begin("PRLFG").ClampedInt(m_percent, 5); }
  void ParseRecord(const CCardFields& fields) override {
    ExpectTag(fields, "PRLFG");
    m_percent = fields.Int(6, 5);
  }

private:
  int m_percent = 0;
};

class CCardLinkSignalControl : public CCard {
public:
  CCardLinkSignalControl(int minimumGreen, bool ignoreInConsecutiveStages)
      : m_minimumGreen(minimumGreen), m_ignoreInConsecutiveStages(ignoreInConsecutiveStages) {}
  explicit CCardLinkSignalControl(CCardStream& stream) { Read(stream); }
  explicit CCardLinkSignalControl(const CSignalLinkControl& control);
  void ApplyTo(CSignalLinkControl& control) const;
  int GetMinimumGreen() const { return m_minimumGreen; }
  bool GetIgnoreInConsecutiveStages() const { return m_ignoreInConsecutiveStages; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override {
    writer.Begin("SGCTL").ClampedInt(m_minimumGreen, 5).Flag(m_ignoreInConsecutiveStages);
  }
  void ParseRecord(const CCardFields& fields) override {
    ExpectTag(fields, "SGCTL");
    int f[2] = {0, 1};
    fields.ReadFives(6, 1, f);
    fields.ReadWholeFives(11, 1, f + 1);
    m_minimumGreen = f[0];
    m_ignoreInConsecutiveStages = f[1] != 0;
  }

private:
  int m_minimumGreen = 0;
  bool m_ignoreInConsecutiveStages = true;
};

class CCardLinkFlaredControl : public CCard {
public:
  using Flares = std::array<int, 3>;

  // Lengths are those of the flow group at position 1 (0 from a TRANSYT import).
  CCardLinkFlaredControl(const Flares& saturationFlows, const Flares& lengths)
      : m_saturationFlows(saturationFlows), m_lengths(lengths) {}
  explicit CCardLinkFlaredControl(CCardStream& stream) { Read(stream); }
  // The saturation flows, and the lengths of the flow group at position 1 (`first`).
  CCardLinkFlaredControl(const CFlaredLinkControl& control, const CFlaredLinkFlowGroup& first);
  // Sets the three saturation flows; the lengths are applied by the loader for older files.
  void ApplyTo(CFlaredLinkControl& control) const;
  const Flares& GetSaturationFlows() const { return m_saturationFlows; }
  const Flares& GetLengths() const { return m_lengths; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  Flares m_saturationFlows{};
  Flares m_lengths{};
};

class CCardFlaredLinkFlowGroup : public CCard {
public:
  explicit CCardFlaredLinkFlowGroup(const CCardLinkFlaredControl::Flares& lengths) : m_lengths(lengths) {}
  explicit CCardFlaredLinkFlowGroup(CCardStream& stream) { Read(stream); }
  explicit CCardFlaredLinkFlowGroup(const CFlaredLinkFlowGroup& record);
  void ApplyTo(CFlaredLinkFlowGroup& record) const;
  const CCardLinkFlaredControl::Flares& GetLengths() const { return m_lengths; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  CCardLinkFlaredControl::Flares m_lengths{};
};

class CCardLinkConnector : public CCard {
public:
  CCardLinkConnector(int upstreamLink, int downstreamLink) : m_upstream(upstreamLink), m_downstream(downstreamLink) {}
  explicit CCardLinkConnector(CCardStream& stream) { Read(stream); }
  int GetUpstreamLink() const { return m_upstream; }
  int GetDownstreamLink() const { return m_downstream; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override { Format(writer, m_upstream, m_downstream); }

public:
  static void Format(CCardLineWriter& writer, int upstreamLink, int downstreamLink) {
    writer.Begin("LCONN").Int(upstreamLink, 5).Int(downstreamLink, 5);
  }

protected:
  void ParseRecord(const CCardFields& fields) override {
    ExpectTag(fields, "LCONN");
    const auto f = fields.Fives<2>(6);
    m_upstream = f[0];
    m_downstream = f[1];
  }

private:
  int m_upstream = 0;
  int m_downstream = 0;
};

struct CLinkConnectorFlowGroupValues {
  bool bus = false;
  int cruise = 0;  // seconds or km/h, as the network's cruise setting says
  int busSpeed = 0;
  int busStopTime = 0;
  int flow = 0;
  friend bool operator==(const CLinkConnectorFlowGroupValues&, const CLinkConnectorFlowGroupValues&) = default;
};

class CCardLinkConnectorFlowGroup : public CCard {
public:
  explicit CCardLinkConnectorFlowGroup(const CLinkConnectorFlowGroupValues& values) : m_values(values) {}
  explicit CCardLinkConnectorFlowGroup(CCardStream& stream) { Read(stream); }
  void ApplyTo(CLinkConnectorFlowGroup& record) const;
  const CLinkConnectorFlowGroupValues& GetValues() const { return m_values; }
  static CLinkConnectorFlowGroupValues ValuesOf(const CLinkConnectorFlowGroup& record);
  static void Format(CCardLineWriter& writer, const CLinkConnectorFlowGroupValues& values);

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  CLinkConnectorFlowGroupValues m_values;
};
