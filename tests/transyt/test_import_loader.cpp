// The import through the card loader: built decks open as networks with their TRANSYT content,
// and a faulty deck is corrected in a scripted review and loaded again.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "cards/card_errors.h"
#include "cards/kelvor_doc_content.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "test_import_decks.h"
#include "transyt/card_error_review.h"
#include "transyt/transyt_file_reader.h"

using namespace import_test;

namespace {

// Binary mode hands the reader the file's bytes as they are, line ends included. A file that
// cannot be opened gives an empty string, so the name must match one under the transyt test data.
std::string DataFile(const std::string& name) {
  std::ifstream in(std::string(KELVOR_TEST_DATA) + "/transyt/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Takes the runs, counted from 1, of the sequence the node holds for the first flow group. Nothing
// is checked on the way: the node must exist and have signals, and the network must hold a flow
// group.
std::vector<int> RunLengths(CKelvorNetwork& net, int node) {
  std::vector<int> lengths;
  CKelvorNode* n = net.GetNodes()->FindNode(node);
  CStageSequence* s = n->GetSignalNodeControl()->GetSequence(net.GetFlowGroups().GetFlowGroup(1)->GetId());
  for (int p = 1; p <= s->GetCount(); ++p) lengths.push_back(s->GetStageRun(p)->GetLength());
  return lengths;
}

}  // namespace

// Each deck gets a fresh document. The reviewer has no script, so a problem in a deck cancels the
// import instead of passing unnoticed.
TEST(TransytImportLoad, GoldenDecksOpenAsTheirNetwork) {
  for (const char* golden : {"golden/small_network_t11_layout.dat", "golden/small_network_t12.dat"}) {
    SCOPED_TRACE(golden);
    std::istringstream file(DataFile(golden));
    CKelvorDocContent doc;
    CScriptedReviewer reviewer;
    CTransytFileReader reader(doc, file, true, &reviewer);
    reader.Load();
    EXPECT_TRUE(reviewer.seen.empty()) << (reviewer.seen.empty() ? "" : reviewer.seen[0][0].message);
    CKelvorNetwork& net = doc.GetNetwork();
    ASSERT_EQ(net.GetFlowGroups().GetCount(), 1);
    EXPECT_EQ(net.GetFlowGroups().GetFlowGroup(1)->GetTitle(), "Flow Group 1");
    const int fg = net.GetFlowGroups().GetFlowGroup(1)->GetId();
    EXPECT_EQ(net.GetNetworkFlowGroup(fg)->GetCycleTime(), 90);
    EXPECT_EQ(net.GetInformation().m_title, "Small network");
    // A node without signals reaches a deck only on a layout card.
    const bool layout = std::string(golden).find("layout") != std::string::npos;
    EXPECT_EQ(net.GetNodes()->GetCount(), layout ? 3 : 2);
    EXPECT_EQ(net.GetLinks()->GetCount(), 9);
    EXPECT_EQ(net.GetLinkConnectors()->GetCount(), 4);
    // The three runs add up to the cycle time: 40 + 30 + 20 = 90.
    EXPECT_EQ(RunLengths(net, 1), (std::vector<int>{40, 30, 20}));
    EXPECT_TRUE(net.GetNodes()->FindNode(2)->GetSignalNodeControl()->GetTimingData(fg)->IsDoubleCycled());
    EXPECT_TRUE(net.GetLinks()->FindLink(13)->GetIgnoreInTotals());
    EXPECT_TRUE(net.GetLinks()->FindLink(40)->IsBusLink(fg));
    EXPECT_TRUE(net.GetLinks()->FindLink(22)->IsFlared());
    EXPECT_FALSE(net.GetLinks()->FindLink(32)->IsMajorLink());
    EXPECT_EQ(net.GetNodeList().GetCount(), 2);
    EXPECT_EQ(net.GetGraphPlotPages().GetCount(), 1);
    EXPECT_EQ(net.GetRoutes().GetCount(), 1);
  }
}

// The script corrects two cards and asks for a re-check, then accepts what is left. The route
// error gets no edit of its own: it is gone once the renumbered card gives the network its link 7.
TEST(TransytImportLoad, FaultyDeckIsCorrectedInTheReviewAndLoadedAgain) {
  std::istringstream file(DataFile("import/faulty_t11.dat"));
  CKelvorDocContent doc;
  CScriptedReviewer reviewer({[](CTransytFileData& deck, const CFileDataErrors& errors) {
    CCardErrorReview review(deck, errors);
    EXPECT_FALSE(review.CanAccept());
    // The link card numbered 9 becomes a card 31.
    review.SelectError(0);
    CValueEditor linkCard(31);
    // Column 0 is the card number and column 1 the card's first field. The row is looked up from
    // the selected error, so SelectError has to come first.
    EXPECT_TRUE(review.EditField(review.FindFirstMatchingRow(), 0, linkCard));
    // The second layout card of node 3 becomes node 4.
    review.SelectError(1);
    CValueEditor otherNode(4);
    // The first matching row is the first card of node 3 and the row below it the second, which
    // holds as long as the two cards stand together.
    EXPECT_TRUE(review.EditField(review.FindFirstMatchingRow() + 1, 1, otherNode));
    return int(ReviewReCheck);
  },
                              // Left then: the warning that the node list card names no node.
                              [](CTransytFileData&, const CFileDataErrors&) { return int(ReviewAccept); }});
  CTransytFileReader reader(doc, file, true, &reviewer);
  reader.Load();
  // Two reviews mean two passes. A third would run past the script and cancel.
  ASSERT_EQ(reviewer.seen.size(), 2u);
  EXPECT_EQ(reviewer.seen[1],
            (std::vector<Record>{{"Card 2: the line ends before field 10, read as 0.", 1, 2, 0}}));
  const std::vector<Record>& first = reviewer.seen[0];
  // Further records may follow these three, but the order of the first two counts, because the
  // script selects them by position.
  ASSERT_GE(first.size(), 3u);
  EXPECT_EQ(first[0], (Record{"Invalid card number 9", 0, 9, 0}));
  EXPECT_EQ(first[1], (Record{"Node 3 is defined more than once.", 0, 100, 3}));
  EXPECT_EQ(first[2], (Record{"Route 1 contains unknown link7", 0, 102, 1}));
  EXPECT_EQ(reader.GetFileDataErrors().GetCount(), 1);
  CKelvorNetwork& net = doc.GetNetwork();
  EXPECT_NE(net.GetNodes()->FindNode(4), nullptr);
  EXPECT_NE(net.GetLinks()->FindLink(7), nullptr);
  ASSERT_EQ(net.GetRoutes().GetCount(), 1);
  EXPECT_EQ(net.GetRoutes().GetRoute(1)->GetCount(), 2);
  EXPECT_EQ(net.GetLinkConnectors()->GetCount(), 1);
}

TEST(TransytImportLoad, AFailedLoadIsReviewedNotReportedAsAGenericFailure) {
  // More routes than a network holds cannot be loaded; the load's message reaches the review, and
  // giving up leaves the document as it was.
  CDeck deck;
  deck.Control(60).Card(31, {{10, 5}, {15, 0}});
  // Every route holds link 5 alone, which the card 31 above defines, so it is the number of routes
  // that stops the load and not an unknown link.
  for (int route = 1; route <= 100; ++route) deck.Card(102, {{10, route}, {15, 5}});
  std::ostringstream text;
  deck.Data().Write(text);
  std::istringstream file(text.str());
  CKelvorDocContent doc;
  CScriptedReviewer reviewer;
  CTransytFileReader reader(doc, file, true, &reviewer);
  EXPECT_THROW(reader.Load(), errCorruptCardData);
  ASSERT_EQ(reviewer.seen.size(), 1u);
  ASSERT_FALSE(reviewer.seen[0].empty());
  EXPECT_EQ(reviewer.seen[0].back().kind, 0);
  // The deck had a card for link 5, so a count of 0 shows that the failed load did not leave its
  // link in the document.
  EXPECT_EQ(doc.GetNetwork().GetLinks()->GetCount(), 0);
}
