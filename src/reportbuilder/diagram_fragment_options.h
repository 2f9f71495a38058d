#pragma once
// The own controls of the diagram fragments' options views: a one-line edit whose value is taken
// each time the focus leaves it, typed over or not (editingFinished stays quiet when the text did
// not change; a menu of the edit itself taking the focus for a moment is no leaving), and the
// notice such an edit sends afterwards; and the base of the diagram fragments' options views.
#include <QLineEdit>

#include "reportbuilder/report_fragment_options_components.h"
#include "reportbuilder/report_fragment_options_view.h"

class QAbstractButton;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QWidget;

class CFocusLossEdit : public QLineEdit {
  Q_OBJECT
public:
  // As wide as a number of seven digits.
  explicit CFocusLossEdit(QWidget* parent = nullptr);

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

// The group box "Node" with its list (beside "Node") and "Show Node Number", named by their ids,
// as a row of the form.
void AddNodeBox(QWidget* parent, QFormLayout* form, int listId, int numberId, QComboBox*& list,
                QAbstractButton*& number);

// What the diagram fragments' options views share: the common controls, then the group box
// "<what> Reporting Options" whose form starts with the group box "Flow Group" (its list and
// "Show Flow Group Description", handled by the flow group component). A concrete view adds its
// rows to Form() and loads them in UpdateControls after calling this one's.
class CDiagramFragmentOptionsView : public CReportFragmentOptionsView,
                                    public CKelvorFlowGroupReportFragmentOptionsViewComponent {
  Q_OBJECT
public:
  struct FlowGroupIds {
    int list, description;
  };
  CDiagramFragmentOptionsView(int formId, const CommonControlIds& common, const QString& title,
                              const FlowGroupIds& flowGroup, QWidget* parent = nullptr);
  // The common controls and the flow group's, from the view's fragment.
  void UpdateControls() override;

protected:
  QGroupBox* OptionsBox() const { return m_pBox; }
  QFormLayout* Form() const { return m_pForm; }
  CKelvorDoc* Doc() const;

private:
  CKelvorFlowGroupReportFragmentComponent* FlowGroupComponent() const;

  QGroupBox* m_pBox = nullptr;
  QFormLayout* m_pForm = nullptr;
  QComboBox* m_pFlowGroup = nullptr;
  QAbstractButton* m_pShowDescription = nullptr;
};
