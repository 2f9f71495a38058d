#pragma once
// The one global settings object. Code reads its members at the moment of use;
// the settings load at start-up fills it and the save at exit writes it back.
// Flags are bytes holding 0 or 1; colours are 0x00BBGGRR values; diagram sizes are
// in tenths of a millimetre. Folders end with '/'.
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace kelvor {
class CSettingsStore;
}

// What the settings load needs to know about this machine and user.
struct CSettingsEnvironment {
  // The user's private folder for temporary files (ends with '/'). TRANSYT runs in
  // its "Transyt/" sub-folder and recovery copies go here unless the user chose otherwise.
  std::string tempFolder;
  // Default program folder and executable of every TRANSYT version.
  std::string transytProgramFolder;
  std::string transytExeName = "Transyt.exe";
};

// Receives the messages of settings failures, for showing to the user.
using SettingsMessageSink = std::function<void(const std::string&)>;

class CPreferences {
public:
  CPreferences();
  virtual ~CPreferences() = default;

  // TRANSYT (machine-wide values).
  int TranVersion = 2;  // 0 TRANSYT 10 or earlier, 1 TRANSYT 11, 2 TRANSYT 12
  std::string TranV12Dir, TranV12ExeName = "Transyt.exe", TranV12TempDir;
  std::string TranV11Dir, TranV11ExeName = "Transyt.exe", TranV11TempDir;
  std::string TranV10Dir, TranV10ExeName = "Transyt.exe", TranV10TempDir;
  int TransytTimeoutSeconds = 10;  // read at start-up, never written

  // Network diagram display switches.
  unsigned char ShowLinkConnectors = 1;
  unsigned char ShowStopLines = 1;
  unsigned char ShowToolTips = 1;
  unsigned char ShowLinkArrows = 1;
  unsigned char DisplayGrid = 0;
  unsigned char SnapToGrid = 0;
  unsigned char ShowLinkTextKeyInWindow = 1;

  // Layout defaults of new networks, tenths of a millimetre.
  int DefSharedLinkSeparation = 100;
  int DefNodeDiameter = 150;
  int DefLinkTextHeight = 45;
  int DefGridSize = 100;

  // Line thicknesses.
  // Line thicknesses in tenths of a millimetre; 0 draws the thinnest line the device has.
  static std::string LineThicknessError(int tenths);
  int DefLinkThickness = 2;
  int DefLinkConnectorThickness = 2;
  int DefNodeThickness = 2;

  // Diagram colours.
  int DefBottleneckLinkColour = 0x8000;
  int DefPriorityLinkColour = 0xff00ff;
  int DefSignalLinkColour = 0;
  int DefSignalPriorityLinkColour = 0xff0000;
  int DefPriorityBottleneckLinkColour = 0xc08040;
  int DefPedestrianLinkColour = 0x8080;
  int DefStopLineColour = 0;
  int DefLinkAnimationGoColour = 0xff00;
  int DefLinkAnimationStopColour = 0xff;
  int DefLinkAnimationNoSignalColour = 0;
  int DefItemSelectionColour = 0xff;
  int DefLinkConnectorColour = 0xb4b4b4;
  int DefNodeColour = 0;
  int DefNetworkTextColour = 0;

  // Stage and stage sequence views.
  int DefStageLinkRunningColour = 0xff00;
  int DefStageLinkAvailableToRunColour = 0xc0c0c0;
  int DefStageLinkCannotRunDueToIGColour = 0xc0;
  int DefStageLinkCannotRunDueToDelayColour = 0xc0;
  int DefStageLinkCannotRunDueToBonusGreenColour = 0xc0;
  int DefStageLinkNonSignalledColour = 0;
  unsigned char DefStageDrawNonSignalledLinks = 0;
  int DefStageSequenceRunningLinkColour = 0;
  unsigned char DefStageSequenceDrawRunningLinks = 1;
  int DefStageSequenceNonRunningLinkColour = 0xc0c0c0;
  unsigned char DefStageSequenceDrawNonRunningLinks = 0;
  int DefStageSequenceNonSignalledLinkColour = 0;
  unsigned char DefStageSequenceDrawNonSignalledLinks = 0;

