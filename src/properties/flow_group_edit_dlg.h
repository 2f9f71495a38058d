#pragma once
// The flow group's own dialog: its place among the flow groups, title, description and colour.
// EditFlowGroup runs it for a flow group of a document and makes the change as one undo step.
#include <QDialog>
#include <string>

#include "platform/device_context.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class CKelvorDoc;

// What the dialog shows and gives back.
struct CFlowGroupEditValues {
  int count = 1;   // places offered: 1 to count
  int number = 1;  // the flow group's place
  std::string title;
  std::string description;
  COLORREF colour = 0;
  bool operator==(const CFlowGroupEditValues&) const = default;
};

class CDlgFlowGroupEdit : public QDialog {
  Q_OBJECT
public:
  enum { IdNumber = 1322, IdTitle = 1084, IdDescription = 1086, IdColour = 1238, IdChange = 1239 };
  explicit CDlgFlowGroupEdit(const CFlowGroupEditValues& values, QWidget* parent = nullptr);

  // The values as the user left them (read after OK).
  CFlowGroupEditValues GetValues() const;
  // OK refuses a title the flow group cannot take, with the model's message.
  void accept() override;
  // "Change...": the colour chooser on the present colour; a different colour is taken.
  void OnChangeColour();

private:
  void ShowColour();

  CFlowGroupEditValues m_values;
  QComboBox* m_pNumber;
  QLineEdit* m_pTitle;
  QLineEdit* m_pDescription;
  QLabel* m_pSwatch;
};

// Runs the dialog for the flow group at that place (1-based). After OK with anything changed:
// the checkpoint "Edit Flow Group", the flow group moved to its chosen place and given its
// title, description and colour, and the notice of flow group data (hint 33). True when the
// flow group changed; false when it did not, the dialog was cancelled or there is no such place.
bool EditFlowGroup(CKelvorDoc& doc, int position, QWidget* parent = nullptr);
// The change itself, as the dialog's openers make it: for the flow group at that place, the
// checkpoint "Edit Flow Group", its new place (when within 1 to the count), title, description
// and colour, and hint 33. False, with no step, when there is no such flow group or nothing changed.
bool ApplyFlowGroupEdit(CKelvorDoc& doc, int position, const CFlowGroupEditValues& chosen);
