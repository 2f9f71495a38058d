/*
 * Builds the main window's toolbars from one static table and runs the dialog that picks which of
 * them are shown. The position in that table is the shared index: the first-start rows, the
 * returned vector of bars and the dialog's boxes and flags all use it, so moving a table row
 * changes what an index means in each of them. The actions behind the buttons come from the
 * caller. The dialog only carries flags in and out; applying them to the bars is left to whoever
 * runs it.
 */
#include "app/toolbars.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QMainWindow>
#include <QToolBar>
#include <QVBoxLayout>
#include <type_traits>

#include "resources/resources.h"
#include "viewcore/command_table.h"

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. An entry with command 0 and no artwork marks a separator.
const std::array<CToolbarLayout, kToolbarCount>& KelvorToolbarLayouts() {
  namespace cmd = kelvor::cmd;
  // Sized by its rows, so that kToolbarCount is checked against them.
  static const auto defs = std::to_array<CToolbarLayout>({
      {"Main", 59392, "Main",
       {{cmd::FileNew, "new"},
        {cmd::FileOpen, "open"},
        {cmd::FileSave, "save"},
        {0, nullptr},
        {cmd::FilePrint, "print"},
        {cmd::AppAbout, "about"},
        {0, nullptr},
        {cmd::EditUndo, "undo"},
        {cmd::EditRedo, "redo"}}},
      {"Data", 32919, "Data",
       {{cmd::FormatLinkNumbers, "link_numbers"},
        {cmd::FormatTrafficFlows, "traffic_flows"},
        {cmd::FormatGreen1, "green_1"},
        {cmd::FormatGreen2, "green_2"},
        {cmd::FormatGiveWayLinks, "give_way"},
        {cmd::FormatCapacityResults, "capacity"},
        {cmd::FormatDelayResults, "delay"},
        {cmd::FormatPIResults, "pi"},
        {cmd::FormatResultsSummary, "summary"}}},
      {"Link", 32920, "Link",
       {{cmd::AddMajorLink, "new_link"},
        {cmd::AddMinorLink, "new_minor_link"},
        {cmd::DeleteLink, "delete_link"},
        {0, nullptr},
        {cmd::ShowTimeDistanceView, "time_distance"}}},
      {"Network", 32921, "Network",
       {{cmd::ShowNetworkLayoutView, "network_layout"},
        {cmd::ShowErrorView, "errors"},
        {cmd::ShowNetworkParametersView, "network_parameters"}}},
      {"Node/Link Diagram", 32922, "Zoom",
       {{cmd::ZoomToFit, "zoom_fit"},
        {cmd::ZoomIn, "zoom_in"},
        {cmd::ZoomOut, "zoom_out"},
        {cmd::MaximumZoom, "zoom_max"},
        {cmd::MinimumZoom, "zoom_min"}}},
      {"Node", 32923, "Node",
       {{cmd::AddSignalledNode, "new_signalled_node"},
        {cmd::AddNonSignalledNode, "new_priority_node"},
        {cmd::DeleteNode, "delete_node"},
        {cmd::ShowStageTimingsView, "stage_timings"},
        {cmd::ShowLinkIntergreensView, "link_intergreens"},
        {cmd::ShowPhaseIntergreenConverter, "phase_intergreens"}}},
      {"TRANSYT", 32924, "TRANSYT",
       {{cmd::RunTransyt, "run_transyt"},
        {cmd::SelectResultSet, "result_set"},
        {0, nullptr},
        {cmd::ShowTransytCardView, "card_view"},
        {cmd::ShowTransytGraphsView, "transyt_graphs"},
        {cmd::ShowPrtViewer, "prt_viewer"}}},
      {"Modes", 32925, "Modes",
       {{cmd::NormalMode, "mode_normal"},
        {cmd::LinkConnectorMode, "mode_connector"},
        {cmd::SignalAnimationMode, "mode_animation"},
        {cmd::AutoLinkRepositioningMode, "mode_reposition"},
        {cmd::PrintLayoutMode, "mode_print_layout"}}},
      {"View", 32992, "View",
       {{cmd::ShowLinkConnectors, "show_connectors"},
        {cmd::ShowStoplines, "show_stoplines"},
        {cmd::ShowLinkArrows, "show_arrows"},
        {cmd::ShowLinkFlowBandwidth, "link_bandwidth"},
        {cmd::ShowLinkConnectorFlowBandwidth, "connector_bandwidth"},
        {cmd::ShowLinkMeanMaxQueues, "mean_max_queues"},
        {cmd::ShowLinkTextKeyOnDiagram, "key_on_diagram"},
        {cmd::ShowLinkTextKeyInWindow, "key_in_window"},
        {cmd::EnableLinkTooltips, "tooltips"},
        {cmd::DisplayGrid, "grid"},
        {cmd::SnapToGrid, "snap_to_grid"}}},
  });
  static_assert(std::tuple_size_v<std::remove_const_t<decltype(defs)>> == kToolbarCount,
                "kToolbarCount counts the rows");
  return defs;
}

