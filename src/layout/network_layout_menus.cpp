/*
 * Fills the Network and View menus with the layout window's commands from lists of command numbers
 * and texts. For each entry the command router is asked for the action by its number, so only
 * order and grouping are decided here. The Network entries go in front of what that menu already
 * holds, while the View menu gets three new submenus. The function is meant for one call per pair
 * of menus: a second call would add the submenus again.
 */
#include "layout/network_layout_menus.h"

#include <QAction>
#include <QMenu>
#include <initializer_list>

#include "document/command_router.h"

namespace {

struct CMenuItem {
  int id;  // 0: separator
  const char* text;
};

// The items go before the anchor (at the end when there is none).
void AddItems(CCommandRouter& commands, QMenu* menu, QAction* anchor, std::initializer_list<CMenuItem> items) {
  // Inserting each entry before the same anchor keeps the list's order: with X as the anchor, A
  // gives A X, and B after it gives A B X.
  for (const CMenuItem& item : items) {
    if (item.id == 0) {
      menu->insertSeparator(anchor);
      continue;
    }
    menu->insertAction(anchor, commands.Action(item.id, QString::fromUtf8(item.text)));
  }
}

}  // namespace

void AddNetworkLayoutMenuItems(CCommandRouter& commands, QMenu* view, QMenu* network) {
  if (network != nullptr) {
    // Taken before anything is inserted, so the anchor stays the menu's old first action. An empty
    // menu has no first action to ask for, and the null anchor then stands for its end.
    QAction* first = network->actions().isEmpty() ? nullptr : network->actions().first();
    AddItems(commands, network, first,
             {{32806, "Add Signalled Node..."},
              {32807, "Add Non-Signalled Node"},
              {32780, "Delete Node"},
              {0, nullptr},
              {32781, "Add Major Link..."},
              {32786, "Add Minor Link..."},
              {32782, "Delete Link"},
              {0, nullptr},
              {32893, "Add Upstream Link Connector"},
              {32932, "Add Downstream Link Connector"},
              {32933, "Add Link Connector"},
              {32803, "Delete Link Connector"},
              {0, nullptr},
              {32826, "Add Label"},
              {32828, "Delete Label"},
              {0, nullptr},
              {32943, "Create a New Print Page"},
              {32944, "Delete Print Page"},
              {0, nullptr}});
  }
  // Either menu may be missing: without a View menu the Network items are already in place by now.
  if (view == nullptr) return;
  QMenu* modes = view->addMenu(QStringLiteral("Network Diagram &Mode"));
  AddItems(commands, modes, nullptr,
           {{32809, "Normal Mode"},
            {32783, "Link Connector Mode"},
            {32810, "Signal Animation Mode"},
            {32842, "Auto Link Repositioning Mode"},
            {32942, "Print Layout Mode"}});
  QMenu* display = view->addMenu(QStringLiteral("Network &Display"));
  AddItems(commands, display, nullptr,
           {{32814, "Show Link Connectors"},
            {32839, "Show Stoplines"},
            {32957, "Show Link Arrows"},
            {32953, "Show Link Flow Bandwidth"},
            {32954, "Show Link Connector Flow Bandwidth"},
            {32955, "Show Link Mean Max Queues"},
            {0, nullptr},
            {32845, "Enable Link Tooltips"},
            {32968, "Display Grid"},
            {32970, "Snap To Grid"},
            {0, nullptr},
            {32959, "Show Link Text Key In Window"},
            {32958, "Show Link Text Key On Network Diagram"}});
  QMenu* formats = view->addMenu(QStringLiteral("Link &Text Format"));
  AddItems(commands, formats, nullptr,
           {{32859, "Link Numbers"},
            {32861, "Traffic Flows"},
            {32872, "Signal Timings - Green 1"},
            {32874, "Signal Timings - Green 2"},
            {32864, "Give Way Links"},
            {32866, "Capacity Results"},
            {32868, "Delay Results"},
            {32870, "P.I. Results"},
            {32894, "Results Summary"},
            {0, nullptr},
            {1100, "Manage Link Text Formats..."}});
}
