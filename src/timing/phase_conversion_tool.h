#pragma once
// The phase intergreen conversion tool (window type 23): a signalled node described by lettered
// phases. Left, the conversion table (which phases run each signal-controlled link, view type
// 23); top right, the phase intergreens (view type 24); bottom right, the link intergreens the
// phases give (view type 25) under a bar whose button applies them to the node. The bar on top
// chooses the node of all three panes, inserts and deletes phases and sets the number of phases.
// The providers are in viewcore/phase_conversion_providers.h.
//
// Every pane holds its key only: node and network are looked up at every update.
#include <QWidget>

#include "timing/grid_view.h"
#include "timing/selectable_node_dialog_bar.h"
#include "viewcore/phase_conversion_providers.h"

class CKelvorDoc;
class CKelvorNetwork;
class CKelvorNode;
class CPhases;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSplitter;

// What the three panes share: their node by key, their updates and the broadcast of an edit.
class CPhaseToolGridView : public CGridView {
  Q_OBJECT
public:
  explicit CPhaseToolGridView(QWidget* parent = nullptr);
  CGridDataProvider* GetGridDataProvider() override { return &GridProvider(); }
  CGridDataProvider* GetDrawingDataProvider() override { return &GridProvider(); }
  virtual CGridDataProvider& GridProvider() = 0;

  CKelvorDoc* GetKelvorDoc() const;
  // Key -1: the selected node or the selected link's node; another key: that node.
  CKelvorNode* GetToolNode() const;

  void OnInitialUpdate() override;
  // An update of exactly 64 leaves the pane alone; any other takes node and network afresh.
  void OnUpdate(QWidget* sender, unsigned hint) override;
  // The grid, or the message when there is nothing to show (a banner first where the pane has one).
  void OnDraw(CDeviceContext& dc) override;
  // Every view hears of an edit (hint 1).
  void OnGridDataChanged() override;

protected:
  // The banner's text; none when empty.
  virtual const char* BannerText() const { return ""; }
  // Whether the message of HasGridData is drawn when there is no grid.
  virtual bool DrawsNoDataMessage() const { return true; }
  // Gives the provider its node and network (and where it tells refusals).
  virtual void SetProviderModel(CKelvorNode* node, CKelvorNetwork* network) = 0;
  void TakeModelFromDocument();
  void DrawBanner(CDeviceContext& dc);
};

class CPhaseIntergreenConversionChildFrame;

class CPhaseIntergreenConversionView : public CPhaseToolGridView {
  Q_OBJECT
public:
  static constexpr int kViewType = 23;
  static constexpr const char* kViewName = "Phase Intergreens Conversion Tool";
  static constexpr const char* kAddPhasesLabel = "Add Phases";
  static constexpr const char* kDeletePhasesLabel = "Delete Phases";
  static constexpr const char* kInsertPhaseLabel = "Insert Phase";
  static constexpr const char* kDeletePhaseLabel = "Delete Phase";

  explicit CPhaseIntergreenConversionView(QWidget* parent = nullptr) : CPhaseToolGridView(parent) {}
  int GetViewType() const override { return kViewType; }
  CGridDataProvider& GridProvider() override { return m_provider; }
  CPhaseIntergreenConversionGridDataProvider& Provider() { return m_provider; }

  void OnInitialUpdate() override;
  void OnUpdate(QWidget* sender, unsigned hint) override;

  void UpdateTitle();
  void UpdateDialogBar();
  // The bar's commands.
  void OnInsertPhase();
  void OnDeletePhase();
  // The count box left after typing: a phase's name adds or (after the question) deletes phases
  // up to it; any other text is refused with its message, the text selected.
  void OnPhaseCountEntered(QLineEdit* edit);
  // Escape in the count box: the text typed (refused or not) gives way to the last phase's name.
  void OnPhaseCountCancelled(QLineEdit* edit);

protected:
  bool DrawsNoDataMessage() const override { return false; }
  void SetProviderModel(CKelvorNode* node, CKelvorNetwork* network) override;

private:
  CPhaseIntergreenConversionChildFrame* Frame() const;
  // The node's phases when the node is set and signalled, else null.
  CPhases* Phases() const;
  // One checkpointed change of the phases; a refusal of the model is shown and nothing kept.
  template <class Change>
  void ChangePhases(const char* label, Change change);

  CPhaseIntergreenConversionGridDataProvider m_provider;
};

