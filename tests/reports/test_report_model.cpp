// The report object model: property sets and their merge, the font and colour tables of the
// document, paragraphs from lines, pictures from metafile bytes, table sizes.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "platform/emf_recorder.h"
#include "report_test_support.h"
#include "reports/report_document.h"

namespace {

// Every value and set flag of a property set, for comparing whole sets.
std::string Describe(const CReportProperties& p) {
  // Flags and values are streamed back to back as plain text, so two sets give the same string
  // only when both their set flags and their values agree. A value that is equal but merely a
  // default still shows up as a difference, because its flag prints 0 instead of 1.
  std::ostringstream out;
  const auto& d = *p.GetDataProperties();
  out << "font " << d.HasFont() << d.GetFontFace() << '/' << d.GetFontPitch() << '/' << d.GetFontFamily()
      << " weight " << d.HasWeight() << d.GetWeight() << " colour " << d.HasColor() << d.GetColor() << " size "
      << d.HasFontSize() << d.GetFontSize() << " italic " << d.HasItalic() << d.GetItalic() << " underline "
      << d.HasUnderline() << d.GetUnderline() << " strike " << d.HasStrikeOut() << d.GetStrikeOut();
  const auto& para = *p.GetParagraphProperties();
  out << " align " << para.HasAlignment() << para.GetAlignment() << " tabs";
  // Tab stops have no set flag in this output. Their number and order show through the list
  // itself, and an empty list prints nothing after "tabs".
  for (const auto& tab : para.GetTabs()) out << ' ' << tab.GetKind() << '@' << tab.GetPosition();
  out << " landscape " << p.GetSectionProperties()->HasLandscape() << p.GetSectionProperties()->GetLandscape();
  const auto& doc = *p.GetDocumentProperties();
  out << " paper " << doc.HasPaperSize() << doc.GetPaperSize() << " margins " << doc.HasLeftMargin()
      << doc.GetLeftMargin() << ' ' << doc.HasRightMargin() << doc.GetRightMargin() << ' ' << doc.HasTopMargin()
      << doc.GetTopMargin() << ' ' << doc.HasBottomMargin() << doc.GetBottomMargin();
  out << " table " << p.GetTableProperties()->HasAlignment() << p.GetTableProperties()->GetAlignment();
  const auto& c = *p.GetTableCellProperties();
  out << " cell " << c.HasVerticalAlignment() << c.GetVerticalAlignment() << " borders " << c.HasTopBorder()
      << c.GetTopBorder() << ' ' << c.HasBottomBorder() << c.GetBottomBorder() << ' ' << c.HasLeftBorder()
      << c.GetLeftBorder() << ' ' << c.HasRightBorder() << c.GetRightBorder() << " shading " << c.HasShading()
      << c.GetShading();
  out << " header " << p.GetTableRowProperties()->HasHeader() << p.GetTableRowProperties()->GetHeader();
  const auto& e = *p.GetEnhancedMetafileProperties();
  out << " picture " << e.HasSize() << e.GetWidth() << 'x' << e.GetHeight() << e.IsWidthOnly() << e.IsHeightOnly()
      << " fit " << e.HasFit() << e.GetFitToWidth() << e.GetFitToHeight() << " scale " << e.HasScale()
      << e.GetScaleX() << 'x' << e.GetScaleY();
  return out.str();
}

// A set with something set in every group.
CReportProperties FullySet(CReportDocument* owner = nullptr) {
  // With a null owner the set is free-standing, so filling it registers no font or colour in a
  // document. The tests below rely on that when they merge the result into other free-standing
  // sets.
  CReportProperties p(owner);
  p.GetDataProperties()->SetFont("Courier New", 1, 0x30);
  p.GetDataProperties()->SetBold(true);
  p.GetDataProperties()->SetColor(RGB(1, 2, 3));
  p.GetDataProperties()->SetFontSize(9);
  p.GetDataProperties()->SetItalic(true);
  p.GetDataProperties()->SetUnderline(true);
  p.GetDataProperties()->SetStrikeOut(true);
  p.GetParagraphProperties()->SetAlignment(3);
  p.GetParagraphProperties()->AddTab(1, 0.5);
  p.GetSectionProperties()->SetLandscape(true);
  p.GetDocumentProperties()->SetPaperSize(1);
  p.GetDocumentProperties()->SetLeftMargin(0.5);
  p.GetDocumentProperties()->SetRightMargin(0.25);
  p.GetDocumentProperties()->SetTopMargin(2.0);
  p.GetDocumentProperties()->SetBottomMargin(1.5);
  p.GetTableProperties()->SetAlignment(1);
  p.GetTableCellProperties()->SetVerticalAlignment(0);
  p.GetTableCellProperties()->SetTopBorder(5);
  p.GetTableCellProperties()->SetBottomBorder(6);
  p.GetTableCellProperties()->SetLeftBorder(7);
  p.GetTableCellProperties()->SetRightBorder(8);
  p.GetTableCellProperties()->SetShading(RGB(200, 200, 0));
  p.GetTableRowProperties()->SetHeader(true);
  // SetWidth is used instead of SetSize so that the width-only flag is part of the compared state
  // as well; the height stays 0.
  p.GetEnhancedMetafileProperties()->SetWidth(3000);
  p.GetEnhancedMetafileProperties()->SetFitToHeight(true);
  p.GetEnhancedMetafileProperties()->SetScale({50, 60});
  return p;
}

// Works only on an owner whose bodies are all paragraphs holding exactly one text each, which is
// what AddParagraphs makes from lines.
std::vector<std::string> ParagraphTexts(const CReportBodiesOwner& owner) {
  std::vector<std::string> texts;
  for (const CReportBody& body : owner.GetBodies()) {
    // Casting to a reference makes a body of another kind, such as a table, throw std::bad_cast,
    // which fails the test instead of being skipped.
    const auto& paragraph = dynamic_cast<const CReportParagraph&>(body);
    EXPECT_EQ(paragraph.GetDatas().GetCount(), 1);
    texts.push_back(dynamic_cast<const CReportDataText&>(*paragraph.GetDatas().GetAt(0)).GetText());
  }
  return texts;
}

}  // namespace

