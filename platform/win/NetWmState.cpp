/*
 * Adds or removes _NET_WM_STATE atoms on a widget's native X11 window. ChangeNetWmState reads the
 * current list from the server, edits a copy and writes it back if it differs; for a visible
 * widget it then sends the same change to the window manager as client messages. Without an X11
 * connection it does nothing.
 */
#include "platform/win/NetWmState.h"

#include "platform/win/X11Connection.h"

#include <QList>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>

namespace win::detail {
namespace {

// Waits for the server's answer and takes at most 64 atoms. A failed request or a property that is
// not set gives an empty list, which the caller treats as no states.
QList<xcb_atom_t> ReadStates(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 64), nullptr),
      &std::free);
  QList<xcb_atom_t> atoms;
  if (reply && reply->format == 32) {
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes, four to an atom: 12 bytes are three atoms.
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) atoms << values[i];
  }
  return atoms;
}

void AskWindowManager(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, bool add,
                      xcb_atom_t first, xcb_atom_t second) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = property;
  event.data.data32[0] = add ? 1 : 0;  // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
  event.data.data32[1] = first;
  event.data.data32[2] = second;
  event.data.data32[3] = 1;  // from an application
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  // Window managers listen on the root window with these two masks; event.window tells them which
  // window is meant.
  xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
}

}  // namespace

void ChangeNetWmState(QWidget* widget, std::initializer_list<QByteArray> names, bool add) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || !widget) return;
  const xcb_atom_t property = X11Atom(connection, "_NET_WM_STATE");
  if (property == XCB_ATOM_NONE) return;
  QList<xcb_atom_t> states;
  for (const QByteArray& name : names) states << X11Atom(connection, name);
  // The native window as it is now: Qt makes a new one when it shows a window again whose
  // top-most hint changed, and the widget's id still names the old one.
  widget->winId();
  const auto window = static_cast<xcb_window_t>(widget->windowHandle()->winId());
  QList<xcb_atom_t> current = ReadStates(connection, window, property);
  // States that were not named stay in the list, and one already present is not added twice.
  QList<xcb_atom_t> written = current;
  for (const xcb_atom_t state : states) {
    if (add && !written.contains(state)) written << state;
    if (!add) written.removeAll(state);
  }
  if (written != current)
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(written.size()), written.constData());
  // Three names make two requests: the first with names 0 and 1, the second with name 2 and no
  // second atom.
  if (widget->isVisible()) {
    // One request names at most two states.
    for (qsizetype i = 0; i < states.size(); i += 2)
      AskWindowManager(connection, window, property, add, states[i], i + 1 < states.size() ? states[i + 1] : xcb_atom_t{XCB_ATOM_NONE});
  }
  // xcb queues requests; without the flush they could wait until something else is sent.
  xcb_flush(connection);
}

}  // namespace win::detail
