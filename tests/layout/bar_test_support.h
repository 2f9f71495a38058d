#pragma once
// The layout window's bar as the eye checks it: every control shown whole (at least as wide as it
// needs), inside the bar, and clear of every other control.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "layout/network_layout_dialog_bar.h"

namespace bar_test {

// The controls a user sees in the bar, not the parts they are made of (a spin box's edit).
inline std::vector<QWidget*> Controls(QWidget* bar) {
  std::vector<QWidget*> controls;
  for (QWidget* w : bar->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    const bool control = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                         qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                         qobject_cast<QAbstractSlider*>(w);
    const QWidget* parent = w->parentWidget();
    const bool part = qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent);
    if (control && !part) controls.push_back(w);
  }
  return controls;
}

inline QRect InBar(QWidget* bar, QWidget* control) { return QRect(control->mapTo(bar, QPoint(0, 0)), control->size()); }

// Every control whole, inside the bar, and none over another.
inline void ExpectWhole(QWidget* bar) {
  const std::vector<QWidget*> controls = Controls(bar);
  QVERIFY(controls.size() >= 12);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    QWidget* control = controls[i];
    const QString name = control->objectName().isEmpty() ? control->metaObject()->className() : control->objectName();
    const QRect r = InBar(bar, control);
    QVERIFY2(bar->rect().contains(r), qPrintable(name));
    const int least = std::min(control->minimumSizeHint().width(), control->maximumWidth());
    QVERIFY2(control->width() >= least, qPrintable(name));
    if (auto* label = qobject_cast<QLabel*>(control))
      QVERIFY2(control->width() >= label->fontMetrics().horizontalAdvance(label->text()), qPrintable(label->text()));
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      QVERIFY2(!r.intersects(InBar(bar, controls[j])), qPrintable(name + " and " + controls[j]->objectName()));
  }
}

}  // namespace bar_test
