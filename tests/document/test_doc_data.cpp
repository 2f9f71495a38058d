// The document data without the document: defaults, graph settings, the exclusive selection
// by number.
#include <gtest/gtest.h>
#include <set>

#include "document/kelvor_doc_data.h"
#include "document/shown_text.h"
#include "model/cycle_time_opt_display_options.h"
#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/master_link.h"
#include "model/nodes.h"

// -1 means that nothing is selected or current for nodes, links, connectors, labels and the TD
// route, while the result set starts at 0, a real index. The tests below compare against these
// same values after a selection is dropped.
TEST(DocData, NewDataIsEmpty) {
  CKelvorDocData data(nullptr);
  EXPECT_EQ(data.GetSelectedNodeNumber(), -1);
  EXPECT_EQ(data.GetSelectedLinkNumber(), -1);
  EXPECT_EQ(data.GetSelectedConnectorId(), -1);
  EXPECT_EQ(data.GetSelectedLabelId(), -1);
  EXPECT_EQ(data.GetSelectedResultSet(), 0);
  EXPECT_EQ(data.GetCurrentTDRouteId(), -1);
  EXPECT_EQ(data.FlowProfileSettings().profileCycles, 1);
  EXPECT_EQ(data.FlowProfileSettings().blockHeight, 100.0);
  EXPECT_FALSE(data.FlowProfileSettings().showMME);
  EXPECT_FALSE(data.GetShowLinkTextKey());
  EXPECT_EQ(data.m_nAnimationSpeed, 100);
  EXPECT_EQ(data.GetAnimationPeriod(), 1000);
  EXPECT_EQ(data.GetPrintZoneFontHeight(), 50);
}

TEST(DocData, GraphSettingsHaveTheirDefaultsUntilSet) {
  CKelvorDocData data(nullptr);
  // With nothing stored, the default range depends on the first argument: 3600 for 0, 36000 for 1
  // and 1000 for 2. A graph number without a default of its own, such as 5, gets the empty range 0
  // to 0 and no error.
  EXPECT_EQ(data.GetGraphScale(0, 1, 0), std::make_pair(0, 3600));
  EXPECT_EQ(data.GetGraphScale(1, 1, 2), std::make_pair(0, 36000));
  EXPECT_EQ(data.GetGraphScale(2, 1, 0), std::make_pair(0, 1000));
  EXPECT_EQ(data.GetGraphScale(5, 1, 0), std::make_pair(0, 0));
  EXPECT_TRUE(data.GetGraphAutoScale(1, 1, 2));
  EXPECT_EQ(data.GetGraphStepOffset(1, 1, 2), 0);
  EXPECT_FALSE(data.GetGraphUseEffectiveGreens(0));
  EXPECT_TRUE(data.GetGraphUseEffectiveGreens(1));
  EXPECT_TRUE(data.GetGraphUseEffectiveGreens(2));

  data.SetGraphScale(1, 1, 2, {0, 500});
  // The three arguments fold into one integer key, so the stored range belongs to that exact
  // combination. Changing just the last argument, as in (1, 1, 1), misses the entry and falls back
  // to the default of 36000.
  EXPECT_EQ(data.GraphSettings().scales.count(19), 1u);  // 1 + 12 + 6
  EXPECT_EQ(data.GetGraphScale(1, 1, 2), std::make_pair(0, 500));
  EXPECT_EQ(data.GetGraphScale(1, 1, 1), std::make_pair(0, 36000));
  data.SetGraphUseEffectiveGreens(0, true);
  EXPECT_TRUE(data.GetGraphUseEffectiveGreens(0));
}

TEST(DocData, ClickingAnotherGraphClearsTheHighlightedArea) {
  CKelvorDocData data(nullptr);
  data.SetClickedGraph(2);
  data.SetHighlightedArea(3, 9);
  // Choosing the graph that is already clicked must not count as a change, or a second click would
  // lose the highlight. Only a different slot or a different graph puts the area back to (-1, -1).
  data.SetClickedGraph(2);
  data.SetClickedGraphSlot(0);
  EXPECT_EQ(data.GetHighlightedArea(), std::make_pair(3, 9));
  data.SetClickedGraphSlot(1);
  EXPECT_EQ(data.GetHighlightedArea(), std::make_pair(-1, -1));
  data.SetHighlightedArea(3, 9);
  data.SetClickedGraph(3);
  EXPECT_EQ(data.GetHighlightedArea(), std::make_pair(-1, -1));
}

