#pragma once
// The signal cards of a signalled node, after its link records:
//
//   STAGE 6-10 stage number, 11-15 node, 16-20 stage minimum, 21-25 count of running links,
//         from 26 five columns per link number (major links only)
//   LDEL / LBNGR  6-10 node, 11-15 from stage, 16-20 to stage, 21-25 link, 26-30 value,
//         31-35 written 1 (LDEL) or 0 (LBNGR), ignored when read
//   LIG   6-10 node, 11-15 link losing right of way, 16-20 link gaining it, 21-25 intergreen
//   PHIG  6-10 node, 11-15 phase losing right of way, 16-20 phase gaining it, 21-25 intergreen
//   PHRLI 6-10 link, 11-15 count, from 16 five columns per phase number
//   STSEQ 6-10 node, 11-15 stage runs, 16-20 double-cycled flag, 21-25 offset, from 26 ten
//         columns per run: stage number, run length
//
// A list reads exactly as many fields as its count says (fields past the end of the line read
// 0); a count of 0 or less reads none. These cards hold plain values; the loader applies them.
// Overflow: numbers of nodes, stages, links and phases, and counts, are refused; times
// (minimums, delays, intergreens, offsets, run lengths) are clamped with a warning.
#include <string_view>
#include <vector>

#include "cards/card.h"

class CStage;
class CLinkDelay;
class CLinkIntergreen;
class CPhaseIntergreen;
class CPhasesRunningLink;
class CStageTimingData;

class CCardStage : public CCard {
public:
  // `count` is the size of the stage's whole running set; only its major links are listed.
  CCardStage(int stageNumber, int nodeNumber, int minimum, int count, std::vector<int> linkNumbers)
      : m_stageNumber(stageNumber), m_nodeNumber(nodeNumber), m_minimum(minimum), m_count(count),
        m_linkNumbers(std::move(linkNumbers)) {}
  explicit CCardStage(CCardStream& stream) { Read(stream); }

  // Adds each listed link's major link to the stage's running links (without the cycle-time
  // check), then sets the minimum. Returns the listed numbers that name no link of the network
  // (only a damaged file holds one); they are left out.
  std::vector<int> ApplyTo(CStage& stage) const;

  int GetStageNumber() const { return m_stageNumber; }
  int GetNodeNumber() const { return m_nodeNumber; }
  int GetMinimum() const { return m_minimum; }
  int GetCount() const { return m_count; }
  const std::vector<int>& GetLinkNumbers() const { return m_linkNumbers; }

  // The line up to its link numbers, for the writer that formats straight from the model: the
  // numbers follow as five-column fields (CCardLineWriter::Int, refused when too wide).
  static CCardLineWriter& FormatHead(CCardLineWriter& writer, int stageNumber, int nodeNumber, int minimum, int count);

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  int m_stageNumber = 0;
  int m_nodeNumber = 0;
  int m_minimum = 0;
  int m_count = 0;
  std::vector<int> m_linkNumbers;
};

// The shared form of LDEL and LBNGR.
class CCardStageChangeValue : public CCard {
public:
  int GetNodeNumber() const { return m_nodeNumber; }
  int GetFromStage() const { return m_fromStage; }
  int GetToStage() const { return m_toStage; }
  int GetLinkNumber() const { return m_linkNumber; }
  int GetValue() const { return m_value; }

  // The line of an LDEL (marker 1) or LBNGR (marker 0) card.
  static void Format(CCardLineWriter& writer, std::string_view tag, int marker, int nodeNumber, int fromStage,
                     int toStage, int linkNumber, int value);

protected:
  CCardStageChangeValue(std::string_view tag, int marker, int nodeNumber, int fromStage, int toStage, int linkNumber,
                        int value)
      : m_tag(tag), m_marker(marker), m_nodeNumber(nodeNumber), m_fromStage(fromStage), m_toStage(toStage),
        m_linkNumber(linkNumber), m_value(value) {}
  CCardStageChangeValue(std::string_view tag, int marker, CCardStream& stream) : m_tag(tag), m_marker(marker) {
    Read(stream);
  }

  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  std::string_view m_tag;
  int m_marker;
  int m_nodeNumber = 0;
  int m_fromStage = 0;
  int m_toStage = 0;
  int m_linkNumber = 0;
  int m_value = 0;
};

// A link delay (lag): never negative.
class CCardLinkDelay : public CCardStageChangeValue {
public:
  CCardLinkDelay(int nodeNumber, int fromStage, int toStage, int linkNumber, int value)
      : CCardStageChangeValue("LDEL ", 1, nodeNumber, fromStage, toStage, linkNumber, value) {}
  explicit CCardLinkDelay(CCardStream& stream) : CCardStageChangeValue("LDEL ", 1, stream) {}
};

