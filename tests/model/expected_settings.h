/*
 * Gives settings tests a fixed environment, a table of the texts expected in the stores, and a
 * second value for each row. A test loads with Environment(), whose folders and program name
 * reappear as defaults in Settings(), then compares what was stored with the rows. OtherValue()
 * turns a row and an index into a different text that can be stored and read back. The three have
 * to stay in step: a changed folder constant changes both the environment and the rows that use
 * it.
 */
#pragma once
// Every stored program setting, written out independently of the program's own table:
// which store, section, key, kind and the text a fresh installation stores at exit.
// Shared by the settings tests of the model (memory store) and the application (INI).
#include <string>
#include <vector>

#include "model/preferences.h"

namespace expected {

// Decides how OtherValue makes its replacement: a Flag is switched between 0 and 1, an Int is
// counted up from its default, a String is replaced whole.
enum class Kind { Int, Flag, String };

// One row of the table. The pointers are not owned; the rows below point at string literals, which
// live as long as the program, so a row can be copied freely.
struct Setting {
  // Tells the two stores apart. It is true for the seven rows under Kelvor/Transyt at the head of
  // the table and false for the rest.
  bool machine;
  const char* section;
  const char* key;
  Kind kind;
  // Kept as text for every kind, since the stored form is what gets compared. An Int row needs a
  // decimal number here, because OtherValue passes it to std::stoi, which throws on anything else.
  const char* defaultText;
};

// The environment the tests load with.
inline constexpr const char* kTempFolder = "/home/u/.cache/Dravemoor/Kelvor 2/";
// Shared by the V10, V11 and V12 folder rows, which all start from the one program folder of the
// environment.
inline constexpr const char* kProgramFolder = "/opt/kelvor/transyt/";
inline constexpr const char* kExeName = "transyt.exe";

// Sets the same constants that the table uses, so a default that depends on the environment comes
// out the same on every machine, whatever its real home and program folders are.
inline CSettingsEnvironment Environment() {
  CSettingsEnvironment env;
  env.tempFolder = kTempFolder;
  env.transytProgramFolder = kProgramFolder;
  env.transytExeName = kExeName;
  return env;
}

// Colours are stored as the decimal form of a number whose hex is noted at the row's end: 0xe6e6e6
// is 15132390. The three TempDir rows are kTempFolder with Transyt/ added, but written out in
// full, so a change to kTempFolder has to be made in them too; AutoSaveDirectory takes the
// constant itself. A new program setting needs a row here with its own expected text, not one
// taken from the program.
inline const std::vector<Setting>& Settings() {
  // Built on the first call and kept until the program ends, so the reference handed out stays
  // valid. As the function is inline, all sources that include the header share one table.
  static const std::vector<Setting> table = {
      {true, "Kelvor/Transyt", "TranV10Dir", Kind::String, kProgramFolder},
      {true, "Kelvor/Transyt", "TranV10ExeName", Kind::String, kExeName},
      {true, "Kelvor/Transyt", "TranV11Dir", Kind::String, kProgramFolder},
      {true, "Kelvor/Transyt", "TranV11ExeName", Kind::String, kExeName},
      {true, "Kelvor/Transyt", "TranV12Dir", Kind::String, kProgramFolder},
      {true, "Kelvor/Transyt", "TranV12ExeName", Kind::String, kExeName},
      {true, "Kelvor/Transyt", "TranVersion", Kind::Int, "2"},
      {false, "Transyt", "TranV10TempDir", Kind::String, "/home/u/.cache/Dravemoor/Kelvor 2/Transyt/"},
      {false, "Transyt", "TranV11TempDir", Kind::String, "/home/u/.cache/Dravemoor/Kelvor 2/Transyt/"},
      {false, "Transyt", "TranV12TempDir", Kind::String, "/home/u/.cache/Dravemoor/Kelvor 2/Transyt/"},
      {false, "Transyt", "KeepTransytInitialSettings", Kind::Flag, "0"},
      {false, "Layout", "ShowLinkConnectors", Kind::Flag, "1"},
      {false, "Layout", "ShowStopLines", Kind::Flag, "1"},
      {false, "Layout", "ShowToolTips", Kind::Flag, "1"},
      {false, "Layout", "ShowLinkArrows", Kind::Flag, "1"},
      {false, "Layout", "ShowLinkBandwidths", Kind::Flag, "0"},
      {false, "Layout", "ShowLinkConnectorBandwidths", Kind::Flag, "0"},
      {false, "Layout", "DefLinkBandwidthSize", Kind::Int, "100"},
      {false, "Layout", "DefLinkConnectorBandwidthSize", Kind::Int, "100"},
      {false, "Layout", "LinkBandwidthShadingColor", Kind::Int, "15132390"},           // 0xe6e6e6
      {false, "Layout", "LinkBandwidthOutlineColor", Kind::Int, "11842740"},           // 0xb4b4b4
      {false, "Layout", "LinkConnectorBandwidthShadingColor", Kind::Int, "15132390"},
      {false, "Layout", "LinkConnectorBandwidthOutlineColor", Kind::Int, "11842740"},
      {false, "Layout", "ShowLinkMMQ", Kind::Flag, "0"},
      {false, "Layout", "DefLinkMMQThickness", Kind::Int, "20"},
      {false, "Layout", "LinkMMQShadingColor", Kind::Int, "8421631"},                  // 0x8080ff
      {false, "Layout", "LinkMMQExcessShadingColor", Kind::Int, "255"},
      {false, "Layout", "DefLinkQueueThickness", Kind::Int, "20"},
      {false, "Layout", "LinkQueueShadingColor", Kind::Int, "5263615"},                // 0x5050ff
      {false, "Layout", "DisplayGrid", Kind::Flag, "0"},
      {false, "Layout", "SnapToGrid", Kind::Flag, "0"},
      {false, "Layout", "ShowLinkTextKeyInWindow", Kind::Flag, "1"},
      {false, "Layout", "DefSharedLinkSeparation", Kind::Int, "100"},
      {false, "Layout", "DefNodeDiameter", Kind::Int, "150"},
      {false, "Layout", "DefLinkTextHeight", Kind::Int, "45"},
      {false, "Layout", "DefGridSize", Kind::Int, "100"},
      {false, "Layout", "DefLinkThickness", Kind::Int, "2"},
      {false, "Layout", "DefLinkConnectorThickness", Kind::Int, "2"},
      {false, "Layout", "DefNodeThickness", Kind::Int, "2"},
      {false, "Layout", "DefBottleneckLinkColour", Kind::Int, "32768"},                // 0x8000
      {false, "Layout", "DefPriorityLinkColour", Kind::Int, "16711935"},               // 0xff00ff
      {false, "Layout", "DefSignalLinkColour", Kind::Int, "0"},
      {false, "Layout", "DefSignalPriorityLinkColour", Kind::Int, "16711680"},         // 0xff0000
      {false, "Layout", "DefPriorityBottleneckLinkColour", Kind::Int, "12615744"},     // 0xc08040
      {false, "Layout", "DefPedestrianLinkColour", Kind::Int, "32896"},                // 0x8080
      {false, "Layout", "DefStopLineColour", Kind::Int, "0"},
      {false, "Layout", "DefLinkAnimationGoColour", Kind::Int, "65280"},               // 0xff00
      {false, "Layout", "DefLinkAnimationStopColour", Kind::Int, "255"},
      {false, "Layout", "DefLinkAnimationNoSignalColour", Kind::Int, "0"},
      {false, "Layout", "DefItemSelectionColour", Kind::Int, "255"},
      {false, "Layout", "DefLinkConnectorColour", Kind::Int, "11842740"},
      {false, "Layout", "DefNodeColour", Kind::Int, "0"},
      {false, "Layout", "DefNetworkTextColour", Kind::Int, "0"},
      {false, "Layout", "DefStageLinkRunningColour", Kind::Int, "65280"},
      {false, "Layout", "DefStageLinkAvailableToRunColour", Kind::Int, "12632256"},    // 0xc0c0c0
      {false, "Layout", "DefStageLinkCannotRunDueToIGColour", Kind::Int, "192"},
      {false, "Layout", "DefStageLinkCannotRunDueToDelayColour", Kind::Int, "192"},
      {false, "Layout", "DefStageLinkCannotRunDueToBonusGreenColour", Kind::Int, "192"},
      {false, "Layout", "DefStageLinkNonSignalledColour", Kind::Int, "0"},
      {false, "Layout", "DefStageDrawNonSignalledLinks", Kind::Flag, "0"},
      {false, "Layout", "DefStageSequenceRunningLinkColour", Kind::Int, "0"},
      {false, "Layout", "DefStageSequenceDrawRunningLinks", Kind::Flag, "1"},
      {false, "Layout", "DefStageSequenceNonRunningLinkColour", Kind::Int, "12632256"},
      {false, "Layout", "DefStageSequenceDrawNonRunningLinks", Kind::Flag, "0"},
      {false, "Layout", "DefStageSequenceNonSignalledLinkColour", Kind::Int, "0"},
      {false, "Layout", "DefStageSequenceDrawNonSignalledLinks", Kind::Flag, "0"},
      {false, "Network", "DefTimePeriod", Kind::Int, "60"},
      {false, "Network", "DefStartGreenDisp", Kind::Int, "2"},
      {false, "Network", "DefEndGreenDisp", Kind::Int, "3"},
      {false, "Network", "DefUseSpeeds", Kind::Int, "0"},
      {false, "Network", "DefValDelay", Kind::Int, "1420"},
      {false, "Network", "DefValStops", Kind::Int, "260"},
      {false, "Network", "DefFuelCoefficientA", Kind::Int, "0"},
      {false, "Network", "DefFuelCoefficientB", Kind::Int, "0"},
      {false, "Network", "DefFuelCoefficientC", Kind::Int, "0"},
      {false, "Network", "DefFuelCoefficientD", Kind::Int, "0"},
      {false, "Network", "DefFuelCoefficientE", Kind::Int, "0"},
      {false, "Network", "DefCycleTime", Kind::Int, "60"},
      {false, "Network", "DefNumSteps", Kind::Int, "60"},
      {false, "Network", "DefStandardLaneSatFlow", Kind::Int, "1850"},
      {false, "Network", "DefPCULengthx100", Kind::Int, "575"},
      {false, "Network", "DefLinkMinimumGreen", Kind::Int, "7"},
      {false, "MouseWheel", "IsMouseWheelZoomBackwards", Kind::Flag, "1"},
      {false, "TimeDistanceDiagram", "DisplayDirection", Kind::Int, "0"},
      {false, "TimeDistanceDiagram", "NumberOfCycles", Kind::Int, "4"},
      {false, "TransytGraphs", "Size", Kind::Int, "1120"},
      {false, "TransytGraphs", "LockXAxis", Kind::Flag, "1"},
      {false, "TransytGraphs", "InFlowColour", Kind::Int, "183"},                      // 0xb7
      {false, "TransytGraphs", "OutFlowColour", Kind::Int, "32768"},
      {false, "TransytGraphs", "InOutFlowColour", Kind::Int, "57600"},                 // 0xe100
      {false, "TransytGraphs", "QueueFlowColour", Kind::Int, "16763080"},              // 0xffc8c8
      {false, "PRTViewer", "FontSize", Kind::Int, "10"},
      {false, "MainWindow", "StartMaximised", Kind::Flag, "0"},
      {false, "MainWindow", "BlankFileOnStartUp", Kind::Flag, "1"},
      {false, "Routes", "AllowCreationOfDisconnectedRoutes", Kind::Flag, "0"},
      {false, "StageTimings", "TimeScaleInterval", Kind::Int, "5"},
      {false, "AutoSave", "AutoSaveDirectory", Kind::String, kTempFolder},
      {false, "Undo", "RunTransytAfterUndo", Kind::Flag, "0"},
      {false, "UpdateNotifier/Kelvor", "UpdateNotificationURL", Kind::String, ""},
      {false, "UpdateNotifier/Kelvor", "NextNotificationTime", Kind::String, "010100000000"},
      {false, "UpdateNotifier/Kelvor", "NotificationFrequency", Kind::Int, "0"},
      {false, "ProjectSettings", "DefAuthor", Kind::String, ""},
      {false, "ProjectSettings", "DefCompany", Kind::String, ""},
      {false, "ProjectSettings", "DefAddress", Kind::String, ""},
      {false, "Help", "UserGuideFileName", Kind::String, "Kelvor V2 User Guide.pdf"},
      {false, "Help", "UserGuidePath", Kind::String, ""},
  };
  return table;
}

// A stored value that differs from the default, to show that it is read back.
inline std::string OtherValue(const Setting& s, int index) {
  // The index is the caller's and should be 0 or more and different for each row, so that values
  // differ between rows as well as from the defaults.
  switch (s.kind) {
    case Kind::Flag:
      // Compared as std::string, since == on the two pointers would compare addresses and not
      // text. Only "1" turns into "0"; any other default gives "1".
      return std::string(s.defaultText) == "1" ? "0" : "1";
    case Kind::Int:
      // Counting up would take this setting away from its small numbers: the default 2 with index
      // 6 would give 11. A fixed 1 still differs from that default.
      if (std::string(s.key) == "TranVersion") return "1";
      // The default is 0, so 1 is a change here as well, whatever the index.
      if (std::string(s.key) == "DisplayDirection") return "1";
      // Adding 3 keeps the result off the default even at index 0, and the index separates rows
      // with equal defaults: 60 becomes 68 at index 5 and 69 at index 6. A value read into the
      // wrong setting then shows up. The largest default, 16763080, leaves ample room below the
      // limit of int.
      return std::to_string(std::stoi(s.defaultText) + 3 + index);
    case Kind::String:
      // Leaves the switch for the return below, which also gives the function a result if the kind
      // is none of the three.
      break;
  }
  // Accented letters, a space, a comma and quotation marks have to survive being stored and read.
  // The key and index make each text its own: DefAuthor with index 90 gives /data/Ünïcode,
  // «DefAuthor»/90/. The closing slash matches the form of the folder defaults.
  return std::string("/data/Ünïcode, «") + s.key + "»/" + std::to_string(index) + "/";
}

}  // namespace expected
