#pragma once
// The TRANSYT import conversion: a TRANSYT deck translated into the card lines of a document with
// one flow group, exactly as the document writer would write them, handed out as a card line
// stream so that the ordinary card loader builds the network from them. While translating, every
// problem of the deck is recorded as a file-data error that names the TRANSYT card number and key,
// so that the card-error review can point at the cards; the conversion itself never stops.
#include <set>
#include <string>
#include <vector>

#include "cards/card_stream.h"

class CTransytCard;
class CTransytFileData;
class CFileDataErrors;

// The title of the single flow group an import creates.
inline constexpr const char* kImportFlowGroupTitle = "Flow Group 1";

// The program's version text as the document's version card carries it.
std::string ProgramVersionText();

class CCardStreamTransytFileData : public CCardStream {
public:
  // Keeps both pointers (neither is owned), converts at once and rewinds.
  CCardStreamTransytFileData(const CTransytFileData* deck, CFileDataErrors* errors);

  // Empties the error collection and rebuilds every line from the deck as it stands now.
  void Convert();
  bool ReadLine(std::string& line) override;
  void Rewind() override { m_position = 0; }

  // Every generated line, in document order (UTF-8).
  const std::vector<std::string>& GetLines() const { return m_lines; }

private:
  using Lines = std::vector<std::string>;
  struct MajorLinkCards;

  // Checks.
  void CheckCardNumbers();
  void CheckDuplicateNodes();
  void CheckDuplicateLinks();
  bool IsAcceptedCardNumber(int number) const;

  // Deck queries.
  std::vector<const CTransytCard*> CardsOf(int number) const;
  std::vector<const CTransytCard*> TimingCards() const;
  bool IsRejected(const CTransytCard* card) const;
  const CTransytCard* CardOfLink(int number, int link) const;
  const CTransytCard* FirstCardWithKey(int number, int key) const;
  int Card103Node(int link) const;
  bool IsMinorLink(int link);
  std::vector<int> MinorLinksOf(int link) const;
  int StageCount(const CTransytCard* timing) const;
  bool IsDoubleCycled(const CTransytCard* timing) const;

  // Nodes, links and connectors.
  void BuildSignalledNodes(Lines& out);
  void BuildLayoutOnlyNodes(Lines& out);
  void BuildLinksWithoutNode(Lines& out);
  void BuildConnectors(Lines& out);
  void EmitNodeRecord(int node, int stageCount, int linkDelayCount, bool signalled, Lines& out);
  void EmitLinksOfNode(int node, Lines& out);
  void EmitStages(int node, const CTransytCard* timing, int stageCount, Lines& out);
  void EmitLinkDelays(int node, int stageCount, Lines& out);
  void EmitStageSequence(int node, const CTransytCard* timing, int stageCount, Lines& out);
  // False (with a record) when the link cannot be written again or has no valid number.
  bool CanEmitLink(int link, int cardNumber);
  void EmitMajorLink(int link, const CTransytCard* card30, const CTransytCard* card31, Lines& out);
  void ReportUnplacedLinks();

  // Network-level parts.
  void BuildNodeList(Lines& out) const;
  void BuildHillClimbList(Lines& out);
  void BuildGraphPages(Lines& out);
  void BuildRoutes(Lines& out, int& routeCount);
  void BuildNetworkRecord(Lines& out) const;
  std::vector<int> RouteLinksKnown(std::vector<int> links, int cardNumber, int routeNumber);

  void AddError(const std::string& message, int kind, int cardNumber, int key);

  const CTransytFileData* m_deck;
  CFileDataErrors* m_errors;
  Lines m_lines;
  std::size_t m_position = 0;

  std::set<const CTransytCard*> m_rejectedNodeCards;
  std::set<const CTransytCard*> m_rejectedLinkCards;
  std::set<int> m_builtNodes;
  std::vector<int> m_builtLinks;
  std::set<int> m_builtLinkSet;
  std::set<int> m_reportedLinks;  // links a record already explains the absence of
  std::vector<int> m_nodeLinks;
  int m_linkDelayCount = 0;
  int m_connectorCount = 0;
  int m_graphPageCount = 0;
  int m_cycleTime = 0;
  int m_steps = 0;
};
