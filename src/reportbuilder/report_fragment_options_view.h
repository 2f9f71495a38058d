#pragma once
// The options views of the report builder's right-hand pane. Every fragment kind has a form
// derived from CReportFragmentOptionsView; the builder makes one per registered kind and shows
// the one whose kind matches the selected fragment, or the blank view when no fragment is
// selected. Every document update reaches all of them: each reloads its controls from the
// builder's current fragment when that fragment is of a kind it shows, and otherwise leaves its
// controls as they are.
//
// The base holds the controls every kind has: the fragment's name (renamed at every keystroke,
// so that the builder's list shows the new name at once, one undo step for a name typed),
// "Show Report Fragment Name" and the "Portrait" and "Landscape" buttons, each click one undo step. A concrete view builds
// them with BuildCommonControls, adds its own below them into OptionsLayout, answers ShowsKind
// and loads its own controls in UpdateControls after calling the base's.
#include <string>

#include "document/view_with_undo.h"
#include "reports/report_definitions.h"
#include "viewkit/resizeable_view.h"

#include <QPointer>
#include <functional>
#include <string>

class QAbstractButton;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class CReportBuilderData;
class CTypedTextStep;

class CReportFragmentOptionsView : public CResizeableFormView, public CViewWithUndo {
  Q_OBJECT
public:
  // The ids of the common controls of a form (also their object names); 0 for a control the
  // form does not have.
  struct CommonControlIds {
    int nameEdit = 0;
    int showName = 0;
    int portrait = 0;
    int landscape = 0;
  };

  explicit CReportFragmentOptionsView(int formId, QWidget* parent = nullptr);

  // Set by the builder when it makes the view for a registered kind; the blank view has none.
  // The data is read only while it stands: null once its holder is gone.
  void SetBuilderData(CReportBuilderData* data);
  CReportBuilderData* GetBuilderData() const { return m_builderDataLifetime ? m_pBuilderData : nullptr; }

  // The builder's current report's fragment at its current fragment position; null without
  // builder data, current report or fragment there.
  CReportFragment* GetFragment() const;
  // Whether the view shows fragments of the kind; none in the base.
  virtual bool ShowsKind(int kind) const {
    (void)kind;
    return false;
  }
  // GetFragment when it is of a kind the view shows, else null: all the view's handlers act on
  // this fragment and do nothing without it.
  CReportFragment* GetViewFragment() const;

  // Every update reloads the controls.
  void OnUpdate(QWidget* sender, unsigned hint) override;
  // Loads the controls from the view's fragment: the common ones here (nothing without a
  // fragment); concrete views call this first and then load their own.
  virtual void UpdateControls();

  // The seven helpers of the common controls; all do nothing when the fragment is null.
  static void ShowName(QLineEdit* edit, const CReportFragment* fragment);
  static void SetShowNameCheck(QAbstractButton* check, const CReportFragment* fragment);
  static void SetOrientationButtons(QAbstractButton* landscape, QAbstractButton* portrait,
                                    const CReportFragment* fragment);
  // The edit's text as the fragment's name when it differs: the document marked modified and
  // the other views updated with hint 0 (the builder's list shows the name). The first change
  // of a name typed takes the undo step "Report: Edit Fragment Name"; the typing ends when the
  // edit is left or takes Enter, or the name is loaded anew (Undo, another fragment).
  void OnNameChanged(QLineEdit* edit, CReportFragment* fragment);
  // "Report: Show Fragment Name" or "Report: Don't show Fragment Name" as the box now is, then
  // the flag; the document marked modified.
  void OnShowNameClicked(QAbstractButton* check, CReportFragment* fragment);
  // "Report: Set Landscape" / "Report: Set Portrait" on every click, then the flag; modified.
  void OnLandscape(CReportFragment* fragment);
  void OnPortrait(CReportFragment* fragment);

  // The document's modified flag, after an option changed (no change notice is sent: the
  // report is built again from the fragments when it is next generated).
  void MarkDocumentModified();

  // A fragment's option typed as a number (the edit declared with DeclareNumberField), taken
  // when the edit is left: text that is no number of the field's kind, or a value the rule
  // refuses (its message; empty when allowed), is refused with the message, the text selected
  // and the fragment keeping its value, with no undo step. A value taken (also the stored one,
  // when the edit is left without typing) takes one undo step with the label, then the document
  // is marked modified and the views told. False when refused.
  // Typed text is judged only while the focus stays in the window where it was typed: when the
  // edit is left for another window, a value it takes is taken and refused text stays as typed,
  // unsaid and untaken, to be judged when it is committed there (the other window keeps the focus).
  bool TakeNumberOption(QLineEdit* edit, int& stored, const std::function<std::string(int)>& rule,
                        const char* undoLabel);
  // Wires a number option's edit as a person expects of a field: leaving it and Enter commit
  // (take, which calls TakeNumberOption), Escape takes the text back to the stored value.
  void WatchNumberOption(QLineEdit* edit, std::function<void()> take);

  // Made for the builder's pane once the form is built: lists no wider than the pane needs and
  // captioned fields that move under their caption when the pane is narrow.
  void FitControlsToPane();

  QLineEdit* NameEdit() const { return m_pNameEdit; }
  QAbstractButton* ShowNameCheck() const { return m_pShowName; }
  QAbstractButton* LandscapeButton() const { return m_pLandscape; }

protected:
  // The name edit (with its caption "Report Fragment Name"), the check box and the orientation
  // buttons the form has, at the top of the form, wired to the handlers above.
  void BuildCommonControls(const CommonControlIds& ids);
  // Where a concrete view puts its own controls, below the common ones.
  QVBoxLayout* OptionsLayout() const { return m_pOptions; }

private:
  CReportBuilderData* m_pBuilderData = nullptr;  // not owned
  QPointer<QObject> m_builderDataLifetime;       // cleared when the data goes
  QScrollArea* m_pScroll = nullptr;
  QVBoxLayout* m_pForm = nullptr;
  QVBoxLayout* m_pOptions = nullptr;
  QLineEdit* m_pNameEdit = nullptr;
  CTypedTextStep* m_pNameStep = nullptr;  // the name being typed and its undo step (a child)
  QAbstractButton* m_pShowName = nullptr;
  QAbstractButton* m_pPortrait = nullptr;
  QAbstractButton* m_pLandscape = nullptr;
};

// Shown while no fragment is selected.
class CBlankReportFragmentOptionsView : public CReportFragmentOptionsView {
  Q_OBJECT
public:
  static constexpr int kFormId = 25002;
  explicit CBlankReportFragmentOptionsView(QWidget* parent = nullptr);
};
