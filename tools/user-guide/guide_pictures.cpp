// Makes the user guide's pictures of the program: starts Kelvor offscreen on a document, runs
// the stand-in TRANSYT, opens the windows the guide shows one after the other and saves a
// picture of the main window for each.
//
//   guide_pictures DOCUMENT.kvr OUTPUT-FOLDER
//   guide_pictures --write-example DOCUMENT.kvr
//
// The second form writes the guide's example network (a small town of a dozen junctions, from
// the tests' drawing fixtures) as a document; it is kept in the repository beside the guide.
// docs/user-guide/make-pictures.sh runs it with settings of its own (a private HOME), so that
// the pictures come out the same on every machine.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <functional>

#include "../../tests/diagram/layout_fixtures.h"
#include "app/kelvor_app.h"
#include "app/main_frame.h"
#include "document/change_hints.h"
#include "document/command_router.h"
#include "document/command_ids.h"
#include "document/kelvor_doc.h"
#include "document/kelvor_doc_data.h"
#include "layout/network_layout_view.h"
#include "reportbuilder/report_builder_view.h"

namespace {

namespace cmd = kelvor::cmd;

class CPictures {
public:
  CPictures(CKelvorApp& app, QString folder) : m_app(app), m_folder(std::move(folder)) {}

  CKelvorDoc* Doc() const { return dynamic_cast<CKelvorDoc*>(m_app.GetDocument()); }
  QMdiArea* Area() const { return m_app.MainFrame()->MdiArea(); }

  void Settle() const {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QTest::qWait(50);
    }
  }
  bool Run(int command) const {
    const bool ran = m_app.MainFrame()->Commands().Run(command);
    Settle();
    return ran;
  }
  // Only the active window, filling the main window's working area.
  void ShowActiveAlone() const {
    QMdiSubWindow* active = Area()->activeSubWindow();
    for (QMdiSubWindow* window : Area()->subWindowList())
      if (window != active) window->showMinimized();
    // The whole working area (a maximised window does not lay itself out again offscreen).
    if (active) {
      // Windows are kept to the screen's size, which is small offscreen.
      active->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      active->showNormal();
      active->setGeometry(QRect(QPoint(0, 0), Area()->viewport()->size()));
    }
    QTest::qWait(200);
    Settle();
    // Diagrams show whole.
    m_app.MainFrame()->Commands().Run(cmd::ZoomToFit);
    Settle();
  }
  void ShowTiled() const {
    for (QMdiSubWindow* window : Area()->subWindowList()) {
      window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      window->showNormal();
    }
    Area()->tileSubWindows();
    Settle();
  }
  void CloseAllBut(int keep) const {
    for (QMdiSubWindow* window : Area()->subWindowList())
      if (Area()->subWindowList().indexOf(window) >= keep) window->close();
    Settle();
  }
  void SelectNode(int number) const {
    Doc()->GetDocData().SetSelectedNodeNumber(number);
    Doc()->UpdateAllViews(nullptr, HintNodeSelection);
    Settle();
  }
  bool Save(const QString& name) const {
    Settle();
    const QImage picture = m_app.MainFrame()->grab().toImage();
    const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
    const bool saved = picture.save(path, "PNG");
    std::printf("%s %s\n", saved ? "made" : "FAILED", qPrintable(path));
    return saved;
  }

private:
  CKelvorApp& m_app;
  QString m_folder;
};

