/*
 * Gives libcurl transfers their protocol and certificate rules, and words the failures that follow
 * from them. The only shared state is the path of a CA file, guarded by a mutex. ApplyHttpTrust
 * reads it for each handle before the transfer; afterwards IsTlsFailure sorts the result, and
 * TlsFailureText asks the same handle for its last address, so the handle must still exist then.
 */
#include "platform/net/HttpTrust.h"

#include <QFile>
#include <mutex>

namespace {
std::mutex g_trustLock;
QString g_caFile;

// A part of `url` as libcurl reads it; empty when there is none.
std::string UrlPart(const char* url, CURLUPart part) {
  std::string text;
  CURLU* parsed = curl_url();
  if (!parsed) return text;
  char* value = nullptr;
  // CURLU_DEFAULT_PORT supplies the scheme's port when the address names none, 443 for https.
  if (url && curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK &&
      curl_url_get(parsed, part, &value, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    text = value;
  }
  curl_free(value);
  curl_url_cleanup(parsed);
  return text;
}
}  // namespace

void SetHttpTrustedCaFile(const QString& path) {
  std::lock_guard<std::mutex> hold(g_trustLock);
  g_caFile = path;
}

QString HttpTrustedCaFile() {
  std::lock_guard<std::mutex> hold(g_trustLock);
  return g_caFile;
}

bool ApplyHttpTrust(CURL* handle, bool secure) {
  const char* protocols = secure ? "https" : "http,https";
  // After the first refusal the remaining options are skipped, which leaves the handle partly set:
  // a caller must not start it on false.
  bool ok = curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols) == CURLE_OK;
  // What went over TLS never comes back as plain HTTP.
  ok = ok && curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, protocols) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
  if (const QString caFile = HttpTrustedCaFile(); !caFile.isEmpty()) {
    ok = ok && curl_easy_setopt(handle, CURLOPT_CAINFO, QFile::encodeName(caFile).constData()) == CURLE_OK;
    // Clears the default folder of authorities, which libcurl could otherwise accept besides those
    // in the file.
    ok = ok && curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr) == CURLE_OK;
  }
  return ok;
}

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

std::string TlsFailureText(CURL* handle, CURLcode result, const char* errorBuffer) {
  const char* url = nullptr;
  curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url);
  return "HTTPS " + UrlPart(url, CURLUPART_HOST) + ':' + UrlPart(url, CURLUPART_PORT) +
         ": no trusted TLS connection: " + (errorBuffer && errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
}
