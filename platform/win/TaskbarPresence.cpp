#include "platform/win/TaskbarPresence.h"

#include "platform/win/WinStyles.h"
#include "platform/win/WindowRecord.h"
#include "platform/win/X11Connection.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace win {
namespace {

bool BelongsInTaskbar(const detail::WindowRecord& record) {
  if (record.style & WS_CHILD) return false;
  if (record.exStyle & WS_EX_APPWINDOW) return true;
  if (record.exStyle & WS_EX_TOOLWINDOW) return false;
  const detail::WindowRecord* owner = detail::RecordOf(record.owner);
  if (!owner) return true;
  // A program's hub window (shown but without area) has the program's button, which the window
  // system cannot show for it: the window it owns that can be minimised carries it instead.
  // Its other windows are owned windows as anywhere else.
  const bool ownerIsHub = !owner->owner && owner->widget && !owner->widget->isVisible();
  return ownerIsHub && (record.style & WS_MINIMIZEBOX);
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
  xcb_connection_t* connection = X11Connection();
  if (!connection) return;
  const xcb_window_t window = static_cast<xcb_window_t>(record->widget->winId());
  const xcb_atom_t state = X11Atom(connection, "_NET_WM_STATE");
  const xcb_atom_t skip[] = {X11Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"), X11Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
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
