#include "online/http/UploadPost.h"

#include "online/http/CurlEasy.h"
#include "online/http/HttpLimits.h"
#include "online/http/HttpUrl.h"
#include "platform/net/HttpTrust.h"

#include <algorithm>
#include <cstring>

namespace {

// What one transfer shares with libcurl's callbacks.
struct Transfer {
  const UploadBody& body;
  qint64 handedOver = 0;
  bool cancelled = false;
  QByteArray& answer;
  int maxAnswerBytes;

  bool StopRequested() {
    if (!cancelled && body.cancelled && body.cancelled()) cancelled = true;
    return cancelled;
  }
};

size_t ReadPiece(char* buffer, size_t size, size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  if (transfer->StopRequested()) return CURL_READFUNC_ABORT;
  const qint64 remaining = transfer->body.bytes.size() - transfer->handedOver;
  const qint64 piece = std::min<qint64>({remaining, transfer->body.pieceBytes, static_cast<qint64>(size * count)});
  if (piece <= 0) return 0;
  std::memcpy(buffer, transfer->body.bytes.constData() + transfer->handedOver, static_cast<size_t>(piece));
  transfer->handedOver += piece;
  if (transfer->body.sent) transfer->body.sent(transfer->handedOver);
  return static_cast<size_t>(piece);
}

size_t KeepAnswer(char* data, size_t size, size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  const size_t bytes = size * count;
  const qsizetype room = transfer->maxAnswerBytes - transfer->answer.size();
  if (room > 0) transfer->answer.append(data, static_cast<qsizetype>(std::min<size_t>(bytes, static_cast<size_t>(room))));
  return bytes;
}

int WatchTransfer(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(context);
  return transfer->StopRequested() || TransfersAborted() ? 1 : 0;
}

}  // namespace

UploadPostResult PostUploadRequest(const HttpAddress& address, const QByteArray& agent,
                                   const UploadBody& body, QByteArray& answer, int maxAnswerBytes) {
  answer.clear();
  CurlEasy request;
  if (!request.Valid()) return UploadPostResult::NoSession;
  CURL* handle = request.Handle();
  const HttpLimits limits = GetHttpLimits();
  const bool withBody = !body.bytes.isEmpty();
  Transfer transfer {body, 0, false, answer, maxAnswerBytes};

  bool ok = request.Prepare(address, withBody ? 0 : limits.postTimeoutMs);
  // A body is sent as it is: no form content type, no "100 Continue" round trip.
  ok = ok && request.AddHeader("Content-Type:");
  ok = ok && request.AddHeader("Expect:");
  ok = ok && curl_easy_setopt(handle, CURLOPT_USERAGENT, agent.constData()) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_POST, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.bytes.size())) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_READFUNCTION, &ReadPiece) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_READDATA, &transfer) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &KeepAnswer) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &WatchTransfer) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer) == CURLE_OK;
  // A stalled transfer ends: less than one byte a second over the POST time limit.
  ok = ok && curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(limits.postTimeoutMs / 1000))) == CURLE_OK;
  if (!ok) return UploadPostResult::NotOpened;

  const CURLcode result = request.Perform();
  if (transfer.cancelled) return UploadPostResult::Cancelled;
  if (result != CURLE_OK) {
    // A server not trusted over TLS is not reached: nothing was sent to it.
    if (IsTlsFailure(result)) return UploadPostResult::NoConnection;
    curl_off_t connectTime = 0;
    curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connectTime);
    if (connectTime == 0 && result != CURLE_ABORTED_BY_CALLBACK) return UploadPostResult::NoConnection;
    answer.clear();
    return transfer.handedOver == 0 && withBody ? UploadPostResult::NotStarted : UploadPostResult::BrokenOff;
  }
  if (request.ResponseCode() >= 400) {
    answer.clear();
    return UploadPostResult::Refused;
  }
  return UploadPostResult::Answered;
}
