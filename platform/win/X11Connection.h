#pragma once
// Inside the window layer: the X11 connection Qt holds, for what Qt does not say or set.
// User-interface thread.

#include <QByteArray>
#include <xcb/xcb.h>

namespace win::detail {

// Qt's connection to the X server, or null on another platform (Wayland, the headless one).
xcb_connection_t* X11Connection();
// The atom of that name (made when missing), XCB_ATOM_NONE when the server does not answer.
xcb_atom_t X11Atom(xcb_connection_t* connection, const QByteArray& name);

}  // namespace win::detail