TEST(ReportModel, MergeCopiesWhatIsSetAndNothingElse) {
  // Nothing set: nothing changes.
  CReportProperties target = FullySet();
  // The text is taken before the merge because Merge changes the target in place.
  const std::string before = Describe(target);
  target.Merge(CReportProperties());
  EXPECT_EQ(Describe(target), before);

  // Everything set: an empty set becomes an equal copy.
  CReportProperties empty;
  // FullySet builds a new set on each call, so the merged copy is compared with a fresh one and
  // not with the object it was merged from.
  empty.Merge(FullySet());
  EXPECT_EQ(Describe(empty), Describe(FullySet()));

  // Only the values set in the other set are taken.
  CReportProperties other;
  // Both values differ from those of FullySet (size 9, left border 7), so the checks can tell a
  // taken value from a kept one. The top border of 5 and the italic flag are not set here and must
  // survive.
  other.GetDataProperties()->SetFontSize(20);
  other.GetTableCellProperties()->SetLeftBorder(40);
  target.Merge(other);
  EXPECT_EQ(target.GetDataProperties()->GetFontSize(), 20);
  EXPECT_EQ(target.GetTableCellProperties()->GetLeftBorder(), 40);
  EXPECT_EQ(target.GetTableCellProperties()->GetTopBorder(), 5);
  EXPECT_TRUE(target.GetDataProperties()->GetItalic());
}

// Weight has three states: not set, set to normal and set to bold. SetBold(false) has to store 400
// and raise the flag; if it only cleared the flag, the merge would skip it and the enclosing bold
// would show through.
TEST(ReportModel, NotBoldIsASetValueThatOverridesBold) {
  CReportProperties enclosing;
  enclosing.GetDataProperties()->SetBold(true);
  CReportProperties paragraph;
  paragraph.GetDataProperties()->SetBold(false);
  ASSERT_TRUE(paragraph.GetDataProperties()->HasWeight());
  enclosing.Merge(paragraph);
  EXPECT_EQ(enclosing.GetDataProperties()->GetWeight(), 400);

  // A weight is stored as given, and merged as given.
  CReportProperties heavy;
  // 900 is neither of the weights a bold switch would give, so a merge that carried only bold or
  // not bold would fail here.
  heavy.GetDataProperties()->SetWeight(900);
  enclosing.Merge(heavy);
  EXPECT_EQ(enclosing.GetDataProperties()->GetWeight(), 900);
}