  unsigned char IsMouseWheelZoomBackwards = 1;

  // Time-distance diagram.
  int DisplayDirection = 0;  // 0 route from top to bottom, 1 from bottom to top
  int NumberOfCycles = 4;

  // TRANSYT graphs.
  int TransytGraphSize = 1120;
  unsigned char LockXAxis = 1;
  int InFlowColour = 0xb7;
  int OutFlowColour = 0x8000;
  int InOutFlowColour = 0xe100;
  int QueueFlowColour = 0xffc8c8;

  int PRTViewerFontSize = 10;

  // Main window and start-up.
  unsigned char StartMaximised = 0;
  unsigned char BlankFileOnStartUp = 1;

  // Routes.
  unsigned char AllowCreationOfDisconnectedRoutes = 0;

  int TimeScaleInterval = 5;  // time-scale step (s) of the stage timings view

  std::string AutoSaveDirectory;  // recovery copies; the temporary folder when empty

  // Flow bandwidths and queues on the diagram.
  unsigned char ShowLinkBandwidths = 0;
  unsigned char ShowLinkConnectorBandwidths = 0;
  int DefLinkBandwidthSize = 100;
  int DefLinkConnectorBandwidthSize = 100;
  int LinkBandwidthShadingColor = 0xe6e6e6;
  int LinkBandwidthOutlineColor = 0xb4b4b4;
  int LinkConnectorBandwidthShadingColor = 0xe6e6e6;
  int LinkConnectorBandwidthOutlineColor = 0xb4b4b4;
  unsigned char ShowLinkMMQ = 0;
  int DefLinkMMQThickness = 20;
  int LinkMMQShadingColor = 0x8080ff;
  int LinkMMQExcessShadingColor = 0xff;
  int DefLinkQueueThickness = 20;
  int LinkQueueShadingColor = 0x5050ff;

  // Network defaults.
  int DefTimePeriod = 60;
  int DefStartGreenDisp = 2;
  int DefEndGreenDisp = 3;
  int DefUseSpeeds = 0;
  int DefValDelay = 1420;
  int DefValStops = 260;
  int DefFuelCoefficientA = 0, DefFuelCoefficientB = 0, DefFuelCoefficientC = 0,
      DefFuelCoefficientD = 0, DefFuelCoefficientE = 0;
  int DefCycleTime = 60;
  int DefNumSteps = 60;
  int DefStandardLaneSatFlow = 1850;
  int DefPCULengthx100 = 575;
  int DefLinkMinimumGreen = 7;

  unsigned char RunTransytAfterUndo = 0;

  // Project information defaults.
  std::string DefAuthor, DefCompany, DefAddress;

  unsigned char KeepTransytInitialSettings = 0;
  // Set for the length of one operation to act as if KeepTransytInitialSettings were on;
  // never stored.
  unsigned char KeepTransytInitialSettingsForNow = 0;

  // User guide.
  std::string UserGuideFileName = "Kelvor V2 User Guide.pdf";
  std::string UserGuidePath;  // the executable's folder when empty

  // Update notice check (never run at start-up unless the user schedules it).
  std::string UpdateNotificationURL;  // empty: no update server configured
  std::string NextNotificationTime;   // "%d%m%y%H%M%S", "010100000000" when not set
  int NotificationFrequency = 0;      // 0 never, 1 every start, 2 daily, 3 weekly, 4 monthly

