#include "platform/win/TaskbarPresence.h"

#include "platform/win/WinStyles.h"
#include "platform/win/WinUser.h"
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
  // So does a display window of the program, a borderless popup the hub owns (shown while the
  // window with the minimise box is hidden); the hub's dialogs, with their captions, do not.
  return ownerIsHub && ((record.style & WS_MINIMIZEBOX) || (record.style & WS_CAPTION) != WS_CAPTION);
}

// The title of the hub's window with the minimise box, for a window that carries the program's
// button in its place but has no title of its own (the button would read the program file's
// name); its window text stays empty.
void NameAfterHub(const detail::WindowRecord& record) {
  if (!record.owner || !record.text.isEmpty() || !BelongsInTaskbar(record)) return;
  struct Search {
    HWND hub;
    QString title;
  } search{record.owner, QString()};
  ::EnumWindows(
      [](HWND hwnd, LPARAM lParam) -> BOOL {
        auto* found = reinterpret_cast<Search*>(lParam);
        const detail::WindowRecord* window = detail::RecordOf(hwnd);
        if (!window || window->owner != found->hub || !(window->style & WS_MINIMIZEBOX) || window->text.isEmpty()) return TRUE;
        found->title = window->text;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (!search.title.isEmpty() && record.widget->windowTitle() != search.title) record.widget->setWindowTitle(search.title);
}

// The window manager's state list of the window, or none.
bool HasSkipState(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state, xcb_atom_t skip) {
  const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 64);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  bool present = false;
  if (reply && reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i) present = present || atoms[i] == skip;
  }
  free(reply);
  return present;
}

}  // namespace

bool ShowsInTaskbar(HWND hwnd) {
  const detail::WindowRecord* record = detail::RecordOf(hwnd);
  return record && BelongsInTaskbar(*record);
}

}  // namespace win

namespace win::detail {

void ApplyTaskbarPresence(WindowRecord* record) {
  if (!record->widget || (record->style & WS_CHILD)) return;
  NameAfterHub(*record);
  if (BelongsInTaskbar(*record)) return;
  xcb_connection_t* connection = X11Connection();
  if (!connection) return;
  const xcb_window_t window = static_cast<xcb_window_t>(record->widget->winId());
  const xcb_atom_t state = X11Atom(connection, "_NET_WM_STATE");
  const xcb_atom_t skip[] = {X11Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"), X11Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
  if (state == XCB_ATOM_NONE) return;
  // Read when the window is mapped; Qt keeps the atoms it finds.
  if (!HasSkipState(connection, window, state, skip[0]))
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 2, skip);
  if (record->widget->isVisible()) {
    // Mapped: asked of the window manager. It also clears the state of a window it saw hidden,
    // possibly only after the window was shown again, which this request outlasts.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = state;
    event.data.data32[0] = 1;  // _NET_WM_STATE_ADD
    event.data.data32[1] = skip[0];
    event.data.data32[2] = skip[1];
    event.data.data32[3] = 1;  // from an application
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
  }
  xcb_flush(connection);
}

}  // namespace win::detail
