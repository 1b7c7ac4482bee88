#pragma once
// A GET whose reply body is handed on piece by piece while it arrives, for files too large to
// hold in memory (the updater's downloads). Redirects are followed (5 at most); the reply seen
// is the last one. Used on the calling thread only; the handler's functions run on it.
//
// Bounds: connecting takes at most HttpLimits::connectTimeoutMs; the transfer ends when no byte
// arrives for stallTimeoutMs, after totalTimeoutMs, once TransfersAborted() (HttpLimits.h), or
// once `stopRequested` answers true (asked before every piece and about every second).

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

struct HttpReplyHead {
  long status = 0;
  qint64 contentLength = -1;  // the Content-Length header, -1 when absent
};

struct HttpFileGetOptions {
  QByteArray userAgent;
  qint64 maxBytes = 0;              // a longer announced or received body is refused
  int bufferBytes = 1024;           // the largest piece handed on at once (at least 1024)
  int stallTimeoutMs = 30000;
  int totalTimeoutMs = 30 * 60 * 1000;
};

struct HttpFileGetHandler {
  // Once the reply's head is in, before any byte of its body and before its announced length is
  // weighed. False ends the transfer (Refused).
  std::function<bool(const HttpReplyHead& head)> onHead;
  // One piece of the body. False ends the transfer (Stopped).
  std::function<bool(const char* data, qsizetype length)> onData;
  // May be empty.
  std::function<bool()> stopRequested;
};

enum class HttpFileGetResult {
  Complete,      // the reply's whole body was handed on (onHead accepted it)
  BadAddress,    // the address names no host or no valid port
  NoHandle,      // libcurl could not make a handle
  NoConnection,  // the server could not be reached
  SendFailed,    // connected, but no reply head arrived
  Refused,       // onHead returned false
  Stopped,       // onData returned false, stopRequested, or transfers aborted
  TooLarge,      // the announced or received body is longer than maxBytes
  ReadFailed,    // the body broke off or stalled
};

// `head` receives the reply's head when one arrived (status 0 otherwise).
HttpFileGetResult HttpFileGet(const QString& url, const HttpFileGetOptions& options, const HttpFileGetHandler& handler,
                              HttpReplyHead& head);

// The whole body of a reply with status 200 at `url`, for small files held in memory (at most
// options.maxBytes). Complete with the body in `body`, or why not (Refused for another status).
HttpFileGetResult HttpGetBytes(const QString& url, const HttpFileGetOptions& options,
                               const std::function<bool()>& stopRequested, QByteArray& body);
