/*
 * Converts the KENV card between its fixed columns and members, and carries title block sizes
 * between print pages and the card. FormatRecords writes what a constructor gathered, and
 * ParseRecord fills the same members by column number. ApplyTitleBlockSizes then sets the sizes on
 * pages that already exist, so it has to run after the pages are in place.
 */
#include "cards/card_environment.h"

#include "printing/print_pages.h"

CCardEnvironment::CCardEnvironment(int viewCount, int labelCount, int routeCount, int printPageCount,
                                   bool showLinkTextKey, bool storedResults)
    : m_viewCount(viewCount),
      m_labelCount(labelCount),
      m_routeCount(routeCount),
      m_printPageCount(printPageCount),
      m_showLinkTextKey(showLinkTextKey),
      m_storedResults(storedResults) {}

CCardEnvironment::CCardEnvironment(int viewCount, int labelCount, int routeCount, const CPrintPages& printPages,
                                   bool showLinkTextKey, bool storedResults)
    : CCardEnvironment(viewCount, labelCount, routeCount, printPages.GetCount(), showLinkTextKey, storedResults) {
  CPrintPages::CPrintPageIter iter(printPages);
  for (const CPrintPage* page = iter.First(); page; page = iter.Next())
    m_titleBlockSizes.emplace_back(page->GetTitleBlockWidth(), page->GetTitleBlockHeight());
}

void CCardEnvironment::FormatRecords(CCardLineWriter& writer) const {
  writer.Begin("KENV ").Int(m_viewCount, 5).Int(m_labelCount, 5).Int(m_routeCount, 5).Int(-1, 5);
  writer.Int(m_printPageCount, 5).Flag(m_showLinkTextKey).Flag(m_storedResults);
  for (const auto& [width, height] : m_titleBlockSizes) writer.ClampedInt(width, 5).ClampedInt(height, 5);
}

void CCardEnvironment::ParseRecord(const CCardFields& fields) {
  ExpectTag(fields, "KENV ");
  m_viewCount = fields.Int(6, 5);
  m_labelCount = fields.Int(11, 5);
  m_routeCount = fields.Int(16, 5);
  m_reserved = fields.IntIfPresent(21, 5, -1);
  m_printPageCount = fields.IntIfPresent(26, 5, 0);
  m_showLinkTextKey = fields.IntIfPresent(31, 5, 0) != 0;
  m_storedResults = fields.IntIfPresent(36, 5, 0) != 0;
  // Drops pairs left by an earlier parse, because the loop below only appends.
  m_titleBlockSizes.clear();
  if (fields.Length() >= 50) {
    // Columns count from 1 and a pair takes ten: a 60-column line gives pairs at 41 and 51, a
    // 50-column line only the one at 41.
    for (int column = 41; column <= fields.Length(); column += 10)
      m_titleBlockSizes.emplace_back(fields.Int(column, 5), fields.Int(column + 5, 5));
  }
}

void CCardEnvironment::ApplyTitleBlockSizes(CPrintPages& printPages) const {
  for (std::size_t i = 0; i < m_titleBlockSizes.size(); ++i) {
    // Page positions start at 1 and the vector at 0; a pair with no page at its position is
    // skipped.
    if (CPrintPage* page = printPages.GetPage(int(i) + 1)) {
      page->SetTitleBlockWidth(m_titleBlockSizes[i].first);
      page->SetTitleBlockHeight(m_titleBlockSizes[i].second);
    }
  }
}
