// The upload of one song: the free space the service reports, the file read whole, the POST
// of its bytes in 1024-byte pieces, and the service's answer as the result code.

#include "online/web/CVTUploadManager.h"
#include "online/web/UrlEncodeValue.h"

#include "online/http/HttpUrl.h"
#include "online/http/UploadPost.h"
#include "online/service/CVTServiceHost.h"

#include <QFile>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <climits>
#include <functional>
#include <new>

namespace {

constexpr int kDefaultCapacity = 524288000;  // 500 MiB, when the service does not say
constexpr int kMaxAnswerBytes = 255;
// A capacity answer this long or longer is not a number of the service.
constexpr int kCapacityAnswerLimit = 16;
constexpr int kPieceBytes = 1024;
const QByteArray kAgent = QByteArrayLiteral("HttpSendRequestEx");

// The number an answer starts with, read as the C library's atoi reads it (leading blanks, a
// sign, digits); 0 when it starts with none. Values beyond int are held at its limits.
int AnswerNumber(const QByteArray& answer) {
  qsizetype i = 0;
  while (i < answer.size() && std::isspace(static_cast<unsigned char>(answer[i]))) ++i;
  bool negative = false;
  if (i < answer.size() && (answer[i] == '-' || answer[i] == '+')) negative = answer[i++] == '-';
  long long value = 0;
  for (; i < answer.size() && std::isdigit(static_cast<unsigned char>(answer[i])); ++i) {
    value = std::min<long long>(value * 10 + (answer[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The server and object (path with query) of an HTTP or HTTPS address; false when it is none.
bool SplitUploadAddress(const QString& address, HttpAddress& split) {
  const QUrl url(address, QUrl::TolerantMode);
  const QString scheme = url.scheme();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty() ||
      !url.userInfo().isEmpty()) {
    return false;
  }
  split = SplitHttpAddress(address);
  return !split.host.isEmpty() && split.port != 0;
}

int CodeOf(UploadPostResult result) {
  switch (result) {
    case UploadPostResult::Answered: return kUploadDone;
    case UploadPostResult::NoSession: return kUploadNoSession;
    case UploadPostResult::NotOpened: return kUploadNotOpened;
    case UploadPostResult::NoConnection: return kUploadNoConnection;
    case UploadPostResult::NotStarted: return kUploadNotStarted;
    case UploadPostResult::Cancelled: return kUploadCancelled;
    case UploadPostResult::BrokenOff:
    case UploadPostResult::Refused: return kUploadNoAnswer;
  }
  return kUploadNoAnswer;
}

// The free space the service at `server` (the upload's server) reports for the session, or
// the default when it does not answer with a short number. A stop request ends the query at
// once.
int FreeCapacity(const HttpAddress& server, const QString& vuid, const std::function<bool()>& stopped) {
  HttpAddress query = server;
  query.object = QStringLiteral("/up/getTempCapacity.do?orgin=2&vuid=") + UrlEncodeValue(vuid);
  UploadBody none;
  none.cancelled = stopped;
  QByteArray answer;
  if (PostUploadRequest(query, kAgent, none, answer, kMaxAnswerBytes) != UploadPostResult::Answered) {
    return kDefaultCapacity;
  }
  return answer.size() < kCapacityAnswerLimit ? AnswerNumber(answer) : kDefaultCapacity;
}

// The upload of `task` with `vuid` as the session id of the free-space query: its result code.
// `progress` runs whenever the whole-number percentage has risen (task.nProgress holds it).
int RunUpload(UploadTask& task, const QString& vuid, const std::function<void()>& progress) {
  const std::function<bool()> stopped = [&task] { return task.bCancel != 0 || CVTServiceHost::IsExiting(); };
  HttpAddress address;
  if (!SplitUploadAddress(task.strUploadUrl, address)) return kUploadBadAddress;
  // The song, the session id and the user's number go over TLS only when the service does.
  if (!CVTServiceHost::MaySend(task.strUploadUrl, "upload")) return kUploadNoConnection;

  const int capacity = FreeCapacity(address, vuid, stopped);
  if (stopped()) return kUploadCancelled;

  QFile file(task.strLocalPath);
  if (task.strLocalPath.isEmpty() || !file.open(QIODevice::ReadOnly)) return kUploadNoFile;
  const qint64 length = file.size();
  if (length <= 0) return kUploadNoFile;
  // The service's number is compared as an unsigned 32-bit count, as it always was.
  if (static_cast<quint64>(length) > static_cast<quint64>(static_cast<quint32>(capacity))) return kUploadNoSpace;
  if (stopped()) return kUploadCancelled;

  UploadBody body;
  try {
    body.bytes.resize(length);
  } catch (const std::bad_alloc&) {
    return kUploadReadFailed;
  }
  if (file.read(body.bytes.data(), length) != length) return kUploadReadFailed;
  file.close();

  body.pieceBytes = kPieceBytes;
  body.cancelled = stopped;
  body.sent = [&task, &progress, length](qint64 sent) {
    const int percent = static_cast<int>(sent * 100 / length);
    if (percent > task.nProgress) {
      task.nProgress = percent;
      if (progress) progress();
    }
  };
  QByteArray answer;
  const UploadPostResult result = PostUploadRequest(address, kAgent, body, answer, kMaxAnswerBytes);
  if (result != UploadPostResult::Answered) return CodeOf(result);
  if (stopped()) return kUploadCancelled;
  return AnswerNumber(answer);
}

}  // namespace

void UploadThreadProc(UploadTask* task) {
  CVTUploadManager* queue = task->pOwner;
  const int code = RunUpload(*task, queue->SessionId(), [queue, task] { queue->NotifyProgress(task); });
  queue->OnTaskDone(task, code);
}
