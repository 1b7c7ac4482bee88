#include "online/http/HttpLimits.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex g_limitsLock;
HttpLimits g_limits;
std::atomic<bool> g_aborted {false};
thread_local const std::atomic<int>* t_keepRunning = nullptr;
}  // namespace

HttpLimits GetHttpLimits() {
  std::lock_guard<std::mutex> hold(g_limitsLock);
  return g_limits;
}

void SetHttpLimits(const HttpLimits& limits) {
  std::lock_guard<std::mutex> hold(g_limitsLock);
  g_limits = limits;
}

void SetTransfersAborted(bool aborted) { g_aborted.store(aborted); }

bool TransfersAborted() { return g_aborted.load() || (t_keepRunning && t_keepRunning->load() == 0); }

ScopedTransferStop::ScopedTransferStop(const std::atomic<int>& keepRunning) : m_previous(t_keepRunning) {
  t_keepRunning = &keepRunning;
}

ScopedTransferStop::~ScopedTransferStop() { t_keepRunning = m_previous; }
