#pragma once
// What the fragment tests read back from a rendered report.
#include <string>
#include <vector>

#include "reports/report_document.h"

// The texts of an owner's (a section's or a cell's) paragraphs: one line per paragraph, its text
// items joined.
inline std::vector<std::string> Texts(const CReportBodiesOwner& owner) {
  std::vector<std::string> texts;
  for (const CReportBody& body : owner.GetBodies()) {
    const CReportParagraph* p = body.AsParagraph();
    if (!p) continue;
    std::string text;
    for (const CReportData& data : p->GetDatas())
      if (data.GetDataKind() == EReportDataKind::Text) text += static_cast<const CReportDataText&>(data).GetText();
    texts.push_back(text);
  }
  return texts;
}
