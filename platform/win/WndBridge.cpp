// Qt events in, window messages out: the translations every window's widget makes.

#include "platform/win/WndBridge.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QIcon>
#include <QPainter>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "platform/os/QueuedCall.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/GdiObjects.h"
#include "platform/win/Input.h"
#include "platform/win/LastActivePopup.h"
#include "platform/win/MessageEvents.h"
#include "platform/win/MouseTracking.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WinUser.h"

namespace win::detail {
namespace {

HWND g_lastFocus = nullptr;

// Where the last mouse message went. The window system may merge the pointer's last move into
// the press that follows it (a quick click), while a window learns where the mouse is from
// WM_MOUSEMOVE: a press elsewhere is first delivered as a move there, as Win32 does.
struct MousePlace {
  HWND hwnd = nullptr;
  QPoint screen;
};
MousePlace g_lastMouse;

UINT ClientMouseMessage(const QMouseEvent* e, bool doubleClicks) {
  const bool dbl = e->type() == QEvent::MouseButtonDblClick;
  const bool down = e->type() == QEvent::MouseButtonPress || (dbl && !doubleClicks);
  const bool up = e->type() == QEvent::MouseButtonRelease;
  switch (e->button()) {
    case Qt::LeftButton:
      return down ? WM_LBUTTONDOWN : up ? WM_LBUTTONUP : WM_LBUTTONDBLCLK;
    case Qt::RightButton:
      return down ? WM_RBUTTONDOWN : up ? WM_RBUTTONUP : WM_RBUTTONDBLCLK;
    case Qt::MiddleButton:
      return down ? WM_MBUTTONDOWN : up ? WM_MBUTTONUP : WM_MBUTTONDBLCLK;
    default:
      return 0;
  }
}

// The non-client twin of a client mouse message (WM_LBUTTONDOWN -> WM_NCLBUTTONDOWN).
UINT NonClientMessage(UINT clientMessage) {
  return clientMessage - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
}

LPARAM PackPoint(const QPoint& p) {
  return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(p.x())),
                    static_cast<WORD>(static_cast<SHORT>(p.y())));
}

bool IsTopLevel(const WindowRecord* r) { return !(r->style & WS_CHILD); }

// The window system's icon of a window from its small and big icons; empty without either.
QIcon WindowIcon(const HICON (&icons)[2]) {
  QIcon icon;
  for (HICON handle : icons) {
    if (auto picture = win::gdi::Find<win::gdi::IconObject>(handle); picture && !picture->image.isNull())
      icon.addPixmap(QPixmap::fromImage(picture->image));
  }
  return icon;
}

}  // namespace

WndBridge* BridgeOf(QWidget* widget) { return dynamic_cast<WndBridge*>(widget); }

WindowRecord* NearestRecord(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (WndBridge* bridge = BridgeOf(w)) {
      if (bridge->Record()) return bridge->Record();
    }
  }
  return nullptr;
}

void WndBridge::NativeWindowMade() {
  if (m_record && m_self->isWindow() && m_self->internalWinId()) ApplyNativeWindowHints(m_record);
}

bool WndBridge::DeliverMessageEvent(QEvent* e) {
  if (e->type() != MessageEvent::Type()) return false;
  auto* event = static_cast<MessageEvent*>(e);
  os::AfterQueuing();  // it reads what the posting thread wrote
  WindowRecord* record = m_record;
  if (!record) return true;  // the window is gone: the message is dropped
  if (event->send) {
    if (!event->send->Begin()) return true;  // the sender gave up: its parameters are gone
    const LRESULT result = Dispatch(record, event->msg.message, event->msg.wParam,
                                    event->msg.lParam);
    event->send->Complete(result, true);
  } else {
    MSG msg = event->msg;
    const QPoint cursor = QCursor::pos();
    msg.pt = POINT{cursor.x(), cursor.y()};
    DispatchQueued(record, msg);
  }
  return true;
}

