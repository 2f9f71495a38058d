// Cards of an older file read from disk, with CR LF and with LF line ends: the same values
// and checksums either way, older short lines read with their defaults, and the Windows-1252
// text arrives as UTF-8.
#include <gtest/gtest.h>

#include <fstream>

#include "cards/card_environment.h"
#include "cards/card_file_integrity.h"
#include "cards/card_graph_settings.h"
#include "cards/card_kelvor_text.h"
#include "cards/card_print_page.h"
#include "cards/card_schema.h"
#include "cards/card_selection.h"
#include "cards/card_stream.h"
#include "cards/card_view_position.h"
#include "printing/print_pages.h"

namespace {

// Reads the fixture's cards in order and returns the sum of their checksums.
long long ReadFixture(const std::string& name) {
  SCOPED_TRACE(name);
  std::ifstream file(std::string(KELVOR_TEST_DATA) + "/cards/" + name, std::ios::binary);
  EXPECT_TRUE(file.is_open());
  CCardStreamFile stream(file);
  long long sum = 0;

  CCardSchema schema(stream);
  EXPECT_EQ(schema.GetSchema(), "2.5");
  EXPECT_FALSE(CDocumentSchemaVersion::Parse(schema.GetSchema()).IsAtLeast(2, 6));
  CCardVersion version(stream);
  EXPECT_EQ(version.GetVersion(), "2, 5, 0, 31");
  CCardKelvorText text(stream);
  EXPECT_EQ(text.GetText(), "Caf\xC3\xA9 notes\r\nsecond line");

  CCardEnvironment environment(stream);  // 20 columns: an old file
  EXPECT_EQ(environment.GetViewCount(), 2);
  EXPECT_EQ(environment.GetRouteCount(), 1);
  EXPECT_EQ(environment.GetReserved(), -1);
  EXPECT_EQ(environment.GetPrintPageCount(), 0);
  EXPECT_FALSE(environment.GetShowLinkTextKey());
  EXPECT_FALSE(environment.GetStoredResults());
  EXPECT_TRUE(environment.GetTitleBlockSizes().empty());

  CCardSelection selection(stream);  // 25 columns: no result set
  EXPECT_EQ(selection.GetNodeNumber(), 3);
  EXPECT_EQ(selection.GetLinkNumber(), 12);
  EXPECT_EQ(selection.GetFlowGroupPosition(), 2);
  EXPECT_EQ(selection.GetResultSet(), 0);

  CPrintPages pages;
  CCardPrintPage shortPage(stream);
  CCardPrintPage longPage(stream);
  shortPage.ApplyTo(*pages.AddPage(1));
  longPage.ApplyTo(*pages.AddPage(2));
  EXPECT_EQ(pages.GetPage(1)->GetZone().GetRect(), (CRect{603, 1182, 1398, 1690}));
  EXPECT_DOUBLE_EQ(pages.GetPage(1)->GetZone().GetScale(), 0.5);
  EXPECT_EQ(pages.GetPage(1)->GetOrientation(), 0);
  EXPECT_EQ(pages.GetPage(1)->GetName(), "Site plan");
  EXPECT_EQ(pages.GetPage(2)->GetZone().GetRect(), (CRect{-20000, -1500, 9000, 12000}));
  EXPECT_DOUBLE_EQ(pages.GetPage(2)->GetZone().GetScale(), 1.25);
  EXPECT_EQ(pages.GetPage(2)->GetTitleBlockPosition(), 4);
  EXPECT_TRUE(pages.GetPage(2)->GetZone().GetScaleToFit());
  EXPECT_EQ(pages.GetPage(2)->GetName(), "Junction \xE2\x80\x9C" "A\xE2\x80\x9D");
  // The title block sizes stay at their defaults: the old KENV line has no pairs.
  environment.ApplyTitleBlockSizes(pages);
  EXPECT_EQ(pages.GetPage(2)->GetTitleBlockWidth(), 600);

  CCardGraphFlowProfiles profiles(stream);  // cut after column 32
  EXPECT_EQ(profiles.GetSettings().profileCycles, 2);
  EXPECT_DOUBLE_EQ(profiles.GetSettings().blockHeight, 50.5);
  EXPECT_FALSE(profiles.GetSettings().showMME);

  CCardViewPosition view(stream);  // 55 columns
  EXPECT_EQ(view.GetPlacement().viewType, 16);
  EXPECT_EQ(view.GetPlacement().frameRect, (CRect{100, 120, 2500, 900}));
  EXPECT_FALSE(view.GetPlacement().stayOnTop);
  EXPECT_EQ(view.GetPlacement().key, -1);

  CCardFileIntegrity integrity(stream);
  EXPECT_EQ(integrity.GetValue(), -1234);

  for (const CCard* card : std::initializer_list<const CCard*>{&schema, &version, &text, &environment, &selection,
                                                               &shortPage, &longPage, &profiles, &view, &integrity})
    sum += card->GetChecksum();
  std::string after;
  EXPECT_FALSE(stream.ReadLine(after));
  return sum;
}

}  // namespace

TEST(CardFixture, OlderCardsReadAlikeWithCrLfAndLf) {
  const long long crlf = ReadFixture("older_cards_crlf.kvr");
  const long long lf = ReadFixture("older_cards_lf.kvr");
  EXPECT_EQ(crlf, lf);
  EXPECT_NE(crlf, 0);
}
