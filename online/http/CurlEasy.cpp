#include "online/http/CurlEasy.h"

#include "core/Trace.h"
#include "online/http/HttpLimits.h"
#include "platform/net/HttpTrust.h"

#include <mutex>

namespace {

void EnsureGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int AbortCheck(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return TransfersAborted() ? 1 : 0; }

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
  ok = ok && ApplyHttpTrust(m_handle, address.secure);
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
    TraceW("%s", TlsFailureText(m_handle, result, m_error).c_str());
  }
  return result;
}

long CurlEasy::ResponseCode() const {
  long code = 0;
  if (m_handle) curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &code);
  return code;
}
