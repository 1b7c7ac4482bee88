#include "platform/win/WindowSystem.h"

#include "platform/win/X11Connection.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace win {
namespace {

std::optional<bool>& Override() {
  static std::optional<bool> value;
  return value;
}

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
  const qsizetype dot = display.lastIndexOf('.');
  const int screen = dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
  const xcb_atom_t selection = detail::X11Atom(connection, "_NET_WM_CM_S" + QByteArray::number(screen));
  if (selection == XCB_ATOM_NONE) return false;
  const ReplyPtr<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr), &std::free);
  return owner && owner->owner != XCB_NONE;
}

}  // namespace win

namespace win::test {

void OverrideTranslucencyComposited(std::optional<bool> composited) { win::Override() = composited; }

}  // namespace win::test
