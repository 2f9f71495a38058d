#pragma once
// The warning before all cruise values of the network are turned from times into speeds or back.
// Cancel is the default button: Enter cancels.
#include <QDialog>

class QPushButton;

class CDlgConvertSpeedTimes : public QDialog {
  Q_OBJECT
public:
  explicit CDlgConvertSpeedTimes(QWidget* parent = nullptr);
  QPushButton* GetOkButton() const { return m_pOk; }
  QPushButton* GetCancelButton() const { return m_pCancel; }

private:
  QPushButton* m_pOk;
  QPushButton* m_pCancel;
};
