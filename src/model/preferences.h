#pragma once
// The one global settings object. Code reads its members at the moment of use;
// the settings load at start-up fills it and the save at exit writes it back.
#include <string>

class CPreferences {
public:
  CPreferences();
  virtual ~CPreferences() = default;

  // TRANSYT (machine-wide values).
  int TranVersion = 2;  // 0 TRANSYT 10 or earlier, 1 TRANSYT 11, 2 TRANSYT 12
  std::string TranV12Dir, TranV12ExeName = "Transyt.exe", TranV12TempDir;
  std::string TranV11Dir, TranV11ExeName = "Transyt.exe", TranV11TempDir;
  std::string TranV10Dir, TranV10ExeName = "Transyt.exe", TranV10TempDir;
  int TransytTimeoutSeconds = 10;
  unsigned char KeepTransytInitialSettings = 0;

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

  // Layout defaults, tenths of a millimetre.
  int DefNodeDiameter = 150;
  int DefSharedLinkSeparation = 100;
  int DefLinkTextHeight = 45;
  int DefGridSize = 100;
  int DefLinkBandwidthSize = 100;
  int DefLinkConnectorBandwidthSize = 100;
  int DefLinkMMQThickness = 20;
  int DefLinkQueueThickness = 20;

  // Project information defaults.
  std::string DefAuthor, DefCompany, DefAddress;

  // Routes.
  unsigned char AllowCreationOfDisconnectedRoutes = 0;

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
};

// The process-wide settings object.
CPreferences& Preferences();