// A merge takes the other set's whole list of stops or leaves the target's alone. Six stops merged
// with three give three, not nine, and merged with none they stay six.
TEST(ReportModel, TabStopsAreReplacedAsAWhole) {
  CReportProperties six;
  for (int i = 1; i <= 6; ++i) six.GetParagraphProperties()->AddTab(0, double(i));
  CReportProperties three;
  // AddTab takes inches and stores twips, 1440 to the inch: 0.5 becomes 720 and 1.25 becomes 1800.
  three.GetParagraphProperties()->AddTab(1, 0.5);
  three.GetParagraphProperties()->AddTab(2, 1.25);
  // Adding to the collection directly bypasses the conversion from inches, so 100 is already in
  // twips and comes back as 100.
  three.GetParagraphProperties()->GetTabs().Add(0, 100);

  CReportProperties merged = six;
  // An empty list counts as nothing set. Without this rule, merging a set that only changes a
  // font, say, would wipe the stops.
  merged.Merge(CReportProperties());
  EXPECT_EQ(merged.GetParagraphProperties()->GetTabs().GetCount(), 6);
  merged.Merge(three);
  const CReportParagraphTabs& tabs = merged.GetParagraphProperties()->GetTabs();
  ASSERT_EQ(tabs.GetCount(), 3);
  EXPECT_EQ(tabs.GetAt(0).GetKind(), 1);
  EXPECT_EQ(tabs.GetAt(0).GetPosition(), 720);
  EXPECT_EQ(tabs.GetAt(1).GetPosition(), 1800);
  EXPECT_EQ(tabs.GetAt(2).GetPosition(), 100);
  // The copy is the merged set's own: the source keeps its stops.
  EXPECT_EQ(six.GetParagraphProperties()->GetTabs().GetCount(), 6);
}

// A width of 0 or below does not mean "no border": the setter drops it and leaves the flag as it
// was. The cell therefore has nothing to merge, and the inherited 15 stays.
TEST(ReportModel, BorderWidthsOfZeroOrLessAreIgnored) {
  CReportProperties inherited;
  inherited.GetTableCellProperties()->SetTopBorder(15);
  CReportProperties cell;
  cell.GetTableCellProperties()->SetTopBorder(0);
  cell.GetTableCellProperties()->SetBottomBorder(-3);
  EXPECT_FALSE(cell.GetTableCellProperties()->HasTopBorder());
  EXPECT_FALSE(cell.GetTableCellProperties()->HasBottomBorder());
  inherited.Merge(cell);
  EXPECT_EQ(inherited.GetTableCellProperties()->GetTopBorder(), 15);
  // The same holds for a border that is already set: -1 neither replaces nor clears the 15.
  inherited.GetTableCellProperties()->SetTopBorder(-1);
  EXPECT_EQ(inherited.GetTableCellProperties()->GetTopBorder(), 15);
}

// Width, height and the two "only" flags travel together in a merge. Each case starts from a
// target of 7 by 8, so a dimension left over from the target would show: merging a width of 300
// must give 300 by 0, not 300 by 8.
TEST(ReportModel, PictureSizingMergesAsRequested) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing, and the
    // parameter type here fixes what their auto stands for.
    void (*set)(CReportDataEnhancedMetafileProperties&);
    int width, height;
    bool widthOnly, heightOnly;
  };
  const Case cases[] = {
      {"size", [](auto& e) { e.SetSize({100, 200}); }, 100, 200, false, false},
      {"width", [](auto& e) { e.SetWidth(300); }, 300, 0, true, false},
      {"height", [](auto& e) { e.SetHeight(400); }, 0, 400, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CReportProperties other;
    c.set(*other.GetEnhancedMetafileProperties());
    CReportProperties target;
    target.GetEnhancedMetafileProperties()->SetSize({7, 8});
    target.Merge(other);
    const auto& e = *target.GetEnhancedMetafileProperties();
    EXPECT_EQ(e.GetWidth(), c.width);
    EXPECT_EQ(e.GetHeight(), c.height);
    EXPECT_EQ(e.IsWidthOnly(), c.widthOnly);
    EXPECT_EQ(e.IsHeightOnly(), c.heightOnly);
  }
  // Fitting carries both of its values.
  CReportProperties fit;
  fit.GetEnhancedMetafileProperties()->SetFitToWidth(true);
  CReportProperties target;
  // The target starts with the opposite fit. Since one flag covers both directions, the merge must
  // also bring over the unset height fit as false; otherwise the picture would end up fitted both
  // ways.
  target.GetEnhancedMetafileProperties()->SetFitToHeight(true);
  target.Merge(fit);
  EXPECT_TRUE(target.GetEnhancedMetafileProperties()->GetFitToWidth());
  EXPECT_FALSE(target.GetEnhancedMetafileProperties()->GetFitToHeight());
}