QIcon ToolbarIcon(const char* name) { return KelvorIcon("toolbar", name); }

namespace {

// The first-start rows by index in the toolbar table, each bar to the right of the previous one;
// -1 ends a row.
constexpr int kFirstStartRows[][5] = {{0, 4, 3, 5, 2}, {1, 6, 7, -1, -1}, {8, -1, -1, -1, -1}};

// Counts how often each table index occurs in the rows and demands exactly one each: 0, 4, 3, 5,
// 2, then 1, 6, 7, then 8 covers all nine. An index left out would give a bar that is created but
// never docked, and a repeated one would dock the same bar twice. A tenth toolbar therefore does
// not build until it has a place in a row.
constexpr bool EachToolbarInOneRow() {
  int seen[kToolbarCount] = {};
  for (const auto& row : kFirstStartRows)
    for (int index : row) {
      // The upper bound is tested before the index is used as a subscript; negative fillers pass
      // both tests uncounted.
      if (index >= kToolbarCount) return false;
      if (index >= 0) ++seen[index];
    }
  for (int count : seen)
    if (count != 1) return false;
  return true;
}
static_assert(EachToolbarInOneRow(), "every toolbar starts in exactly one row");

}  // namespace

// Works in two passes, creating all bars before docking any, because the rows do not follow table
// order: the first row needs bar 4 straight after bar 0. The result is in table order, not screen
// order. The window is the parent of the bars and deletes them, so the returned pointers must not
// outlive it.
std::vector<QToolBar*> CreateKelvorToolbars(QMainWindow& window, const CommandActionSource& actions) {
  std::vector<QToolBar*> bars;
  for (const CToolbarLayout& def : KelvorToolbarLayouts()) {
    auto* bar = new QToolBar(QString::fromUtf8(def.caption), &window);
    // The saved layout finds each bar again by this name.
    bar->setObjectName(QStringLiteral("ToolBar%1").arg(def.controlId));
    bar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    bar->setIconSize(QSize(16, 16));
    for (const CToolbarButton& button : def.buttons) {
      if (button.command == 0)
        bar->addSeparator();
      else
        bar->addAction(actions(button));
    }
    bars.push_back(bar);
  }
  bool firstRow = true;
  for (const auto& row : kFirstStartRows) {
    // A break opens a new row for the bars added after it, so it has to come before the row's
    // bars; the first row needs none.
    if (!firstRow) window.addToolBarBreak(Qt::TopToolBarArea);
    firstRow = false;
    for (int index : row)
      if (index >= 0) window.addToolBar(Qt::TopToolBarArea, bars[index]);
  }
  return bars;
}

CToolBarDlg::CToolBarDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Toolbars"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const auto& defs = KelvorToolbarLayouts();
  for (int i = 0; i < kToolbarCount; ++i) {
    boxes_[i] = new QCheckBox(QString::fromUtf8(defs[i].checkLabel), this);
    boxes_[i]->setObjectName(QString::fromUtf8(defs[i].checkLabel));
    // Fills the grid downwards, five boxes to a column: index 4 lands in row 4 of column 0, index
    // 5 in row 0 of column 1.
    grid->addWidget(boxes_[i], i % 5, i / 5);
  }
  layout->addLayout(grid);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// The ticks are loaded on showing, not in the constructor, so m_shown can be filled after the
// dialog is built. Ticks left over from a cancelled run are overwritten when the dialog is shown
// again.
void CToolBarDlg::showEvent(QShowEvent* event) {
  for (int i = 0; i < kToolbarCount; ++i) boxes_[i]->setChecked(m_shown[i]);
  QDialog::showEvent(event);
}

// The flags are stored before the base class closes the dialog, so they are ready when exec
// returns. Cancel goes through reject and leaves m_shown as the caller set it.
void CToolBarDlg::accept() {
  for (int i = 0; i < kToolbarCount; ++i) m_shown[i] = boxes_[i]->isChecked();
  QDialog::accept();
}
