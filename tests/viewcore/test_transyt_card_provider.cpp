// The TRANSYT card grid's provider: which fields are grey and which may be edited (on decks made
// by hand), and what an edited field writes into the model (on the rich document's deck).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "../cards/document_fixture.h"
#include "model/flow_groups.h"
#include "model/graph_plot_pages.h"
#include "model/master_link.h"
#include "model/node_list.h"
#include "model/preferences.h"
#include "transyt/transyt_file_data.h"
#include "viewcore/transyt_card_grid_data_provider.h"

using namespace document_fixture;

namespace {

// Keeps the TRANSYT version setting of the global settings as it was.
class CKeepTranVersion {
public:
  explicit CKeepTranVersion(int setting) : m_old(Preferences().TranVersion) { Preferences().TranVersion = setting; }
  ~CKeepTranVersion() { Preferences().TranVersion = m_old; }

private:
  int m_old;
};

// A deck made of card images; the provider reads it without a network.
struct CHandDeck {
  explicit CHandDeck(std::initializer_list<const char*> lines) : deck(2) {
    for (const char* line : lines) deck.GetCards().AddFromLine(line);
    provider.SetDeck(&deck);
  }
  // The row of the n-th card (from 1) of a card number.
  int Row(int cardNumber, int nth = 1) const {
    for (int row = 1; row <= provider.GetRowCount(); ++row)
      if (provider.GetCard(row)->GetCardNumber() == cardNumber && --nth == 0) return row;
    return 0;
  }
  bool ReadOnly(int cardNumber, int endColumn, int nth = 1) const {
    return provider.IsCellReadOnly(Row(cardNumber, nth), endColumn / 5);
  }
  CTransytFileData deck;
  CTransytCardGridDataProvider provider;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(200, 200, 200);

}  // namespace

TEST(TransytCardFieldRules, AMinorLinkOfACard7GreysItsPriorityAndFlareFields) {
  CKeepTranVersion version(2);
  CHandDeck d{"    7    9    5",
              "   30    5   20    0   35   40    0    0    0    0    0   60  100 1200  100   35",
              "   30    6   20    0   35   40    0    0    0    0    0   60  100 1200  100   35",
              "   31    5    1    1    6    2    2    0    0    0    0   60  100 1900  100   35",
              "   31    6    1    1    6    2    2    0    0    0    0   60  100 1900  100   35",
              "   33    5 1700    6 1700    6 1700    6",
              "   33    6 1700    6 1700    6 1700    6"};
  for (int e : {15, 20, 25, 30, 35, 70}) {
    EXPECT_TRUE(d.ReadOnly(30, e)) << e;
    EXPECT_FALSE(d.ReadOnly(30, e, 2)) << e;
    EXPECT_EQ(d.provider.GetCellBackColour(d.Row(30), e / 5), kGrey) << e;
    EXPECT_EQ(d.provider.GetCellBackColour(d.Row(30, 2), e / 5), kWhite) << e;
  }
  EXPECT_TRUE(d.ReadOnly(31, 70));
  EXPECT_FALSE(d.ReadOnly(31, 70, 2));
  for (int e = 15; e <= 40; e += 5) {
    EXPECT_TRUE(d.ReadOnly(33, e)) << e;
    EXPECT_FALSE(d.ReadOnly(33, e, 2)) << e;
  }
  // A card 31 of the same link takes the link's length and weights from card 30.
  for (int e : {60, 65, 75, 80}) {
    EXPECT_TRUE(d.ReadOnly(30, e)) << e;
    EXPECT_FALSE(d.ReadOnly(31, e)) << e;
  }
  // Fields without a use and the card number are grey whatever the card says.
  EXPECT_TRUE(d.ReadOnly(30, 45, 2));
  EXPECT_TRUE(d.ReadOnly(30, 5, 2));
  EXPECT_EQ(d.provider.GetCellBackColour(0, 3), kGrey);
  EXPECT_EQ(d.provider.GetCellBackColour(2, 0), kGrey);
}

TEST(TransytCardFieldRules, FieldsInUseFollowTheTransytVersionSetting) {
  CHandDeck d{"   10    1    0    7    7", "   11    1    0    6    7", "   12    1    1   17   87"};
  {
    CKeepTranVersion version(2);
    EXPECT_TRUE(d.provider.IsFieldNotUsed(*d.provider.GetCard(1), 15));
    EXPECT_EQ(d.provider.GetCellBackColour(1, 3), kGrey);
    EXPECT_TRUE(d.provider.IsCellReadOnly(1, 3));
    EXPECT_TRUE(d.provider.IsFieldNotUsed(*d.provider.GetCard(3), 70));
    EXPECT_FALSE(d.provider.IsFieldNotUsed(*d.provider.GetCard(3), 15));
  }
  for (int setting : {0, 1}) {
    CKeepTranVersion version(setting);
    for (int e = 5; e <= 80; e += 5) EXPECT_FALSE(d.provider.IsFieldNotUsed(*d.provider.GetCard(2), e)) << setting << " " << e;
  }
}

TEST(TransytCardFieldRules, BlankFieldsAreFilledOnlyInAGroupWithItsLink) {
  CKeepTranVersion version(2);
  CHandDeck d{"    1  100   60 3600    2",
              "   32   30  730  182   10",
              "   32   31  730  182",
              "   32   32  730  182    0    9",
              "   36   10  100",
              "   36     "};
  // Card 1: no blank is ever filled, filled fields by the table (55 never).
  for (int e = 30; e <= 80; e += 5) EXPECT_TRUE(d.ReadOnly(1, e)) << e;
  EXPECT_FALSE(d.ReadOnly(1, 10));
  d.deck.GetCards().GetCardAt(0)->SetFieldInt(55, 1);
  d.deck.GetCards().GetCardAt(0)->SetFieldInt(60, 1);
  EXPECT_TRUE(d.ReadOnly(1, 55));
  EXPECT_FALSE(d.ReadOnly(1, 60));
  // Card 32: an inflow's flow once its from-link is there; a from-link field itself never.
  EXPECT_FALSE(d.ReadOnly(32, 30, 1));
  EXPECT_FALSE(d.ReadOnly(32, 35, 1));
  EXPECT_TRUE(d.ReadOnly(32, 25, 1));
  EXPECT_TRUE(d.ReadOnly(32, 30, 2));
  EXPECT_TRUE(d.ReadOnly(32, 35, 2));
  EXPECT_TRUE(d.ReadOnly(32, 30, 3)) << "a from-link of 0 has no flow";
  EXPECT_FALSE(d.ReadOnly(32, 35, 3)) << "a from-link of 0 is the link's own cruise";
  // Card 36: the multipliers of a named link only.
  EXPECT_FALSE(d.ReadOnly(36, 20, 1));
  EXPECT_TRUE(d.ReadOnly(36, 35, 1));
  EXPECT_TRUE(d.ReadOnly(36, 15, 2));
  // A refused field answers false and keeps the card.
  EXPECT_FALSE(d.provider.SetCellText(CPoint{7, d.Row(1)}, "5"));
  EXPECT_FALSE(d.provider.SetCellText(CPoint{17, 1}, "5"));
  EXPECT_FALSE(d.provider.SetCellText(CPoint{2, 99}, "5"));
  EXPECT_TRUE(d.deck.GetCards().GetCardAt(0)->IsFieldBlank(35));
}

TEST(TransytCardFieldRules, HeadingsToolTipsAndUndoLabels) {
  CKeepTranVersion version(2);
  CHandDeck d{"    1  100   60", "   21    1    2"};
  EXPECT_EQ(d.provider.GetColumnCount(), 16);
  EXPECT_EQ(d.provider.GetColumnHeading(1), "5");
  EXPECT_EQ(d.provider.GetColumnHeading(16), "80");
  EXPECT_EQ(d.provider.GetRowHeading(2), "") << "card 21 has no name under setting 2";
  EXPECT_EQ(d.provider.GetRowHeadingAlignment(), 0);
  EXPECT_EQ(d.provider.GetCellText(1, 2), "100");
  EXPECT_EQ(d.provider.GetCellText(1, 4), "");
  EXPECT_EQ(d.provider.GetUndoDescription(1, 2), "Edit Cycle time");
  EXPECT_EQ(d.provider.GetCellToolTipText(1, 2), "Cycle time");
}

// ---- write-back into the model ----

namespace {

struct TransytCardWriteBack : ::testing::Test {
  TransytCardWriteBack() : version(2) {
    BuildRichDocument(doc);
    fg = Net().GetCurrentFlowGroupId();
    deck = CTransytFileData(&Net(), fg, false);
    provider.SetDeck(&deck);
    provider.SetNetwork(&Net());
    provider.SetFlowGroupId(fg);
  }
  CKelvorNetwork& Net() { return doc.GetNetwork(); }
  // The row of the card of a number whose field 10 holds a value.
  int Row(int cardNumber, int field10 = 0) const {
    for (int row = 1; row <= provider.GetRowCount(); ++row) {
      const CTransytCard* card = provider.GetCard(row);
      if (card->GetCardNumber() == cardNumber && (field10 == 0 || card->GetFieldIntOrZero(10) == field10)) return row;
    }
    return 0;
  }
  bool Set(int row, int endColumn, const std::string& text) {
    return provider.SetCellText(CPoint{endColumn / 5, row}, text);
  }
  std::string Text(int row, int endColumn) const { return provider.GetCellText(row, endColumn / 5); }
  int CycleTime() { return Net().GetNetworkFlowGroup(fg)->GetCycleTime(); }
  CKelvorLink* Link(int number) { return Net().GetLinks()->FindLink(number); }

