#include "XWindows.h"

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> Take(Reply* reply) {
  return ReplyPtr<Reply>(reply, &std::free);
}

constexpr uint32_t kIconicState = 3;
constexpr uint32_t kFromAPager = 2;  // what a task bar names itself in an EWMH request

}  // namespace

XWindows::XWindows(const QString& display) {
  xcb_connection_t* connection = xcb_connect(display.toLatin1().constData(), nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return;
  }
  m_connection = connection;
  m_root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

XWindows::~XWindows() {
  if (m_connection) xcb_disconnect(m_connection);
}

uint32_t XWindows::Atom(const QByteArray& name) {
  auto reply = Take(xcb_intern_atom_reply(
      m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr));
  return reply ? reply->atom : uint32_t{XCB_ATOM_NONE};
}

QByteArray XWindows::AtomName(uint32_t atom) {
  auto reply = Take(xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr));
  if (!reply) return {};
  return QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

QList<uint32_t> XWindows::Values(Window window, uint32_t property, uint32_t type) {
  QList<uint32_t> values;
  if (!m_connection) return values;
  auto reply = Take(
      xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 4096), nullptr));
  if (!reply || reply->format != 32) return values;
  const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) values << data[i];
  return values;
}

bool XWindows::WindowManagerRuns() {
  if (!m_connection) return false;
  const QList<uint32_t> check = Values(m_root, Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
  return !check.isEmpty() && check.first() != 0;
}

QList<XWindows::Window> XWindows::Managed() {
  if (!m_connection) return {};
  return Values(m_root, Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
}

QString XWindows::Title(Window window) {
  if (!m_connection) return {};
  auto reply = Take(xcb_get_property_reply(
      m_connection, xcb_get_property(m_connection, 0, window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 0, 1024), nullptr));
  if (!reply) return {};
  return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
}

XWindows::Window XWindows::Titled(const QString& title) {
  for (const Window window : Managed())
    if (Title(window) == title) return window;
  return 0;
}

QList<XWindows::Window> XWindows::TaskbarWindows() {
  QList<Window> shown;
  for (const Window window : Managed())
    if (!AtomNames(window, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR")) shown << window;
  return shown;
}

XWindows::Window XWindows::TransientFor(Window window) {
  if (!m_connection) return 0;
  const QList<uint32_t> owner = Values(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
  return owner.isEmpty() ? 0 : owner.first();
}

QByteArrayList XWindows::AtomNames(Window window, const QByteArray& property) {
  QByteArrayList names;
  if (!m_connection) return names;
  for (const uint32_t atom : Values(window, Atom(property), XCB_ATOM_ATOM)) names << AtomName(atom);
  return names;
}

bool XWindows::Iconic(Window window) {
  if (!m_connection) return false;
  const uint32_t state = Atom("WM_STATE");
  const QList<uint32_t> values = Values(window, state, state);
  return !values.isEmpty() && values.first() == kIconicState;
}

XWindows::Window XWindows::Active() {
  if (!m_connection) return 0;
  const QList<uint32_t> active = Values(m_root, Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
  return active.isEmpty() ? 0 : active.first();
}

void XWindows::SendToRoot(Window window, uint32_t type, const uint32_t (&data)[5]) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  for (int i = 0; i < 5; ++i) event.data.data32[i] = data[i];
  xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(m_connection);
}

void XWindows::Activate(Window window) {
  if (m_connection) SendToRoot(window, Atom("_NET_ACTIVE_WINDOW"), {kFromAPager, XCB_CURRENT_TIME, 0, 0, 0});
}

void XWindows::Minimise(Window window) {
  if (m_connection) SendToRoot(window, Atom("WM_CHANGE_STATE"), {kIconicState, 0, 0, 0, 0});
}

void XWindows::Close(Window window) {
  if (m_connection) SendToRoot(window, Atom("_NET_CLOSE_WINDOW"), {XCB_CURRENT_TIME, kFromAPager, 0, 0, 0});
}

QImage XWindows::Screen(const QRect& area) {
  if (!m_connection || area.isEmpty()) return {};
  auto reply = Take(xcb_get_image_reply(
      m_connection,
      xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<int16_t>(area.x()),
                    static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                    static_cast<uint16_t>(area.height()), ~0u),
      nullptr));
  // The screens of the desktops made here: 24 bits of colour in 32-bit pixels.
  const qsizetype rowBytes = qsizetype{area.width()} * 4;
  if (!reply || reply->depth != 24 || xcb_get_image_data_length(reply.get()) < rowBytes * area.height()) return {};
  return QImage(xcb_get_image_data(reply.get()), area.width(), area.height(), rowBytes, QImage::Format_RGB32).copy();
}

QRect XWindows::ScreenArea() {
  if (!m_connection) return {};
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
  return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
}

bool XWindows::MovePointer(QPoint at) {
  if (!m_connection) return false;
  const xcb_query_extension_reply_t* test = xcb_get_extension_data(m_connection, &xcb_test_id);
  if (!test || !test->present) return false;
  xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, static_cast<int16_t>(at.x()),
                      static_cast<int16_t>(at.y()), 0);
  return xcb_flush(m_connection) > 0;
}

bool XWindows::Click(QPoint at) {
  if (!MovePointer(at)) return false;
  constexpr uint8_t kLeftButton = 1;
  xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, kLeftButton, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, kLeftButton, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  return xcb_flush(m_connection) > 0;
}
