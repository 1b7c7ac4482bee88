#include "online/service/UrlQueue.h"

#include <algorithm>

bool UrlNode::SetUrl(const QString& url) {
  if (url.size() >= kCapacity) return false;
  std::copy_n(reinterpret_cast<const char16_t*>(url.utf16()), url.size(), szUrl);
  szUrl[url.size()] = u'\0';
  return true;
}

std::unique_ptr<UrlNode> CUrlNodePool::Get() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_spares.empty()) {
      std::unique_ptr<UrlNode> node = std::move(m_spares.back());
      m_spares.pop_back();
      return node;
    }
  }
  return std::make_unique<UrlNode>();
}

void CUrlNodePool::Put(std::unique_ptr<UrlNode> node) {
  if (!node) return;
  std::lock_guard<std::mutex> hold(m_lock);
  if (static_cast<int>(m_spares.size()) < kLimit) m_spares.push_back(std::move(node));
}

int CUrlNodePool::Count() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return static_cast<int>(m_spares.size());
}

int CUrlQueue::Push(std::unique_ptr<UrlNode>& node) {
  if (!node) return 0;
  std::lock_guard<std::mutex> hold(m_lock);
  if (static_cast<int>(m_waiting.size()) >= kLimit) return 0;
  m_waiting.push_back(std::move(node));
  m_arrived.notify_one();
  return 1;
}

std::unique_ptr<UrlNode> CUrlQueue::Pop() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_waiting.empty()) return nullptr;
  std::unique_ptr<UrlNode> node = std::move(m_waiting.front());
  m_waiting.pop_front();
  return node;
}

std::unique_ptr<UrlNode> CUrlQueue::WaitPop(const std::atomic<int>& running) {
  std::unique_lock<std::mutex> hold(m_lock);
  m_arrived.wait(hold, [&] { return !m_waiting.empty() || running.load() == 0; });
  if (m_waiting.empty()) return nullptr;
  std::unique_ptr<UrlNode> node = std::move(m_waiting.front());
  m_waiting.pop_front();
  return node;
}

void CUrlQueue::Wake() {
  const std::lock_guard<std::mutex> hold(m_lock);
  m_arrived.notify_all();
}

int CUrlQueue::Count() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return static_cast<int>(m_waiting.size());
}