TEST(ReportModel, LengthsAndPaper) {
  // The fraction of a twip is cut off, not rounded: 1.0007 inches is 1441.008 twips and gives
  // 1441, while 0.0006 inches is 0.864 and gives 0. Results beyond the range of an int are held at
  // its limits.
  const std::pair<double, int> inches[] = {{1.0, 1440}, {0.5, 720}, {1.0007, 1441}, {0.0006, 0},
                                           {-0.5, -720}, {1e12, INT_MAX},          {-1e12, INT_MIN}};
  for (const auto& [value, twips] : inches) EXPECT_EQ(ReportInchesToTwips(value), twips) << value;

  CReportDocumentProperties page;
  // No paper size has been set yet, so these are the defaults. They are portrait twips, and the
  // height of this size is the width of size 1 below.
  EXPECT_EQ(page.GetPaperWidth(), 11908);
  EXPECT_EQ(page.GetPaperHeight(), 16833);
  page.SetPaperSize(1);
  EXPECT_EQ(page.GetPaperWidth(), 16833);
  EXPECT_EQ(page.GetPaperHeight(), 23817);
  page.SetLeftMargin(1.0);
  page.SetRightMargin(0.5);
  page.SetTopMargin(1.0);
  page.SetBottomMargin(2.0);
  // Both margins of a direction are taken off: 1.0 + 0.5 inches are 2160 twips across, and 1.0 +
  // 2.0 inches are 4320 twips down.
  EXPECT_EQ(page.GetPrintableWidth(), 16833 - 2160);
  EXPECT_EQ(page.GetPrintableHeight(), 23817 - 4320);
  // An unknown paper size has no dimensions: both come back as 0, not as those of the size set
  // before.
  page.SetPaperSize(7);
  EXPECT_EQ(page.GetPaperWidth(), 0);
  EXPECT_EQ(page.GetPaperHeight(), 0);
}

// Properties of elements made through the document know their owner, so SetFont also enters the
// font in the document's table. The key is the face together with pitch and family, and the first
// entry keeps its place.
TEST(ReportModel, FontsAreRegisteredOnceInTheOrderFirstSet) {
  CReportDocument document;
  CReportSection* section = document.AddSection();
  CReportParagraph* paragraph = section->AddParagraph("x");
  CReportDataProperties& data = *paragraph->m_properties.GetDataProperties();
  data.SetFont("Arial", 2, 0x20);
  // Setting the same font again finds the existing entry, so the count stays at 1.
  data.SetFont("Arial", 2, 0x20);
  ASSERT_EQ(document.GetFonts().GetCount(), 1);
  data.SetFont("Arial", 1, 0x20);  // another pitch: another font
  data.SetFont("Courier New", 1, 0x30);
  // Going back to the first font adds nothing either; three different fonts have been set by now.
  data.SetFont("Arial", 2, 0x20);
  ASSERT_EQ(document.GetFonts().GetCount(), 3);
  EXPECT_EQ(document.GetFonts().GetAt(1)->face, "Arial");
  // Pitch and family are combined into one byte: 2 with 0x20 gives 0x22, and 1 with 0x20 gives
  // 0x21. This is why the two Arial entries are different fonts.
  EXPECT_EQ(document.GetFonts().GetAt(1)->pitchAndFamily, 0x22);
  EXPECT_EQ(document.GetFonts().GetAt(2)->pitchAndFamily, 0x21);
  EXPECT_EQ(document.GetFonts().GetAt(3)->face, "Courier New");
  EXPECT_EQ(document.GetFonts().IndexOf({"Courier New", 0x31}), 3);
  // Positions count from 1, which leaves 0 free to mean "not in the table". GetAt accordingly
  // returns null for 0 and for positions past the last entry.
  EXPECT_EQ(document.GetFonts().IndexOf({"Times", 0x12}), 0);
  EXPECT_EQ(document.GetFonts().GetAt(0), nullptr);
  EXPECT_EQ(document.GetFonts().GetAt(4), nullptr);

  // A face is cut to 31 bytes, never inside a character.
  CReportProperties free;
  free.GetDataProperties()->SetFont(std::string(40, 'A'), 0, 0);
  EXPECT_EQ(free.GetDataProperties()->GetFontFace().size(), 31u);
  // The two bytes of the last character would be bytes 31 and 32. Cutting at 31 would leave half a
  // UTF-8 sequence, so the whole character goes and 30 bytes remain.
  free.GetDataProperties()->SetFont(std::string(30, 'A') + "\xC3\xA9", 0, 0);  // é across byte 31
  EXPECT_EQ(free.GetDataProperties()->GetFontFace(), std::string(30, 'A'));
  CReportFont font;
  free.GetDataProperties()->SetFont("Symbol", 2, 0x50);
  free.GetDataProperties()->GetLogFont(font);
  EXPECT_EQ(font, (CReportFont{"Symbol", 0x52}));
}

