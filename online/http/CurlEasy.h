#pragma once
// Inside the HTTP layer only: one libcurl easy handle with the options every call shares
// (no signals, connect and total time-outs, the abort switch of HttpLimits.h) and the TLS
// rules of platform/net/HttpTrust.h. One object per call, used by one thread.

#include "online/http/HttpUrl.h"

#include <QByteArray>
#include <curl/curl.h>

class CurlEasy {
 public:
  CurlEasy();
  ~CurlEasy();
  CurlEasy(const CurlEasy&) = delete;
  CurlEasy& operator=(const CurlEasy&) = delete;

  // False when libcurl could not make a handle; every other call then fails.
  bool Valid() const { return m_handle != nullptr; }
  CURL* Handle() const { return m_handle; }

  // Sets the address and the shared options; totalTimeoutMs bounds the whole transfer.
  bool Prepare(const HttpAddress& address, int totalTimeoutMs);
  // Adds one request header line; lines holding CR or LF are refused.
  bool AddHeader(const QByteArray& line);
  // Runs the transfer. A TLS connection that could not be made (a certificate nobody trusted,
  // another host's certificate, a server that speaks no TLS) is traced with libcurl's reason.
  CURLcode Perform();
  // The last status code received, 0 when no response arrived.
  long ResponseCode() const;

 private:
  CURL* m_handle = nullptr;
  curl_slist* m_headers = nullptr;
  HttpAddress m_address;
  char m_error[CURL_ERROR_SIZE] = {};
};
