#include "app/toolbars.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QMainWindow>
#include <QToolBar>
#include <QVBoxLayout>

#include "resources/resources.h"

const std::vector<CToolbarLayout>& KelvorToolbarLayouts() {
  static const std::vector<CToolbarLayout> defs = {
      {"Main", 59392, "Main",
       {{57600, "New", "new"},
        {57601, "Open", "open"},
        {57603, "Save", "save"},
        {0, nullptr, nullptr},
        {57607, "Print", "print"},
        {57664, "About", "about"},
        {0, nullptr, nullptr},
        {57643, "Undo", "undo"},
        {57644, "Redo", "redo"}}},
      {"Data", 32919, "Data",
       {{32859, "Link Numbers", "link_numbers"},
        {32861, "Traffic Flows", "traffic_flows"},
        {32872, "Signal Timings - Green 1", "green_1"},
        {32874, "Signal Timings - Green 2", "green_2"},
        {32864, "Give Way Links", "give_way"},
        {32866, "Capacity Results", "capacity"},
        {32868, "Delay Results", "delay"},
        {32870, "P.I. Results", "pi"},
        {32894, "Results Summary", "summary"}}},
      {"Link", 32920, "Link",
       {{32781, "New Link", "new_link"},
        {32786, "New Minor Link", "new_minor_link"},
        {32782, "Delete Link", "delete_link"},
        {0, nullptr, nullptr},
        {32885, "Show Time-Distance Diagram View", "time_distance"}}},
      {"Network", 32921, "Network",
       {{32825, "Show Network Layout View", "network_layout"},
        {32891, "Show Error View", "errors"},
        {32811, "Show Network Parameters View", "network_parameters"}}},
      {"Node/Link Diagram", 32922, "Zoom",
       {{40001, "Zoom To Fit", "zoom_fit"},
        {40002, "Zoom In", "zoom_in"},
        {40003, "Zoom Out", "zoom_out"},
        {40004, "Maximum Zoom", "zoom_max"},
        {40005, "Minimum Zoom", "zoom_min"}}},
      {"Node", 32923, "Node",
       {{32806, "New Signalled Node", "new_signalled_node"},
        {32807, "New Non-Signalled Node", "new_priority_node"},
        {32780, "Delete Node", "delete_node"},
        {32785, "Show Stage Timings View", "stage_timings"},
        {32834, "Show Link Intergreens View", "link_intergreens"},
        {32993, "Show Phase Intergreen Converter Tool", "phase_intergreens"}}},
      {"TRANSYT", 32924, "TRANSYT",
       {{32815, "Run TRANSYT", "run_transyt"},
        {32816, "Select Result Set", "result_set"},
        {0, nullptr, nullptr},
        {32833, "Show TRANSYT Card View", "card_view"},
        {32889, "Show TRANSYT Graphs View", "transyt_graphs"},
        {32817, "Show PRT Viewer", "prt_viewer"}}},
      {"Modes", 32925, "Modes",
       {{32809, "Normal Mode", "mode_normal"},
        {32783, "Link Connector Mode", "mode_connector"},
        {32810, "Signal Animation Mode", "mode_animation"},
        {32842, "Auto Link Repositioning Mode", "mode_reposition"},
        {32942, "Print Layout Mode", "mode_print_layout"}}},
      {"View", 32992, "View",
       {{32814, "Show Link Connectors", "show_connectors"},
        {32839, "Show Stoplines", "show_stoplines"},
        {32957, "Show Link Arrows", "show_arrows"},
        {32953, "Show Link Flow Bandwidth", "link_bandwidth"},
        {32954, "Show Link Connector Flow Bandwidth", "connector_bandwidth"},
        {32955, "Show Link Mean Max Queues", "mean_max_queues"},
        {32958, "Show Link Text Key On Network Diagram", "key_on_diagram"},
        {32959, "Show Link Text Key In Window", "key_in_window"},
        {32845, "Enable Link Tooltips", "tooltips"},
        {32968, "Display Grid", "grid"},
        {32970, "Snap To Grid", "snap_to_grid"}}},
  };
  return defs;
}

QIcon ToolbarIcon(const char* name) { return KelvorIcon("toolbar", name); }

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
  // The first-start rows, each bar to the right of the previous one.
  const int rows[][5] = {{0, 4, 3, 5, 2}, {1, 6, 7, -1, -1}, {8, -1, -1, -1, -1}};
  bool firstRow = true;
  for (const auto& row : rows) {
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
    grid->addWidget(boxes_[i], i % 5, i / 5);
  }
  layout->addLayout(grid);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void CToolBarDlg::showEvent(QShowEvent* event) {
  for (int i = 0; i < kToolbarCount; ++i) boxes_[i]->setChecked(m_shown[i]);
  QDialog::showEvent(event);
}

void CToolBarDlg::accept() {
  for (int i = 0; i < kToolbarCount; ++i) m_shown[i] = boxes_[i]->isChecked();
  QDialog::accept();
}
