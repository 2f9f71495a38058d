#pragma once
// Fragments for the report tests: a body fragment of any kind that writes one paragraph (its name,
// or a text given to it), header and footer fragments that add a header or footer with one line,
// a fragment that throws, and a factory that makes them for kinds 0 to 17 and nothing else.
#include <stdexcept>
#include <string>

#include "reports/report_definitions.h"
#include "reports/report_document.h"

namespace report_test {

class CTestFragment : public CReportFragment {
public:
  CTestFragment(CReportFragments* owner, int id, int position, int kind)
      : CReportFragment(owner, id, position), m_kind(kind) {}
  int GetKind() const override { return m_kind; }
  void PrepareFromDocument(CReportSourceDocument* document) override { preparedFrom = document; }
  void Render(CReportSourceDocument* document, CReportBodiesOwner* section, CReportDefinition* report) override {
    ++renders;
    renderedFrom = document;
    renderedFor = report;
    if (throws) throw std::runtime_error("the fragment failed");
    if (IsHeaderFooterFragmentKind(m_kind)) {
      CReportHeaderFooter* line = static_cast<CReportSection*>(section)->AddHeaderFooter();
      line->SetKind(m_kind == kFragmentHeader ? CReportHeaderFooter::kHeader : CReportHeaderFooter::kFooter);
      line->AddParagraph(text.empty() ? m_strName : text);
      return;
    }
    section->AddParagraph(text.empty() ? m_strName : text);
  }

  std::string text;
  bool throws = false;
  int renders = 0;
  CReportSourceDocument* preparedFrom = nullptr;
  CReportSourceDocument* renderedFrom = nullptr;
  CReportDefinition* renderedFor = nullptr;

private:
  int m_kind;
};

class CTestFragmentFactory : public CReportFragmentAbstractFactory {
public:
  CReportFragment* CreateFragment(int kind, CReportFragments* owner, int id, int position) override {
    ++calls;
    if (kind < 0 || kind >= kReportFragmentKindCount) return nullptr;
    return new CTestFragment(owner, id, position, kind);
  }
  int calls = 0;
};

// The fragment at the position as a test fragment.
inline CTestFragment* TestFragment(CReportDefinition& report, int position) {
  return static_cast<CTestFragment*>(report.m_fragments.GetFragment(position));
}

// Appends a fragment of the kind named as given.
inline CTestFragment* AddFragment(CReportDefinition& report, int kind, const std::string& name, bool landscape = false) {
  CReportFragment* fragment = report.m_fragments.CreateFragment(report.m_fragments.GetCount() + 1, kind);
  if (!fragment) return nullptr;
  fragment->m_strName = name;
  fragment->m_bLandscape = landscape;
  return static_cast<CTestFragment*>(fragment);
}

}  // namespace report_test
