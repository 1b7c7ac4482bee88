#include "online/http/CVTCINet.h"

#include "core/Trace.h"
#include "online/http/CVTNetClient.h"
#include "online/http/CurlEasy.h"
#include "online/http/HttpLimits.h"
#include "online/http/HttpUrl.h"
#include "platform/os/SafeWrite.h"

#include <cstring>

namespace {

// The body of a download, refused while the status is not 2xx or once it grows past the limit.
struct DownloadSink {
  CURL* handle = nullptr;
  qint64 limit = 0;
  QByteArray bytes;
  bool tooLarge = false;
};

size_t CollectDownload(char* data, size_t size, size_t count, void* opaque) {
  auto* sink = static_cast<DownloadSink*>(opaque);
  const size_t bytes = size * count;
  long status = 0;
  curl_easy_getinfo(sink->handle, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) return 0;
  if (sink->bytes.size() + static_cast<qint64>(bytes) > sink->limit) {
    sink->tooLarge = true;
    return 0;
  }
  sink->bytes.append(data, static_cast<qsizetype>(bytes));
  return bytes;
}

void TraceDownloadFailure(const char* step, unsigned code) {
  const QString detail = QString::asprintf("%s: 0x%x", step, code);
  TraceW("CVTCINet::DownLoad() %ls", qUtf16Printable(detail));
}

}  // namespace

int CVTCINet::IsConnected(const QString& url) {
  if (url.isEmpty()) return 0;
  HttpAddress server = SplitHttpAddress(url);
  if (server.host.isEmpty() || server.port == 0) return 0;
  server.object.clear();

  // A TLS server counts as reachable once its certificate has been accepted.
  CurlEasy probe;
  if (!probe.Prepare(server, GetHttpLimits().connectTimeoutMs)) return 0;
  if (curl_easy_setopt(probe.Handle(), CURLOPT_CONNECT_ONLY, 1L) != CURLE_OK) return 0;
  return probe.Perform() == CURLE_OK ? 1 : 0;
}

void CVTCINet::SetHeaders(const QString& headers) { m_strHeaders = headers; }

int CVTCINet::Post(const QString& url, char* reply, int capacity, int& replyLength, const QString& body) {
  CVTNetClient client;
  client.SetUrl(url);
  if (!client.Connect()) return 0;

  QByteArray received;
  // One byte of the buffer is kept for the terminating zero.
  const int length = reply && capacity > 0 ? client.Post(body, received, m_strHeaders, capacity - 1) : 0;
  replyLength = length;
  client.Close();
  if (length > 0) {
    std::memcpy(reply, received.constData(), static_cast<size_t>(length));
    reply[length] = '\0';
  }
  return length;
}

int CVTCINet::DownLoad(const QString& url, const QString& path, int& byteCount) {
  if (url.isEmpty() || path.isEmpty()) return 0;
  const HttpAddress address = SplitHttpAddress(url);

  CurlEasy request;
  if (!request.Valid()) {
    TraceDownloadFailure("InternetOpen Error", CURLE_FAILED_INIT);
    return 0;
  }
  if (address.host.isEmpty() || address.port == 0) {
    TraceDownloadFailure("InternetConnect Error", CURLE_URL_MALFORMAT);
    return 0;
  }
  const HttpLimits limits = GetHttpLimits();
  CURL* handle = request.Handle();
  DownloadSink sink;
  sink.handle = handle;
  sink.limit = limits.maxDownloadBytes;
  bool ok = request.Prepare(address, limits.downloadTimeoutMs);
  ok = ok && request.AddHeader("Accept: */*");
  ok = ok && curl_easy_setopt(handle, CURLOPT_USERAGENT, "Mozilla/4.0 (compatible; )") == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L) == CURLE_OK;
  // An announced length over the limit is refused before any body is read.
  ok = ok && curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxDownloadBytes)) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &CollectDownload) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
  if (!ok) {
    TraceDownloadFailure("HttpOpenRequest Error", CURLE_SETOPT_OPTION_SYNTAX);
    return 0;
  }

  const CURLcode result = request.Perform();
  const long status = request.ResponseCode();
  if (result == CURLE_FILESIZE_EXCEEDED || sink.tooLarge) {
    TraceDownloadFailure("Reply Too Large", result);
    return 0;
  }
  if (status == 0) {
    TraceDownloadFailure("HttpSendRequest Error", result);
    return 0;
  }
  if (status < 200 || status > 299) return 0;

  byteCount = static_cast<int>(sink.bytes.size());
  if (result != CURLE_OK) {
    // A body that broke off is never written: a cut picture would pass for a whole one.
    TraceDownloadFailure("InternetReadFile Error", result);
    return 0;
  }
  SaveToFile(path, sink.bytes.constData(), sink.bytes.size());
  return 1;
}

int CVTCINet::SaveToFile(const QString& path, const char* bytes, qint64 length) {
  if (path.isEmpty() || !bytes || length < 10) return 0;
  // The new file replaces the old one only when complete, so a reader never sees part of it.
  return os::WriteFileAtomically(path, QByteArray::fromRawData(bytes, static_cast<qsizetype>(length)))
             ? static_cast<int>(length)
             : 0;
}
