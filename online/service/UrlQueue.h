#pragma once
// The two containers that carry usage-event URLs to their sender thread: a pool of spare nodes
// and the queue of URLs waiting, oldest first. Each guards itself with its own lock; no
// operation holds both. Nodes are owned by whoever holds their unique_ptr.

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

struct UrlNode {
  static constexpr int kCapacity = 256;  // UTF-16 units, the terminating zero included

  // Copies the URL with its terminating zero; false (node unchanged) when it is longer than
  // kCapacity - 1 units.
  bool SetUrl(const QString& url);
  QString Url() const { return QString(reinterpret_cast<const QChar*>(szUrl)); }

  char16_t szUrl[kCapacity] = {};
};

class CUrlNodePool {
 public:
  static constexpr int kLimit = 10;

  // The most recently returned spare node, or a new one when none is held.
  std::unique_ptr<UrlNode> Get();
  // Keeps the node when fewer than kLimit are held; otherwise frees it.
  void Put(std::unique_ptr<UrlNode> node);
  int Count() const;

 private:
  mutable std::mutex m_lock;
  std::vector<std::unique_ptr<UrlNode>> m_spares;
};

class CUrlQueue {
 public:
  static constexpr int kLimit = 20;

  // 1: the node is queued as the newest entry and `node` is empty afterwards. 0: kLimit
  // entries are already waiting; `node` stays with the caller.
  int Push(std::unique_ptr<UrlNode>& node);
  // The oldest node, removed from the queue; empty when none waits.
  std::unique_ptr<UrlNode> Pop();
  // The oldest node, waiting for one while `running` is set; empty once it is cleared and
  // Wake has been called.
  std::unique_ptr<UrlNode> WaitPop(const std::atomic<int>& running);
  // Makes a waiting WaitPop look at its flag again.
  void Wake();
  int Count() const;

 private:
  mutable std::mutex m_lock;
  std::condition_variable m_arrived;
  std::deque<std::unique_ptr<UrlNode>> m_waiting;
};