  CKeepTranVersion version;
  CKelvorDocContent doc;
  int fg = -1;
  CTransytFileData deck;
  CTransytCardGridDataProvider provider;
};

}  // namespace

// What is typed into a field is the whole number it says or refused with the field's name and
// range: nothing of it is dropped ("45x" is no cycle time of 45 s).
TEST_F(TransytCardWriteBack, TypedTextIsTheNumberItSaysOrRefusedWithTheCellsNameAndRange) {
  const int row = Row(1);
  ASSERT_EQ(CycleTime(), 100);
  const struct {
    const char* text;
    int value;
  } accepted[] = {{"  96  ", 96}, {"+94", 94}};
  for (const auto& c : accepted) {
    EXPECT_TRUE(Set(row, 10, c.text)) << c.text;
    EXPECT_EQ(CycleTime(), c.value) << c.text;
    EXPECT_EQ(Text(row, 10), std::to_string(c.value)) << c.text;
  }
  EXPECT_EQ(provider.GetCellName(row, 2), "Cycle time");
  for (const char* text : {"45x", "98abc", "50 s", "12x", "5,5", "0.5", "1e2", "abc", "-", "100000", "-10000",
                           "9999999999999"}) {
    try {
      Set(row, 10, text);
      ADD_FAILURE() << text << " was taken";
    } catch (const std::range_error& e) {
      EXPECT_STREQ(e.what(), "Cycle time must be a whole number in the range 30 to 300") << text;
    }
    EXPECT_EQ(Text(row, 10), "94") << text;
    EXPECT_EQ(CycleTime(), 94) << text;
  }
  // A flow in pcu/h, and a field the network checks otherwise (a node of the node list), each with
  // its own range.
  const int link = Row(32);
  ASSERT_GT(link, 0);
  try {
    Set(link, 15, "800 pcu");
    ADD_FAILURE() << "800 pcu was taken";
  } catch (const std::range_error& e) {
    EXPECT_EQ(std::string(e.what()), provider.GetCellName(link, 3) + " must be a whole number in the range 10 to 15000");
  }
  EXPECT_THROW(Set(Row(2), 10, "1x"), std::range_error);
  EXPECT_EQ(TransytFieldRule(2, 10).low, CTransytCardGridDataProvider::kMinimumValue);
  EXPECT_EQ(TransytFieldRule(2, 10).high, CTransytCardGridDataProvider::kMaximumValue);
  // Every editable cell says what it takes, and a read-only one why it cannot be edited.
  const std::optional<CGridCellEntry> entry = provider.GetCellEntry(row, 2);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->kind, "Card 1, columns 6-10");
  EXPECT_EQ(entry->name, "Cycle time");
  ASSERT_TRUE(entry->number);
  EXPECT_EQ(entry->number->low, 30);
  EXPECT_FALSE(provider.GetCellEntry(row, 1));
  EXPECT_EQ(provider.GetReadOnlyReason(row, 1), "The card number cannot be changed.");
}

