// The print page card: long and older forms, scale in hundredths, overflow rules.
#include "cards/card_print_page.h"

#include <gtest/gtest.h>

#include "card_test_support.h"
#include "cards/card_errors.h"
#include "printing/print_pages.h"

namespace {

// Checks how a print page becomes a PPAGE card line and how such a line becomes a page again.
// Values go into a page owned by a CPrintPages list, a CCardPrintPage built from that page writes
// the line, and a card read back from the bytes hands its values to another page through ApplyTo.
// The fields sit in fixed columns, so the tests compare exact text as well as values. The later
// tests cover the limits: scale precision, the older layout, short lines, values too wide for
// their field and a wrong tag.
struct PageValues {
  CRect zone;
  double scale;
  int orientation, block;
  bool crop, fit, indicate;
  std::string name;
};

void Fill(CPrintPage& page, const PageValues& v) {
  page.GetZone().SetRect(v.zone);
  page.GetZone().SetScale(v.scale);
  page.SetOrientation(v.orientation);
  page.SetTitleBlockPosition(v.block);
  page.GetZone().SetCropToPrintZone(v.crop);
  page.GetZone().SetScaleToFit(v.fit);
  page.SetIndicateScale(v.indicate);
  page.SetName(v.name);
}

}  // namespace

TEST(CardPrintPage, LongLineLayout) {
  CPrintPages pages;
  CPrintPage* page = pages.AddPage(1);
  Fill(*page, {{-27767, 12, 27767, 1690}, 1.255, 0, 4, false, true, true, "Junction A"});
  // After the ten columns of "PPAGE LONG" come four coordinates of ten columns, then six fields of
  // five. The name follows with no separator, and the scale 1.255 goes out as 125.
  EXPECT_EQ(RecordOf(CCardPrintPage(*page)),
            "PPAGE LONG    -27767        12     27767      1690  125    0    4    0    1    1Junction A");
  // A new page writes its defaults.
  EXPECT_EQ(RecordOf(CCardPrintPage(*pages.AddPage(2))),
            "PPAGE LONG       603      1182      1398      1690  100    1    3    1    0    0");
}

TEST(CardPrintPage, ValuesRoundTripThroughTheLine) {
  // The scales have at most two decimals, so hundredths hold them exactly; 999.99 fills its five
  // columns as 99999. Likewise -999999999 and 2147483647 each take all ten columns of a
  // coordinate.
  const PageValues cases[] = {
      {{603, 1182, 1398, 1690}, 1.0, 1, 3, true, false, false, ""},
      {{-27767, -27767, 27767, 27767}, 0.25, 0, 0, false, true, true, "Caf\xC3\xA9 \xE2\x82\xAC"},
      {{-999999999, 0, 2147483647, 1}, 999.99, 1, 4, true, true, false, "  leading blanks kept"},
      {{5, 6, 7, 8}, 0.01, 0, 1, false, false, true, "x"},
  };
  for (const auto& v : cases) {
    CPrintPages pages;
    CPrintPage* page = pages.AddPage(1);
    Fill(*page, v);
    CCardPrintPage written(*page);
    const CWrittenCard bytes = WriteCard(written);
    const auto read = ReadCard<CCardPrintPage>(bytes.bytes);
    EXPECT_EQ(read.GetChecksum(), bytes.checksum);

    // A new page starts with its defaults, so the cases that differ from them show that ApplyTo
    // replaced the values.
    CPrintPage* loaded = pages.AddPage(2);
    read.ApplyTo(*loaded);
    EXPECT_EQ(loaded->GetZone().GetRect(), v.zone);
    // The scale is rebuilt from whole hundredths, hence a tolerance, yet one far too small to hide
    // a loss of 0.01.
    EXPECT_NEAR(loaded->GetZone().GetScale(), v.scale, 1e-9) << v.name;
    EXPECT_EQ(loaded->GetOrientation(), v.orientation);
    EXPECT_EQ(loaded->GetTitleBlockPosition(), v.block);
    EXPECT_EQ(loaded->GetZone().GetCropToPrintZone(), v.crop);
    EXPECT_EQ(loaded->GetZone().GetScaleToFit(), v.fit);
    EXPECT_EQ(loaded->GetIndicateScale(), v.indicate);
    EXPECT_EQ(loaded->GetName(), v.name);
    EXPECT_EQ(loaded->GetId(), 1002);  // the id comes from the list, not the card
  }
}

