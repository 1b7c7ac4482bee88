// The window functions on handles.

#include "platform/win/WinUser.h"
#include "platform/win/LastActivePopup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>

#include "platform/win/ForeignWindows.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WndBridge.h"

using namespace win::detail;

namespace {

bool IsTopLevel(const WindowRecord* r) { return !(r->style & WS_CHILD); }

// The child windows of a window, topmost first (Win32's z-order walk).
std::vector<WindowRecord*> ChildrenInZOrder(WindowRecord* parent) {
  std::vector<WindowRecord*> children;
  if (!parent->bridge) return children;
  const QObjectList& objects = parent->bridge->ClientWidget()->children();
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    auto* widget = qobject_cast<QWidget*>(*it);
    WndBridge* bridge = widget ? BridgeOf(widget) : nullptr;
    WindowRecord* child = bridge ? bridge->Record() : nullptr;
    if (child && child->parent == parent->hwnd && !child->dead) children.push_back(child);
  }
  return children;
}

QPoint ClientOrigin(WindowRecord* r) { return r->bridge->ClientWidget()->mapToGlobal(QPoint(0, 0)); }

void SetTopMost(WindowRecord* record, bool topMost) {
  if (topMost) {
    record->exStyle |= WS_EX_TOPMOST;
  } else {
    record->exStyle &= ~WS_EX_TOPMOST;
  }
  ApplyWindowFlags(record);
  // Owned windows follow their owner in and out of the top-most band.
  for (WindowRecord* other : WindowRegistry::Instance().Snapshot()) {
    if (other->owner == record->hwnd) SetTopMost(other, topMost);
  }
}

void ApplyZOrder(WindowRecord* record, HWND insertAfter) {
  QWidget* widget = record->widget;
  if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    if (IsTopLevel(record)) SetTopMost(record, insertAfter == HWND_TOPMOST);
    widget->raise();
  } else if (insertAfter == HWND_TOP) {
    widget->raise();
  } else if (insertAfter == HWND_BOTTOM) {
    widget->lower();
  } else if (WindowRecord* after = RecordOf(insertAfter)) {
    if (!IsTopLevel(record) && after->parent == record->parent && after->widget) {
      widget->stackUnder(after->widget);
    }
  }
}

LONG_PTR ComposedStyle(const WindowRecord* record) {
  DWORD style = record->style & ~(WS_MINIMIZE | WS_MAXIMIZE);
  if (IsTopLevel(record) && record->widget) {
    if (record->widget->isMinimized()) style |= WS_MINIMIZE;
    if (record->widget->isMaximized()) style |= WS_MAXIMIZE;
  }
  return static_cast<LONG_PTR>(static_cast<LONG>(style));
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* record = RecordOf(hwnd);
  return record && record->bridge ? record->bridge->ClassProc(message, wParam, lParam) : 0;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

BOOL DestroyWindow(HWND hwnd) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record || record->destroying) return FALSE;
  DestroyRecord(record);
  return TRUE;
}

