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

// The KNETP line's fields from column 6, five columns each, in the line's order; null for the
// spare field, written 0.
inline constexpr int CNetworkGraphicsValues::*kKnetpFields[] = {
    &CNetworkGraphicsValues::sharedLinkSeparation,  nullptr,
    &CNetworkGraphicsValues::linkTextHeight,        &CNetworkGraphicsValues::gridSize,
    &CNetworkGraphicsValues::linkBandwidthSize,     &CNetworkGraphicsValues::linkConnectorBandwidthSize,
    &CNetworkGraphicsValues::mmqBandwidthThickness, &CNetworkGraphicsValues::queueBandwidthThickness};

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
    writer.Begin("KNETP");
    for (int CNetworkGraphicsValues::*field : kKnetpFields) {
      if (field)
        writer.ClampedInt(m_values.*field, 5);
      else
        writer.Int(0, 5);
    }
  }
  void ParseRecord(const CCardFields& fields) override {
    ExpectTag(fields, "KNETP");
    int column = 6;
    for (int CNetworkGraphicsValues::*field : kKnetpFields) {
      if (field) m_values.*field = fields.Int(column, 5);
      column += 5;
    }
  }

private:
  CNetworkGraphicsValues m_values;
};