TEST(DocData, ResetEmptiesTheDocumentButKeepsTheAnimationSpeed) {
  CKelvorDocData data(nullptr);
  // This reference is taken before Reset and read again after it, so Reset has to empty the
  // network in place; replacing the object would leave callers with a dangling reference.
  CKelvorNetwork& net = data.GetNetwork();
  CFlowGroup* group = net.GetFlowGroups().InsertFlowGroup(1, -1, true);
  net.SetCurrentFlowGroup(group);
  EXPECT_NE(data.GetTransytResult(group->GetId()), nullptr);  // a result comes with the flow group
  net.GetNodes()->AddNode(3, NodeTypeSignalled);
  data.SetSelectedNodeNumber(3);
  data.GetLabels().InsertLabel(1);
  CPrintPage* page = data.GetPrintPages().AddPage(1);
  data.SetCurrentPrintPage(page);
  data.SetGraphStepOffset(0, 1, 0, 4);
  // 250 differs from the default of 100, so the last check can tell a kept speed from one that was
  // set back.
  data.m_nAnimationSpeed = 250;
  data.SetShowLinkTextKey(true);

  data.Reset();
  EXPECT_EQ(net.GetFlowGroups().GetCount(), 0);
  EXPECT_EQ(data.GetTransytResults().GetCount(), 0);
  EXPECT_EQ(net.GetNodes()->FindNode(3), nullptr);
  EXPECT_EQ(data.GetSelectedNodeNumber(), -1);
  EXPECT_EQ(data.GetLabels().GetCount(), 0);
  EXPECT_EQ(data.GetPrintPages().GetCount(), 0);
  // The page that was current is gone along with the list, so the pointer to it has to be cleared
  // as well.
  EXPECT_EQ(data.GetCurrentPrintPage(), nullptr);
  EXPECT_EQ(data.GetGraphStepOffset(0, 1, 0), 0);
  EXPECT_FALSE(data.GetShowLinkTextKey());
  EXPECT_EQ(data.m_nAnimationSpeed, 250);
}

TEST(DocData, SelectionIsExclusiveAndMovesTheDrawingFlags) {
  CKelvorDocData data(nullptr);
  CKelvorNetwork& net = data.GetNetwork();
  CKelvorNode* node = net.GetNodes()->AddNode(1, NodeTypeSignalled);
  CMasterLink* link = net.GetLinks()->CreateMajorLink(10);
  // The link has to belong to the node, because GetSelectedOrLinkNode answers a selected link with
  // the node it is attached to.
  node->GetLinksAtNode()->AddLink(link);
  CLabel* label = data.GetLabels().InsertLabel(1);

  data.SelectNodeObject(node);
  EXPECT_TRUE(node->GetGraphics().IsSelected());
  data.SelectLinkObject(link);
  // Selecting the link drops the node's number and its drawing flag together; if one stayed
  // behind, the drawing and the selection would disagree.
  EXPECT_EQ(data.GetSelectedNodeNumber(), -1);
  EXPECT_EQ(data.GetSelectedLinkNumber(), 10);
  EXPECT_FALSE(node->GetGraphics().IsSelected());
  EXPECT_TRUE(link->GetGraphics().IsSelected());
  EXPECT_EQ(data.GetSelectedOrLinkNode(), node);
  data.SelectLabelObject(label);
  EXPECT_EQ(data.GetSelectedLinkNumber(), -1);
  EXPECT_FALSE(link->GetGraphics().IsSelected());
  EXPECT_TRUE(label->IsSelected());
  EXPECT_EQ(data.GetSelectedOrLinkNode(), nullptr);

  // A number that names nothing selects nothing, and lookups answer null.
  data.SetSelectedNodeNumber(77);
  // The lookup goes by number and node 77 does not exist, so it gives null. The attempt still ends
  // the label's selection, because setting a number clears the other kinds first or last, whether
  // or not the number is found.
  EXPECT_EQ(data.GetSelectedNode(), nullptr);
  EXPECT_FALSE(label->IsSelected());
}

