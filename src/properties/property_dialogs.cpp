/*
 * Runs the property pages' dialogs through one replaceable runner and hands out one replaceable
 * colour chooser, both kept in function-local statics that start empty. RunModal falls back to
 * exec while its slot is empty, and GetColourChooser fills its own on first use. The Qt chooser
 * also goes through RunModal, so a scripted runner answers the colour dialog too.
 */
#include "properties/property_dialogs.h"

#include <QColorDialog>
#include <QDialogButtonBox>

namespace {
ModalRunner& Runner() {
  static ModalRunner runner;
  return runner;
}
std::unique_ptr<CColourChooser>& Chooser() {
  static std::unique_ptr<CColourChooser> chooser;
  return chooser;
}
}  // namespace

void SetModalRunner(ModalRunner runner) { Runner() = std::move(runner); }

int RunModal(QDialog& dialog) { return Runner() ? Runner()(dialog) : dialog.exec(); }

QDialogButtonBox* MakeOkCancelButtons(QDialog& dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

std::optional<COLORREF> CQtColourChooser::ChooseColour(QWidget* parent, COLORREF initial) {
  QColorDialog dialog(ToQColor(initial), parent);
  if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
  return ToColorRef(dialog.currentColor());
}

CColourChooser& GetColourChooser() {
  if (!Chooser()) Chooser() = std::make_unique<CQtColourChooser>();
  return *Chooser();
}

// Destroys the chooser held before, so a reference from GetColourChooser must not be kept across
// this call.
void SetColourChooser(std::unique_ptr<CColourChooser> chooser) { Chooser() = std::move(chooser); }

QColor ToQColor(COLORREF colour) { return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }
COLORREF ToColorRef(const QColor& colour) { return RGB(colour.red(), colour.green(), colour.blue()); }
