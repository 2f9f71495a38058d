#pragma once
// The own controls of the diagram fragments' options views: a one-line edit whose value is taken
// each time the focus leaves it, typed over or not (editingFinished stays quiet when the text did
// not change; a menu of the edit itself taking the focus for a moment is no leaving), and the
// notice such an edit sends afterwards; and the group boxes of the component controls.
#include <QLineEdit>

class QAbstractButton;
class QComboBox;
class QFormLayout;
class QWidget;
class CReportFragmentOptionsView;

class CFocusLossEdit : public QLineEdit {
  Q_OBJECT
public:
  // As wide as a number of seven digits.
  explicit CFocusLossEdit(QWidget* parent = nullptr);

  // The text as a whole number, read as typed numbers are read everywhere (leading digits after
  // an optional sign; 0 when there are none).
  int GetWholeNumber() const;
  // Shows the number (leaving the text, and the caret, alone when it already says so).
  void SetWholeNumber(int value);

signals:
  void focusLost();

protected:
  void focusOutEvent(QFocusEvent* event) override;
};

// After an edit of a fragment's own option: the document marked modified and every view told
// with the network change hint, so that this view and the report builder reload. The stored
// TRANSYT results stay up to date: a report option changes nothing they were computed from.
void BroadcastReportOptionEdit(CReportFragmentOptionsView& view);

// The group box "Flow Group" with its list (beside "Flow Group") and "Show Flow Group
// Description", named by their ids, as a row of the form.
void AddFlowGroupBox(QWidget* parent, QFormLayout* form, int listId, int descriptionId, QComboBox*& list,
                     QAbstractButton*& description);
// The group box "Node" with its list (beside "Node") and "Show Node Number".
void AddNodeBox(QWidget* parent, QFormLayout* form, int listId, int numberId, QComboBox*& list,
                QAbstractButton*& number);
