#pragma once
// Where a validation error takes the user ("Show Cause" and a double click in the error view):
// the object to select, the window to open and the properties page to show, worked out from the
// error's category, page code and item. The error view carries the action out; working it out
// needs no display.
#include "model/validation_errors.h"

class CKelvorNetwork;

struct CGoToErrorAction {
  enum class ESelect { None, Node, Link, LinkConnector };
  // What becomes the document's single selection; skipped when the object no longer exists.
  ESelect select = ESelect::None;
  ValidationItem selectItem = 0;  // node number, link number or link connector key
  // The selection is made before the view opens, except a link connector's, made after it.
  bool selectAfterOpening = false;
  int openViewType = 0;  // 0: no view is opened
  int viewKey = -1;      // the opened view's key (-1 follows the selection)
  // A page command sent once the view is open (0: none): an open properties pane shows the page.
  int pageCommand = 0;
  // A command sent to the error view's frame (0: none): the program options.
  int frameCommand = 0;

  bool DoesNothing() const { return select == ESelect::None && openViewType == 0 && frameCommand == 0; }
};

// The action of an error of the category, page code and item (see the table in the source). The
// network tells which objects still exist; an object that is gone skips only the selection.
CGoToErrorAction GoToErrorAction(int category, int pageCode, ValidationItem item, const CKelvorNetwork& network);
