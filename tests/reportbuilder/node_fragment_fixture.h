#pragma once
// The program on the golden network (runnable by the stand-in TRANSYT of the build tree) for the
// tests of the node and diagram fragments: the junctions laid out on the diagram, a report to
// add fragments to, rendering into a report document and readers of what was rendered.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "fragment_test_fixture.h"
#include "model/master_link.h"
#include "report_texts.h"
#include "../app/standin_test_support.h"
#include "../app/undo_test_support.h"
#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reports/report_document.h"
#include "transyt/transyt_file_data.h"
#include "transyt/transyt_runner.h"
#include "viewcore/sample_stage_node.h"

namespace node_fragment_test {

// The fragments' fixture with every junction of the golden network laid out as a star of its arms.
struct NodeFragmentFixture : FragmentFixture {
  void SetUp() override {
    FragmentFixture::SetUp();
    if (HasFatalFailure()) return;
    // Each junction as a star of its arms, in a row 160 mm apart.
    double x = 1000;
    for (const auto& [number, node] : Net().GetNodes()->ByNumber()) {
      LayOutSampleJunction(*static_cast<CKelvorNode*>(node), x, 1000);
      x += 1600;
    }
  }

  CKelvorNetwork& Net() { return doc->GetNetwork(); }
  CKelvorNode* NodeNumbered(int number) { return static_cast<CKelvorNode*>(Net().GetNodes()->FindNode(number)); }
  // A new node of the type with signal-controlled major links of the numbers.
  CKelvorNode* AddNode(int number, int type, const std::vector<int>& signalLinks) {
    CKelvorNode* node = Net().CreateNode(number, type);
    for (int link : signalLinks) {
      CMasterLink* l = Net().GetLinks()->CreateMajorLink(link);
      node->GetLinksAtNode()->AddLink(l);
      l->SetControlType(ControlSignal, false);
    }
    return node;
  }

  // A fragment at the end of the report, prepared from the document as the builder makes it.
  template <class Fragment>
  Fragment* Add(int kind) {
    Fragment* fragment = FragmentFixture::Add<Fragment>(kind);
    if (fragment) {
      CKelvorReportSource source(*doc);
      fragment->PrepareFromDocument(&source);
    }
    return fragment;
  }
};

// The cell of a table by row and column (from 0).
inline const CReportTableCell& Cell(const CReportTable& table, int row, int column) {
  return *table.GetRows().GetAt(row)->GetCells().GetAt(column);
}

// The rows of the outer table of a fragment (its heading lines, then the content cell) as the
// first cell's paragraph texts; and the content cell itself.
inline const CReportTable& OuterTable(const CReportDocument& document) {
  return *document.GetSections().GetAt(0)->GetBodies().GetFirstTable();
}
inline const CReportTableCell& ContentCell(const CReportDocument& document) {
  const CReportTable& outer = OuterTable(document);
  return Cell(outer, outer.GetRows().GetCount() - 1, 0);
}
inline std::vector<std::string> HeadingLines(const CReportDocument& document) {
  const CReportTable& outer = OuterTable(document);
  std::vector<std::string> lines;
  for (int r = 0; r + 1 < outer.GetRows().GetCount(); ++r) {
    const std::vector<std::string> texts = Texts(Cell(outer, r, 0));
    lines.push_back(texts.empty() ? "<none>" : texts.front());
  }
  return lines;
}

}  // namespace node_fragment_test
