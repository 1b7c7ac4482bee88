#pragma once
// Inside the window layer: the helper objects it hangs on widgets are found by their C++ type
// (they have no meta-object of their own, so qobject_cast and findChild cannot tell them apart).

#include <QObject>

namespace win::detail {

template <class T>
T* DirectChildOfType(const QObject* parent) {
  if (!parent) return nullptr;
  for (QObject* child : parent->children()) {
    if (auto* found = dynamic_cast<T*>(child)) return found;
  }
  return nullptr;
}

}  // namespace win::detail