BOOL ShowWindow(HWND hwnd, int command) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record) return FALSE;
  const BOOL wasVisible = (record->style & WS_VISIBLE) ? TRUE : FALSE;
  const bool show = command != SW_HIDE;
  if (show != static_cast<bool>(wasVisible)) {
    Dispatch(record, WM_SHOWWINDOW, show, 0);
    record = RecordOf(hwnd);
    if (!record) return wasVisible;
  }
  if (show) {
    record->style |= WS_VISIBLE;
  } else {
    record->style &= ~WS_VISIBLE;
  }
  bool activate = false;
  if (IsTopLevel(record) && record->widget) {
    QWidget* widget = record->widget;
    Qt::WindowStates state = widget->windowState();
    switch (command) {
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE:
        if (!(state & Qt::WindowMinimized)) record->layerMinimized = true;
        state |= Qt::WindowMinimized;
        activate = command == SW_SHOWMINIMIZED;
        break;
      case SW_SHOWMAXIMIZED:
        state = (state & ~Qt::WindowMinimized) | Qt::WindowMaximized;
        activate = true;
        break;
      case SW_SHOWNORMAL:
      case SW_SHOWDEFAULT:
        state &= ~(Qt::WindowMinimized | Qt::WindowMaximized);
        activate = true;
        break;
      case SW_RESTORE:
        // A minimised window comes back as it was before (maximised or not); a maximised one
        // takes its normal size again.
        if (state & Qt::WindowMinimized) {
          state &= ~Qt::WindowMinimized;
        } else {
          state &= ~Qt::WindowMaximized;
        }
        activate = true;
        break;
      case SW_SHOWNOACTIVATE:
        state &= ~Qt::WindowMinimized;
        break;
      case SW_SHOW:
        activate = true;
        break;
      default:  // SW_HIDE, SW_SHOWNA: the state stays
        break;
    }
    if (state != widget->windowState()) widget->setWindowState(state);
  }
  ApplyVisibility(record, activate);
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  for (WindowRecord* r = RecordOf(hwnd); r; r = RecordOf(r->parent)) {
    if (!(r->style & WS_VISIBLE)) return FALSE;
    if (IsTopLevel(r)) return TRUE;
  }
  return FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record) return FALSE;
  const BOOL wasDisabled = (record->style & WS_DISABLED) ? TRUE : FALSE;
  if (static_cast<bool>(enable) == !wasDisabled) return wasDisabled;
  if (enable) {
    record->style &= ~WS_DISABLED;
  } else {
    record->style |= WS_DISABLED;
  }
  if (record->widget) record->widget->setEnabled(enable != FALSE);
  Dispatch(record, WM_ENABLE, enable != FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  WindowRecord* record = RecordOf(hwnd);
  return record && !(record->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
  WindowRecord* record = RecordOf(hwnd);
  return record && record->widget && IsTopLevel(record) && record->widget->isMinimized();
}

BOOL IsZoomed(HWND hwnd) {
  WindowRecord* record = RecordOf(hwnd);
  return record && record->widget && IsTopLevel(record) && record->widget->isMaximized();
}

HWND GetFocus() {
  if (!OnUiThread()) return nullptr;
  return HandleOf(NearestRecord(QApplication::focusWidget()));
}

HWND SetFocus(HWND hwnd) {
  if (!OnUiThread()) return nullptr;
  const HWND previous = GetFocus();
  if (!hwnd) {
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    return previous;
  }
  WindowRecord* record = RecordOf(hwnd);
  if (!record || !record->widget) return nullptr;
  // Win32 activates the top-level window of the window that takes the focus.
  QWidget* top = record->widget->window();
  if (!top->isActiveWindow()) top->activateWindow();
  record->widget->setFocus(Qt::OtherFocusReason);
  return previous;
}

HWND GetActiveWindow() {
  if (!OnUiThread()) return nullptr;
  return HandleOf(NearestRecord(QApplication::activeWindow()));
}

HWND GetLastActivePopup(HWND hwnd) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record) return nullptr;
  WindowRecord* popup = RecordOf(record->lastActivePopup);
  if (!popup || !IsTopLevel(popup) || !IsWindowVisible(popup->hwnd) || (popup->style & WS_DISABLED)) return hwnd;
  for (WindowRecord* owner = RecordOf(popup->owner); owner; owner = RecordOf(owner->owner)) {
    if (owner == record) return popup->hwnd;
  }
  return hwnd;  // owned by another window since
}

HWND SetActiveWindow(HWND hwnd) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record || !record->widget) return nullptr;
  const HWND previous = GetActiveWindow();
  record->widget->window()->activateWindow();
  return previous;
}

