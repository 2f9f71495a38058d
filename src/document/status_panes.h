#pragma once
// The status bar panes the document keeps up to date, by the id the main window knows them by.
enum EKelvorStatusPane {
  StatusPaneCycleTime = 32999,
  StatusPaneFlowGroup = 32882,
  StatusPaneTotalPI = 32879,
  StatusPaneTotalTimeSpent = 32880,
  StatusPaneMeanJourneySpeed = 32881,
  StatusPaneErrorStatus = 32966,
  StatusPaneTransytStatus = 32873,
};
