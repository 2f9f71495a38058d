#include "viewkit/diagram_export_commands.h"

#include <QMdiArea>
#include <QMenu>

#include "document/command_router.h"
#include "document/multi_view.h"
#include "document/multi_view_frames.h"

CDiagramExportView* ActiveDiagramExportView() {
  CMultiViewMainFrame* main = CMultiViewMainFrame::Current();
  if (main == nullptr || main->MdiArea() == nullptr) return nullptr;
  auto* frame = dynamic_cast<CMultiViewChildFrame*>(main->MdiArea()->activeSubWindow());
  return frame != nullptr ? dynamic_cast<CDiagramExportView*>(frame->GetActiveView()) : nullptr;
}

void AddDiagramExportMenu(QMenu* fileMenu) {
  namespace cmd = kelvor::cmd;
  if (CCommandRouter* router = CCommandRouter::Current()) {
    fileMenu->addAction(router->Action(cmd::FileCopyDiagram, QStringLiteral("Copy Diagram To Clipboard")));
    fileMenu->addAction(router->Action(cmd::FileDiagramDxfExport, QStringLiteral("Network Diagram DXF Export...")));
  }
}

void RunDiagramExportCommand(int id) {
  CDiagramExportView* view = ActiveDiagramExportView();
  if (view == nullptr) return;
  if (id == kelvor::cmd::FileCopyDiagram && view->CanCopyDiagram()) view->CopyDiagram();
  if (id == kelvor::cmd::FileDiagramDxfExport && view->CanExportDxf()) view->ExportDxf();
}

void UpdateDiagramExportCommand(int id, CCommandUpdate& update) {
  CDiagramExportView* view = ActiveDiagramExportView();
  if (id == kelvor::cmd::FileCopyDiagram) {
    update.Enable(view != nullptr && view->CanCopyDiagram());
    update.SetText(view != nullptr ? view->CopyDiagramText() : QStringLiteral("Copy Diagram To Clipboard"));
  } else {
    update.Enable(view != nullptr && view->CanExportDxf());
    update.SetText(view != nullptr ? view->DxfExportText() : QStringLiteral("Network Diagram DXF Export..."));
  }
}
