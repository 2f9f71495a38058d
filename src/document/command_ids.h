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
// The option sheets of the File menu.
inline constexpr int ProgramOptions = 32844;
inline constexpr int DefaultOptions = 32990;
inline constexpr int GraphicsOptions = 32991;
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
// The document's view commands ("Show ... View"; document/document_commands.h lists them all
// with their view types).
inline constexpr int ShowNetworkLayoutView = 32825;
inline constexpr int ShowStageTimingsView = 32785;
inline constexpr int ShowStageSequenceView = 32787;
inline constexpr int ShowStageView = 32796;
inline constexpr int ShowTransytCardView = 32833;
inline constexpr int ShowLinkIntergreensView = 32834;
inline constexpr int ShowPhaseIntergreenConverter = 32993;
inline constexpr int ShowNetworkParametersView = 32811;
inline constexpr int ShowFlowGroupsView = 32863;
inline constexpr int ShowCycleTimeOptView = 32883;
inline constexpr int ShowTimeDistanceView = 32885;
inline constexpr int ShowTransytGraphsView = 32889;
inline constexpr int ShowErrorView = 32891;
inline constexpr int ShowPrtViewer = 32817;
inline constexpr int ShowReportBuilder = 32941;
inline constexpr int ShowRouteDefinitionView = 32995;
inline constexpr int ShowUndoHistoryView = 32997;
// The print page properties pane in a window of its own (the network layout window also shows it
// in Print Layout mode).
inline constexpr int ShowPrintPageProperties = 33001;
inline constexpr int ShowNetworkCycleTime = 32934;
inline constexpr int ShowFuelConsumption = 32938;
inline constexpr int ShowGraphLayoutDefinition = 32939;
inline constexpr int ShowHillClimbControl = 32936;
inline constexpr int ShowNodeList = 32935;
inline constexpr int ShowPerformanceIndexOptions = 32937;
inline constexpr int ShowNetworkGraphicsSettings = 32978;
inline constexpr int ShowNetworkInformation = 32981;
// The layout window's connector commands, also offered by the link's Flow Group Data page.
inline constexpr int AddUpstreamLinkConnector = 32893;
inline constexpr int AddDownstreamLinkConnector = 32932;
// Printing of the layout window.
inline constexpr int FilePrint = 57607;
inline constexpr int FilePrintPreview = 57609;
inline constexpr int DraftPrintEntireNetwork = 32948;
// TRANSYT.
inline constexpr int RunTransyt = 32815;
inline constexpr int SelectResultSet = 32816;
// Page commands: an open properties pane shows one of its pages.
inline constexpr int PageLink = 32898;
inline constexpr int PageLinkWeights = 32904;
inline constexpr int PageLinkQueueLimits = 32902;
inline constexpr int PageLinkFlows = 32897;
inline constexpr int PageLinkFlares = 32895;
inline constexpr int PageLinkGiveWay = 32900;
inline constexpr int PageLinkTimings = 32931;
inline constexpr int PageNodeGeneral = 32906;
inline constexpr int PageNodeTiming = 32909;
inline constexpr int PageNodeLinkDelays = 32908;
inline constexpr int PageNodeBonusGreens = 32994;
inline constexpr int PageNetworkParameters = 32912;
inline constexpr int PageNetworkCycleTime = 32910;
inline constexpr int PageNetworkNodeList = 32915;
inline constexpr int PageNetworkHillClimb = 32914;
inline constexpr int PageNetworkPerformanceIndex = 32916;
inline constexpr int PageNetworkFuel = 32911;
inline constexpr int PageNetworkGraphs = 32913;
inline constexpr int PageNetworkGraphics = 32979;
inline constexpr int PageNetworkInformation = 32982;
// Kept enabled without an effect (32838 "Use lags").
inline constexpr int NoEffectFirst = 32836;
inline constexpr int UseLags = 32838;
inline constexpr int NoEffectLast = 32867;
// Help.
inline constexpr int AppAbout = 57664;
inline constexpr int HelpUserGuide = 32998;
}  // namespace kelvor::cmd
