#pragma once
// The properties panes: a view of the document that shows one kind of object (the selected
// label, link, node, ...) as a tabbed property sheet filling the view, reloaded when a change
// carries one of the pane's hint bits. A pane keeps the field being edited: coming back to its
// window puts the focus back there. The properties dock holds the panes of a window and shows
// one at a time by view type.
#include <QDockWidget>
#include <QPointer>
#include <QScrollArea>

#include <initializer_list>
#include <utility>
#include <vector>

#include "document/document_commands.h"
#include "document/kelvor_doc.h"
#include "document/view_with_undo.h"
#include "properties/property_kit.h"
#include "viewkit/resizeable_view.h"

class QStackedWidget;
class CKelvorPropertiesView;

// View-type numbers of the panes.
enum EPropertiesViewType {
  NodePropertiesViewType = 5,
  LinkConnectorPropertiesViewType = 6,
  LinkPropertiesViewType = 7,
  LabelPropertiesViewType = 8,
  BlankPropertiesViewType = 9,
};

class CKelvorPropertySheet : public CDmvPropertySheet {
  Q_OBJECT
public:
  explicit CKelvorPropertySheet(CKelvorPropertiesView* pane);
  // The sheet's document as the program's; null when none.
  CKelvorDoc* GetDocument() const;

  // The page a page command asks for; null for a page the sheet does not have.
  CDmvPropertyPage* FindPage(EPropertiesPage code) const;
  // The page command: that page made the active one when the sheet shows it now (a page being
  // left may refuse); nothing otherwise.
  void ShowCommandPage(EPropertiesPage code);

protected:
  using CommandPage = std::pair<EPropertiesPage, CDmvPropertyPage*>;
  // Adds the sheet's pages in their tab order, each with the page command that asks for it
  // (First for the first).
  void AddPages(std::initializer_list<CommandPage> pages);
  const std::vector<CommandPage>& CommandPages() const { return m_commandPages; }

private:
  std::vector<CommandPage> m_commandPages;
};

class CKelvorPropertiesView : public TResizeableWidget<QScrollArea>, public CViewWithUndo {
  Q_OBJECT
public:
  explicit CKelvorPropertiesView(QWidget* parent = nullptr);
  ~CKelvorPropertiesView() override;

  CKelvorPropertySheet* GetSheet() const { return m_pSheet; }
  // The document given to the sheet, the pages loaded.
  void OnInitialUpdate() override;
  // Reloads the sheet when the change carries one of the pane's bits; nothing else.
  void OnUpdate(QWidget* sender, unsigned hint) override;
  // The hint bits that concern the pane.
  virtual unsigned GetRefreshHints() const = 0;
  // Reloads the pages when the pane's object is there; empty here.
  virtual void RefreshSheet() {}
  // The control the focus is given back to, or null.
  QWidget* GetRememberedFocus() const { return m_pRememberedFocus.data(); }

protected:
  // The derived pane's sheet, made by its constructor.
  void SetSheet(CKelvorPropertySheet* sheet);
  // The pane's own focus is passed straight on to the control last edited in it.
  void focusInEvent(QFocusEvent* event) override;

private:
  CKelvorPropertySheet* m_pSheet = nullptr;
  QPointer<QWidget> m_pRememberedFocus;
};

// Shown when nothing with properties is selected.
class CBlankPropertiesView : public CResizeableFormView {
  Q_OBJECT
public:
  static constexpr int kViewType = BlankPropertiesViewType;
  explicit CBlankPropertiesView(QWidget* parent = nullptr);
  int GetViewType() const override { return kViewType; }
  void OnUpdate(QWidget*, unsigned) override {}
};

// The dock of a window's properties panes; one is shown at a time, chosen by view type.
class CPropertiesDock : public QDockWidget {
  Q_OBJECT
public:
  explicit CPropertiesDock(QWidget* parent = nullptr);
  // Takes a pane (a view with a view type) into the dock.
  void AddPane(QWidget* pane);
  // Shows the pane of the view type; null, with the shown pane kept, when the dock has none.
  QWidget* ShowPane(int viewType);
  QWidget* GetPane(int viewType) const;
  QWidget* GetShownPane() const;
  int GetShownViewType() const;

private:
  QStackedWidget* m_pPanes;
};