TEST_F(TransytCardWriteBack, AValueTheModelRefusesPutsTheCardBack) {
  const int row = Row(1);
  EXPECT_THROW(Set(row, 10, "0"), std::exception);
  EXPECT_EQ(Text(row, 10), "100");
  EXPECT_EQ(CycleTime(), 100);
  // Emptied: the model hears 0 (a blank cycle time is refused like 0).
  EXPECT_THROW(Set(row, 10, "  "), std::exception);
  EXPECT_EQ(Text(row, 10), "100");
}

TEST_F(TransytCardWriteBack, EmptyingAFieldWritesZero) {
  const int row = Row(37);
  ASSERT_EQ(Net().GetFuelCoefficientA(), 1);
  EXPECT_TRUE(Set(row, 10, ""));
  EXPECT_EQ(Text(row, 10), "");
  EXPECT_EQ(Net().GetFuelCoefficientA(), 0);
  EXPECT_FALSE(Set(row, 10, "")) << "a blank field cannot be emptied";
  // Card 29: 0 turns the stop weightings on.
  ASSERT_FALSE(Net().m_piOptionA);
  EXPECT_TRUE(Set(Row(29), 10, "0"));
  EXPECT_TRUE(Net().m_piOptionA);
}

TEST_F(TransytCardWriteBack, NodeListIsRebuiltFromEveryCard2) {
  const int row = Row(2);
  CNodeList& list = Net().GetNodeList();
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_TRUE(Set(row, 10, "1"));
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetNodeNumber(0), 1);
  EXPECT_FALSE(list.GetGroupWithNext(0));
  // Node 2 is not signalled: refused, list and card as they were; a blank of a card 2 stays blank.
  EXPECT_THROW(Set(row, 10, "2"), std::exception);
  EXPECT_EQ(Text(row, 10), "1");
  EXPECT_EQ(list.GetNodeNumber(0), 1);
  EXPECT_FALSE(Set(row, 15, "1"));
  EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(TransytCardWriteBack, GraphPagesAreRebuiltAndUnknownLinksRefused) {
  const int row = Row(35);
  CGraphPlotPages& pages = Net().GetGraphPlotPages();
  auto plotted = [&pages](int slot) {
    CKelvorLink* link = pages.GetPage(1)->GetPlotLink(slot);
    return link != nullptr ? link->GetNumber() : 0;
  };
  EXPECT_TRUE(Set(row, 15, "-20"));
  ASSERT_EQ(pages.GetCount(), 1);
  EXPECT_EQ(plotted(0), 10);
  EXPECT_EQ(plotted(1), 20);
  EXPECT_EQ(plotted(2), 0);
  EXPECT_EQ(plotted(3), 30);
  try {
    Set(row, 20, "99");
    ADD_FAILURE() << "link 99 taken";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "There is no link 99");
  }
  EXPECT_EQ(Text(row, 20), "0");
  ASSERT_EQ(pages.GetCount(), 1);
  EXPECT_EQ(plotted(2), 0);
  // A card whose four links are all 0 makes no page.
  for (int e : {10, 15, 25}) EXPECT_TRUE(Set(row, e, "0"));
  EXPECT_EQ(pages.GetCount(), 0);
}

