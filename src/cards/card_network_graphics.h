#pragma once
// KNETP: the network diagram sizes, in tenths of a millimetre.
//
//   6-10 shared link separation, 11-15 always 0 (ignored when read), 16-20 link text height,
//   21-25 grid size, 26-30 link bandwidth, 31-35 link connector bandwidth, 36-40 mean max
//   queue band thickness, 41-45 uniform queue band thickness
//
// This card holds plain values; applying them to the network's diagram sizes follows the
// model classes. Overflow: sizes are clamped with a warning.
#include "cards/card.h"

class CNetworkGraphics;

struct CNetworkGraphicsValues {
  int sharedLinkSeparation = 0;
  int linkTextHeight = 0;
  int gridSize = 0;
  int linkBandwidthSize = 0;
  int linkConnectorBandwidthSize = 0;
  int mmqBandwidthThickness = 0;
  int queueBandwidthThickness = 0;
  friend bool operator==(const CNetworkGraphicsValues&, const CNetworkGraphicsValues&) = default;
};

class CCardNetworkGraphics : public CCard {
public:
  explicit CCardNetworkGraphics(const CNetworkGraphicsValues& values) : m_values(values) {}
  explicit CCardNetworkGraphics(CCardStream& stream) { Read(stream); }
  explicit CCardNetworkGraphics(const CNetworkGraphics& graphics);

  // Calls the seven setters with their checks off, shared link separation first (which lays
  // the shared links out again).
  void ApplyTo(CNetworkGraphics& graphics) const;

  const CNetworkGraphicsValues& GetValues() const { return m_values; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override {
    const CNetworkGraphicsValues& v = m_values;
    writer.Begin("KNETP").ClampedInt(v.sharedLinkSeparation, 5).Int(0, 5).ClampedInt(v.linkTextHeight, 5);
    writer.ClampedInt(v.gridSize, 5).ClampedInt(v.linkBandwidthSize, 5).ClampedInt(v.linkConnectorBandwidthSize, 5);
    writer.ClampedInt(v.mmqBandwidthThickness, 5).ClampedInt(v.queueBandwidthThickness, 5);
  }
  void ParseRecord(const CCardFields& fields) override {
    ExpectTag(fields, "KNETP");
    m_values = CNetworkGraphicsValues{fields.Int(6, 5),  fields.Int(16, 5), fields.Int(21, 5), fields.Int(26, 5),
                                      fields.Int(31, 5), fields.Int(36, 5), fields.Int(41, 5)};
  }

private:
  CNetworkGraphicsValues m_values;
};