void WndBridge::DeliverPaint(QPaintEvent* e, const std::function<void()>& qtDefault) {
  WindowRecord* record = m_record;
  if (!record) {
    qtDefault();
    return;
  }
  record->invalid = QRegion();
  // The contexts of this paint draw (and read back) only the area being painted.
  record->painting = e->rect();
  {
    QPainter painter(ClientWidget());
    HDC__ dc;
    dc.painter = &painter;
    Dispatch(record, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
  }
  if (!m_record) return;
  Dispatch(record, WM_PAINT, 0, 0, &qtDefault);
  if (m_record) record->painting = QRect();
}

void WndBridge::DeliverMouse(QMouseEvent* e, const std::function<void()>& qtDefault) {
  WindowRecord* record = m_record;
  if (!record) {
    qtDefault();
    return;
  }
  const bool doubleClicks = record->wndClass && (record->wndClass->info.style & CS_DBLCLKS);
  const bool isMove = e->type() == QEvent::MouseMove;
  const UINT clientMessage = isMove ? WM_MOUSEMOVE : ClientMouseMessage(e, doubleClicks);
  if (clientMessage == 0) {
    qtDefault();
    return;
  }
  const QPoint screen = e->globalPosition().toPoint();
  const bool press = !isMove && e->type() != QEvent::MouseButtonRelease;
  if (press && (g_lastMouse.hwnd != record->hwnd || g_lastMouse.screen != screen)) {
    QMouseEvent move(QEvent::MouseMove, e->position(), e->scenePosition(), e->globalPosition(), Qt::NoButton,
                     e->buttons() & ~e->button(), e->modifiers(), e->pointingDevice());
    move.setTimestamp(e->timestamp());
    DeliverMouse(&move, [] {});
    if (!m_record) return e->accept();
    record = m_record;
  }
  g_lastMouse = MousePlace{record->hwnd, screen};
  NoteMouseWindow(record);
  // While a button is held the pressed window has the mouse (as with Win32's capture), so
  // no hit test is made.
  const bool captured = (isMove && e->buttons() != Qt::NoButton) ||
                        e->type() == QEvent::MouseButtonRelease || ::GetCapture() == record->hwnd;
  LRESULT hit = HTCLIENT;
  if (!captured) {
    hit = Dispatch(record, WM_NCHITTEST, 0, PackPoint(screen));
    if (!m_record) return e->accept();
    if (hit == HTTRANSPARENT) return e->ignore();  // Qt hands it to the parent window
    const LRESULT cursorSet = Dispatch(record, WM_SETCURSOR, reinterpret_cast<WPARAM>(record->hwnd),
                                       MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(clientMessage)));
    if (!m_record) return e->accept();
    if (!cursorSet) ApplyDefaultCursor(record, hit);
  }
  MSG msg{};
  msg.hwnd = record->hwnd;
  msg.time = static_cast<DWORD>(e->timestamp());
  msg.pt = POINT{screen.x(), screen.y()};
  const bool client = hit == HTCLIENT;
  if (client) {
    msg.message = clientMessage;
    msg.wParam = MouseKeyFlags(e->buttons(), e->modifiers());
    msg.lParam = PackPoint(e->position().toPoint());
  } else {
    msg.message = NonClientMessage(clientMessage);
    msg.wParam = static_cast<WPARAM>(hit);
    msg.lParam = PackPoint(screen);
  }
  DispatchQueued(record, msg, client ? &qtDefault : nullptr);
  e->accept();  // a window's mouse message never goes on to its parent
}

void WndBridge::DeliverWheel(QWheelEvent* e, const std::function<void()>& qtDefault) {
  WindowRecord* record = m_record;
  const int delta = e->angleDelta().y();
  if (!record || delta == 0) {
    qtDefault();
    return;
  }
  bool defaultRan = false;
  const std::function<void()> runDefault = [&] {
    defaultRan = true;
    qtDefault();  // Qt passes an unwanted wheel on to the parent, as DefWindowProc does
  };
  const QPoint screen = e->globalPosition().toPoint();
  MSG msg{record->hwnd, WM_MOUSEWHEEL,
          MAKEWPARAM(static_cast<WORD>(MouseKeyFlags(e->buttons(), e->modifiers())),
                     static_cast<WORD>(static_cast<SHORT>(delta))),
          PackPoint(screen), static_cast<DWORD>(e->timestamp()), POINT{screen.x(), screen.y()}};
  DispatchQueued(record, msg, &runDefault);
  if (!defaultRan) e->accept();
}