BOOL SetForegroundWindow(HWND hwnd) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record || !record->widget) return FALSE;
  record->widget->window()->raise();
  record->widget->window()->activateWindow();
  return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL BringWindowToTop(HWND hwnd) {
  if (win::ForeignWindowProvider* foreign = win::ForeignProviderFor(hwnd)) return foreign->BringToTop(hwnd);
  WindowRecord* record = RecordOf(hwnd);
  if (!record || !record->widget) return FALSE;
  record->widget->raise();
  if (IsTopLevel(record) && record->widget->isVisible()) record->widget->activateWindow();
  return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record || !record->widget) return FALSE;
  QWidget* widget = record->widget;
  const bool move = !(flags & SWP_NOMOVE);
  const bool size = !(flags & SWP_NOSIZE);
  record->settingGeometry = true;
  if (!(flags & SWP_NOZORDER)) ApplyZOrder(record, insertAfter);
  if (move || size) {
    if (IsTopLevel(record)) {
      if (size) {
        const MINMAXINFO info = QueryMinMaxInfo(record);
        if (!(record = RecordOf(hwnd))) return TRUE;
        cx = std::clamp<int>(cx, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
        cy = std::clamp<int>(cy, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
      }
      // Win32 places the frame; Qt's size is the client's.
      const QSize frameExtra = widget->frameGeometry().size() - widget->size();
      if (move) widget->move(x, y);
      if (size) widget->resize(std::max(0, cx - frameExtra.width()), std::max(0, cy - frameExtra.height()));
      if (size) KeepUnsizableFrame(record);
    } else {
      QRect geometry = widget->geometry();
      if (move) geometry.moveTopLeft(QPoint(x, y));
      if (size) geometry.setSize(record->bridge->WindowSizeFor(QSize(std::max(0, cx), std::max(0, cy))));
      widget->setGeometry(geometry);
    }
    FlushPendingGeometryEvents(widget);
  }
  record->settingGeometry = false;
  record->bridge->ReportGeometry(false);
  if (!(record = RecordOf(hwnd))) return TRUE;
  if (flags & SWP_SHOWWINDOW) {
    ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  } else if (flags & SWP_HIDEWINDOW) {
    ShowWindow(hwnd, SW_HIDE);
  } else if (IsTopLevel(record) && (move || size)) {
    ApplyVisibility(record, false);  // a window without area appears once it has one
  }
  if (!(record = RecordOf(hwnd))) return TRUE;
  WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
  Dispatch(record, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, cx, cy,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record || !record->widget || !rect) return FALSE;
  QWidget* widget = record->widget;
  if (IsTopLevel(record)) {
    *rect = FromQRect(widget->frameGeometry());
  } else {
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    *rect = FromQRect(QRect(origin, widget->size()));
  }
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record || !record->bridge || !rect) return FALSE;
  const QWidget* client = record->bridge->ClientWidget();
  *rect = RECT{0, 0, client->width(), client->height()};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record || !record->bridge || !point) return FALSE;
  const QPoint origin = ClientOrigin(record);
  point->x += origin.x();
  point->y += origin.y();
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record || !record->bridge || !point) return FALSE;
  const QPoint origin = ClientOrigin(record);
  point->x -= origin.x();
  point->y -= origin.y();
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  QPoint delta(0, 0);
  if (from) {
    WindowRecord* record = RecordOf(from);
    if (!record || !record->bridge) return 0;
    delta += ClientOrigin(record);
  }
  if (to) {
    WindowRecord* record = RecordOf(to);
    if (!record || !record->bridge) return 0;
    delta -= ClientOrigin(record);
  }
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += delta.x();
    points[i].y += delta.y();
  }
  return static_cast<int>(MAKELONG(static_cast<WORD>(delta.x()), static_cast<WORD>(delta.y())));
}

HWND GetParent(HWND hwnd) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record) return nullptr;
  return IsTopLevel(record) ? record->owner : record->parent;
}

HWND SetParent(HWND child, HWND newParent) {
  WindowRecord* record = RecordOf(child);
  WindowRecord* parent = RecordOf(newParent);
  if (!record || !record->widget || (newParent && !parent)) return nullptr;
  const HWND previous = GetParent(child);
  if (IsTopLevel(record)) {
    // A top-level window's "parent" is its owner.
    record->owner = parent ? HandleOf(RecordOf(GetAncestor(newParent, GA_ROOT))) : nullptr;
    return previous;
  }
  if (!parent || !parent->bridge) return nullptr;
  record->parent = newParent;
  record->widget->setParent(parent->bridge->ClientWidget());
  ApplyVisibility(record, false);
  return previous;
}

HWND GetAncestor(HWND hwnd, UINT kind) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record) return nullptr;
  if (kind == GA_PARENT) return IsTopLevel(record) ? nullptr : record->parent;
  WindowRecord* root = record;
  while (!IsTopLevel(root)) {
    WindowRecord* up = RecordOf(root->parent);
    if (!up) break;
    root = up;
  }
  if (kind == GA_ROOTOWNER) {
    while (WindowRecord* owner = RecordOf(root->owner)) root = owner;
  }
  return root->hwnd;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record) return nullptr;
  if (relation == GW_OWNER) return IsTopLevel(record) ? record->owner : nullptr;
  if (relation == GW_CHILD) {
    const auto children = ChildrenInZOrder(record);
    return children.empty() ? nullptr : children.front()->hwnd;
  }
  WindowRecord* parent = IsTopLevel(record) ? nullptr : RecordOf(record->parent);
  if (!parent) return nullptr;
  const auto siblings = ChildrenInZOrder(parent);
  const auto it = std::find(siblings.begin(), siblings.end(), record);
  if (it == siblings.end()) return nullptr;
  switch (relation) {
    case GW_HWNDFIRST: return siblings.front()->hwnd;
    case GW_HWNDLAST: return siblings.back()->hwnd;
    case GW_HWNDNEXT: return it + 1 == siblings.end() ? nullptr : (*(it + 1))->hwnd;
    case GW_HWNDPREV: return it == siblings.begin() ? nullptr : (*(it - 1))->hwnd;
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd, GW_CHILD); }

