#pragma once
// KENV: the document environment. It says how many view position, label, route and print page
// cards follow, carries the show-link-text-key and stored-results flags, and each print page's
// title block width and height in position order.
//
//   cols 6-10 views, 11-15 labels, 16-20 routes, 21-25 always -1, 26-30 print pages,
//        31-35 show link text key, 36-40 stored results follow, from 41 ten columns per page:
//        title block width, height.
//
// Older, shorter lines: 21-25 reads -1 unless the line reaches column 25, 26-30 reads 0 unless
// it reaches 30, each flag false unless the line reaches its last column; the page pairs are
// read only from lines of at least 50 columns, one pair for every ten-column step that starts
// inside the line (their number follows from the length, not from the page count).
//
// Overflow: counts are refused (the loader reads that many cards); title block sizes are
// clamped with a warning.
#include <utility>
#include <vector>

#include "cards/card.h"

class CPrintPages;

class CCardEnvironment : public CCard {
public:
  // The fixed values, without print page pairs (the TRANSYT import).
  CCardEnvironment(int viewCount, int labelCount, int routeCount, int printPageCount, bool showLinkTextKey,
                   bool storedResults);
  // The counts and flags, with the page count and the pairs taken from the print pages.
  CCardEnvironment(int viewCount, int labelCount, int routeCount, const CPrintPages& printPages,
                   bool showLinkTextKey, bool storedResults);
  explicit CCardEnvironment(CCardStream& stream) { Read(stream); }

  int GetViewCount() const { return m_viewCount; }
  int GetLabelCount() const { return m_labelCount; }
  int GetRouteCount() const { return m_routeCount; }
  int GetReserved() const { return m_reserved; }  // columns 21-25, written -1
  int GetPrintPageCount() const { return m_printPageCount; }
  bool GetShowLinkTextKey() const { return m_showLinkTextKey; }
  bool GetStoredResults() const { return m_storedResults; }
  // Title block width and height of each print page the card holds a pair for, in position order.
  const std::vector<std::pair<int, int>>& GetTitleBlockSizes() const { return m_titleBlockSizes; }
  // Gives the page at each position the card holds a pair for its title block width and height.
  void ApplyTitleBlockSizes(CPrintPages& printPages) const;

protected:
  void FormatRecords(CCardLineWriter& writer) const override;
  void ParseRecord(const CCardFields& fields) override;

private:
  int m_viewCount = 0;
  int m_labelCount = 0;
  int m_routeCount = 0;
  int m_reserved = -1;
  int m_printPageCount = 0;
  bool m_showLinkTextKey = false;
  bool m_storedResults = false;
  std::vector<std::pair<int, int>> m_titleBlockSizes;
};
