#pragma once
// The fixture of the fragment tests: the program on the golden network, runnable by the stand-in
// TRANSYT of the build tree, and a report for the fragments under test.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "report_texts.h"
#include "../app/standin_test_support.h"
#include "../app/undo_test_support.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reports/report_document.h"
#include "transyt/transyt_file_data.h"
#include "transyt/transyt_runner.h"

// The program on the golden network, runnable by the stand-in; the fragments' report.
struct FragmentFixture : ::testing::Test {
  QTemporaryDir temp;
  UndoApp program;
  CKelvorDoc* doc = nullptr;
  CReportDefinitions definitions{&KelvorReportFragmentFactory()};
  CReportDefinition* report = definitions.CreateDefinition(1);
  int fg = -1;

  void SetUp() override {
    UseStandInTransyt(temp);
    CTransytFileData::SetVersionSource([] { return Preferences().TranVersion; });
    doc = ImportRunnableGoldenDeck(*program.app);
    ASSERT_NE(doc, nullptr);
    fg = doc->GetNetwork().GetCurrentFlowGroupId();
    report->m_strTitle = "Ashby Road signals";
  }
  void TearDown() override {
    Preferences().TranVersion = 1;
    CKelvorDoc::SetNetworkValidator(nullptr);
    RemoveTransytInstanceFolders();
  }

  CFlowGroup& Group() { return *doc->GetNetwork().GetFlowGroups().FindFlowGroupById(fg); }
  template <class Fragment>
  Fragment* Add(int kind) {
    auto* fragment = dynamic_cast<Fragment*>(report->m_fragments.CreateFragment(report->m_fragments.GetCount() + 1, kind));
    if (fragment) fragment->m_strName = GetReportFragmentKindName(kind);
    return fragment;
  }
  std::unique_ptr<CReportDocument> Render(CReportFragment& fragment) {
    auto document = std::make_unique<CReportDocument>();
    CKelvorReportSource source(*doc);
    fragment.Render(&source, document->AddSection(), report);
    return document;
  }
  // Runs TRANSYT as the Run TRANSYT command does, leaving stored results that are up to date.
  void RunStored() {
    ASSERT_TRUE(doc->RunTransyt(false));
    ASSERT_TRUE(doc->GetCurrentTransytResult()->IsUpToDate());
    doc->SetModifiedFlag(false);
  }
};