BOOL IsChild(HWND parent, HWND hwnd) {
  WindowRecord* record = RecordOf(hwnd);
  while (record && !IsTopLevel(record)) {
    if (record->parent == parent) return TRUE;
    record = RecordOf(record->parent);
  }
  return FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
  WindowRecord* record = RecordOf(dialog);
  if (!record) return nullptr;
  for (WindowRecord* child : ChildrenInZOrder(record)) {
    if (static_cast<int>(child->id) == id) return child->hwnd;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  WindowRecord* record = RecordOf(hwnd);
  return record && !IsTopLevel(record) ? static_cast<int>(record->id) : 0;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record) return 0;
  switch (index) {
    case GWL_STYLE: return ComposedStyle(record);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(record->exStyle));
    case GWL_ID: return static_cast<LONG_PTR>(static_cast<int>(record->id));
    case GWLP_USERDATA: return record->userData;
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(record->wndProc ? record->wndProc : &win::detail::BaseWindowProc);
    default: return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record) return 0;
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      const bool isStyle = index == GWL_STYLE;
      DWORD& field = isStyle ? record->style : record->exStyle;
      const DWORD old = isStyle ? static_cast<DWORD>(ComposedStyle(record)) : record->exStyle;
      const DWORD now = static_cast<DWORD>(value);
      if (old == now) return static_cast<LONG_PTR>(static_cast<LONG>(old));
      field = isStyle ? (now & ~(WS_MINIMIZE | WS_MAXIMIZE)) : now;
      if (record->widget) {
        if (isStyle && ((old ^ now) & WS_VISIBLE)) ApplyVisibility(record, false);
        if (isStyle && ((old ^ now) & WS_DISABLED)) record->widget->setEnabled(!(now & WS_DISABLED));
        ApplyWindowFlags(record);
        record->bridge->ApplyStyle(record->style, record->exStyle);
        if (!isStyle && ((old ^ now) & WS_EX_LAYERED)) ApplyLayeredStyle(record);
        if (isStyle && IsTopLevel(record) && ((old ^ now) & (WS_CAPTION | WS_THICKFRAME))) {
          QueryMinMaxInfo(record);
          if (!(record = RecordOf(hwnd))) return static_cast<LONG_PTR>(static_cast<LONG>(old));
          KeepUnsizableFrame(record);
        }
      }
      STYLESTRUCT change{old, now};
      Dispatch(record, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
      return static_cast<LONG_PTR>(static_cast<LONG>(old));
    }
    case GWL_ID: {
      const LONG_PTR old = static_cast<int>(record->id);
      record->id = static_cast<UINT>(value);
      return old;
    }
    case GWLP_USERDATA: {
      const LONG_PTR old = record->userData;
      record->userData = value;
      return old;
    }
    case GWLP_WNDPROC: {
      const LONG_PTR old = GetWindowLongPtr(hwnd, GWLP_WNDPROC);
      const auto proc = reinterpret_cast<WNDPROC>(value);
      if (!proc) return 0;
      record->wndProc = proc == &win::detail::BaseWindowProc ? nullptr : proc;
      return old;
    }
    default:
      return 0;
  }
}

BOOL SetWindowText(HWND hwnd, const QString& text) {
  if (!RecordOf(hwnd)) return FALSE;
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text)) ? TRUE : FALSE;
}

QString GetWindowText(HWND hwnd) {
  if (!RecordOf(hwnd)) return QString();
  const LRESULT length = SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
  QString text;
  SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(&text));
  return text;
}

