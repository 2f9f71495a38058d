#pragma once
// The main window's nine toolbars (what each carries, and the three rows they start on) and
// the Toolbars dialog that shows or hides them.
#include <QDialog>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QIcon;
class QMainWindow;
class QToolBar;

// A button: its command (its tool tip in the command table) and its artwork.
struct CToolbarButton {
  int command;       // command id; 0 for a separator
  const char* icon;  // artwork name in the program's resources
};

struct CToolbarLayout {
  const char* caption;     // window text when floating; names the bar in the saved layout
  int controlId;
  const char* checkLabel;  // its check box in the Toolbars dialog
  std::vector<CToolbarButton> buttons;
};

// The nine toolbars in creation order: Main, Data, Link, Network, Node/Link Diagram, Node,
// TRANSYT, Modes, View.
inline constexpr int kToolbarCount = 9;
const std::array<CToolbarLayout, kToolbarCount>& KelvorToolbarLayouts();

// The shared action of a command, made or found by the main window.
using CommandActionSource = std::function<QAction*(const CToolbarButton&)>;

// Creates the toolbars in the main window (top or bottom docking only) on their first-start
// rows: Main, Node/Link Diagram, Network, Node, Link; then Data, TRANSYT, Modes; then View.
std::vector<QToolBar*> CreateKelvorToolbars(QMainWindow& window, const CommandActionSource& actions);

// The icon of a button's artwork.
QIcon ToolbarIcon(const char* name);

// "Toolbars": one check box per toolbar, ticked when it is shown.
class CToolBarDlg : public QDialog {
  Q_OBJECT
public:
  explicit CToolBarDlg(QWidget* parent = nullptr);
  // The check boxes' states: set before the dialog runs, read after OK.
  std::array<bool, kToolbarCount> m_shown{};
  QCheckBox* CheckBox(int toolbar) const { return boxes_[toolbar]; }

protected:
  void showEvent(QShowEvent* event) override;
  void accept() override;

private:
  std::array<QCheckBox*, kToolbarCount> boxes_{};
};
