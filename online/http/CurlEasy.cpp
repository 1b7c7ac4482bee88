#include "online/http/CurlEasy.h"

#include "core/Trace.h"
#include "online/http/HttpLimits.h"
#include "online/http/HttpTrust.h"

#include <QFile>
#include <mutex>

namespace {

void EnsureGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int AbortCheck(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return TransfersAborted() ? 1 : 0; }

// The handshake failed, or the server's certificate was not accepted.
bool IsTlsFailure(CURLcode result) {
  switch (result) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED: return true;
    default: return false;
  }
}

}  // namespace

CurlEasy::CurlEasy() {
  EnsureGlobalInit();
  m_handle = curl_easy_init();
}

CurlEasy::~CurlEasy() {
  if (m_handle) curl_easy_cleanup(m_handle);
  curl_slist_free_all(m_headers);
}

bool CurlEasy::Prepare(const HttpAddress& address, int totalTimeoutMs) {
  if (!m_handle) return false;
  m_address = address;
  const HttpLimits limits = GetHttpLimits();
  bool ok = curl_easy_setopt(m_handle, CURLOPT_URL, HttpRequestUrl(address).constData()) == CURLE_OK;
  ok = ok && curl_easy_setopt(m_handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(m_handle, CURLOPT_PROTOCOLS_STR, address.secure ? "https" : "http,https") == CURLE_OK;
  // What went over TLS never comes back as plain HTTP.
  ok = ok && curl_easy_setopt(m_handle, CURLOPT_REDIR_PROTOCOLS_STR, address.secure ? "https" : "http,https") == CURLE_OK;
  ok = ok && curl_easy_setopt(m_handle, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(m_handle, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
  if (const QString caFile = HttpTrustedCaFile(); !caFile.isEmpty()) {
    ok = ok && curl_easy_setopt(m_handle, CURLOPT_CAINFO, QFile::encodeName(caFile).constData()) == CURLE_OK;
    ok = ok && curl_easy_setopt(m_handle, CURLOPT_CAPATH, nullptr) == CURLE_OK;
  }
  ok = ok && curl_easy_setopt(m_handle, CURLOPT_ERRORBUFFER, m_error) == CURLE_OK;
  ok = ok && curl_easy_setopt(m_handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs)) == CURLE_OK;
  ok = ok && curl_easy_setopt(m_handle, CURLOPT_TIMEOUT_MS, static_cast<long>(totalTimeoutMs)) == CURLE_OK;
  ok = ok && curl_easy_setopt(m_handle, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
  ok = ok && curl_easy_setopt(m_handle, CURLOPT_XFERINFOFUNCTION, &AbortCheck) == CURLE_OK;
  return ok;
}

bool CurlEasy::AddHeader(const QByteArray& line) {
  if (line.contains('\r') || line.contains('\n')) return false;
  curl_slist* extended = curl_slist_append(m_headers, line.constData());
  if (!extended) return false;
  m_headers = extended;
  return m_handle && curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, m_headers) == CURLE_OK;
}

CURLcode CurlEasy::Perform() {
  if (!m_handle) return CURLE_FAILED_INIT;
  if (TransfersAborted()) return CURLE_ABORTED_BY_CALLBACK;
  m_error[0] = '\0';
  const CURLcode result = curl_easy_perform(m_handle);
  if (m_address.secure && IsTlsFailure(result)) {
    TraceW("HTTPS %ls:%u: no trusted TLS connection: %s", qUtf16Printable(m_address.host),
           static_cast<unsigned>(m_address.port), m_error[0] ? m_error : curl_easy_strerror(result));
  }
  return result;
}

long CurlEasy::ResponseCode() const {
  long code = 0;
  if (m_handle) curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &code);
  return code;
}
