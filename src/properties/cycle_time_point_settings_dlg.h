#pragma once
// "Cycle Time and Node Details": the details of a clicked point of the cycle-time graph (the
// network settings of its run and its results per node) and the question whether to set the
// network to them. Yes accepts the dialog, No rejects it. Shown through the modal runner.
#include <QDialog>

class CCycleTimeOptCombination;
class QListWidget;

class CDlgCycleTimePointSettings : public QDialog {
  Q_OBJECT
public:
  enum { IdYes = 1, IdNo = 2, IdList = 1609 };
  static constexpr const char* kQuestion =
      "Do you want to set your network to have this cycle time and node cycling settings?";

  explicit CDlgCycleTimePointSettings(QWidget* parent = nullptr);
  // Fills the list with the combination's summary; null leaves it empty. The combination is
  // read here only, not kept.
  void SetCombination(const CCycleTimeOptCombination* combination);
  QListWidget* GetList() const { return m_pList; }

private:
  QListWidget* m_pList;
};
