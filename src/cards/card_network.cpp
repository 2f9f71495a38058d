/*
 * Writes and reads the network's counts and parameters as two fixed-column lines, so each write
 * must match its read column for column. Writing takes one call, in which the derived card puts
 * out the base's NET line before its own. Reading takes two: the base constructor reads NET while
 * the object is still a CCardNetwork, then the derived constructor's Read reaches the derived
 * ParseRecord for the second line.
 */
#include "cards/card_network.h"

#include <iterator>

#include "model/preferences.h"

void CCardNetwork::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("NET  ").Int(m_nodeCount, 5).Int(m_connectorCount, 5).Int(m_linkCount, 5);
}

void CCardNetwork::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "NET  ");
  m_nodeCount = fields.Int(6, 5);
  m_connectorCount = fields.Int(11, 5);
  m_linkCount = fields.Int(16, 5);
}

namespace {

using KnetValues = CNetworkParameterValues;

// The parameters of the KNET and KNET2 lines from column 11, five columns each, before the P.I.
// options.
constexpr int KnetValues::*kKnetParameters[] = {&KnetValues::timePeriod,           &KnetValues::startDisplacement,
                                                &KnetValues::endDisplacement,      &KnetValues::equisat,
                                                &KnetValues::equalDoubleCycling,   &KnetValues::flowScaleFactor,
                                                &KnetValues::speedTimeScaleFactor, &KnetValues::cruiseAsSpeeds,
                                                &KnetValues::optimisationType,     &KnetValues::valueOfDelay,
                                                &KnetValues::valueOfStops};

}  // namespace

// Writes the current form even when the values came from a KNET line; the project title is not
// written here.
void CCardKelvorNetwork::FormatRecords(CCardLineWriter& writer) const {
  CCardNetwork::FormatRecords(writer);
  const CNetworkParameterValues& v = m_values;
  writer.Begin("KNET2").Int(v.flowGroupCount, 5);
  for (int KnetValues::*parameter : kKnetParameters) writer.ClampedInt(v.*parameter, 5);
  writer.Flag(!v.piOptionA).Flag(!v.piOptionB).Flag(v.piOptionC);
  for (int coefficient : v.fuelCoefficients) writer.ClampedInt(coefficient, 5);
  writer.Int(v.graphPageCount, 5).ClampedInt(v.pcuLength, 5).ClampedInt(v.standardLaneSaturationFlow, 5);
}

void CCardKelvorNetwork::ParseRecord(const CCardFields& fields) {
  // The tag decides what the columns from 111 mean, so it is settled first. Testing for KNET
  // before ExpectTag lets the error name both forms.
  m_olderForm = HasTag(fields, "KNET ");
  if (!m_olderForm) ExpectTag(fields, "KNET2", "Cannot find KNET or KNET2 card");
  CNetworkParameterValues& v = m_values;
  v.flowGroupCount = fields.Int(6, 5);
  int column = 11;
  for (int KnetValues::*parameter : kKnetParameters) {
    v.*parameter = fields.Int(column, 5);
    column += 5;
  }
  // Eleven parameters of five columns fill 11 to 65. Another table entry would shift the written
  // fields while the fixed columns below stayed put.
  static_assert(11 + 5 * int(std::size(kKnetParameters)) == 66, "the P.I. options start at column 66");
  // A nonzero field turns A and B off but C on.
  v.piOptionA = fields.Int(66, 5) == 0;
  v.piOptionB = fields.Int(71, 5) == 0;
  v.piOptionC = fields.Int(76, 5) != 0;
  for (int i = 0; i < 5; ++i) v.fuelCoefficients[i] = fields.Int(81 + 5 * i, 5);
  v.graphPageCount = fields.Int(106, 5);
  if (m_olderForm) {
    v.projectTitle = fields.Text(111);
    v.pcuLength = Preferences().DefPCULengthx100;
    v.standardLaneSaturationFlow = Preferences().DefStandardLaneSatFlow;
  } else {
    v.projectTitle.clear();
    v.pcuLength = fields.Int(111, 5);
    v.standardLaneSaturationFlow = fields.Int(116, 5);
  }
}
