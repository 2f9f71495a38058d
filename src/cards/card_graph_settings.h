#pragma once
// The display settings of the TRANSYT graphs that the document keeps: four maps keyed by the
// graph settings key (GPSTO step offsets, GPSCA axis ranges, GPAUS auto-scale flags) or by the
// graph type (GPUEG effective greens), and the flow-profile settings (GPFLP).
//
// A map card is one line: the entry count in columns 6-10, then the entries from column 11 in
// ascending key order, ten columns each (key, value), 25 for GPSCA (key, minimum in ten
// columns, maximum in ten columns). Reading takes that many entries (a count below 1 gives an
// empty map); of two entries with the same key the first one read wins.
//
// GPFLP: profile cycles 6-10, block height 11-32 as a decimal with 15 places, three blanks,
// show-M.M.E. flag 36-40 (read only when the line reaches column 40, else 0).
//
// Overflow: keys, counts and profile cycles are refused; step offsets, axis ranges and the
// block height are clamped with a warning.
#include <map>
#include <string_view>

#include "cards/card.h"

// Key of one graph on a graph plot page. Graph type: 0 flow profile, 1 uniform queue,
// 2 performance index against offset; page: the page's 1-based position; place: 0 top left,
// 1 top right, 2 bottom left, 3 bottom right.
inline int GraphSettingsKey(int graphType, int page, int place) { return graphType + 12 * page + 3 * place; }

struct CGraphScaleRange {
  int minimum = 0;
  int maximum = 0;
  friend bool operator==(const CGraphScaleRange&, const CGraphScaleRange&) = default;
};

struct CGraphFlowProfileSettings {
  int profileCycles = 1;  // 1 to 10
  double blockHeight = 100.0;
  bool showMME = false;
};

// The shared form of the four map cards.
template <class Value>
class CCardGraphSettingsMap : public CCard {
public:
  using Map = std::map<int, Value>;

  const Map& GetMap() const { return m_map; }
  // Replaces the whole map of the document with the card's: keys the card lacks are gone.
  void ApplyTo(Map& target) const { target = m_map; }

protected:
  CCardGraphSettingsMap(std::string_view tag, Map map) : m_tag(tag), m_map(std::move(map)) {}
  CCardGraphSettingsMap(std::string_view tag, CCardStream& stream) : m_tag(tag) { Read(stream); }

  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  std::string_view m_tag;
  Map m_map;
};

extern template class CCardGraphSettingsMap<int>;
extern template class CCardGraphSettingsMap<bool>;
extern template class CCardGraphSettingsMap<CGraphScaleRange>;

// GPSTO: time-origin step offsets of single graphs, in profile steps.
class CCardGraphStepOffsets : public CCardGraphSettingsMap<int> {
public:
  explicit CCardGraphStepOffsets(Map map = {}) : CCardGraphSettingsMap("GPSTO", std::move(map)) {}
  explicit CCardGraphStepOffsets(CCardStream& stream) : CCardGraphSettingsMap("GPSTO", stream) {}
};

// GPSCA: axis ranges of single graphs.
class CCardGraphScales : public CCardGraphSettingsMap<CGraphScaleRange> {
public:
  explicit CCardGraphScales(Map map = {}) : CCardGraphSettingsMap("GPSCA", std::move(map)) {}
  explicit CCardGraphScales(CCardStream& stream) : CCardGraphSettingsMap("GPSCA", stream) {}
};

// GPAUS: auto-scale flags of single graphs.
class CCardGraphAutoScale : public CCardGraphSettingsMap<bool> {
public:
  explicit CCardGraphAutoScale(Map map = {}) : CCardGraphSettingsMap("GPAUS", std::move(map)) {}
  explicit CCardGraphAutoScale(CCardStream& stream) : CCardGraphSettingsMap("GPAUS", stream) {}
};

// GPUEG: effective (true) or actual (false) greens, by graph type.
class CCardGraphUseEffectiveGreens : public CCardGraphSettingsMap<bool> {
public:
  explicit CCardGraphUseEffectiveGreens(Map map = {}) : CCardGraphSettingsMap("GPUEG", std::move(map)) {}
  explicit CCardGraphUseEffectiveGreens(CCardStream& stream) : CCardGraphSettingsMap("GPUEG", stream) {}
};

// GPFLP: the flow-profile graph settings.
class CCardGraphFlowProfiles : public CCard {
public:
  explicit CCardGraphFlowProfiles(const CGraphFlowProfileSettings& settings = {}) : m_settings(settings) {}
  explicit CCardGraphFlowProfiles(CCardStream& stream) { Read(stream); }

  const CGraphFlowProfileSettings& GetSettings() const { return m_settings; }
  // Stores the settings; profile cycles outside 1 to 10 are stored as 1.
  void ApplyTo(CGraphFlowProfileSettings& target) const;

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  CGraphFlowProfileSettings m_settings;
};
