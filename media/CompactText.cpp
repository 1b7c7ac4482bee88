#include "media/CompactText.h"

#include "media/MediaContainers.h"

#include <mutex>
#include <unordered_set>

const QString& PooledText::Empty() {
  static const QString none;
  return none;
}

const QString* PooledText::Pooled(const QString& text) {
  // A load hands over one text object for a run of rows of one value: the last answer serves
  // while its text is handed over again, without the pool's lock.
  thread_local QString lastText;
  thread_local const QString* lastPooled = nullptr;
  if (lastPooled && text.constData() == lastText.constData() && text.size() == lastText.size()) return lastPooled;
  // Never freed: fields may be read until the program's last moment.
  static auto* pool = new std::unordered_set<QString, TextHash>;
  static std::mutex lock;
  {
    std::lock_guard<std::mutex> guard(lock);
    lastPooled = &*pool->insert(text).first;
  }
  lastText = text;
  return lastPooled;
}
