#pragma once
// The property sheet kit: sheets that live inside a pane, their pages, and the edit fields on
// them. An edit field holds the text on screen and the last committed text; what is typed is
// offered to the page when the focus leaves the field or the page is left. The page offers it
// to the model: accepted, it becomes the committed text; refused, it stays on screen in red,
// the model's message follows once the focus change is over, and the focus comes back to the
// field. Esc puts the committed text back.
//
// The kit knows the document only as the framework's document, and undo only through the
// pane's CViewWithUndo part.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "document/multi_view.h"
#include "properties/typed_fields.h"

class QFocusEvent;
class QKeyEvent;
class QMdiSubWindow;
class QStackedWidget;
class QTabBar;
class CViewWithUndo;
class CDmvPropertySheet;

// The child window a widget belongs to: the nearest MDI sub-window up its parents (a floating
// dock still belongs to the window that holds it); null outside any.
QMdiSubWindow* GetPropertyFrame(const QWidget* widget);

// What owns kit edit fields: a property page, or a form view that edits like one.
class CDmvDialog {
public:
  virtual ~CDmvDialog() = default;
  // Offers the typed value of a control to the model; true when accepted (or nothing to do).
  virtual bool ApplyControlValue(int controlId) {
    (void)controlId;
    return true;
  }
  virtual const CMultiViewDocument* GetDocumentConst() const = 0;
  virtual CMultiViewDocument* GetDocument() const = 0;
  // Asks for OnControlError once the present event is handled: a refusal is never shown
  // inside the focus change that caused it.
  void PostControlError(int controlId);
  // Shows the refusal message and puts the focus back in the control; clears the pending flag.
  virtual void OnControlError(int controlId) {
    (void)controlId;
    m_bErrorPending = false;
  }

  // Set from a refusal until its message has been shown; no field of this owner commits then.
  bool m_bErrorPending = false;
  // The widget that holds the controls (the page or the form view). It must die with the owner:
  // the refusal's queued message goes with it.
  QWidget* m_pOwnerWindow = nullptr;
};

// The commit protocol of one kit edit field, shared by the one-line and the multi-line field.
// Enter in a one-line field commits it too; the field keeps the focus.
class CDmvEditProtocol {
public:
  explicit CDmvEditProtocol(CDmvDialog* owner) : m_pOwner(owner) {}
  virtual ~CDmvEditProtocol() = default;

  // The id the page knows the field by: its object name ("1019").
  virtual int GetControlId() const;
  virtual QWidget* Widget() = 0;
  const QWidget* Widget() const { return const_cast<CDmvEditProtocol*>(this)->Widget(); }
  // True while the shown text was typed and not yet committed or reloaded.
  virtual bool IsModified() const = 0;

  // Loads a value: shown and committed, no longer modified. A free text longer than a field
  // lays out quickly is shown by its ends and edited whole (SetFieldText, typed_fields.h).
  void SetText(const QString& text);
  void SetText(const std::string& utf8);
  void SetInt(int value) { SetText(QString::number(value)); }
  // The field's whole text.
  QString GetText() const;
  std::string GetTextUtf8() const;
  CDmvDialog* GetOwner() const { return m_pOwner; }

  // Offers the shown value to the owner. Refused: the owner's error-pending flag is set and
  // the message is asked for; the text stays, red.
  bool Commit();
  // Offers the shown value without a word, as when the user leaves for another window: an
  // accepted value is committed, a refused one stays red and nothing is asked.
  void OfferQuietly();
  // Red while modified, black otherwise.
  void RefreshColour();

protected:
  virtual QString ShownText() const = 0;
  virtual void SetShownText(const QString& text) = 0;
  virtual void ClearModified() = 0;
  // The focus leaves the field: committed within the same child window; offered without a
  // word when the focus went to another child window; nothing while a refusal is pending.
  void OnFocusOut(QFocusEvent* event);
  // Esc: the committed text back, all of it selected. True when the key was taken.
  bool OnKey(QKeyEvent* event);
  virtual void SelectAllText() = 0;

private:
  CDmvDialog* m_pOwner;
  // The last committed text, whole.
  std::string m_committed;
};