template <class W>
W* Child(QWidget* parent, int id) {
  return parent ? parent->findChild<W*>(QString::number(id)) : nullptr;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Dravemoor"));
  QApplication::setApplicationName(QStringLiteral("Kelvor 2"));
  QApplication::setApplicationDisplayName(QStringLiteral("Kelvor"));
  QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
  if (argc != 3) {
    std::fprintf(stderr, "usage: guide_pictures DOCUMENT.kvr OUTPUT-FOLDER\n");
    return 2;
  }
  if (QByteArray(argv[1]) == "--write-example") {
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
    const bool saved = doc->OnSaveDocument(argv[2]);
    doc->SetModifiedFlag(false);
    app.ExitInstance(0);
    return saved ? 0 : 1;
  }
  const QString document = QString::fromLocal8Bit(argv[1]), folder = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(folder);

  CKelvorApp app(CKelvorAppBase::DesktopServices());
  if (!app.InitInstance({document})) return 1;
  app.MainFrame()->resize(1280, 820);
  app.MainFrame()->show();
  QTest::qWait(300);
  CPictures p(app, folder);
  p.Settle();
  if (!p.Doc()) return 1;
  bool ok = true;

  // The network as it opens.
  p.ShowActiveAlone();
  ok &= p.Save(QStringLiteral("network-layout"));

  // A node's properties beside the diagram.
  p.SelectNode(1);
  ok &= p.Save(QStringLiteral("node-properties"));

  // TRANSYT's results on the diagram.
  if (!p.Doc()->RunTransyt(false)) {
    std::printf("FAILED: Run TRANSYT\n");
    ok = false;
  }
  p.Doc()->UpdateStatusBar();
  p.Run(32868);  // View > Link Text Format > Delay Results
  QTest::qWait(1500);  // the status bar follows on the idle timer
  p.Settle();
  p.SelectNode(-1);
  ok &= p.Save(QStringLiteral("results-on-diagram"));

  // The timing windows of node 1.
  p.SelectNode(1);
  for (const auto& [command, name] :
       {std::pair{cmd::ShowStageView, "stage-view"}, std::pair{cmd::ShowStageSequenceView, "stage-sequence-view"},
        std::pair{cmd::ShowLinkIntergreensView, "link-intergreens"}, std::pair{cmd::ShowStageTimingsView, "stage-timings"},
        std::pair{cmd::ShowFlowGroupsView, "flow-groups"}, std::pair{cmd::ShowNetworkParametersView, "network-parameters"},
        std::pair{cmd::ShowPrtViewer, "prt-viewer"}, std::pair{cmd::ShowErrorView, "errors"},
        std::pair{cmd::ShowTransytGraphsView, "transyt-graphs"},
        std::pair{cmd::ShowCycleTimeOptView, "cycle-time-optimisation"}}) {
    if (!p.Run(command)) {
      std::printf("FAILED to open %s\n", name);
      ok = false;
      continue;
    }
    p.ShowActiveAlone();
    ok &= p.Save(QString::fromLatin1(name));
  }

  // A report in the report builder.
  if (p.Run(cmd::ShowReportBuilder)) {
    p.ShowActiveAlone();
    QWidget* builder = p.Doc()->FindView(CKelvorReportBuilderView::kViewType, -1);
    auto* create = Child<QPushButton>(builder, CReportBuilderView::IdCreateReport);
    if (!create) std::printf("FAILED: no Create New Report button\n");
    if (create) QTest::mouseClick(create, Qt::LeftButton);
    p.Settle();
    for (const char* kind : {"Header", "Network Diagram", "TRANSYT Results Summary", "Footer"}) {
      auto* kinds = Child<QComboBox>(builder, CReportBuilderView::IdKinds);
      auto* add = Child<QPushButton>(builder, CReportBuilderView::IdAdd);
      if (!kinds || !add) break;
      const int index = kinds->findText(QString::fromLatin1(kind));
      if (index < 0) continue;
      kinds->setCurrentIndex(index);
      emit kinds->activated(index);
      p.Settle();
      QTest::mouseClick(add, Qt::LeftButton);
      p.Settle();
    }
    // The network diagram's options in the pane.
    if (auto* list = Child<QListWidget>(builder, CReportBuilderView::IdFragments)) list->setCurrentRow(1);
    p.Settle();
    ok &= p.Save(QStringLiteral("report-builder"));
  } else {
    ok = false;
  }

  // Several windows side by side.
  p.ShowTiled();
  ok &= p.Save(QStringLiteral("windows-tiled"));

  // Nothing is kept: the document closes unchanged on disk.
  p.Doc()->SetModifiedFlag(false);
  app.ExitInstance(0);
  return ok ? 0 : 1;
}
