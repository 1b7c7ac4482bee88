#pragma once
// Inside the window layer: states of a top-level window that only the X11 window manager reads
// (_NET_WM_STATE), for what Qt does not set. User-interface thread.

#include <QByteArray>
#include <initializer_list>

class QWidget;

namespace win::detail {

// Adds (`add`) or drops the named states of the native window of `window`: written into its
// state before it is mapped (Qt keeps what it finds there when it maps the window), asked of
// the window manager once it is mapped (which also drops the state of a window it saw hidden).
// Nothing on another platform.
void ChangeNetWmState(QWidget* window, std::initializer_list<QByteArray> states, bool add);

}  // namespace win::detail
