#include "online/http/HttpFileGet.h"

#include "online/http/CurlEasy.h"
#include "online/http/HttpLimits.h"
#include "online/http/HttpUrl.h"

#include <QList>
#include <algorithm>

namespace {

struct Transfer {
  const HttpFileGetOptions* options = nullptr;
  const HttpFileGetHandler* handler = nullptr;
  HttpReplyHead head;
  bool headDone = false;      // the last reply's head has been handed to onHead
  bool hasLocation = false;   // the head being read names a Location
  bool refused = false;
  bool stopped = false;
  bool tooLarge = false;
  qint64 received = 0;
};

bool StopRequested(const Transfer& transfer) {
  return TransfersAborted() || (transfer.handler->stopRequested && transfer.handler->stopRequested());
}

QByteArray HeaderValue(const QByteArray& line, const char* name) {
  const qsizetype colon = line.indexOf(':');
  if (colon < 0 || line.left(colon).trimmed().toLower() != name) return QByteArray();
  return line.mid(colon + 1).trimmed();
}

// A redirect that libcurl follows by itself: its head is not the reply's.
bool IsFollowedRedirect(const Transfer& transfer) {
  const long status = transfer.head.status;
  return transfer.hasLocation && (status == 301 || status == 302 || status == 303 || status == 307 || status == 308);
}

size_t OnHeaderLine(char* data, size_t size, size_t count, void* opaque) {
  auto* transfer = static_cast<Transfer*>(opaque);
  const size_t bytes = size * count;
  const QByteArray line(data, static_cast<qsizetype>(bytes));
  if (line.startsWith("HTTP/")) {
    // Each response of the exchange (interim, redirect, final) starts a new head.
    transfer->head = HttpReplyHead();
    transfer->hasLocation = false;
    const QList<QByteArray> parts = line.simplified().split(' ');
    transfer->head.status = parts.size() > 1 ? parts[1].toLong() : 0;
    return bytes;
  }
  const QByteArray trimmed = line.trimmed();
  if (!trimmed.isEmpty()) {
    if (const QByteArray length = HeaderValue(trimmed, "content-length"); !length.isEmpty()) {
      bool ok = false;
      const qint64 number = length.toLongLong(&ok);
      transfer->head.contentLength = ok ? number : -1;
    } else if (!HeaderValue(trimmed, "location").isEmpty()) {
      transfer->hasLocation = true;
    }
    return bytes;
  }
  // The blank line ends a head; interim replies and followed redirects are not the reply.
  if (transfer->head.status < 200 || IsFollowedRedirect(*transfer)) return bytes;
  transfer->headDone = true;
  // A reply the handler refuses (an error page) is refused whatever its length.
  if (transfer->handler->onHead && !transfer->handler->onHead(transfer->head)) {
    transfer->refused = true;
    return 0;
  }
  if (transfer->head.contentLength > transfer->options->maxBytes) {
    transfer->tooLarge = true;
    return 0;
  }
  return bytes;
}

size_t OnBody(char* data, size_t size, size_t count, void* opaque) {
  auto* transfer = static_cast<Transfer*>(opaque);
  const size_t bytes = size * count;
  if (!transfer->headDone) return bytes;  // the body of a reply that is not the last one
  if (StopRequested(*transfer)) {
    transfer->stopped = true;
    return 0;
  }
  if (transfer->received + static_cast<qint64>(bytes) > transfer->options->maxBytes) {
    transfer->tooLarge = true;
    return 0;
  }
  transfer->received += static_cast<qint64>(bytes);
  if (transfer->handler->onData && !transfer->handler->onData(data, static_cast<qsizetype>(bytes))) {
    transfer->stopped = true;
    return 0;
  }
  return bytes;
}

int OnProgress(void* opaque, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(opaque);
  if (!StopRequested(*transfer)) return 0;
  transfer->stopped = true;
  return 1;
}

bool Configure(CurlEasy& request, const HttpFileGetOptions& options, Transfer& transfer) {
  CURL* handle = request.Handle();
  const long bufferBytes = std::max(1024L, static_cast<long>(options.bufferBytes));
  const long stallSeconds = std::max(1L, static_cast<long>(options.stallTimeoutMs / 1000));
  bool ok = request.AddHeader("Accept: */*");
  ok = ok && request.AddHeader("Cache-Control: no-cache");
  ok = ok && curl_easy_setopt(handle, CURLOPT_USERAGENT, options.userAgent.constData()) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, bufferBytes) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, stallSeconds) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &OnHeaderLine) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &OnBody) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &OnProgress) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer) == CURLE_OK;
  return ok;
}

bool Connected(CurlEasy& request) {
  curl_off_t connectTime = 0;
  curl_easy_getinfo(request.Handle(), CURLINFO_CONNECT_TIME_T, &connectTime);
  return connectTime > 0;
}

}  // namespace

HttpFileGetResult HttpFileGet(const QString& url, const HttpFileGetOptions& options, const HttpFileGetHandler& handler,
                              HttpReplyHead& head) {
  head = HttpReplyHead();
  const HttpAddress address = SplitHttpAddress(url);
  if (address.host.isEmpty() || address.port == 0) return HttpFileGetResult::BadAddress;

  CurlEasy request;
  if (!request.Valid()) return HttpFileGetResult::NoHandle;
  Transfer transfer;
  transfer.options = &options;
  transfer.handler = &handler;
  if (!request.Prepare(address, options.totalTimeoutMs) ||
      !Configure(request, options, transfer)) {
    return HttpFileGetResult::NoHandle;
  }

  const CURLcode result = request.Perform();
  if (transfer.headDone) head = transfer.head;
  if (transfer.tooLarge) return HttpFileGetResult::TooLarge;
  if (transfer.refused) return HttpFileGetResult::Refused;
  if (transfer.stopped || result == CURLE_ABORTED_BY_CALLBACK) return HttpFileGetResult::Stopped;
  if (!transfer.headDone) {
    if (result == CURLE_OK) return HttpFileGetResult::SendFailed;
    return Connected(request) ? HttpFileGetResult::SendFailed : HttpFileGetResult::NoConnection;
  }
  return result == CURLE_OK ? HttpFileGetResult::Complete : HttpFileGetResult::ReadFailed;
}

HttpFileGetResult HttpGetBytes(const QString& url, const HttpFileGetOptions& options,
                               const std::function<bool()>& stopRequested, QByteArray& body) {
  body.clear();
  HttpFileGetHandler handler;
  handler.stopRequested = stopRequested;
  handler.onHead = [](const HttpReplyHead& head) { return head.status == 200; };
  handler.onData = [&body](const char* data, qsizetype length) {
    body.append(data, length);
    return true;
  };
  HttpReplyHead head;
  const HttpFileGetResult result = HttpFileGet(url, options, handler, head);
  if (result != HttpFileGetResult::Complete) body.clear();
  return result;
}