// The colour table grows when a colour is set, not from the colours in use at the end, so an
// overridden colour keeps its entry and the positions of later ones do not shift.
TEST(ReportModel, ColoursIncludeOverriddenOnesAndMergedFreeStandingSets) {
  CReportDocument document;
  report_test::ApplyDefaults(document);  // black, then white shading
  CReportTable* table = document.AddSection()->AddTable();
  CReportTableCell* cell = table->AddRow()->AddCell(1, 1);
  cell->m_properties.GetTableCellProperties()->SetShading(RGB(255, 0, 0));
  cell->m_properties.GetTableCellProperties()->SetShading(RGB(0, 0, 255));  // overrides red
  cell->m_properties.GetTableCellProperties()->SetShading(RGB(0, 0, 0));    // black again: no new entry

  // A free-standing set registers nothing until it is merged into an element.
  CReportProperties free;
  free.GetDataProperties()->SetColor(RGB(0, 128, 0));
  free.GetDataProperties()->SetFont("Courier New", 1, 0x30);
  // Black, white, red and blue. The green and the Courier New set on the free-standing set have
  // not reached the document.
  EXPECT_EQ(document.GetColors().GetCount(), 4);
  // Merging into the cell's two paragraphs is what registers green and Courier New. It happens
  // once per paragraph, yet each gets a single entry, giving 5 colours and 2 fonts.
  cell->AddParagraphs("a\nb", &free);

  const CReportColorEnumerator& colours = document.GetColors();
  ASSERT_EQ(colours.GetCount(), 5);
  const COLORREF expected[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 128, 0)};
  // Table positions start at 1, so entry i of the array is at i + 1; blue, fourth in the array,
  // has index 4.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(*colours.GetAt(i + 1), expected[i]) << i;
  EXPECT_EQ(colours.IndexOf(RGB(0, 0, 255)), 4);
  EXPECT_EQ(document.GetFonts().GetCount(), 2);
  EXPECT_EQ(document.GetFonts().GetAt(2)->face, "Courier New");
}

