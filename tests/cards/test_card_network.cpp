// The network record: NET line and the KNET2 (or older KNET) parameters line.
#include "cards/card_network.h"

#include <gtest/gtest.h>

#include "card_test_support.h"
#include "cards/card_errors.h"
#include "model/preferences.h"

namespace {

// The performance index options are left at their reset values, which one of the tests below
// relies on. The first and last fuel coefficients fill their five columns completely, so a field
// read one column off would show.
CNetworkParameterValues Representative() {
  CNetworkParameterValues v;
  v.flowGroupCount = 4;
  v.timePeriod = 60;
  v.startDisplacement = 2;
  v.endDisplacement = 3;
  v.equisat = 1;
  v.equalDoubleCycling = 0;
  v.flowScaleFactor = 100;
  v.speedTimeScaleFactor = 100;
  v.cruiseAsSpeeds = 1;
  v.optimisationType = 2;
  v.valueOfDelay = 1420;
  v.valueOfStops = 260;
  v.fuelCoefficients[0] = -9999;
  v.fuelCoefficients[4] = 99999;
  v.graphPageCount = 3;
  v.pcuLength = 575;
  v.standardLaneSaturationFlow = 1850;
  return v;
}

// Gives the parameters line, which is the second record after NET. With any other number of
// records the expectation fails and an empty string is returned, so no index runs past the end.
std::string Knet2Line(const CCardKelvorNetwork& card) {
  std::vector<std::string> records;
  card.GetRecords(records);
  EXPECT_EQ(records.size(), 2u);
  return records.size() == 2 ? records[1] : std::string();
}

}  // namespace

TEST(CardNetwork, RecordRoundTripsWithOneChecksumOnBothSides) {
  CNetworkParameterValues v = Representative();
  v.projectTitle = "not written by the current form";
  CCardKelvorNetwork card(12, 30, 99999, v);
  const CWrittenCard written = WriteCard(card);
  // The NET line has a five-character tag and three fields of five columns: nodes, connectors and
  // links. That makes 20 characters, and the line end brings it to 22. 99999 fills its field, so
  // no blank separates it from the 30.
  EXPECT_EQ(written.bytes.substr(0, 22), "NET     12   3099999\r\n");
  const auto read = ReadCard<CCardKelvorNetwork>(written.bytes);
  EXPECT_EQ(read.GetNodeCount(), 12);
  EXPECT_EQ(read.GetConnectorCount(), 30);
  EXPECT_EQ(read.GetLinkCount(), 99999);
  EXPECT_FALSE(read.IsOlderForm());
  const CNetworkParameterValues& r = read.GetValues();
  EXPECT_EQ(r.flowGroupCount, 4);
  EXPECT_EQ(r.timePeriod, 60);
  EXPECT_EQ(r.cruiseAsSpeeds, 1);
  EXPECT_EQ(r.optimisationType, 2);
  EXPECT_EQ(r.valueOfDelay, 1420);
  EXPECT_EQ(r.valueOfStops, 260);
  EXPECT_EQ(r.fuelCoefficients[0], -9999);
  EXPECT_EQ(r.fuelCoefficients[4], 99999);
  EXPECT_EQ(r.graphPageCount, 3);
  EXPECT_EQ(r.pcuLength, 575);
  EXPECT_EQ(r.standardLaneSaturationFlow, 1850);
  // The title set above is not on the KNET2 line, so it reads back empty.
  EXPECT_EQ(r.projectTitle, "");
  // Read: the plain sum of both line checksums; written: the same, reduced.
  EXPECT_EQ(CCard::ReduceChecksum(read.GetChecksum()), written.checksum);
}

TEST(CardNetwork, PerformanceIndexOptionsAreStoredAsTransytDoes) {
  CNetworkParameterValues v = Representative();  // A and B set, C clear: the reset values
  // The three options stand in columns 66-80. A and B are stored inverted and C as it is, so A and
  // B set with C clear gives three zeros.
  EXPECT_EQ(Knet2Line(CCardKelvorNetwork(0, 0, 0, v)).substr(65, 15), "    0    0    0");
  v.piOptionA = false;
  v.piOptionC = true;
  const std::string line = Knet2Line(CCardKelvorNetwork(0, 0, 0, v));
  // A is now clear and is stored as 1, B is still set and stays 0, and C is set and is stored as
  // 1.
  EXPECT_EQ(line.substr(65, 15), "    1    0    1");
  // A tag of 5 characters and 23 fields of 5 columns make 120.
  EXPECT_EQ(line.size(), 120u);
  const auto read = ReadCard<CCardKelvorNetwork>("NET      0    0    0\n" + line + "\n");
  EXPECT_FALSE(read.GetValues().piOptionA);
  EXPECT_TRUE(read.GetValues().piOptionB);
  EXPECT_TRUE(read.GetValues().piOptionC);
}