void WndBridge::DeliverKey(QKeyEvent* e, const std::function<void()>& qtDefault) {
  WindowRecord* record = m_record;
  const bool press = e->type() == QEvent::KeyPress;
  const UINT vk = VirtualKeyOf(e);
  NoteKeyEvent(e, press);
  if (!record || vk == 0) {
    qtDefault();
    return;
  }
  const bool alt = (e->modifiers() & Qt::AltModifier) && !(e->modifiers() & Qt::ControlModifier);
  const LPARAM lParam = KeyMessageLParam(e, !press);
  // The Qt widget's own key handling runs when the key and every character it types reach
  // the default handling (an edit must not type a character its owner swallowed).
  bool keyDefault = false;
  const std::function<void()> markKey = [&] { keyDefault = true; };
  MSG msg{record->hwnd, press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP),
          vk, lParam, static_cast<DWORD>(e->timestamp()), POINT{0, 0}};
  bool consumed = false;
  DispatchQueued(record, msg, &markKey, &consumed);
  bool charsDefault = true;
  if (press && !consumed && m_record) {
    for (const QChar c : e->text()) {
      bool charDefault = false;
      const std::function<void()> markChar = [&] { charDefault = true; };
      MSG charMsg{record->hwnd, alt ? WM_SYSCHAR : WM_CHAR, c.unicode(), lParam, msg.time,
                  POINT{0, 0}};
      bool charConsumed = false;
      DispatchQueued(record, charMsg, &markChar, &charConsumed);
      if (!m_record) break;
      charsDefault = charsDefault && charDefault && !charConsumed;
    }
  }
  if (m_record && keyDefault && charsDefault && !consumed) qtDefault();
  e->accept();  // keys belong to the focus window alone
}