// Each line feed separates two paragraphs, so n of them give n + 1 paragraphs. A trailing one
// leaves an empty paragraph at the end, and empty text still gives one. Only the line feed is
// removed: a carriage return before it stays in the text.
TEST(ReportModel, AddParagraphsMakesOneParagraphPerLine) {
  struct Case {
    const char* text;
    std::vector<std::string> paragraphs;
  };
  const Case cases[] = {
      {"a\nb\n", {"a", "b", ""}},
      {"", {""}},
      {"\n", {"", ""}},
      {"one line", {"one line"}},
      {"a\r\nb", {"a\r", "b"}},
      {"a\n\nb", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    // A new document for each case keeps the lines of earlier cases out of the section that is
    // read back.
    CReportDocument document;
    CReportSection* section = document.AddSection();
    section->AddParagraphs(c.text, nullptr);
    EXPECT_EQ(ParagraphTexts(*section), c.paragraphs) << c.text;
  }

  // The properties are merged into every paragraph; cells make paragraphs the same way.
  CReportDocument document;
  CReportTableCell* cell = document.AddSection()->AddTable()->AddRow()->AddCell(1, 1);
  CReportProperties centred;
  centred.GetParagraphProperties()->SetAlignment(2);
  // The alignment is a paragraph property set on a free-standing set, so finding it on both bodies
  // shows that the merge reaches each paragraph and not just the first or last.
  cell->AddParagraphs("x\ny", &centred);
  ASSERT_EQ(cell->GetBodies().GetCount(), 2);
  for (const CReportBody& body : cell->GetBodies()) EXPECT_EQ(body.m_properties.GetParagraphProperties()->GetAlignment(), 2);
  EXPECT_EQ(ParagraphTexts(*cell), (std::vector<std::string>{"x", "y"}));
}

TEST(ReportModel, PictureTakesItsFrameFromTheHeader) {
  CReportDocument document;
  CReportParagraph* paragraph = document.AddSection()->AddParagraph();
  // The frame's edges are inclusive, so a frame from 0 to 9999 is 9999 - 0 + 1 = 10000 units wide,
  // and 0 to 4999 is 5000 high.
  const std::vector<std::uint8_t> metafile = report_test::MakeMetafile(0, 0, 9999, 4999);
  CReportDataEnhancedMetafile* picture = paragraph->AddEnhancedMetafile(metafile);
  EXPECT_EQ(picture->GetFrameWidth(), 10000);
  EXPECT_EQ(picture->GetFrameHeight(), 5000);
  EXPECT_EQ(picture->GetBytes(), metafile);

  // Bytes after the metafile's declared end are not part of it.
  std::vector<std::uint8_t> padded = metafile;
  // The vector grows to 200 bytes while the header still declares 108, and only the declared part
  // is kept.
  padded.resize(200, 0xEE);
  ASSERT_TRUE(picture->SetMetafile(padded));
  EXPECT_EQ(picture->GetByteCount(), 108);

  // A recorded drawing: the frame of what was drawn, the bytes copied.
  CEmfRecorder recorder;
  recorder.Rectangle(0, 0, 96, 48);  // one inch by half an inch at 96 pixels per inch
  const std::vector<std::uint8_t> recorded = recorder.Close();
  picture = paragraph->AddEnhancedMetafile(recorded);
  EXPECT_EQ(picture->GetByteCount(), int(recorded.size()));
  // Frame units are hundredths of a millimetre: one inch is 2540 and half an inch 1270. The
  // tolerance of 30 allows 0.3 mm for the rounding between pixels and millimetres.
  EXPECT_NEAR(picture->GetFrameWidth(), 2540, 30);
  EXPECT_NEAR(picture->GetFrameHeight(), 1270, 30);
}

// Each case breaks one thing in a metafile that is otherwise accepted, so a refusal can only come
// from that one fault. A refused SetMetafile also drops the picture held before.
TEST(ReportModel, PictureRefusesWhatIsNotAWholeMetafile) {
  const std::vector<std::uint8_t> good = report_test::MakeMetafile(0, 0, 999, 999);
  // Returns a copy of the good bytes with one 32-bit field overwritten, lowest byte first as the
  // format stores it. with(48, 109) writes 6D 00 00 00 at offset 48, the total size, which then is
  // one more than the 108 bytes given.
  auto with = [&](std::size_t offset, std::uint32_t value) {
    std::vector<std::uint8_t> bytes = good;
    for (int i = 0; i < 4; ++i) bytes[offset + i] = std::uint8_t(value >> (8 * i));
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // In the last case the left edge of the frame becomes INT_MIN while the right stays 999. The
  // width would be 999 + 2147483648 + 1 = 2147484648, which does not fit an int, so the metafile
  // must be refused instead of wrapping round.
  const Case cases[] = {
      {"empty", {}},
      {"shorter than a header", std::vector<std::uint8_t>(good.begin(), good.begin() + 87)},
      {"cut after the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 100)},
      {"not a header record", with(0, 2)},
      {"foreign signature", with(40, 0x12345678)},
      {"header size too small", with(4, 40)},
      {"header larger than the metafile", with(4, 200)},
      {"declares more bytes than given", with(48, 109)},
      {"frame wider than an int", with(24, std::uint32_t(INT_MIN)) },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CReportDocument document;
    CReportParagraph* paragraph = document.AddSection()->AddParagraph();
    CReportDataEnhancedMetafile* picture = paragraph->AddEnhancedMetafile(good);
    // Makes sure that a picture is loaded first; otherwise the zeros checked below could simply be
    // those of an item that was empty from the start.
    ASSERT_EQ(picture->GetFrameWidth(), 1000);
    EXPECT_FALSE(picture->SetMetafile(c.bytes));
    EXPECT_EQ(picture->GetByteCount(), 0);
    EXPECT_EQ(picture->GetFrameWidth(), 0);
    EXPECT_EQ(picture->GetFrameHeight(), 0);
    // Adding refused bytes still gives an item, one that holds no picture.
    picture = paragraph->AddEnhancedMetafile(c.bytes);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetByteCount(), 0);
  }
}

// GetSize treats its two arguments differently: rows is overwritten with the number of rows, while
// columns is added to whatever the caller passes in. A caller that wants the plain column count
// has to start it at 0.
TEST(ReportModel, TableSizeAddsTheFirstRowsSpans) {
  CReportDocument document;
  CReportTable* table = document.AddSection()->AddTable();
  // Starting values that no empty table would give: -1 must turn into 0, and 5 must stay 5 because
  // there is no first row to add.
  int rows = -1, columns = 5;
  table->GetSize(rows, columns);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(columns, 5);

  CReportTableRow* first = table->AddRow();
  first->AddCell(2, 1);
  first->AddCell(1, 2);
  table->AddRow()->AddCell(4, 1);
  rows = 0;
  columns = 10;
  // The first row adds 3 to the 10 passed in, giving 13. The second row's wider cell plays no
  // part, so the first row alone decides the width.
  table->GetSize(rows, columns);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(columns, 13);
  EXPECT_EQ(document.GetSections().GetAt(0)->GetBodies().CountTables(), 1);
}

TEST(ReportModel, ElementsKeepTheirOrderAndKinds) {
  CReportDocument document;
  CReportSection* section = document.AddSection();
  CReportHeaderFooter* header = section->AddHeaderFooter();
  CReportHeaderFooter* footer = section->AddHeaderFooter();
  // A new header or footer starts as a header and becomes a footer only through this call, which
  // does not touch the one added before it.
  footer->SetKind(CReportHeaderFooter::kFooter);
  EXPECT_EQ(header->GetKind(), CReportHeaderFooter::kHeader);
  // Unlike the font and colour tables, the element collections count from 0, so the second one
  // added is at 1.
  EXPECT_EQ(section->GetHeaderFooters().GetAt(1), footer);

  CReportParagraph* paragraph = section->AddParagraph();
  paragraph->AddText("a");
  paragraph->AddSpecialChar(kReportPageNumber);
  paragraph->AddField(kReportFieldDate, "\\@ \"d MMMM yyyy\"", "1 May 2026");
  section->AddTable();
  section->AddParagraph("b");
  // Paragraphs and tables share one list in the order they were added: paragraph, table,
  // paragraph.
  EXPECT_EQ(section->GetBodies().GetCount(), 3);
  EXPECT_EQ(section->GetBodies().CountTables(), 1);
  const CReportDatas& datas = paragraph->GetDatas();
  ASSERT_EQ(datas.GetCount(), 3);
  // The items of a paragraph keep their order whatever their kind: text at 0, special character at
  // 1, field at 2. A wrong kind at a position makes the cast throw.
  EXPECT_EQ(dynamic_cast<const CReportDataSpecialChar&>(*datas.GetAt(1)).GetKind(), kReportPageNumber);
  const auto& field = dynamic_cast<const CReportDataField&>(*datas.GetAt(2));
  EXPECT_EQ(field.GetKind(), kReportFieldDate);
  // The instruction and the result are kept exactly as given, backslash and quotes included; any
  // escaping is left to whoever writes them out.
  EXPECT_EQ(field.GetInstruction(), "\\@ \"d MMMM yyyy\"");
  EXPECT_EQ(field.GetResult(), "1 May 2026");

  // Elements made by the document's collections register in the document.
  paragraph->m_properties.GetDataProperties()->SetColor(RGB(9, 9, 9));
  header->m_properties.GetTableCellProperties()->SetShading(RGB(8, 8, 8));
  document.m_properties.GetDataProperties()->SetColor(RGB(7, 7, 7));
  // Three different colours set through a paragraph, a header and the document itself all land in
  // the one table. It was empty before, since no defaults were applied here.
  EXPECT_EQ(document.GetColors().GetCount(), 3);
}
