/*
 * Carries Win32 mouse capture and hover and leave tracking over to Qt widgets. The captured window
 * is one handle for the whole program; SetCapture and ReleaseCapture move Qt's mouse grab along
 * with it and send WM_CAPTURECHANGED to the window that loses it. Tracking lives in a
 * MouseTracker, a child object of the client widget, made by the first tracking request and found
 * again by later ones; it filters the widget's events and posts its messages to the window.
 */
#include "platform/win/MouseTracking.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "platform/win/Input.h"
#include "platform/win/QtChildren.h"
#include "platform/win/WndBridge.h"
#include "platform/win/WinUser.h"

using win::detail::WindowRecord;

namespace {

// Read through GetCapture, which checks that the window still exists: nothing here clears the
// handle when the window is destroyed.
HWND g_capture = nullptr;

// Watches one window's client widget for the tracking it was asked for.
class MouseTracker : public QObject {
 public:
  static MouseTracker* Of(WindowRecord* record, bool create) {
    QWidget* client = record->bridge->ClientWidget();
    auto* found = win::detail::DirectChildOfType<MouseTracker>(client);
    if (found || !create) return found;
    return new MouseTracker(record->hwnd, client);
  }

  // Asking for one kind leaves the other as it was. A repeated hover request starts the rest time
  // again from zero, even if the mouse has not moved.
  void Track(DWORD flags, DWORD hoverTime) {
    if (flags & TME_HOVER) {
      m_hover = true;
      m_hoverTime = hoverTime == HOVER_DEFAULT ? 400 : static_cast<int>(hoverTime);
      m_timer.start(m_hoverTime);
    }
    if (flags & TME_LEAVE) m_leave = true;
  }
  void Cancel(DWORD flags) {
    if (flags & TME_HOVER) {
      m_hover = false;
      m_timer.stop();
    }
    if (flags & TME_LEAVE) m_leave = false;
  }
  DWORD Flags() const { return (m_hover ? TME_HOVER : 0) | (m_leave ? TME_LEAVE : 0); }
  DWORD HoverTime() const { return static_cast<DWORD>(m_hoverTime); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != parent()) return false;
    if (event->type() == QEvent::MouseMove && m_hover) {
      const auto* move = static_cast<QMouseEvent*>(event);
      // The hover message is built when the timer fires, with no mouse event at hand, so the place
      // and keys of the last move are kept for it.
      m_point = move->position().toPoint();
      m_keys = win::detail::MouseKeyFlags(move->buttons(), move->modifiers());
      m_timer.start(m_hoverTime);  // it has to rest for the whole hover time
    } else if (event->type() == QEvent::Leave && m_leave) {
      // Clearing the flags makes the request good for one message; a hover still waiting is
      // dropped with it.
      Cancel(TME_HOVER | TME_LEAVE);
      ::PostMessage(m_hwnd, WM_MOUSELEAVE, 0, 0);
    }
    return false;
  }

 private:
  MouseTracker(HWND hwnd, QWidget* client) : QObject(client), m_hwnd(hwnd) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
      if (!m_hover) return;
      m_hover = false;
      ::PostMessage(m_hwnd, WM_MOUSEHOVER, m_keys,
                    MAKELPARAM(static_cast<WORD>(m_point.x()), static_cast<WORD>(m_point.y())));
    });
    client->installEventFilter(this);
  }

  HWND m_hwnd;
  QTimer m_timer;
  bool m_hover = false;
  bool m_leave = false;
  int m_hoverTime = 400;
  QPoint m_point;
  UINT m_keys = 0;
};

QWidget* ClientOf(HWND hwnd) {
  WindowRecord* record = win::detail::RecordOf(hwnd);
  return record && record->bridge ? record->bridge->ClientWidget() : nullptr;
}

}  // namespace

HWND GetCapture() { return ::IsWindow(g_capture) ? g_capture : nullptr; }

HWND SetCapture(HWND hwnd) {
  QWidget* client = ClientOf(hwnd);
  if (!client) return nullptr;
  const HWND previous = GetCapture();
  if (previous == hwnd) return previous;
  if (QWidget* old = ClientOf(previous)) old->releaseMouse();
  // Set before the message is sent, so that a WM_CAPTURECHANGED handler that asks GetCapture
  // already sees the new window.
  g_capture = hwnd;
  // Qt lets only a visible widget grab the mouse; for a hidden one the capture is merely recorded.
  if (client->isVisible()) client->grabMouse();
  if (previous) ::SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return previous;
}

BOOL ReleaseCapture() {
  const HWND previous = GetCapture();
  // Cleared before the message goes out: a handler that calls ReleaseCapture again finds no
  // capture and sends nothing.
  g_capture = nullptr;
  if (!previous) return TRUE;
  if (QWidget* client = ClientOf(previous)) client->releaseMouse();
  ::SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
  if (!request) return FALSE;
  WindowRecord* record = win::detail::RecordOf(request->hwndTrack);
  if (!record || !record->bridge) return FALSE;
  // A query wins over the other flags and creates no tracker; a window that was never tracked
  // reports zero for both fields.
  if (request->dwFlags & TME_QUERY) {
    MouseTracker* tracker = MouseTracker::Of(record, false);
    request->dwFlags = tracker ? tracker->Flags() : 0;
    request->dwHoverTime = tracker ? tracker->HoverTime() : 0;
    return TRUE;
  }
  if (request->dwFlags & TME_CANCEL) {
    if (MouseTracker* tracker = MouseTracker::Of(record, false)) tracker->Cancel(request->dwFlags);
    return TRUE;
  }
  MouseTracker::Of(record, true)->Track(request->dwFlags, request->dwHoverTime);
  return TRUE;
}