TEST_F(TransytCardWriteBack, CruiseFieldSplitsBusSpeedAndStopTimeAt100) {
  const int row = Row(32, 10);
  EXPECT_TRUE(Set(row, 35, "2510"));
  const CLinkFlowGroup* record = Link(10)->GetFlowGroup(fg);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->m_bus);
  EXPECT_EQ(record->m_busSpeed, 25);
  EXPECT_EQ(record->m_busStopTime, 10);
  EXPECT_TRUE(Set(row, 35, "99"));
  EXPECT_FALSE(record->m_bus);
  EXPECT_EQ(record->m_cruise, 99);
  // Bus speed 12 is below the model's range: refused, the card shows 99 again.
  EXPECT_THROW(Set(row, 35, "1210"), std::exception);
  EXPECT_EQ(Text(row, 35), "99");
  EXPECT_EQ(record->m_busSpeed, 25);
}

TEST_F(TransytCardWriteBack, InflowsReachTheConnectorFromTheirLinkWhateverItsSign) {
  const int row = Row(32, 30);
  CKelvorLinkConnector* connector = Net().GetLinkConnectors()->FindConnectorBetween(Link(10), Link(30));
  ASSERT_NE(connector, nullptr);
  deck.GetCards().GetCardAt(row - 1)->SetFieldInt(25, -10);
  EXPECT_TRUE(Set(row, 30, "250"));
  EXPECT_EQ(connector->GetFlowGroup(fg)->m_flow, 250);
  EXPECT_TRUE(Set(row, 35, "1505"));
  EXPECT_TRUE(connector->GetFlowGroup(fg)->m_bus);
  EXPECT_EQ(connector->GetFlowGroup(fg)->m_busSpeed, 15);
  EXPECT_EQ(connector->GetFlowGroup(fg)->m_busStopTime, 5);
}

TEST_F(TransytCardWriteBack, LinkAndControlFields) {
  EXPECT_TRUE(Set(Row(31, 10), 70, "1950"));
  EXPECT_EQ(static_cast<CMasterLink*>(Link(10))->GetSaturationFlow(), 1950);
  EXPECT_TRUE(Set(Row(31, 20), 60, "75"));
  EXPECT_EQ(Link(20)->GetLength(), 75);
  EXPECT_TRUE(Set(Row(30, 10), 70, "1100"));
  EXPECT_EQ(static_cast<CMasterLink*>(Link(10))->GetPriorityLinkControl()->GetMaxOpposedFlow(), 1100);
  EXPECT_TRUE(Set(Row(38, 10), 15, "30"));
  EXPECT_EQ(Link(10)->GetQueueLimit(), 30);
  EXPECT_TRUE(Set(Row(38, -40), 20, "7"));
  EXPECT_EQ(Link(40)->GetQueuePenalty(), 7) << "card 38 finds link -40 by its number";
}
