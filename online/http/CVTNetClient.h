#pragma once
// The per-call client of one form POST: address split, connection handle, the POST itself.
// Built on the calling thread's stack and used by that thread only.

#include <QByteArray>
#include <QString>
#include <memory>

class CurlEasy;

class CVTNetClient {
 public:
  CVTNetClient();
  virtual ~CVTNetClient();
  CVTNetClient(const CVTNetClient&) = delete;
  CVTNetClient& operator=(const CVTNetClient&) = delete;

  // Splits the address into host, port and object (SplitHttpAddress); "https://" goes over TLS.
  void SetUrl(const QString& url);
  // Obtains the connection handle; false when the address names no host or no valid port,
  // or no handle could be made. The network is first used by Post.
  bool Connect();
  // Sends `body` (converted to the ANSI code page) with the form content type and the extra
  // header block (lines separated by "\r\n"; sent in the ANSI code page) within the POST time
  // limit. On success `reply` holds the reply body as the server sent it, without its leading
  // and trailing line feeds, and the result is its length in bytes. 0 when: there is no
  // connection, the send fails or times out (traced "timeout"), the transfer breaks off, the
  // status is not 2xx (a redirect is not followed), the body is empty, or the body would exceed
  // maxReplyBytes (refused, nothing kept).
  int Post(const QString& body, QByteArray& reply, const QString& extraHeaders, qsizetype maxReplyBytes);
  // Releases the connection; Post fails afterwards.
  void Close();

  const QString& Url() const { return m_strUrl; }
  const QString& Host() const { return m_strHost; }
  quint16 Port() const { return m_nPort; }
  const QString& Object() const { return m_strObject; }
  bool Secure() const { return m_bSecure; }

 private:
  std::unique_ptr<CurlEasy> m_pConnection;
  QString m_strUrl;
  QString m_strHost;
  quint16 m_nPort = 80;
  QString m_strObject;
  bool m_bSecure = false;
};
