/*
 * Builds the warning shown before cruise speeds and times are converted, as three wrapped
 * paragraphs above an OK and a Cancel button. The buttons come from the shared helper and are then
 * set up so that Enter chooses Cancel.
 */
#include "properties/convert_speed_times_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "properties/property_dialogs.h"

CDlgConvertSpeedTimes::CDlgConvertSpeedTimes(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Warning"));
  auto* layout = new QVBoxLayout(this);
  for (const char* text :
       {"Cruise speeds and times are stored as whole numbers only.  As a result, rounding of values may occur during "
        "this conversion.  ",
        "Cruise speed/time values will be set to zero for inflows of any link that has zero length (or whose length "
        "has not yet been entered)",
        "Do you want to continue with the conversion ?"}) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
  }
  QDialogButtonBox* buttons = MakeOkCancelButtons(*this);
  m_pOk = buttons->button(QDialogButtonBox::Ok);
  m_pCancel = buttons->button(QDialogButtonBox::Cancel);
  // The conversion cannot be taken back except by Undo: Enter cancels.
  m_pOk->setAutoDefault(false);
  // Both flags have to be off: an auto-default button becomes the default again as soon as it gets
  // the focus, and Enter would then start the conversion.
  m_pOk->setDefault(false);
  m_pCancel->setDefault(true);
  m_pCancel->setFocus();
  layout->addWidget(buttons);
  // Wrapped labels can be squeezed very narrow; about sixty characters of width keeps the
  // paragraphs readable.
  setMinimumWidth(fontMetrics().averageCharWidth() * 60);
}