int GetWindowTextLength(HWND hwnd) {
  return RecordOf(hwnd) ? static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

QString GetClassName(HWND hwnd) {
  WindowRecord* record = RecordOf(hwnd);
  return record && record->wndClass ? record->wndClass->info.lpszClassName : QString();
}

HWND FindWindow(const QString& className, const QString& title) {
  // Other threads see the windows of other processes only: this process's belong to the
  // user-interface thread.
  for (WindowRecord* r : OnUiThread() ? WindowRegistry::Instance().Snapshot() : std::vector<WindowRecord*>()) {
    if (!IsTopLevel(r) || r->messageOnly || r->destroying) continue;
    if (!className.isNull() &&
        (!r->wndClass || r->wndClass->info.lpszClassName.compare(className, Qt::CaseInsensitive) != 0)) {
      continue;
    }
    if (!title.isNull() && r->text != title) continue;
    return r->hwnd;
  }
  if (win::ForeignWindowProvider* foreign = win::InstalledForeignProvider()) return foreign->Find(className, title);
  return nullptr;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc || !OnUiThread()) return FALSE;
  // Handles first: a callback may destroy windows, and with them their records.
  std::vector<HWND> handles;
  for (WindowRecord* r : WindowRegistry::Instance().Snapshot()) {
    if (IsTopLevel(r) && !r->messageOnly) handles.push_back(r->hwnd);
  }
  for (HWND h : handles) {
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  }
  return TRUE;
}

namespace {
bool EnumDescendants(WindowRecord* parent, WNDENUMPROC proc, LPARAM lParam) {
  auto children = ChildrenInZOrder(parent);
  std::vector<HWND> handles;
  for (WindowRecord* c : children) handles.push_back(c->hwnd);
  for (HWND h : handles) {
    if (!IsWindow(h)) continue;
    if (!proc(h, lParam)) return false;
    if (WindowRecord* r = RecordOf(h); r && !EnumDescendants(r, proc, lParam)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  WindowRecord* record = RecordOf(parent);
  if (!record || !proc) return FALSE;
  return EnumDescendants(record, proc, lParam) ? TRUE : FALSE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record || !record->bridge) return FALSE;
  QWidget* client = record->bridge->ClientWidget();
  const QRect area = rect ? ToQRect(*rect) & client->rect() : client->rect();
  if (area.isEmpty()) return TRUE;
  record->invalid += area;
  client->update(area);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record || !record->bridge) return FALSE;
  // Only what was invalidated is painted: a label's new text repaints the label's area.
  if (!record->invalid.isEmpty()) record->bridge->ClientWidget()->repaint(record->invalid);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
  if (!RecordOf(hwnd)) return FALSE;
  if (flags & RDW_INVALIDATE) InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
  return TRUE;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record || !record->widget || id == 0) return 0;
  const int interval = static_cast<int>(std::clamp<UINT>(elapseMs, USER_TIMER_MINIMUM, 0x7FFFFFFF));
  auto it = record->timers.find(id);
  if (it != record->timers.end()) record->widget->killTimer(it->second.qtTimerId);
  const int qtId = record->widget->startTimer(interval);
  if (qtId == 0) {
    record->timers.erase(id);
    return 0;
  }
  record->timers[id] = TimerSlot{qtId, proc};
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record || !record->widget) return FALSE;
  auto it = record->timers.find(id);
  if (it == record->timers.end()) return FALSE;
  record->widget->killTimer(it->second.qtTimerId);
  record->timers.erase(it);
  return TRUE;
}

bool win::test::TimerRunning(HWND hwnd, UINT_PTR id) {
  const WindowRecord* record = RecordOf(hwnd);
  return record && record->timers.count(id) != 0;
}

HWND WindowFromPoint(POINT screenPoint) {
  if (!OnUiThread()) return nullptr;
  return HandleOf(NearestRecord(QApplication::widgetAt(ToQPoint(screenPoint))));
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
  WindowRecord* record = RecordOf(parent);
  if (!record || !record->bridge) return nullptr;
  for (WindowRecord* child : ChildrenInZOrder(record)) {
    if (child->widget && child->widget->geometry().contains(ToQPoint(clientPoint))) return child->hwnd;
  }
  RECT client;
  GetClientRect(parent, &client);
  return PtInRect(&client, clientPoint) ? parent : nullptr;
}

int GetSystemMetrics(int index) {
  QScreen* screen = QGuiApplication::primaryScreen();
  switch (index) {
    case SM_CXSCREEN: return screen ? screen->geometry().width() : 0;
    case SM_CYSCREEN: return screen ? screen->geometry().height() : 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The element sizes the layouts were drawn for (96 dots per inch).
    case SM_CYCAPTION: return 22;
    case SM_CYMENU: return 20;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
  }
}

BOOL SystemParametersInfo(UINT action, UINT, void* param, UINT) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (action != SPI_GETWORKAREA || !screen || !param) return FALSE;
  const QRect area = screen->availableGeometry();
  *static_cast<RECT*>(param) = RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
  return TRUE;
}

UINT GetDoubleClickTime() { return static_cast<UINT>(QApplication::doubleClickInterval()); }
