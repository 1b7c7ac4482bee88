#pragma once
// The bounds every HTTP call of the online service runs under, and the stop switch for
// transfers in flight at exit. Safe from any thread; a change applies to calls started after it.

#include <QtGlobal>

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
bool TransfersAborted();
