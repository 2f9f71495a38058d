#pragma once
// "Stage Properties": the minimum of one stage. OK sets the minimum and fits the stage runs of
// the stage's node to their minimums in every flow group; a minimum that some flow group's cycle
// cannot hold is refused with a message, the old minimum is put back (the runs were not touched:
// the network refuses before fitting) and the dialog stays open. The opener takes the undo
// checkpoint before the dialog and commits it after OK.
#include <QDialog>

class CKelvorNetwork;
class CStage;
class QLineEdit;

class CDlgStageProperties : public QDialog {
  Q_OBJECT
public:
  static constexpr const char* kCycleTooShortMessage =
      "The value cannot be set because the cycle time is not long enough in one or more Flow Groups";

  // The network and the stage must outlive the dialog's run.
  CDlgStageProperties(CKelvorNetwork& network, CStage& stage, QWidget* parent = nullptr);

  QLineEdit* MinimumEdit() const { return m_minimum; }
  // Reads the minimum and sets it; ends with OK unless the text is no whole number or the model
  // refuses the value, each with its message, the text selected for typing over.
  void accept() override;

private:
  CKelvorNetwork& m_network;
  CStage& m_stage;
  QLineEdit* m_minimum;
};
