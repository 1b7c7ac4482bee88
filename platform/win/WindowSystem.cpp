/*
 * Answers two questions about the display over the XCB connection: whether a compositing manager
 * runs, and whether OpenGL may reach the hardware. Both ask the server afresh on every call and
 * answer true when there is no X11 connection. The one state kept is the test override, which is
 * looked at before the connection.
 */
#include "platform/win/WindowSystem.h"

#include "platform/win/X11Connection.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace win {
namespace {

std::optional<bool>& Override() {
  static std::optional<bool> value;
  return value;
}

// XCB hands out replies as malloc memory that the caller has to free.
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

}  // namespace

bool TranslucencyComposited() {
  if (Override()) return *Override();
  xcb_connection_t* connection = detail::X11Connection();
  if (!connection) return true;
  // A compositing manager owns the selection _NET_WM_CM_S<screen number>; the screen is the
  // one the display name ends in (":0.1"), else the first.
  const QByteArray display = qgetenv("DISPLAY");
  // ":0.1" has its dot after the colon and gives screen 1; in "host.lan:0" the dot belongs to the
  // host name, so the screen is 0.
  const qsizetype dot = display.lastIndexOf('.');
  const int screen = dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
  const xcb_atom_t selection = detail::X11Atom(connection, "_NET_WM_CM_S" + QByteArray::number(screen));
  if (selection == XCB_ATOM_NONE) return false;
  const ReplyPtr<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr), &std::free);
  return owner && owner->owner != XCB_NONE;
}

bool OpenGLMayUseHardware() {
  xcb_connection_t* connection = detail::X11Connection();
  if (!connection) return true;
  const QByteArray forced = qgetenv("LIBGL_ALWAYS_SOFTWARE");
  // Values such as "1" or "no" both count as asking for software; unset, empty, "0" and "false" in
  // any case do not.
  if (!forced.isEmpty() && forced != "0" && forced.toLower() != "false") return false;
  // The three questions go out together and cost one round trip.
  std::vector<xcb_query_extension_cookie_t> asked;
  for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
    asked.push_back(xcb_query_extension(connection, static_cast<uint16_t>(std::strlen(name)), name));
  }
  bool direct = false;
  for (const xcb_query_extension_cookie_t& cookie : asked) {
    const ReplyPtr<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(connection, cookie, nullptr), &std::free);
    // The loop runs on after a hit, so that no reply stays queued in the connection.
    direct = direct || (reply && reply->present);
  }
  return direct;
}

}  // namespace win

namespace win::test {

void OverrideTranslucencyComposited(std::optional<bool> composited) { win::Override() = composited; }

}  // namespace win::test
