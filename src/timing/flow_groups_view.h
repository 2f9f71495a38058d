#pragma once
// The traffic flow groups window (view type 13): every flow group of the network with its
// TRANSYT results at a glance, the current one's number and title highlighted. A click makes a
// flow group current; the commands add, insert, edit, delete and copy flow groups (one undo step
// each), and the bar's button runs TRANSYT for every flow group in turn and reports a summary.
//
// The rows hold flow group ids, looked up again at every access: undo and open replace the
// whole network.
#include <QAbstractTableModel>
#include <QWidget>
#include <vector>

#include "document/multi_view_frames.h"
#include "document/view_with_undo.h"
#include "viewkit/popup_menu_builder_view.h"
#include "viewkit/resizeable_view.h"

class CFlowGroup;
class CFlowGroupEditDialog;
class CFlowGroupsListView;
class CKelvorDoc;
class QToolButton;

// How "Run TRANSYT For All Flow Groups" runs TRANSYT; the program's runs through the document,
// tests give scripted outcomes.
class CFlowGroupTransytRunner {
public:
  virtual ~CFlowGroupTransytRunner() = default;
  // Whether the flow group (the network's current one) has no errors that stop TRANSYT.
  virtual bool CanRunTransyt(CKelvorDoc& doc, int flowGroupId) = 0;
  // Runs TRANSYT for the current flow group without a word to the user; the flow group's
  // result holds the run status afterwards. False when the user cancelled the run, which then
  // changed nothing but, perhaps, the result's run status.
  virtual bool RunTransyt(CKelvorDoc& doc) = 0;
};

// The document's own Run TRANSYT, validating each flow group afresh.
CFlowGroupTransytRunner& DocumentFlowGroupTransytRunner();

class CFlowGroupsModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum EColumn {
    ColumnColour,
    ColumnNumber,
    ColumnTitle,
    ColumnDescription,
    ColumnResults,
    ColumnCycleTime,
    ColumnTotalPI,
    ColumnTotalTime,
    ColumnMeanSpeed,
    ColumnCount
  };
  explicit CFlowGroupsModel(CFlowGroupsListView* view);

  // One row per flow group, in position order.
  void Fill();
  // The flow group of a row, or null.
  CFlowGroup* FlowGroupAt(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  QString Text(const CFlowGroup& group, int column) const;
  CFlowGroupsListView* m_view;
  std::vector<int> m_ids;
};

class CFlowGroupsListView : public CResizeableListView, public CViewWithUndo, public CPopupMenuBuilderView {
  Q_OBJECT
public:
  static constexpr int kViewType = 13;
  // The view takes the flow group commands (FlowGroupCommands) and Run TRANSYT For All Flow
  // Groups; the undo labels:
  static constexpr const char* kSelectLabel = "Select Flow Group";
  static constexpr const char* kRunAllLabel = "Run TRANSYT For All Flow Groups";
  static constexpr const char* kDeleteQuestion = "Are you sure you want to delete this Flow Group ?";

  explicit CFlowGroupsListView(QWidget* parent = nullptr);
  ~CFlowGroupsListView() override;
  int GetViewType() const override { return kViewType; }

  CKelvorDoc* GetKelvorDoc() const;
  CFlowGroup* GetCurrentFlowGroup() const;
  int GetFlowGroupCount() const;

  void OnInitialUpdate() override;
  // Every change rebuilds the rows.
  void OnUpdate(QWidget* sender, unsigned hint) override;

  // The row's flow group becomes current (one undo step; none for the current one).
  void SelectFlowGroupAtRow(int row);

  // The commands, with the state each is offered in.
  void OnAddFlowGroup();
  void OnInsertFlowGroup(bool after);
  void OnCopyFlowGroup(bool withFlows);
  void OnEditFlowGroup();
  void OnDeleteFlowGroup();
  void OnRunTransytForAllFlowGroups();
  // Add, insert and copy: not with 99 flow groups; insert and copy need a current flow group.
  bool CanAddFlowGroup() const;
  // Whether a flow group command of the menus may run on the document as it is: the window's own
  // rules, also asked for the Network menu while no flow groups window is open.
  static bool IsCommandEnabled(int id, CKelvorDoc* doc);

  // The dialog Edit asks and the runs of Run All; the program's when not set (not owned).
  void SetEditDialog(CFlowGroupEditDialog* dialog) { m_pEditDialog = dialog; }
  void SetTransytRunner(CFlowGroupTransytRunner* runner) { m_pRunner = runner; }

  // The context menu: copy with flows, copy timings only, edit, add, insert after, insert before,
  // delete.
  void BuildPopupMenu(QMenu& menu, CPoint logical) override;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void InsertFlowGroup(const char* label, int position, int copyFrom, bool copyFlows);
  void OpenFlowGroupsView();

  CFlowGroupsModel* m_pModel;
  CFlowGroupEditDialog* m_pEditDialog = nullptr;
  CFlowGroupTransytRunner* m_pRunner = nullptr;
};

// The bar above the list: "Run TRANSYT For All Flow Groups" and its button.
class CFlowGroupsDialogBar : public QWidget {
  Q_OBJECT
public:
  explicit CFlowGroupsDialogBar(QWidget* parent = nullptr);
  QToolButton* RunAllButton() const { return m_pRunAll; }

private:
  QToolButton* m_pRunAll;
};

class CFlowGroupsChildFrame : public CMultiViewChildFrame {
  Q_OBJECT
public:
  CFlowGroupsChildFrame(CMultiViewDocument* document, CFlowGroupsListView* view);
  CFlowGroupsListView* GetView() const { return m_pView; }
  CFlowGroupsDialogBar* GetDialogBar() const { return m_pBar; }

private:
  CFlowGroupsListView* m_pView;
  CFlowGroupsDialogBar* m_pBar;
};

// The undo label of each flow group command, in the order of the menus (their texts are the
// command table's).
struct CFlowGroupCommand {
  int id;
  const char* undoLabel;
};
const std::vector<CFlowGroupCommand>& FlowGroupCommands();
