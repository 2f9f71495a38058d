#pragma once
// The stored TRANSYT results of a document: what a save with "Embed TRANSYT results" writes after
// the other cards, one line per card (columns from 1):
//
//   TRANR 6-10 number of results that follow
//   TRNRE 6-10 result sets, 11-15 link profiles, 16-20 flow-group position, 21-25 run cycle
//         time, 26-30 run steps, 31-35 up to date, 36-40 has results, 41- print text (line
//         breaks written as "@¬n" and "@¬r", the ¬ stored as the byte 0xAC, so the text stays on the line)
//   TRNLF 6-10 link number, 11-30 first green start and end, second green start and end (-1 none)
//   TRNFP 6-10 value count n, then n values of five columns from 11
//   TRNRS 6-10 link results, 11-15 node results, 16-20 route totals, 21-25 set number,
//         26-30 first line, 31-35 last line, 36- name
//   TRNTO nine totals of ten columns from 6, 96-100 valid, 101-105 route number
//   TRNLR sixteen link values of ten columns from 6, the four green times of five from 166
//   TRNNR 6-10 node, 11-40 performance index, uniform and random delay (ten columns each),
//         41-45 and 46-50 the time count (twice), then the times of five columns from 51
//
// Per result: TRNRE, then per link profile TRNLF and five TRNFP (in, out, P.I.-offset, queued
// departures, queued arrivals), then per set TRNRS, three TRNTO (bus, non-bus, all links), one
// TRNTO per route, one TRNLR per link and one TRNNR per node. Only results that have results and
// are up to date carry anything after their TRNRE.
//
// Overflow: counts, flags and the numbers cards are found by (flow-group position, link, node,
// route and set numbers) are refused, since a changed value would read back as a different
// document. Result values, green times and print-line numbers are clamped to their field with a
// file-data warning, so an over-wide value can never push the fields after it out of place.
#include <functional>
#include <string>
#include <vector>

#include "cards/card.h"
#include "model/transyt_results.h"

class CFileDataErrors;
class CKelvorNetwork;
class CIntegrityTotal;

class CCardTransytResults : public CCard {
public:
  explicit CCardTransytResults(int count) : m_count(count) {}
  explicit CCardTransytResults(CCardStream& stream) { Read(stream); }
  int GetCount() const { return m_count; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  int m_count = 0;
};

class CCardTransytResult : public CCard {
public:
  // A result that lacks results or is out of date is written with counts 0, both flags 0 and
  // no text; its run cycle time and steps are always written.
  CCardTransytResult(const CTransytResult& result, int flowGroupPosition);
  explicit CCardTransytResult(CCardStream& stream) { Read(stream); }

  int GetResultSetCount() const { return m_setCount; }
  int GetProfileCount() const { return m_profileCount; }
  int GetFlowGroupPosition() const { return m_flowGroupPosition; }
  // Run cycle time and steps, the flags and the print text; run status 3 with results, else 0.
  void ApplyTo(CTransytResult& result) const;

  // The print text on one line and back.
  static std::string EncodePrintText(const std::string& text);
  static std::string DecodePrintText(const std::string& stored);

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  int m_setCount = 0;
  int m_profileCount = 0;
  int m_flowGroupPosition = 0;
  int m_runCycleTime = 0;
  int m_runSteps = 0;
  bool m_upToDate = false;
  bool m_hasResults = false;
  std::string m_printText;  // as in memory: with its line breaks
};

class CCardTransytLinkFlowProfile : public CCard {
public:
  explicit CCardTransytLinkFlowProfile(const CTransytLinkFlowProfile& profile);
  explicit CCardTransytLinkFlowProfile(CCardStream& stream) { Read(stream); }

  int GetLinkNumber() const { return m_linkNumber; }
  // The green times.
  void ApplyTo(CTransytLinkFlowProfile& profile) const;

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  int m_linkNumber = 0;
  int m_greens[4] = {-1, -1, -1, -1};
};

class CCardTransytFlowProfile : public CCard {
public:
  explicit CCardTransytFlowProfile(const CTransytFlowProfile& profile) : m_values(profile.Values()) {}
  explicit CCardTransytFlowProfile(CCardStream& stream) { Read(stream); }

