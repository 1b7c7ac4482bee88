#pragma once
// The bounds every HTTP call of the online service runs under, and the stop switch for
// transfers in flight at exit. Safe from any thread; a change applies to calls started after it.

#include <QtGlobal>
#include <atomic>

struct HttpLimits {
  // Connecting to the server, for every call (the reachability check included).
  int connectTimeoutMs = 10000;
  // A whole form POST, from connecting to the last reply byte.
  int postTimeoutMs = 60000;
  // A whole download.
  int downloadTimeoutMs = 60000;
  // The largest file a download accepts; a longer announced or received body is refused.
  qint64 maxDownloadBytes = 16 * 1024 * 1024;
};

HttpLimits GetHttpLimits();
void SetHttpLimits(const HttpLimits& limits);

// While set, every transfer in flight ends within about a second and new ones fail at once.
// Set by the shut-down so that no worker thread stays blocked in the network.
void SetTransfersAborted(bool aborted);
// True while transfers are aborted for every thread, or for the calling thread by its
// ScopedTransferStop.
bool TransfersAborted();

// For as long as it lives, the transfers of the thread that made it end in the same way as
// soon as `keepRunning` reads 0: the owner of a long-lived worker thread stops it without
// waiting for the network. When they nest, the innermost one counts; `keepRunning` must
// outlive it.
class ScopedTransferStop {
 public:
  explicit ScopedTransferStop(const std::atomic<int>& keepRunning);
  ~ScopedTransferStop();
  ScopedTransferStop(const ScopedTransferStop&) = delete;
  ScopedTransferStop& operator=(const ScopedTransferStop&) = delete;

 private:
  const std::atomic<int>* m_previous;
};