void WndBridge::NotifyFocus(QFocusEvent* e) {
  WindowRecord* record = m_record;
  // A combo box's list opening or closing does not move the focus in Win32 terms.
  if (!record || e->reason() == Qt::PopupFocusReason) return;
  if (e->gotFocus()) {
    const HWND previous = g_lastFocus != record->hwnd && ::IsWindow(g_lastFocus) ? g_lastFocus : nullptr;
    g_lastFocus = record->hwnd;
    Dispatch(record, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  } else {
    // g_lastFocus keeps naming this window: the next one to get the focus reports it.
    WindowRecord* next = NearestRecord(QApplication::focusWidget());
    const HWND nextHwnd = next && next != record ? next->hwnd : nullptr;
    Dispatch(record, WM_KILLFOCUS, reinterpret_cast<WPARAM>(nextHwnd), 0);
  }
}

void WndBridge::ReportGeometry(bool byUser) {
  WindowRecord* record = m_record;
  if (!record || (byUser && record->settingGeometry)) return;
  QWidget* client = ClientWidget();
  const CSize size(client->width(), client->height());
  const bool topLevel = IsTopLevel(record);
  const QPoint origin = topLevel ? client->mapToGlobal(QPoint(0, 0))
                                 : (m_self->parentWidget()
                                        ? client->mapTo(m_self->parentWidget(), QPoint(0, 0))
                                        : m_self->pos());
  const CPoint position(origin.x(), origin.y());
  if (position != record->lastPos) {
    if (byUser && topLevel) {
      const QRect frame = m_self->frameGeometry();
      RECT rect = RECT{frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1};
      Dispatch(record, WM_MOVING, 0, reinterpret_cast<LPARAM>(&rect));
      if (!m_record) return;
    }
    record->lastPos = position;
    Dispatch(record, WM_MOVE, 0, PackPoint(origin));
    if (!m_record) return;
  }
  if (size != record->lastSize) {
    record->lastSize = size;
    const UINT kind = m_self->isMinimized()   ? SIZE_MINIMIZED
                      : m_self->isMaximized() ? SIZE_MAXIMIZED
                                              : SIZE_RESTORED;
    Dispatch(record, WM_SIZE, kind,
             MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
  }
}

void WndBridge::NotifyChange(QEvent* e) {
  WindowRecord* record = m_record;
  if (record && e->type() == QEvent::StyleChange) {
    // A new application style sheet puts back the font a widget had when it was first polished:
    // the window's font stays the one WM_SETFONT gave it.
    if (auto font = win::gdi::Find<win::gdi::FontObject>(record->font)) m_self->setFont(font->font);
    return;
  }
  if (!record || !IsTopLevel(record)) return;
  if (e->type() == QEvent::ActivationChange) {
    const bool active = m_self->isActiveWindow();
    if (active) {
      for (WindowRecord* owner = RecordOf(record->owner); owner; owner = RecordOf(owner->owner)) {
        owner->lastActivePopup = record->hwnd;
      }
    }
    WindowRecord* other = NearestRecord(QApplication::activeWindow());
    const HWND otherHwnd = other && other != record ? other->hwnd : nullptr;
    const HWND hwnd = record->hwnd;
    Dispatch(record, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE,
             reinterpret_cast<LPARAM>(otherHwnd));
    // A disabled window the desktop activates (its task-bar button, a click on it, a switch
    // to it) hands the activation on to the window it owns that was active last, as Win32 does:
    // a modal dialog over it takes the keys, not the window that cannot.
    if (active && ::IsWindow(hwnd) && !::IsWindowEnabled(hwnd)) {
      if (const HWND popup = ::GetLastActivePopup(hwnd); popup && popup != hwnd) {
        os::QueueCall(qApp, [popup] {
          if (::IsWindow(popup) && ::IsWindowEnabled(popup) && ::IsWindowVisible(popup)) ::SetActiveWindow(popup);
        });
      }
    }
  } else if (e->type() == QEvent::WindowStateChange) {
    const auto* change = static_cast<QWindowStateChangeEvent*>(e);
    const bool nowMinimized = m_self->isMinimized();
    const bool wasMinimized = change->oldState() & Qt::WindowMinimized;
    if (nowMinimized && !wasMinimized) {
      if (record->layerMinimized) {
        record->layerMinimized = false;
      } else {
        // The window system minimised it; Win32 would have asked first. The handler may
        // hide the window instead; the default leaves it minimised.
        Dispatch(record, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        if (!m_record) return;
      }
    }
    record->lastSize = CSize(-1, -1);
    ReportGeometry(false);
  }
}

void WndBridge::DeliverClose(QCloseEvent* e) {
  WindowRecord* record = m_record;
  if (!record) return e->accept();
  // The window system's close box: Win32's SC_CLOSE, whose default sends WM_CLOSE.
  e->ignore();
  Dispatch(record, WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool WndBridge::DeliverTimer(QTimerEvent* e) {
  WindowRecord* record = m_record;
  if (!record) return false;
  for (const auto& [id, slot] : record->timers) {
    if (slot.qtTimerId != e->timerId()) continue;
    const UINT_PTR timerId = id;
    if (slot.proc) {
      slot.proc(record->hwnd, WM_TIMER, timerId, static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch()));
    } else {
      MSG msg{record->hwnd, WM_TIMER, timerId, 0, 0, POINT{0, 0}};
      DispatchQueued(record, msg);
    }
    return true;
  }
  return false;
}

void WndBridge::WidgetDestroyed() {
  if (WindowRecord* record = m_record) DestroyRecord(record, true);
}

void WndBridge::NotifyParent(WORD code) {
  WindowRecord* record = m_record;
  if (!record || !record->parent || !record->created) return;
  ::SendMessage(record->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(record->id), code),
                reinterpret_cast<LPARAM>(record->hwnd));
}

void WndBridge::SetText(const QString& text) {
  if (!m_record) return;
  m_record->text = text;
  if (IsTopLevel(m_record)) m_self->setWindowTitle(text);
  RemoteTitleChanged(m_record);
  m_self->update();
}

QString WndBridge::Text() const { return m_record ? m_record->text : QString(); }

LRESULT WndBridge::ClassProc(UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* record = m_record;
  if (!record) return 0;
  const HWND hwnd = record->hwnd;
  if (RunQtDefault(hwnd, message, wParam, lParam)) return 0;
  switch (message) {
    case WM_SETTEXT:
      SetText(lParam ? *reinterpret_cast<const QString*>(lParam) : QString());
      return TRUE;
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      QString text = Text();
      if (static_cast<WPARAM>(text.size()) > wParam - 1) text.truncate(static_cast<int>(wParam - 1));
      *reinterpret_cast<QString*>(lParam) = text;
      return text.size();
    }
    case WM_GETTEXTLENGTH:
      return Text().size();
    case WM_SETICON: {
      if (wParam > ICON_BIG) return 0;
      const HICON previous = record->icons[wParam];
      record->icons[wParam] = reinterpret_cast<HICON>(lParam);
      if (IsTopLevel(record)) m_self->setWindowIcon(WindowIcon(record->icons));
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON:
      return wParam <= ICON_BIG ? reinterpret_cast<LRESULT>(record->icons[wParam]) : 0;
    case WM_CLOSE:
      ::DestroyWindow(hwnd);
      return 0;
    case WM_NCHITTEST: {
      RECT rect;
      ::GetWindowRect(hwnd, &rect);
      if (!PtInRect(&rect, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return HTNOWHERE;
      return TransparentToMouse() ? HTTRANSPARENT : HTCLIENT;
    }
    case WM_SETCURSOR:
      // The parent decides first (Win32 asks parents before applying the class cursor).
      if (record->parent && ::SendMessage(record->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      return FALSE;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
      return record->parent ? ::SendMessage(record->parent, message, wParam, lParam) : 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          ::SendMessage(hwnd, WM_CLOSE, 0, 0);
          return 0;
        case SC_MINIMIZE:
          if (!m_self->isMinimized()) ::ShowWindow(hwnd, SW_MINIMIZE);
          return 0;
        case SC_MAXIMIZE:
          ::ShowWindow(hwnd, SW_SHOWMAXIMIZED);
          return 0;
        case SC_RESTORE:
          ::ShowWindow(hwnd, SW_RESTORE);
          return 0;
        case SC_MOVE:
          if (QWindow* window = m_self->window()->windowHandle()) window->startSystemMove();
          return 0;
        default:
          return 0;
      }
    case WM_NCLBUTTONDOWN:
      if (IsTopLevel(record)) RunNonClientDrag(record, static_cast<int>(wParam), CPoint(lParam));
      return 0;
    case WM_NCLBUTTONDBLCLK:
      if (IsTopLevel(record) && wParam == HTCAPTION && (record->style & WS_MAXIMIZEBOX)) {
        ::ShowWindow(hwnd, m_self->isMaximized() ? SW_RESTORE : SW_SHOWMAXIMIZED);
      }
      return 0;
    case WM_SETREDRAW:
      m_self->setUpdatesEnabled(wParam != 0);
      if (wParam) m_self->update();
      return 0;
    case WM_SETFONT:
      record->font = reinterpret_cast<HFONT>(wParam);
      // The control's own drawing (an edit's text, a header's titles) takes the font too.
      if (auto font = win::gdi::Find<win::gdi::FontObject>(record->font)) m_self->setFont(font->font);
      if (LOWORD(lParam)) m_self->update();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(record->font);
    case WM_GETDLGCODE:
      return DefaultDlgCode();
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    default:
      return 0;
  }
}

}  // namespace win::detail
