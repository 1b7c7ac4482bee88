// Handing messages to windows, and destroying windows in the order Win32 does.

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <vector>

#include "platform/win/WinApp.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WndBridge.h"
#include "platform/win/Wnd.h"

namespace win::detail {
namespace {

thread_local std::vector<DispatchFrame*> t_frames;

struct FrameScope {
  explicit FrameScope(DispatchFrame* frame) { t_frames.push_back(frame); }
  ~FrameScope() { t_frames.pop_back(); }
};

// Deletes the widgets of destroyed windows that were busy with one of their own events when
// their window went (a window destroyed from its own handler).
class WidgetReaper : public QObject {
 public:
  static WidgetReaper& Instance() {
    static WidgetReaper* reaper = new WidgetReaper;  // lives as long as the program
    return *reaper;
  }
  void Add(QWidget* widget) {
    m_pending.emplace_back(widget);
    if (!m_sweepPosted) {
      m_sweepPosted = true;
      QCoreApplication::postEvent(this, new QEvent(SweepType()));
    }
  }
  // Deletes every pending widget that is not busy; true when none is left.
  bool Sweep() {
    std::vector<QPointer<QWidget>> keep;
    std::vector<QPointer<QWidget>> pending;
    pending.swap(m_pending);
    for (QPointer<QWidget>& widget : pending) {
      if (!widget) continue;
      WndBridge* bridge = BridgeOf(widget);
      if (bridge && bridge->Busy()) {
        keep.push_back(widget);
      } else {
        delete widget.data();
      }
    }
    for (auto& w : keep) m_pending.push_back(w);
    return m_pending.empty();
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != SweepType()) return QObject::event(e);
    m_sweepPosted = false;
    if (!Sweep()) {
      m_sweepPosted = true;
      QCoreApplication::postEvent(this, new QEvent(SweepType()));
    }
    return true;
  }

 private:
  static QEvent::Type SweepType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  std::vector<QPointer<QWidget>> m_pending;
  bool m_sweepPosted = false;
};

void ReleaseWidget(QWidget* widget, WndBridge* bridge) {
  if (bridge && bridge->Busy()) {
    // Still inside one of its own events: detach it now, delete it once that has returned.
    widget->hide();
    if (widget->parentWidget()) widget->setParent(nullptr);
    WidgetReaper::Instance().Add(widget);
  } else {
    delete widget;
  }
}

}  // namespace

LRESULT CallClassProcedure(WindowRecord* record, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC proc = record->wndClass ? record->wndClass->info.lpfnWndProc : nullptr;
  if (proc && proc != &::DefWindowProc) return proc(record->hwnd, message, wParam, lParam);
  return ::DefWindowProc(record->hwnd, message, wParam, lParam);
}

DispatchFrame* CurrentFrame(HWND hwnd) {
  for (auto it = t_frames.rbegin(); it != t_frames.rend(); ++it) {
    if ((*it)->hwnd == hwnd) return *it;
  }
  return nullptr;
}

bool RunQtDefault(HWND hwnd, UINT message, WPARAM, LPARAM) {
  DispatchFrame* frame = CurrentFrame(hwnd);
  if (!frame || !frame->qtDefault || frame->qtDefaultRan || frame->message != message) return false;
  frame->qtDefaultRan = true;
  (*frame->qtDefault)();
  return true;
}

LRESULT Dispatch(WindowRecord* record, UINT message, WPARAM wParam, LPARAM lParam,
                 const std::function<void()>* qtDefault, bool posted) {
  if (!record) return 0;
  const HWND hwnd = record->hwnd;
  if (!record->hooks.empty()) {
    const std::vector<MessageHook*> hooks = record->hooks;
    for (MessageHook* hook : hooks) hook->OnMessage(hwnd, message, wParam, lParam, posted);
  }
  DispatchFrame frame{hwnd, message, wParam, lParam, qtDefault, false};
  FrameScope scope(&frame);
  if (record->wndProc) return record->wndProc(hwnd, message, wParam, lParam);
  if (CWnd* object = record->object) return object->WindowProc(message, wParam, lParam);
  return CallClassProcedure(record, message, wParam, lParam);
}

LRESULT BaseWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A dying window still answers WM_NCDESTROY through a subclass.
  WindowRecord* record = OnUiThread() ? WindowRegistry::Instance().Find(hwnd) : nullptr;
  if (!record) return 0;
  if (CWnd* object = record->object) return object->WindowProc(message, wParam, lParam);
  return CallClassProcedure(record, message, wParam, lParam);
}

LRESULT DispatchQueued(WindowRecord* record, MSG& msg, const std::function<void()>* qtDefault,
                       bool* consumed) {
  if (consumed) *consumed = false;
  if (CWnd::WalkPreTranslateTree(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr, &msg)) {
    if (consumed) *consumed = true;
    return 0;
  }
  // A PreTranslateMessage may have destroyed the window.
  if (!RecordOf(msg.hwnd)) return 0;
  return Dispatch(record, msg.message, msg.wParam, msg.lParam, qtDefault, true);
}

void FinishNcDestroy(WindowRecord* record) {
  if (record->ncDestroyDone) return;
  record->ncDestroyDone = true;
  CWnd* object = record->object;
  record->object = nullptr;
  if (!object) return;
  object->m_hWnd = nullptr;
  object->PostNcDestroy();  // may delete the object
}

void DestroyRecord(WindowRecord* record, bool widgetGoing) {
  if (!record || record->destroying) return;
  record->destroying = true;
  const HWND hwnd = record->hwnd;
  RemoteWindowGone(hwnd);  // as FindWindow, other processes no longer see a window being destroyed
  Dispatch(record, WM_DESTROY, 0, 0);

  // Children and owned windows go before their parent or owner is gone.
  std::vector<HWND> dependents;
  for (WindowRecord* other : WindowRegistry::Instance().Snapshot()) {
    if (other != record && (other->parent == hwnd || other->owner == hwnd)) {
      dependents.push_back(other->hwnd);
    }
  }
  for (HWND dependent : dependents) {
    if (WindowRecord* other = RecordOf(dependent)) DestroyRecord(other, false);
  }

  QWidget* widget = record->widget;
  WndBridge* bridge = record->bridge;
  if (widget && !widgetGoing) {
    for (const auto& [id, slot] : record->timers) widget->killTimer(slot.qtTimerId);
  }
  record->timers.clear();
  WindowRegistry::Instance().MarkDead(record);
  const std::vector<MessageHook*> hooks = record->hooks;
  for (MessageHook* hook : hooks) hook->OnWindowGone(hwnd);
  if (bridge) bridge->SetRecord(nullptr);
  record->widget = nullptr;
  record->bridge = nullptr;
  if (widget && !widgetGoing) ReleaseWidget(widget, bridge);

  if (record->object) Dispatch(record, WM_NCDESTROY, 0, 0);
  FinishNcDestroy(record);
  WindowRegistry::Instance().Remove(hwnd);
  delete record;
}

void DestroyAllWindows() {
  for (;;) {
    std::vector<WindowRecord*> records = WindowRegistry::Instance().Snapshot();
    if (records.empty()) break;
    // Roots first: they take their children and owned windows with them.
    WindowRecord* root = records.front();
    for (WindowRecord* r : records) {
      if (!r->parent && !r->owner) {
        root = r;
        break;
      }
    }
    DestroyRecord(root, false);
  }
  WidgetReaper::Instance().Sweep();
}

}  // namespace win::detail