  const std::vector<int>& GetValues() const { return m_values; }
  // Appends the values.
  void ApplyTo(CTransytFlowProfile& profile) const;
  // The line of `values`, as the card writes it (the document writer formats it straight from
  // the profile).
  static void Format(CCardLineWriter& writer, const std::vector<int>& values);

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  std::vector<int> m_values;
};

class CCardTransytResultSet : public CCard {
public:
  explicit CCardTransytResultSet(const CTransytResultSet& set);
  explicit CCardTransytResultSet(CCardStream& stream) { Read(stream); }

  int GetLinkResultCount() const { return m_linkCount; }
  int GetNodeResultCount() const { return m_nodeCount; }
  int GetRouteTotalsCount() const { return m_routeCount; }
  int GetSetNumber() const { return m_number; }
  const std::string& GetName() const { return m_name; }
  // The first and last line.
  void ApplyTo(CTransytResultSet& set) const;

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  int m_linkCount = 0, m_nodeCount = 0, m_routeCount = 0;
  int m_number = 0, m_firstLine = 0, m_lastLine = 0;
  std::string m_name;
};

class CCardTransytTotalsResult : public CCard {
public:
  explicit CCardTransytTotalsResult(const CTransytTotalsResult& totals) : m_totals(totals) {}
  explicit CCardTransytTotalsResult(CCardStream& stream) { Read(stream); }

  int GetRouteNumber() const { return m_totals.routeNumber; }
  void ApplyTo(CTransytTotalsResult& totals) const { totals = m_totals; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  CTransytTotalsResult m_totals;
};

class CCardTransytLinkResult : public CCard {
public:
  explicit CCardTransytLinkResult(CCardStream& stream) { Read(stream); }

  int GetLinkNumber() const { return m_values[0]; }
  // The twenty values; the owning result, print line and marker are left alone.
  void ApplyTo(CTransytLinkResult& link) const;
  static void Format(CCardLineWriter& writer, const CTransytLinkResult& link);

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  static void FormatValues(CCardLineWriter& writer, const int (&values)[20]);
  int m_values[20] = {};
};

class CCardTransytNodeResult : public CCard {
public:
  explicit CCardTransytNodeResult(CCardStream& stream) { Read(stream); }

  int GetNodeNumber() const { return m_nodeNumber; }
  // The sums and the stage change times (appended).
  void ApplyTo(CTransytNodeResult& node) const;
  static void Format(CCardLineWriter& writer, const CTransytNodeResult& node);

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  static void FormatValues(CCardLineWriter& writer, int nodeNumber, int performanceIndex, int uniformDelay,
                           int randomOversatDelay, const std::vector<int>& times);
  int m_nodeNumber = 0;
  int m_performanceIndex = 0, m_uniformDelay = 0, m_randomOversatDelay = 0;
  std::vector<int> m_times;
};

// The document writer's and loader's use of these cards.
//
// Writes TRANR and the cards of every flow group's result, in flow-group position order, and adds
// each card's checksum to total.
void WriteTransytResultCards(const CKelvorNetwork& network, CCardOutput& output, CIntegrityTotal& total);

// Reads what WriteTransytResultCards wrote, in place of the network's results. After the cards of
// a result, reparse (when given) reads the result's stored print text again, which rebuilds its
// sets and markers; the document reader passes ReparseStoredTransytResults's hook
// (transyt/transyt_run_network.h). Afterwards every flow group has a result record. A card naming a
// flow group that does not exist, or a flow group or link profile twice, throws errCorruptCardData.
void ReadTransytResultCards(CCardStream& stream, CKelvorNetwork& network,
                            const std::function<void(CTransytResult&)>& reparse);

// Leaves out of a result's sets what a save with the results could not write back as it stands,
// each with a warning in `problems` (when given): node results of a node the network does not
// have (a link line's node field may name any number) or with more stage change times than the
// TRNNR count holds, and route totals whose route number does not fit the TRNTO field. The
// document reader calls it after parsing a stored print text again, so that every document that
// opens can also be saved with its results.
void LeaveOutUnwritableResults(CTransytResult& result, const CKelvorNetwork& network, CFileDataErrors* problems);
