#pragma once

#include <QWidget>

// The nearest enclosing widget of type T (a view's child frame, say), or null when there is none.
template <class T>
T* FindAncestor(const QWidget* widget) {
  for (QWidget* w = widget != nullptr ? widget->parentWidget() : nullptr; w != nullptr; w = w->parentWidget())
    if (auto* found = dynamic_cast<T*>(w)) return found;
  return nullptr;
}
