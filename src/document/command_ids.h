#pragma once
// Command ids shared by menus, toolbars and the targets that handle them (command_target.h).
// Each area keeps the ids of its own commands beside its code; the ones here are reached from
// more than one library.
namespace kelvor::cmd {
// File.
inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int FileSave = 57603;
inline constexpr int FileSaveAs = 57604;
inline constexpr int FilePrintSetup = 57606;
inline constexpr int FileMruFirst = 57616;  // recent files 1 to 16: FileMruFirst + index
inline constexpr int FileMruLast = 57631;
inline constexpr int ImportTransytFile = 32830;
inline constexpr int SaveWithTransytResults = 32996;
inline constexpr int ExportTransytFile = 32832;
inline constexpr int AppExit = 57665;
// Edit.
inline constexpr int EditUndo = 57643;
inline constexpr int EditRedo = 57644;
// Window and view.
inline constexpr int WindowCascade = 57650;
inline constexpr int WindowTile = 57651;
inline constexpr int ViewStatusBar = 59393;
// Zoom of the node and link diagrams.
inline constexpr int ZoomToFit = 40001;
inline constexpr int ZoomIn = 40002;
inline constexpr int ZoomOut = 40003;
inline constexpr int MaximumZoom = 40004;
inline constexpr int MinimumZoom = 40005;
// Help.
inline constexpr int AppAbout = 57664;
inline constexpr int HelpUserGuide = 32998;
}  // namespace kelvor::cmd
