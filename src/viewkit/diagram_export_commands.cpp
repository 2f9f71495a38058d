/*
 * Routes the two export menu items to whichever view is active at that moment. Running and
 * updating both look the view up afresh, so no pointer to a view is kept that could outlive its
 * window.
 */
#include "viewkit/diagram_export_commands.h"

#include <QMdiArea>

#include "document/command_target.h"
#include "document/multi_view.h"
#include "document/multi_view_frames.h"
#include "viewcore/command_table.h"

CDiagramExportView* ActiveDiagramExportView() {
  CMultiViewMainFrame* main = CMultiViewMainFrame::Current();
  if (main == nullptr || main->MdiArea() == nullptr) return nullptr;
  auto* frame = dynamic_cast<CMultiViewChildFrame*>(main->MdiArea()->activeSubWindow());
  // A dynamic_cast of null gives null, so having no active child, a child of another frame class
  // and a view without the export interface all end in the same null result.
  return frame != nullptr ? dynamic_cast<CDiagramExportView*>(frame->GetActiveView()) : nullptr;
}

void RunDiagramExportCommand(int id) {
  CDiagramExportView* view = ActiveDiagramExportView();
  if (view == nullptr) return;
  if (id == kelvor::cmd::FileCopyDiagram && view->CanCopyDiagram()) view->CopyDiagram();
  if (id == kelvor::cmd::FileDiagramDxfExport && view->CanExportDxf()) view->ExportDxf();
}

// Without a diagram view the items keep their texts of the command table.
void UpdateDiagramExportCommand(int id, CCommandUpdate& update) {
  CDiagramExportView* view = ActiveDiagramExportView();
  if (id == kelvor::cmd::FileCopyDiagram) {
    update.Enable(view != nullptr && view->CanCopyDiagram());
    if (view != nullptr) update.SetText(view->CopyDiagramText());
  } else {
    // Every id other than FileCopyDiagram is treated as the DXF item here, whereas
    // RunDiagramExportCommand ignores ids it does not know.
    update.Enable(view != nullptr && view->CanExportDxf());
    if (view != nullptr) update.SetText(view->DxfExportText());
  }
}
