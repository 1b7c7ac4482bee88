#include "platform/win/WindowSystem.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace win {
namespace {

std::optional<bool>& Override() {
  static std::optional<bool> value;
  return value;
}

xcb_connection_t* XcbConnection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const QByteArray& name) {
  const ReplyPtr<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()),
                            nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

bool TranslucencyComposited() {
  if (Override()) return *Override();
  xcb_connection_t* connection = XcbConnection();
  if (!connection) return true;
  // A compositing manager owns the selection _NET_WM_CM_S<screen number>; the screen is the
  // one the display name ends in (":0.1"), else the first.
  const QByteArray display = qgetenv("DISPLAY");
  const qsizetype dot = display.lastIndexOf('.');
  const int screen = dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
  const xcb_atom_t selection = Atom(connection, "_NET_WM_CM_S" + QByteArray::number(screen));
  if (selection == XCB_ATOM_NONE) return false;
  const ReplyPtr<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr), &std::free);
  return owner && owner->owner != XCB_NONE;
}

}  // namespace win

namespace win::test {

void OverrideTranslucencyComposited(std::optional<bool> composited) { win::Override() = composited; }

}  // namespace win::test