// A bonus green: may be negative.
class CCardLinkBonusGreen : public CCardStageChangeValue {
public:
  CCardLinkBonusGreen(int nodeNumber, int fromStage, int toStage, int linkNumber, int value)
      : CCardStageChangeValue("LBNGR", 0, nodeNumber, fromStage, toStage, linkNumber, value) {}
  explicit CCardLinkBonusGreen(CCardStream& stream) : CCardStageChangeValue("LBNGR", 0, stream) {}
};

// The shared form of LIG and PHIG: an intergreen from one item of a node to another.
class CCardIntergreenValue : public CCard {
public:
  int GetNodeNumber() const { return m_nodeNumber; }
  int GetFrom() const { return m_from; }
  int GetTo() const { return m_to; }
  int GetValue() const { return m_value; }

  // The line of a LIG or PHIG card.
  static void Format(CCardLineWriter& writer, std::string_view tag, int nodeNumber, int from, int to, int value);

protected:
  CCardIntergreenValue(std::string_view tag, int nodeNumber, int from, int to, int value)
      : m_tag(tag), m_nodeNumber(nodeNumber), m_from(from), m_to(to), m_value(value) {}
  CCardIntergreenValue(std::string_view tag, CCardStream& stream) : m_tag(tag) { Read(stream); }

  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  std::string_view m_tag;
  int m_nodeNumber = 0;
  int m_from = 0;
  int m_to = 0;
  int m_value = 0;
};

// Link to link intergreen; From/To are link numbers.
class CCardLinkIntergreen : public CCardIntergreenValue {
public:
  CCardLinkIntergreen(int nodeNumber, int fromLink, int toLink, int value)
      : CCardIntergreenValue("LIG  ", nodeNumber, fromLink, toLink, value) {}
  explicit CCardLinkIntergreen(CCardStream& stream) : CCardIntergreenValue("LIG  ", stream) {}
};

// Phase to phase intergreen; From/To are phase numbers.
class CCardPhaseIntergreen : public CCardIntergreenValue {
public:
  CCardPhaseIntergreen(int nodeNumber, int fromPhase, int toPhase, int value)
      : CCardIntergreenValue("PHIG ", nodeNumber, fromPhase, toPhase, value) {}
  explicit CCardPhaseIntergreen(CCardStream& stream) : CCardIntergreenValue("PHIG ", stream) {}
};

class CCardPhasesRunningLink : public CCard {
public:
  CCardPhasesRunningLink(int linkNumber, std::vector<int> phaseNumbers)
      : m_linkNumber(linkNumber), m_phaseNumbers(std::move(phaseNumbers)) {}
  explicit CCardPhasesRunningLink(CCardStream& stream) { Read(stream); }

  int GetLinkNumber() const { return m_linkNumber; }
  const std::vector<int>& GetPhaseNumbers() const { return m_phaseNumbers; }
  // The line up to its phase numbers (five-column fields that follow).
  static CCardLineWriter& FormatHead(CCardLineWriter& writer, int linkNumber, int count) {
    return writer.Begin("PHRLI").Int(linkNumber, 5).Int(count, 5);
  }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  int m_linkNumber = 0;
  std::vector<int> m_phaseNumbers;
};

class CCardStageSequence : public CCard {
public:
  struct Run {
    int stageNumber = 0;
    int length = 0;  // seconds
    friend bool operator==(const Run&, const Run&) = default;
  };

  CCardStageSequence(int nodeNumber, bool doubleCycled, int offset, std::vector<Run> runs)
      : m_nodeNumber(nodeNumber), m_doubleCycled(doubleCycled), m_offset(offset), m_count(int(runs.size())),
        m_runs(std::move(runs)) {}
  explicit CCardStageSequence(CCardStream& stream) { Read(stream); }

  int GetNodeNumber() const { return m_nodeNumber; }
  bool GetDoubleCycled() const { return m_doubleCycled; }
  int GetOffset() const { return m_offset; }
  const std::vector<Run>& GetRuns() const { return m_runs; }
  // The count of runs the card announces (read: may differ from the runs its line holds).
  int GetCount() const { return m_count; }

  // The line up to its runs; each run follows through FormatRun.
  static CCardLineWriter& FormatHead(CCardLineWriter& writer, int nodeNumber, int runCount, bool doubleCycled,
                                     int offset) {
    return writer.Begin("STSEQ").Int(nodeNumber, 5).Int(runCount, 5).Flag(doubleCycled).ClampedInt(offset, 5);
  }
  static void FormatRun(CCardLineWriter& writer, int stageNumber, int length) {
    writer.Int(stageNumber, 5).ClampedInt(length, 5);
  }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  int m_nodeNumber = 0;
  bool m_doubleCycled = false;
  int m_offset = 0;
  int m_count = 0;
  std::vector<Run> m_runs;
};
