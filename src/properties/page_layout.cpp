/*
 * Makes the form layout and the digit-sized edit field that property pages are put together from.
 */
#include "properties/page_layout.h"

#include <QFormLayout>

#include "properties/kelvor_property_page.h"

QFormLayout* MakeForm() {
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return form;
}

CKelvorEditCtrl* MakeDigitsEdit(CKelvorPropertyPage* page, int id, int digits) {
  auto* edit = new CKelvorEditCtrl(page, page);
  edit->setObjectName(QString::number(id));
  // Room for two spare digits plus 12 pixels: 4 digits measure six zeros; 0 sets no fixed width.
  if (digits > 0)
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(digits + 2, QLatin1Char('0'))) + 12);
  return edit;
}
