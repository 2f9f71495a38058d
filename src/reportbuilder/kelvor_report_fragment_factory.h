#pragma once
// The program's report fragments: the document they render from and the factory that makes
// them by kind. The program installs the factory at start-up (InstallReportFragmentFactory),
// so that the document's reports make their fragments through it.
#include "reports/report_definitions.h"

class CKelvorDoc;

// The program's document as the fragments receive it.
class CKelvorReportSource : public CReportSourceDocument {
public:
  explicit CKelvorReportSource(CKelvorDoc& doc) : m_doc(doc) {}
  CKelvorDoc& GetDoc() const { return m_doc; }

private:
  CKelvorDoc& m_doc;
};

// The program's document behind a fragment's source document; null for any other source.
CKelvorDoc* KelvorDocOfSource(CReportSourceDocument* source);

// Makes the program's fragment class of a kind, with (owner, id, position); null for a number
// that is no kind and for a kind whose class the program does not have.
class CKelvorReportFragmentFactory : public CReportFragmentAbstractFactory {
public:
  CReportFragment* CreateFragment(int kind, CReportFragments* owner, int id, int position) override;
};

// The one factory the program installs.
CKelvorReportFragmentFactory& KelvorReportFragmentFactory();
