#pragma once
// The HTTP calls of the online service: reachability check, form POST with an extra header
// block, download of one file. Built on the calling worker thread's stack for one call; nothing
// in it is shared or locked. Every call is bounded by HttpLimits and ends at once while
// transfers are aborted.

#include <QByteArray>
#include <QString>

class CVTCINet {
 public:
  virtual ~CVTCINet() = default;

  // Non-zero when a connection to the address's server can be made now; 0 for an empty
  // address, an address without host, or a server that cannot be reached.
  int IsConnected(const QString& url);

  // The extra request-header block ("name: value" lines separated by "\r\n") of the next Post.
  void SetHeaders(const QString& headers);
  const QString& Headers() const { return m_strHeaders; }

  // Posts `body` to `url` (CVTNetClient::Post). On success copies the reply into `reply`
  // followed by a zero byte and returns its length; the reply must leave room for that byte
  // (a longer one is refused). 0 = failure: the buffer is then untouched; `replyLength` is set
  // to the result, except when no connection could be obtained (then it is left unchanged).
  int Post(const QString& url, char* reply, int capacity, int& replyLength, const QString& body);

  // GETs `url` (following redirects) into the file `path`. 1 when a 2xx reply arrived whole:
  // `byteCount` is then its size and the file holds it (written only for 10 bytes or more).
  // 0 for an empty address or path, a non-2xx status (count unchanged), a failed or timed-out
  // transfer, or a body longer than HttpLimits::maxDownloadBytes (refused, nothing written);
  // transfer failures are traced "CVTCINet::DownLoad() <step>: 0x<code>".
  int DownLoad(const QString& url, const QString& path, int& byteCount);

  // Writes `bytes` to `path` in one piece, replacing the file only once all are written.
  // Returns the bytes written; 0 for an empty path, no bytes, fewer than 10 bytes, or a
  // failure (a previous file then stays as it was).
  static int SaveToFile(const QString& path, const char* bytes, qint64 length);

 private:
  QString m_strHeaders;
};