// The one-line kit edit field.
class CDmvEditCtrl : public QLineEdit, public CDmvEditProtocol {
  Q_OBJECT
public:
  explicit CDmvEditCtrl(CDmvDialog* owner, QWidget* parent = nullptr);
  QWidget* Widget() override { return this; }
  bool IsModified() const override { return isModified(); }

protected:
  QString ShownText() const override { return text(); }
  void SetShownText(const QString& text) override;
  void ClearModified() override { setModified(false); }
  void SelectAllText() override { selectAll(); }
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// The edit field type of the program's pages.
class CKelvorEditCtrl : public CDmvEditCtrl {
  Q_OBJECT
public:
  using CDmvEditCtrl::CDmvEditCtrl;
};

// The multi-line twin, for notes and addresses: Tab leaves it, Enter starts a new line.
class CDmvMultiLineEditCtrl : public CFreeTextPlainEdit, public CDmvEditProtocol {
  Q_OBJECT
public:
  explicit CDmvMultiLineEditCtrl(CDmvDialog* owner, QWidget* parent = nullptr);
  QWidget* Widget() override { return this; }
  bool IsModified() const override;

protected:
  QString ShownText() const override { return toPlainText(); }
  void SetShownText(const QString& text) override { setPlainText(text); }
  void ClearModified() override;
  void SelectAllText() override { selectAll(); }
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

class CDmvPropertyComboCtrl;

// The edit part of a kit combo: the page sees the combo's id, and "modified" is the combo's
// changed flag (typing or a choice from the list).
class CDmvPropertyComboEditCtrl : public CDmvEditCtrl {
  Q_OBJECT
public:
  CDmvPropertyComboEditCtrl(CDmvDialog* owner, CDmvPropertyComboCtrl* combo);
  int GetControlId() const override;
  bool IsModified() const override;

protected:
  void ClearModified() override;

private:
  CDmvPropertyComboCtrl* m_pCombo;
};

// A drop-down list with an editable field whose value commits like an edit field's: the data
// of the entry the text names exactly, else the text's number.
class CDmvPropertyComboCtrl : public QComboBox {
  Q_OBJECT
public:
  explicit CDmvPropertyComboCtrl(CDmvDialog* owner, QWidget* parent = nullptr);
  // Shows a value and clears the changed flag.
  void SetText(const QString& text);
  // Loads the entry whose data is the value, or the value as a number.
  void SetValue(int value);
  // The value the text stands for; the entry it names becomes the selected one.
  int GetValue();
  bool IsChanged() const { return m_bChanged; }
  void SetChanged(bool changed);
  CDmvPropertyComboEditCtrl* GetEdit() const { return m_pEdit; }

private:
  CDmvPropertyComboEditCtrl* m_pEdit;
  bool m_bChanged = false;
};

// The kit edit behind a focused widget (a field, or a combo whose edit part has the focus).
CDmvEditProtocol* FindKitEdit(QWidget* widget);
// A window that closes offers the value typed into its focused kit field, not yet committed,
// as the focus leaving for another window would: kept when the model takes it.
void OfferFocusedField(QWidget* window);

// One page of a kit sheet. Its controls are made the first time it is shown; every
// UpdateControls reloads all of them from the model.
class CDmvPropertyPage : public QWidget, public CDmvDialog {
  Q_OBJECT
public:
  CDmvPropertyPage(int templateId, const QString& caption);

  int GetTemplateId() const { return m_nTemplateId; }
  const QString& GetCaption() const { return m_caption; }
  CMultiViewDocument* GetDocument() const override;
  const CMultiViewDocument* GetDocumentConst() const override { return GetDocument(); }
  CDmvPropertySheet* GetSheet() const { return m_pSheet; }

  // Reloads every control from the model and sets their enabled state; empty here.
  virtual void UpdateControls() {}
  // The page is shown for the first time since it was added: controls made (once), loaded.
  virtual void OnInitDialog();
  virtual bool OnSetActive() { return true; }
  // The page is about to be left: a value in the focused field is committed first; false
  // (the page stays) when it is refused or a refusal is still to be shown.
  virtual bool OnKillActive();
  void OnControlError(int controlId) override;

  // The kit field or combo with the id.
  QWidget* FindControl(int controlId) const;
  CDmvEditProtocol* FindEditCtrl(int controlId) const;

  void AddUndoCheckpoint(const std::string& label) const;
  void BeginUndoCheckpoint(const std::string& label) const;
  void CommitUndoCheckpoint() const;
  void CancelUndoCheckpoint() const;

  bool m_bInitialised = false;
  // The message of the last refusal, until it is shown.
  std::string m_pendingError;
  // The refused text was no number of the field's kind: it is selected when the focus comes
  // back, ready to be typed over (a value the model refused keeps the caret at its end).
  bool m_bSelectRefusedText = false;

protected:
  // Makes the page's controls; runs once.
  virtual void BuildControls() {}

private:
  friend class CDmvPropertySheet;
  int m_nTemplateId;
  QString m_caption;
  bool m_bBuilt = false;
  CDmvPropertySheet* m_pSheet = nullptr;
};

// A tabbed sheet of kit pages, living in a pane. A page change can be refused: the page being
// left commits its focused field first.
class CDmvPropertySheet : public QWidget {
  Q_OBJECT
public:
  explicit CDmvPropertySheet(QWidget* parentPane);

  void AddPage(CDmvPropertyPage* page);
  void RemovePage(CDmvPropertyPage* page);
  // Shows or hides a page; a page shown again comes back as the last tab. Its index before the
  // call (negative when it was absent).
  int ShowPage(CDmvPropertyPage* page, bool show);
  int GetPageIndex(const CDmvPropertyPage* page) const;
  const std::vector<CDmvPropertyPage*>& GetPages() const { return m_pages; }

  void SetDocument(CMultiViewDocument* doc);
  CMultiViewDocument* GetDocument() const;
  // The page set brought up to date, then every page made so far reloaded.
  void RefreshPages();
  // Which pages the sheet shows now.
  virtual void UpdatePageSet() = 0;
  QWidget* GetParentView() const { return m_pParentPane; }

  CDmvPropertyPage* GetActivePage() const { return m_pActive; }
  int GetActiveIndex() const;
  // The page command: false when the page being left refuses.
  bool SetActivePage(int index);
  QTabBar* GetTabBar() const { return m_pTabs; }

  void AddUndoCheckpoint(const std::string& label) const;
  void BeginUndoCheckpoint(const std::string& label) const;
  void CommitUndoCheckpoint() const;
  void CancelUndoCheckpoint() const;

protected:
  // Esc never closes or cancels anything here.
  void keyPressEvent(QKeyEvent* event) override;

private:
  void OnTabChanged(int index);
  void Activate(CDmvPropertyPage* page);
  void StepPage(int step);
  CViewWithUndo* Undo() const;

  QWidget* m_pParentPane;
  QTabBar* m_pTabs;
  QStackedWidget* m_pStack;
  std::vector<CDmvPropertyPage*> m_pages;
  CDmvPropertyPage* m_pActive = nullptr;
  QPointer<CMultiViewDocument> m_pDocument;
};