TEST(CardPrintPage, ScaleIsStoredInHundredthsTruncated) {
  CPrintPages pages;
  CPrintPage* page = pages.AddPage(1);
  page->GetZone().SetScale(1.255);
  const auto read = ReadCard<CCardPrintPage>(WriteCard(*std::make_unique<CCardPrintPage>(*page)).bytes);
  EXPECT_DOUBLE_EQ(read.GetScale(), 1.25);
}

TEST(CardPrintPage, OlderShortFormReads) {
  // Without LONG the coordinates take five columns each, so the name starts at column 56 instead
  // of 81.
  const auto read = ReadCard<CCardPrintPage>(
      "PPAGE  603 1182 1398 1690   50    0    2    1    0    1Old page name\r\n");
  EXPECT_EQ(read.GetZoneRect(), (CRect{603, 1182, 1398, 1690}));
  EXPECT_DOUBLE_EQ(read.GetScale(), 0.5);
  EXPECT_EQ(read.GetOrientation(), 0);
  EXPECT_EQ(read.GetTitleBlockPosition(), 2);
  EXPECT_TRUE(read.GetCropToPrintZone());
  EXPECT_FALSE(read.GetScaleToFit());
  EXPECT_TRUE(read.GetIndicateScale());
  EXPECT_EQ(read.GetName(), "Old page name");
  // A line that ends early reads the missing fields as 0 and the name as empty.
  const auto cut = ReadCard<CCardPrintPage>("PPAGE LONG       603      1182\r\n");
  EXPECT_EQ(cut.GetZoneRect(), (CRect{603, 1182, 0, 0}));
  // A missing scale reads as 0, not as the 1.0 of a new page.
  EXPECT_EQ(cut.GetScale(), 0.0);
  EXPECT_FALSE(cut.GetCropToPrintZone());
  EXPECT_EQ(cut.GetName(), "");
}

TEST(CardPrintPage, OverflowClampsMeasuresAndRefusesCodes) {
  CPrintPages pages;
  CPrintPage* page = pages.AddPage(1);
  page->GetZone().SetScale(2000.0);  // 200000 hundredths: wider than its field
  // The smallest 32-bit int needs eleven characters, one more than the field has, so it is clamped
  // to -999999999.
  page->GetZone().SetRect(-2147483647 - 1, 0, 10, 10);
  CFileDataErrors warnings;
  const std::string line = RecordOf(CCardPrintPage(*page), &warnings);
  EXPECT_EQ(line.substr(50, 5), "99999");
  EXPECT_EQ(line.substr(10, 10), "-999999999");
  EXPECT_EQ(line.substr(55, 5), "    1");  // later fields stay in place
  // One warning is for the scale and one for the left coordinate; the other values fit.
  EXPECT_EQ(warnings.CountOfKind(CFileDataError::Warning), 2);
  EXPECT_EQ(warnings.GetAt(0)->Card, "PPAGE");

  // Orientation is a code, and clamping would turn it into a different one, so the write throws
  // instead.
  page->SetOrientation(123456);
  EXPECT_THROW(RecordOf(CCardPrintPage(*page)), errCardFieldOverflow);
}

TEST(CardPrintPage, WrongTag) {
  try {
    // The tag here is one letter short, and a partial match must not pass as a PPAGE card.
    ReadCard<CCardPrintPage>("PPAG\r\n");
    FAIL();
  } catch (const errExpectedCardNotFound& error) {
    EXPECT_STREQ(error.what(), "Cannot find PPAGE card");
  }
}
