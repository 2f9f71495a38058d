#pragma once
// The network layout window's items of the main window's menus: its edit commands at the top of
// the Network menu, its modes, display switches, key and link text formats in the View menu. The
// items carry the shared actions of the command router, so the window's toolbars and context
// menus show the same commands; while no layout window is active they are disabled.
class CCommandRouter;
class QMenu;

void AddNetworkLayoutMenuItems(CCommandRouter& commands, QMenu* view, QMenu* network);
