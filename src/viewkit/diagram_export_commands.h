#pragma once
// File > "Copy Diagram To Clipboard" and File > "... DXF Export": one menu item each for every
// diagram view. The items ask the active child window's view, through CDiagramExportView, for
// their text, whether they are enabled and what they do; without such a view they are disabled.
#include <QString>

class CCommandUpdate;
class QWidget;

class CDiagramExportView {
public:
  virtual ~CDiagramExportView() = default;
  virtual QString CopyDiagramText() const = 0;
  virtual bool CanCopyDiagram() const = 0;
  virtual void CopyDiagram() = 0;
  virtual QString DxfExportText() const = 0;
  virtual bool CanExportDxf() const = 0;
  virtual void ExportDxf() = 0;
};

// The active child window's view as a diagram view, or null.
CDiagramExportView* ActiveDiagramExportView();

// The two commands (kelvor::cmd::FileCopyDiagram and FileDiagramDxfExport), which the main frame
// handles with these.
void RunDiagramExportCommand(int id);
void UpdateDiagramExportCommand(int id, CCommandUpdate& update);
