/*
 * Times paint cycles by running them inside an event filter on the application object. The filter
 * picks the update requests and exposes of top-level windows, passes the event to its receiver
 * itself, and reports the wall and CPU time to the observer for each window record that has this
 * widget. ObservePaintCycles replaces the single filter, or only removes it when the observer is
 * empty.
 */
#include "platform/win/PaintCycles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <ctime>
#include <memory>

#include "platform/win/WindowRecord.h"

namespace win {
namespace {

double ThreadCpuMs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The top-level widget whose cycle an event starts: update requests go to the widget or its
// window, exposes to the window.
QWidget* CycleWindow(QObject* watched, QEvent::Type type) {
  // The filter sees every event of the thread's objects, so the cheap type test comes before the
  // walk over the top-level widgets.
  if (type != QEvent::UpdateRequest && type != QEvent::Expose) return nullptr;
  if (auto* widget = qobject_cast<QWidget*>(watched)) {
    return type == QEvent::UpdateRequest && widget->isWindow() ? widget : nullptr;
  }
  if (auto* window = qobject_cast<QWindow*>(watched)) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowHandle() == window) return top;
    }
  }
  return nullptr;
}

class PaintCycleFilter : public QObject {
 public:
  explicit PaintCycleFilter(std::function<void(HWND, double, double)> observer) : m_observer(std::move(observer)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Events that arrive while a cycle runs go their normal way; their time counts in the outer
    // cycle.
    if (m_inCycle) return false;
    // Handling the event may delete the window; the pointer is then null and nothing is reported.
    QPointer<QWidget> top = CycleWindow(watched, event->type());
    if (!top) return false;
    // The cycle is the event's own handling, run here so that its end is known.
    m_inCycle = true;
    QElapsedTimer wall;
    wall.start();
    const double cpu = ThreadCpuMs();
    watched->event(event);
    const double cpuMs = ThreadCpuMs() - cpu;
    const double wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    m_inCycle = false;
    if (top) {
      for (const detail::WindowRecord* record : detail::WindowRegistry::Instance().Snapshot()) {
        if (record->widget == top) m_observer(record->hwnd, wallMs, cpuMs);
      }
    }
    // The event has had its handling above; returning false would run it a second time.
    return true;
  }

 private:
  std::function<void(HWND, double, double)> m_observer;
  bool m_inCycle = false;
};

std::unique_ptr<PaintCycleFilter> g_filter;

}  // namespace

void ObservePaintCycles(std::function<void(HWND window, double wallMs, double cpuMs)> observer) {
  if (g_filter) QCoreApplication::instance()->removeEventFilter(g_filter.get());
  g_filter.reset();
  if (!observer || !QCoreApplication::instance()) return;
  g_filter = std::make_unique<PaintCycleFilter>(std::move(observer));
  QCoreApplication::instance()->installEventFilter(g_filter.get());
}

}  // namespace win
