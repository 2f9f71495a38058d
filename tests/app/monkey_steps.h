#pragma once
// The steps of the monkey (a careless person at the main window, tests/app/monkey_main.cpp) as
// data: a step is its kind and four numbers, made from the run's seed and its own index alone, so
// that any step of a run can be made again without the steps before it, and any subsequence of a
// run replayed. What the numbers pick (which menu, which view, where in it) is settled when the
// step runs, against the windows then open. Also the shrinking of a failing sequence of steps
// (delta debugging), which knows nothing of windows.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace monkey {

enum class EStepKind {
  Menu,        // an item of the menu bar's menus, through its submenus
  Shortcut,    // the keys of a command that has a shortcut
  BarButton,   // a button of a toolbar or of a window's own bar
  ViewMouse,   // a click, double click, right click, drag or wheel turn in a view
  Keys,        // a key to whatever has the focus, Ctrl or Shift held perhaps
  Type,        // a text typed into a box of the active window, then Enter, Tab or Escape
  Widget,      // a click on a control of the active window: button, check box, list, tab
  Window,      // a child window's caption: activated, maximised, minimised, closed; tile, cascade
  UndoRedo,    // a burst of Ctrl+Z and Ctrl+Y
  File,        // New, Open, Save, Save As, a recent file, Import
  Transyt,     // Run TRANSYT from the menu or the toolbar
  Report,      // the report builder
  Errand,      // a short planned route to what random steps seldom make: a stage of a signalled node
               // clicked, a diagram item right-clicked, results, errors, print pages, a deep menu item
  Count
};

struct CStep {
  int index = 0;
  EStepKind kind = EStepKind::Menu;
  std::uint32_t a = 0, b = 0, c = 0, d = 0;
  // Seeds the answers given to whatever dialogs and menus the step brings up.
  std::uint64_t answerSeed = 0;
};

// The step of that index of the run of that seed.
CStep MakeStep(std::uint64_t seed, int index);
const char* KindName(EStepKind kind);
// "12 menu 3 17 2 900": the step as the run prints it.
std::string Describe(const CStep& step);

// A list of step indices, as written after --replay: "3,17,40-44".
std::string FormatIndices(const std::vector<int>& indices);
// False for text that is not such a list.
bool ParseIndices(const std::string& text, std::vector<int>& indices);

// The smallest subsequence of `steps` that `fails` still fails on, found by delta debugging
// (ddmin): chunks and then their complements are tried, halving the chunk size each time no
// smaller sequence fails. Stops after maxTries calls of fails; steps is known to fail.
std::vector<int> ShrinkFailing(const std::vector<int>& steps, const std::function<bool(const std::vector<int>&)>& fails,
                               int maxTries);

}  // namespace monkey