TEST(CardNetwork, OlderKnetLineCarriesTheTitleAndTakesDefaults) {
  const std::string knet2 = Knet2Line(CCardKelvorNetwork(0, 0, 0, Representative()));
  // These 21 fields, from the flow group count to the graph page count, stand in the same columns
  // on both forms of the line. The forms part at column 111, where KNET has the title and KNET2
  // has two more numbers.
  const std::string prefix = knet2.substr(5, 105);  // columns 6-110
  const auto old = ReadCard<CCardKelvorNetwork>("NET      1    0    2\nKNET " + prefix + "Ring Road\n");
  EXPECT_TRUE(old.IsOlderForm());
  EXPECT_EQ(old.GetValues().projectTitle, "Ring Road");
  // The older line has no field for these two values, so they come from the preferences.
  EXPECT_EQ(old.GetValues().pcuLength, Preferences().DefPCULengthx100);
  EXPECT_EQ(old.GetValues().standardLaneSaturationFlow, Preferences().DefStandardLaneSatFlow);
  EXPECT_EQ(old.GetValues().graphPageCount, 3);
  // The same columns on a KNET2 line are numbers, and the title is empty.
  const auto current = ReadCard<CCardKelvorNetwork>("NET      1    0    2\nKNET2" + prefix + "  600 1900\n");
  EXPECT_EQ(current.GetValues().projectTitle, "");
  EXPECT_EQ(current.GetValues().pcuLength, 600);
  EXPECT_EQ(current.GetValues().standardLaneSaturationFlow, 1900);
  // A KNET2 line cut after column 105 reads graph pages, PCU length and saturation flow as 0.
  const auto cut = ReadCard<CCardKelvorNetwork>("NET      1    0    2\nKNET2" + prefix.substr(0, 100) + "\n");
  // The tag and 100 characters end exactly with the last fuel coefficient in columns 101-105, so
  // that one is still read whole. The missing fields after it give 0, not the preferences, because
  // the tag is KNET2.
  EXPECT_EQ(cut.GetValues().fuelCoefficients[4], 99999);
  EXPECT_EQ(cut.GetValues().graphPageCount, 0);
  EXPECT_EQ(cut.GetValues().pcuLength, 0);
  EXPECT_EQ(cut.GetValues().standardLaneSaturationFlow, 0);
}

TEST(CardNetwork, MissingCardsAndOverflow) {
  // Returns the text of the exception, or a fixed text when nothing is thrown, so that a missing
  // exception shows up as a failed comparison.
  auto message = [](const std::string& bytes) {
    try {
      ReadCard<CCardKelvorNetwork>(bytes);
    } catch (const errExpectedCardNotFound& error) {
      return std::string(error.what());
    }
    return std::string("(no error)");
  };
  // The whole tag is compared: NETT is not taken for NET, nor KNETP on the next line for KNET.
  EXPECT_EQ(message("NETT     1\nKNET2\n"), "Cannot find NET card");
  EXPECT_EQ(message("NET      1\nKNETP    1\n"), "Cannot find KNET or KNET2 card");
  EXPECT_EQ(message("NET      1\n"), "Cannot find KNET or KNET2 card");  // the file ends

  CNetworkParameterValues v = Representative();
  v.timePeriod = 123456;  // a parameter: clamped with a warning
  CFileDataErrors warnings;
  // No warning list is passed here, and the value is clamped all the same.
  EXPECT_EQ(Knet2Line(CCardKelvorNetwork(0, 0, 0, v)).substr(10, 5), "99999");
  std::vector<std::string> records;
  CCardKelvorNetwork(0, 0, 0, v).GetRecords(records, &warnings);
  EXPECT_EQ(warnings.GetAt(0)->Card, "KNET2");
  // The time period starts in column 11, which is index 10 in the substr call above.
  EXPECT_EQ(warnings.GetAt(0)->Field, 11);
  // Starting again from good values leaves the count as the only one out of range.
  v = Representative();
  v.flowGroupCount = 100000;  // a count: refused
  EXPECT_THROW(Knet2Line(CCardKelvorNetwork(0, 0, 0, v)), errCardFieldOverflow);
  EXPECT_THROW(RecordOf(CCardNetwork(100000, 0, 0)), errCardFieldOverflow);
}
