// Keeping a window's widget in line with the styles and state Win32 code gives the window.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include "platform/win/NetWmState.h"
#include "platform/win/TaskbarPresence.h"
#include "platform/win/WindowBounds.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WndBridge.h"
#include "platform/win/WinUser.h"

namespace win::detail {
namespace {

// Owned windows stay above their owner.
void SetTransientOwner(WindowRecord* record) {
  WindowRecord* owner = RecordOf(record->owner);
  if (!owner || !owner->widget) return;
  record->widget->winId();
  owner->widget->winId();
  QWindow* window = record->widget->windowHandle();
  QWindow* ownerWindow = owner->widget->windowHandle();
  if (window && ownerWindow && window->transientParent() != ownerWindow) {
    window->setTransientParent(ownerWindow);
  }
}

}  // namespace

void ApplyNativeWindowHints(WindowRecord* record) {
  if (!record->widget || (record->style & WS_CHILD) || record->messageOnly) return;
  SetTransientOwner(record);
  ApplyTaskbarPresence(record);
  if (record->inModalLoop) ApplyModalPresence(record);
}

void ApplyModalPresence(WindowRecord* record) {
  if (!record->widget || (record->style & WS_CHILD) || record->messageOnly || !RecordOf(record->owner)) return;
  ChangeNetWmState(record->widget, {"_NET_WM_STATE_MODAL"}, record->inModalLoop);
}

bool IsDialogClass(const WindowRecord* record) {
  return record->wndClass &&
         record->wndClass->info.lpszClassName.compare("#32770", Qt::CaseInsensitive) == 0;
}

void ApplyVisibility(WindowRecord* record, bool activate) {
  QWidget* widget = record->widget;
  if (!widget) return;
  bool want = (record->style & WS_VISIBLE) && !record->messageOnly;
  if (record->style & WS_CHILD) {
    widget->setVisible(want);
    return;
  }
  // A top-level window without area has nothing to show (the hidden controller's 0 x 0).
  if (want && (widget->width() <= 0 || widget->height() <= 0)) want = false;
  if (!want) {
    if (widget->isVisible()) widget->hide();
    return;
  }
  if (!widget->isVisible()) {
    ApplyNativeWindowHints(record);
    widget->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    const HWND hwnd = record->hwnd;
    widget->show();
    // The window manager may have dropped the state of the window while it was hidden.
    if (!(record = RecordOf(hwnd))) return;
    ApplyTaskbarPresence(record);
  }
  if (activate) {
    widget->raise();
    widget->activateWindow();
  }
}

void ApplyWindowFlags(WindowRecord* record) {
  QWidget* widget = record->widget;
  if (!widget || (record->style & WS_CHILD)) return;
  const DWORD style = record->style;
  const DWORD exStyle = record->exStyle;
  Qt::WindowFlags flags;
  if (exStyle & WS_EX_TOOLWINDOW) {
    flags = Qt::Tool;
  } else if (IsDialogClass(record)) {
    flags = Qt::Dialog;
  } else {
    flags = Qt::Window;
  }
  if ((style & WS_CAPTION) == WS_CAPTION && !record->messageOnly) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  } else {
    flags |= Qt::FramelessWindowHint;
  }
  if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  if (exStyle & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
  if (widget->windowFlags() == flags) return;
  // Going in or out of the top-most band (or the focus hint) needs no new native window: told
  // to the window system directly, the window keeps it, and the windows it owns stay owned by
  // it there (X11 reads an owned window's owner only when the owned window is mapped).
  constexpr Qt::WindowFlags kLiveHints = Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
  QWindow* native = widget->testAttribute(Qt::WA_WState_Created) ? widget->windowHandle() : nullptr;
  if (native && ((widget->windowFlags() ^ flags) & ~kLiveHints) == Qt::WindowFlags()) {
    widget->overrideWindowFlags(flags);
    native->setFlags(flags);
    return;
  }
  // Qt hides a window whose flags change; put it back as it was.
  const bool shown = widget->isVisible();
  const QRect geometry = widget->geometry();
  widget->setWindowFlags(flags);
  widget->setGeometry(geometry);
  if (shown) ApplyVisibility(record, false);
}

MINMAXINFO QueryMinMaxInfo(WindowRecord* record) {
  MINMAXINFO info{};
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const QRect all = screen->virtualGeometry();
    info.ptMaxSize = POINT{area.width(), area.height()};
    info.ptMaxPosition = POINT{area.x(), area.y()};
    info.ptMaxTrackSize = POINT{all.width() + 12, all.height() + 12};
  } else {
    info.ptMaxTrackSize = POINT{32767, 32767};
  }
  const HWND hwnd = record->hwnd;
  Dispatch(record, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  record = RecordOf(hwnd);
  // Whatever the window asks for, it stays within the bound of every window.
  const QSize bound = win::MaxWindowSize();
  for (POINT* limit : {&info.ptMinTrackSize, &info.ptMaxTrackSize}) {
    limit->x = std::clamp<LONG>(limit->x, 0, bound.width());
    limit->y = std::clamp<LONG>(limit->y, 0, bound.height());
  }
  if (!record || !record->widget) return info;
  QWidget* widget = record->widget;
  const QSize frameExtra = widget->frameGeometry().size() - widget->size();
  widget->setMinimumSize(std::max(0, info.ptMinTrackSize.x - frameExtra.width()),
                         std::max(0, info.ptMinTrackSize.y - frameExtra.height()));
  widget->setMaximumSize(std::max(1, info.ptMaxTrackSize.x - frameExtra.width()),
                         std::max(1, info.ptMaxTrackSize.y - frameExtra.height()));
  return info;
}

void KeepUnsizableFrame(WindowRecord* record) {
  QWidget* widget = record->widget;
  if (!widget || (record->style & WS_CHILD) || record->messageOnly) return;
  if ((record->style & WS_CAPTION) != WS_CAPTION || (record->style & WS_THICKFRAME)) return;
  widget->setFixedSize(widget->size());
}

void FlushPendingGeometryEvents(QWidget* widget) {
  if (widget->isVisible()) return;
  if (widget->testAttribute(Qt::WA_PendingMoveEvent)) {
    widget->setAttribute(Qt::WA_PendingMoveEvent, false);
    QMoveEvent event(widget->pos(), widget->pos());
    QCoreApplication::sendEvent(widget, &event);
  }
  if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
    widget->setAttribute(Qt::WA_PendingResizeEvent, false);
    QResizeEvent event(widget->size(), widget->size());
    QCoreApplication::sendEvent(widget, &event);
  }
}

}  // namespace win::detail
