#pragma once
// "Edit Card Value": one whole number of a TRANSYT card field, refused at OK unless it is a whole
// number from -32000 to 32000 (the dialog stays open after the message). CCardValuePrompt is
// the review's CCardValueEditor on the desktop.
#include <QDialog>
#include <string>

#include "transyt/card_error_review.h"

class QLineEdit;

class CCardValueDlg : public QDialog {
  Q_OBJECT
public:
  enum { IdValue = 1195 };
  explicit CCardValueDlg(int value = 0, QWidget* parent = nullptr);
  // The value taken at OK.
  int GetValue() const { return m_nValue; }
  QLineEdit* GetEdit() const { return m_pEdit; }

  // The message refusing an entry, empty (with the value) when it is accepted.
  static std::string CheckEntry(const std::string& text, int& value);
  // OK: the entry checked; a refusal is shown and the focus goes back to the selected text.
  void accept() override;

private:
  int m_nValue;
  QLineEdit* m_pEdit;
};

class CCardValuePrompt : public CCardValueEditor {
public:
  explicit CCardValuePrompt(QWidget* parent = nullptr) : m_pParent(parent) {}
  bool Edit(int& value) override;

private:
  QWidget* m_pParent;
};
