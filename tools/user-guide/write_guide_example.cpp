// Writes the user guide's example network (a small town of a dozen junctions, from the tests'
// drawing fixtures, with a morning and an evening peak) as a document:
//
//   write_guide_example DOCUMENT.kvr
//
// The document is kept in the repository beside the guide (docs/user-guide/example/); the
// guide's pictures are made by the walk-through test (tests/app/qtest_user_guide_walkthrough),
// which opens it. docs/user-guide/make-pictures.sh --example runs this first.
#include <QApplication>
#include <cstdio>

#include "../../tests/diagram/layout_fixtures.h"
#include "app/kelvor_app.h"
#include "document/change_hints.h"
#include "document/kelvor_doc.h"
#include "document/kelvor_doc_data.h"

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Dravemoor"));
  QApplication::setApplicationName(QStringLiteral("Kelvor 2"));
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_guide_example DOCUMENT.kvr\n");
    return 2;
  }
  CKelvorApp app(CKelvorAppBase::DesktopServices());
  if (!app.InitInstance({})) return 1;
  app.OnFileNew();
  auto* doc = dynamic_cast<CKelvorDoc*>(app.GetDocument());
  if (!doc) return 1;
  CKelvorDocData& data = doc->GetDocData();
  CKelvorDocContent built(&data);
  const auto town = layout_fixtures::SmallTown(false, &built);
  built.ShowLinkTextKey = town->keyShown;
  const char* const titles[][2] = {{"Morning peak", "08:00-09:00 weekday"}, {"Evening peak", "17:00-18:00 weekday"}};
  for (int i = 0; i < 2; ++i)
    if (CFlowGroup* group = town->net.GetFlowGroups().GetFlowGroup(i + 1)) {
      group->SetTitle(titles[i][0]);
      group->SetDescription(titles[i][1]);
    }
  data.GetContent().SwapContent(built);
  data.ClearSelectionState();
  doc->UpdateAllViews(nullptr, HintFullRefresh);
  const bool saved = doc->OnSaveDocument(argv[1]);
  doc->SetModifiedFlag(false);
  app.ExitInstance(0);
  return saved ? 0 : 1;
}
