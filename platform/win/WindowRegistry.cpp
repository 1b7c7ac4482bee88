#include <QCoreApplication>
#include <QThread>
#include <algorithm>

#include "platform/os/QueuedCall.h"
#include "platform/win/WindowRecord.h"

namespace win::detail {

WindowRegistry& WindowRegistry::Instance() {
  static WindowRegistry registry;
  return registry;
}

HWND WindowRegistry::Add(WindowRecord* record) {
  std::lock_guard lock(m_mutex);
  const UINT_PTR value = m_next;
  m_next += 4;
  record->hwnd = reinterpret_cast<HWND>(value);
  m_records.emplace(value, record);
  return record->hwnd;
}

void WindowRegistry::Remove(HWND hwnd) {
  std::lock_guard lock(m_mutex);
  m_records.erase(reinterpret_cast<UINT_PTR>(hwnd));
}

void WindowRegistry::MarkDead(WindowRecord* record) {
  std::lock_guard lock(m_mutex);
  record->dead = true;
}

WindowRecord* WindowRegistry::Find(HWND hwnd) const {
  std::lock_guard lock(m_mutex);
  auto it = m_records.find(reinterpret_cast<UINT_PTR>(hwnd));
  return it == m_records.end() ? nullptr : it->second;
}

bool WindowRegistry::IsLive(HWND hwnd) const {
  std::lock_guard lock(m_mutex);
  auto it = m_records.find(reinterpret_cast<UINT_PTR>(hwnd));
  return it != m_records.end() && !it->second->dead;
}

bool WindowRegistry::PostToWindow(HWND hwnd, QEvent* event, int priority) {
  std::lock_guard lock(m_mutex);
  auto it = m_records.find(reinterpret_cast<UINT_PTR>(hwnd));
  if (it == m_records.end() || it->second->dead || !it->second->widget) {
    delete event;
    return false;
  }
  // Under the lock the widget cannot be deleted: destruction marks the record dead (taking
  // this lock) before it lets the widget go. Qt drops the event if the widget goes later.
  const auto ordered = os::QueuingOrder();  // the event reads what this thread wrote before
  QCoreApplication::postEvent(it->second->widget, event, priority);
  return true;
}

std::vector<WindowRecord*> WindowRegistry::Snapshot() const {
  std::vector<WindowRecord*> records;
  {
    std::lock_guard lock(m_mutex);
    for (const auto& [value, record] : m_records) {
      if (!record->dead) records.push_back(record);
    }
  }
  std::sort(records.begin(), records.end(), [](const WindowRecord* a, const WindowRecord* b) {
    return reinterpret_cast<UINT_PTR>(a->hwnd) < reinterpret_cast<UINT_PTR>(b->hwnd);
  });
  return records;
}

WindowRecord* RecordOf(HWND hwnd) {
  if (!hwnd || !OnUiThread()) return nullptr;
  WindowRecord* record = WindowRegistry::Instance().Find(hwnd);
  return record && !record->dead ? record : nullptr;
}

bool OnUiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace win::detail