class CPhaseIntergreenView : public CPhaseToolGridView {
  Q_OBJECT
public:
  static constexpr int kViewType = 24;
  explicit CPhaseIntergreenView(QWidget* parent = nullptr);
  int GetViewType() const override { return kViewType; }
  CGridDataProvider& GridProvider() override { return m_provider; }
  CPhaseIntergreenGridDataProvider& Provider() { return m_provider; }

protected:
  const char* BannerText() const override { return "External Phase Intergreens"; }
  void SetProviderModel(CKelvorNode* node, CKelvorNetwork* network) override;

private:
  CPhaseIntergreenGridDataProvider m_provider;
};

class CPhaseIntergreenConversionPreviewLinkIntergreenView : public CPhaseToolGridView {
  Q_OBJECT
public:
  static constexpr int kViewType = 25;
  explicit CPhaseIntergreenConversionPreviewLinkIntergreenView(QWidget* parent = nullptr);
  int GetViewType() const override { return kViewType; }
  CGridDataProvider& GridProvider() override { return m_provider; }
  CPhaseIntergreenConversionPreviewLinkIntergreenGridDataProvider& Provider() { return m_provider; }

  // The Apply button's state is worked out again at every update.
  void OnUpdate(QWidget* sender, unsigned hint) override;
  void OnApply();
  void SetApplyButton(QPushButton* button) { m_apply = button; }

protected:
  const char* BannerText() const override { return "Preview of Converted Link Intergreens"; }
  void SetProviderModel(CKelvorNode* node, CKelvorNetwork* network) override;

private:
  void UpdateApplyButton();
  CPhaseIntergreenConversionPreviewLinkIntergreenGridDataProvider m_provider;
  QPushButton* m_apply = nullptr;
};

// The preview's plain frame inside the tool: its bar with the Apply button above the preview.
class CPhaseIntergreenConversionPreviewLinkIntergreenViewChildFrame : public QWidget {
  Q_OBJECT
public:
  static constexpr const char* kApplyText = "Apply the converted Link Intergreens shown below";
  explicit CPhaseIntergreenConversionPreviewLinkIntergreenViewChildFrame(
      CPhaseIntergreenConversionPreviewLinkIntergreenView* view, QWidget* parent = nullptr);
  QPushButton* ApplyButton() const { return m_apply; }

private:
  QPushButton* m_apply;
};

// The tool's bar: "Show:" and the node selector, Insert and Delete Phase, and the last phase.
class CPhaseIntergreenConversionDialogBar : public QWidget, public CSelectableNodeDialogBarComponent {
  Q_OBJECT
public:
  static constexpr int kComboId = 1617;
  explicit CPhaseIntergreenConversionDialogBar(QWidget* parent = nullptr);
  QComboBox* ComboBox() const { return m_combo; }
  QPushButton* InsertButton() const { return m_insert; }
  QPushButton* DeleteButton() const { return m_delete; }
  QLineEdit* PhaseCountEdit() const { return m_count; }

private:
  QComboBox* m_combo;
  QPushButton* m_insert;
  QPushButton* m_delete;
  QLineEdit* m_count;
};

class CPhaseIntergreenConversionChildFrame : public CGridViewChildFrame {
  Q_OBJECT
public:
  CPhaseIntergreenConversionChildFrame(CMultiViewDocument* document, CPhaseIntergreenConversionView* view);
  CPhaseIntergreenConversionView* GetView() const { return m_view; }
  CPhaseIntergreenView* GetPhaseIntergreenView() const { return m_phaseView; }
  CPhaseIntergreenConversionPreviewLinkIntergreenView* GetPreviewView() const { return m_previewView; }
  CPhaseIntergreenConversionDialogBar* GetDialogBar() const { return m_bar; }
  QSplitter* OuterSplitter() const { return m_outer; }
  QSplitter* InnerSplitter() const { return m_inner; }
  // The selector's pick: every pane takes the key, then the plain update 128 is sent.
  void OnNodePicked(int key);
  // The key of the two right-hand panes follows the table's.
  void ShareKey(int key);

private:
  CPhaseIntergreenConversionView* m_view;
  CPhaseIntergreenConversionDialogBar* m_bar;
  QSplitter* m_outer;
  QSplitter* m_inner;
  CPhaseIntergreenView* m_phaseView;
  CPhaseIntergreenConversionPreviewLinkIntergreenView* m_previewView;
};
