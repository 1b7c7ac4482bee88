#include "platform/win/TaskbarPresence.h"

#include "platform/win/WinStyles.h"
#include "platform/win/WindowRecord.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

namespace win {
namespace {

bool BelongsInTaskbar(const detail::WindowRecord& record) {
  if (record.style & WS_CHILD) return false;
  if (record.exStyle & WS_EX_APPWINDOW) return true;
  // An owner nobody sees (a program's hidden hub window) stands for no window of the user's.
  const detail::WindowRecord* owner = detail::RecordOf(record.owner);
  const bool ownedBySeenWindow = owner && owner->widget && owner->widget->isVisible();
  return !ownedBySeenWindow && !(record.exStyle & WS_EX_TOOLWINDOW);
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  free(reply);
  return atom;
}

}  // namespace

bool ShowsInTaskbar(HWND hwnd) {
  const detail::WindowRecord* record = detail::RecordOf(hwnd);
  return record && BelongsInTaskbar(*record);
}

}  // namespace win

namespace win::detail {

void ApplyTaskbarPresence(WindowRecord* record) {
  if (!record->widget || (record->style & WS_CHILD) || BelongsInTaskbar(*record)) return;
  if (!qGuiApp || QGuiApplication::platformName() != QStringLiteral("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  const xcb_window_t window = static_cast<xcb_window_t>(record->widget->winId());
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
  const xcb_atom_t skip[] = {Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"), Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
  if (state == XCB_ATOM_NONE) return;
  const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 64);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  bool present = false;
  if (reply && reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i) present = present || atoms[i] == skip[0];
  }
  free(reply);
  if (present) return;
  // The window manager reads the state when the window is mapped; Qt keeps the atoms it finds.
  xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 2, skip);
  xcb_flush(connection);
}

}  // namespace win::detail
