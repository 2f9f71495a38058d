#pragma once
// The dialogs that property pages open, behind one modal runner and a colour chooser, so that
// tests answer them with a script.
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

#include "platform/device_context.h"

class QDialogButtonBox;
class QWidget;

// Runs a dialog modally and gives its result (QDialog::Accepted or Rejected).
using ModalRunner = std::function<int(QDialog&)>;
// Replaces the runner; an empty one restores the desktop's (QDialog::exec).
void SetModalRunner(ModalRunner runner);
int RunModal(QDialog& dialog);
// The OK and Cancel buttons of a small dialog, accepting and rejecting it.
QDialogButtonBox* MakeOkCancelButtons(QDialog& dialog);

// Asks for a colour; nullopt when cancelled.
class CColourChooser {
public:
  virtual ~CColourChooser() = default;
  virtual std::optional<COLORREF> ChooseColour(QWidget* parent, COLORREF initial) = 0;
};

// The desktop's colour dialog, through the modal runner.
class CQtColourChooser : public CColourChooser {
public:
  std::optional<COLORREF> ChooseColour(QWidget* parent, COLORREF initial) override;
};

CColourChooser& GetColourChooser();
// Replaces the chooser; null restores the desktop's.
void SetColourChooser(std::unique_ptr<CColourChooser> chooser);

QColor ToQColor(COLORREF colour);
COLORREF ToColorRef(const QColor& colour);
