#pragma once
// The network record that follows the header: the NET line (how many node records, link
// connectors and links follow) and the network parameters line, KNET2 in the current form.
//
//   NET   6-10 nodes, 11-15 link connectors, 16-20 links (major and minor together)
//   KNET2 6-10 flow groups, 11-65 the eleven parameters (time period, start and end
//         displacement, EQUISAT, equal double cycling, flow scale, speed/time scale, cruise as
//         speeds, optimisation type, value of delay, value of stops), 66-70 P.I. option A
//         written 1 - flag, 71-75 option B written 1 - flag, 76-80 option C, 81-105 fuel
//         coefficients A to E, 106-110 graph plot pages, 111-115 PCU length (cm),
//         116-120 standard lane saturation flow.
//   KNET  (older) the same to column 110, then the project title to the end of the line; it
//         has no PCU length or saturation flow, which then come from the program options.
//
// This card holds plain values: the loader and writer move them to and from the network.
// Overflow: the counts are refused (the loader reads that many cards); the parameters are
// clamped with a warning.
#include <string>

#include "cards/card.h"

class CKelvorNetwork;

class CCardNetwork : public CCard {
public:
  CCardNetwork(int nodeCount, int connectorCount, int linkCount)
      : m_nodeCount(nodeCount), m_connectorCount(connectorCount), m_linkCount(linkCount) {}
  explicit CCardNetwork(CCardStream& stream) { Read(stream); }

  int GetNodeCount() const { return m_nodeCount; }
  int GetConnectorCount() const { return m_connectorCount; }
  int GetLinkCount() const { return m_linkCount; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  int m_nodeCount = 0;
  int m_connectorCount = 0;
  int m_linkCount = 0;
};

// The values of the network parameters line, the P.I. options as the network holds them.
struct CNetworkParameterValues {
  int flowGroupCount = 0;
  int timePeriod = 0;
  int startDisplacement = 0;
  int endDisplacement = 0;
  int equisat = 0;
  int equalDoubleCycling = 0;
  int flowScaleFactor = 0;
  int speedTimeScaleFactor = 0;
  int cruiseAsSpeeds = 0;
  int optimisationType = 0;
  int valueOfDelay = 0;
  int valueOfStops = 0;
  bool piOptionA = true;
  bool piOptionB = true;
  bool piOptionC = false;
  int fuelCoefficients[5] = {0, 0, 0, 0, 0};
  int graphPageCount = 0;
  int pcuLength = 0;                // centimetres
  int standardLaneSaturationFlow = 0;  // PCU per hour
  std::string projectTitle;         // only the older KNET line carries it
};

class CCardKelvorNetwork : public CCardNetwork {
public:
  CCardKelvorNetwork(int nodeCount, int connectorCount, int linkCount, const CNetworkParameterValues& values)
      : CCardNetwork(nodeCount, connectorCount, linkCount), m_values(values) {}
  // Reads the NET line, then the KNET2 or KNET line.
  explicit CCardKelvorNetwork(CCardStream& stream) : CCardNetwork(stream) { Read(stream); }
  // The network's counts and parameters, the P.I. options as the network holds them.
  explicit CCardKelvorNetwork(const CKelvorNetwork& network);

  // Stores the parameters in the network with every check off, and the title (empty from a
  // KNET2 line) as the project title. The counts are the loader's business.
  void ApplyTo(CKelvorNetwork& network) const;

  const CNetworkParameterValues& GetValues() const { return m_values; }
  // The parameters line was the older KNET form.
  bool IsOlderForm() const { return m_olderForm; }

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  CNetworkParameterValues m_values;
  bool m_olderForm = false;
};
