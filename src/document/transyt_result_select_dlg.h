#pragma once
// The Select Result Set dialog: the result sets of one flow group's TRANSYT result, one line
// each ("%2d\t%s": number, name), with the set number as the line's data. The caller sets the
// selected number before the dialog opens (OnInitDialog selects its line, or none) and reads it
// afterwards. OK, or a double click on a line, takes the selected line's number (0 when no line
// is selected); Cancel leaves the number as it was.
#include <QDialog>

class QListWidget;
class CTransytResult;

class CTransytResultSelectDlg : public QDialog {
  Q_OBJECT
public:
  explicit CTransytResultSelectDlg(const CTransytResult& result, QWidget* parent = nullptr);

  // Selects the line of m_nSelected (no line when none has that number).
  void OnInitDialog();
  // OK: the selected line's number becomes m_nSelected (0 for none), and the dialog ends.
  void accept() override;

  QListWidget* List() const { return m_pList; }

  int m_nSelected = 0;

private:
  QListWidget* m_pList;
};