TEST(DocData, CurrentPrintPageFlagsItsZoneAndTitleBlockTakesTheDocumentTexts) {
  CKelvorDocData data(nullptr);
  CKelvorNetwork& net = data.GetNetwork();
  CFlowGroup* group = net.GetFlowGroups().InsertFlowGroup(1, -1, true);
  group->SetTitle("PM Peak");
  net.SetCurrentFlowGroup(group);
  net.GetInformation().m_title = "Riverside";
  net.GetInformation().m_author = "J. Smith";
  net.GetInformation().m_company = "Dravemoor";
  net.GetInformation().m_address = "1 High Street";

  CPrintPage* first = data.GetPrintPages().AddPage(2);
  CPrintPage* second = data.GetPrintPages().GetPage(2);
  // AddPage's return value is replaced by a lookup, so that first is certain to be page 1 and
  // second page 2.
  first = data.GetPrintPages().GetPage(1);
  EXPECT_TRUE(data.SetCurrentPrintPage(first));
  // The result tells whether the current page changed, so setting the same page again gives false.
  EXPECT_FALSE(data.SetCurrentPrintPage(first));
  EXPECT_TRUE(first->GetZone().IsCurrent());
  EXPECT_TRUE(data.SetCurrentPrintPage(second));
  EXPECT_FALSE(first->GetZone().IsCurrent());
  EXPECT_TRUE(second->GetZone().IsCurrent());
  CPrintPages::CPageListIter front(data.GetPrintPages());
  // Iteration starts with page 2 although page 1 exists, so the list order is not the order of the
  // page numbers.
  EXPECT_EQ(front.First(), second);
  // Deleting the current page leaves no current page behind.
  data.GetPrintPages().RemovePage(2);
  EXPECT_EQ(data.GetCurrentPrintPage(), nullptr);

  // The flow group title comes from the network's current flow group, the other filled texts from
  // the network information.
  const CTitleBlockTexts texts = data.GetTitleBlockTexts(0);
  EXPECT_EQ(texts.flowGroupTitle, "PM Peak");
  EXPECT_EQ(texts.projectTitle, "Riverside");
  EXPECT_EQ(texts.author, "J. Smith");
  EXPECT_EQ(texts.company, "Dravemoor");
  EXPECT_EQ(texts.address, "1 High Street");
  EXPECT_EQ(texts.documentTitle, "");  // no document window

  // Of a megabyte title the title block gets what its cells can show.
  group->SetTitle(std::string(1 << 20, 'P'));
  net.GetInformation().m_address = std::string(1 << 20, 'A');
  const CTitleBlockTexts cut = data.GetTitleBlockTexts(0);
  EXPECT_EQ(cut.flowGroupTitle, std::string(kShownTextLength, 'P'));
  EXPECT_EQ(cut.address, std::string(kShownTextLength, 'A'));
  // The short texts are put back because FillDrawingFrame below reads them again for the cells.
  group->SetTitle("PM Peak");
  net.GetInformation().m_address = "1 High Street";

  CMeasureDC dc;
  first->SetTitleBlockPosition(CPrintPage::TitleBlockBottom);
  data.FillDrawingFrame(&dc, first);
  const CDrawingFrame& frame = first->GetDrawingFrame();
  EXPECT_EQ(frame.GetTitleBlockPosition(), CDrawingFrame::TitleBlockBottom);
  // Rows and cells are counted from 1, so Get(2) is the last of the two rows. The assertion stops
  // the test before a missing row is dereferenced.
  ASSERT_EQ(frame.GetRows().GetCount(), 2);
  EXPECT_EQ(frame.GetRows().Get(2)->GetCells().Get(1)->GetText(), "PM Peak");
  EXPECT_EQ(frame.GetRows().Get(1)->GetCells().Get(1)->GetText(), "Dravemoor");
  EXPECT_EQ(data.GetDraftPrintPages().GetOwner(), &data);
}

TEST(DocData, ResetDrawsTheNetworkTotalAloneOfTheNodesAndKeepsTheOtherGraphChoices) {
  CKelvorDocData data(nullptr);
  CCycleTimeOptDisplayOptions& options = data.GetCycleTimeOptDisplayOptions();
  ASSERT_EQ(options.GetDisplayedNodeCount(), 1);
  EXPECT_TRUE(options.IsNodeDisplayed(CCycleTimeOptDisplayOptions::kNetworkTotal));

  // The starting choice is turned around, with the total removed and node 7 added, so Reset has to
  // do both: drop 7 and bring the total back without a highlight. The masks and the threshold are
  // set to show that they survive.
  options.RemoveDisplayedNode(CCycleTimeOptDisplayOptions::kNetworkTotal);
  options.AddDisplayedNode(7, true);
  options.GetDisplayedMasks() = {0, 3};
  options.SetSaturationThreshold(120);
  data.Reset();
  EXPECT_EQ(options.GetDisplayedNodeCount(), 1);
  EXPECT_TRUE(options.IsNodeDisplayed(CCycleTimeOptDisplayOptions::kNetworkTotal));
  EXPECT_FALSE(options.FindDisplayedNode(CCycleTimeOptDisplayOptions::kNetworkTotal)->highlight);
  EXPECT_EQ(options.GetDisplayedMasks(), (std::set<int>{0, 3}));
  EXPECT_EQ(options.GetSaturationThreshold(), 120);
}
