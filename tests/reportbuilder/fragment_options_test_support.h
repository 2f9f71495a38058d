#pragma once
// Clicks and list choices as the user makes them, for the options views' Qt tests.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

inline void ClickButton(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Opens the list and clicks the entry with the text.
inline bool Choose(QComboBox* list, const QString& text) {
  const int index = list->findText(text);
  if (index < 0) return false;
  list->showPopup();
  QAbstractItemView* items = list->view();
  if (!QTest::qWaitForWindowExposed(items->window())) return false;
  const QRect rect = items->visualRect(items->model()->index(index, 0));
  QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, rect.center());
  return list->currentIndex() == index;
}