  std::string GetDefAuthor() const { return DefAuthor; }
  std::string GetDefCompany() const { return DefCompany; }
  std::string GetDefAddress() const { return DefAddress; }
  std::string GetTranV10Dir() const { return TranV10Dir; }
  std::string GetTranV10ExeName() const { return TranV10ExeName; }
  std::string GetTranV10TempDir() const { return TranV10TempDir; }
  std::string GetTranV11Dir() const { return TranV11Dir; }
  std::string GetTranV11ExeName() const { return TranV11ExeName; }
  std::string GetTranV11TempDir() const { return TranV11TempDir; }
  std::string GetTranV12Dir() const { return TranV12Dir; }
  std::string GetTranV12ExeName() const { return TranV12ExeName; }
  std::string GetTranV12TempDir() const { return TranV12TempDir; }
  std::string GetAutoSaveDirectory() const { return AutoSaveDirectory; }
  std::string GetUserGuideFileName() const { return UserGuideFileName; }
  std::string GetUserGuidePath() const { return UserGuidePath; }

  // Split a full program path at the last '/' into folder (with the '/') and executable
  // name; a path without '/' clears both.
  void SetTranV10ExecutablePath(const std::string& path);
  void SetTranV11ExecutablePath(const std::string& path);
  void SetTranV12ExecutablePath(const std::string& path);

  // Fills the object from the per-user and the machine-wide store. Missing values keep
  // their defaults; failures of the machine store are reported through the sink.
  void LoadSettings(kelvor::CSettingsStore& user, kelvor::CSettingsStore& machine,
                    const CSettingsEnvironment& env, const SettingsMessageSink& report);
  // Writes every stored setting (not TransytTimeoutSeconds) and flushes both stores.
  void SaveSettings(kelvor::CSettingsStore& user, kelvor::CSettingsStore& machine,
                    const SettingsMessageSink& report) const;
  // Writes the stored settings of one section of the per-user store at once and flushes it;
  // a failure is reported through the sink as the full save reports it.
  void SaveSection(kelvor::CSettingsStore& user, const std::string& section,
                   const SettingsMessageSink& report) const;

  bool operator==(const CPreferences&) const = default;
};

// The process-wide settings object; on a thread that works on a copy of the settings
// (CPreferencesOnThisThread), that copy.
CPreferences& Preferences();

// For its lifetime, Preferences() on this thread is `settings`: a thread that reads or checks a
// network aside from the window's thread works under a copy taken when the work was handed over,
// never reading the object the window's thread may change meanwhile.
class CPreferencesOnThisThread {
public:
  explicit CPreferencesOnThisThread(CPreferences& settings);
  ~CPreferencesOnThisThread();
  CPreferencesOnThisThread(const CPreferencesOnThisThread&) = delete;
  CPreferencesOnThisThread& operator=(const CPreferencesOnThisThread&) = delete;

private:
  CPreferences* m_previous;
};

// Section of the machine-wide store that holds the TRANSYT folders and version.
inline constexpr const char* kMachineTransytSection = "Kelvor/Transyt";
// Section of the per-user store that holds the update notice check's three values.
inline constexpr const char* kUpdateNotifierSection = "UpdateNotifier/Kelvor";

// The stored form of a link text display format. Ids above 1000 are the user's own
// formats, 0 to 9 the built-in ones, which store only whether they are selected.
struct CStoredLinkTextFormat {
  static constexpr int kFirstUserId = 1001;
  int id = 0;
  std::string name;
  std::array<int, 6> link{};                       // above head, tail, centre; below ...
  std::array<int, 6> connector{5, 5, 5, 5, 5, 5};  // the same six positions
  bool selected = false;
  bool IsUserFormat() const { return id >= kFirstUserId; }
};

// Reads the formats under "LinkDisplayFormats" in the store's order.
std::vector<CStoredLinkTextFormat> LoadLinkDisplayFormats(kelvor::CSettingsStore& user);
// Replaces everything under "LinkDisplayFormats" by the formats, in id order.
void SaveLinkDisplayFormats(kelvor::CSettingsStore& user,
                            std::vector<CStoredLinkTextFormat> formats);
