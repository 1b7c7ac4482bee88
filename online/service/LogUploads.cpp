// The log records, the operation-log upload and the upload of a left-over operation-log file.

#include "online/service/CVTServiceClient.h"

#include "core/ControllerTimers.h"
#include "core/VTConf.h"
#include "core/VTLog.h"
#include "online/http/CVTCINet.h"
#include "online/http/CVTUrlEncode.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/LogRecords.h"
#include "platform/text/AnsiText.h"

#include <QFile>

namespace {

// Upper bound of one post: with 250 queued lines, three successful uploads are needed.
constexpr int kOperationLinesPerUpload = 100;

QString EncodedForm(const QByteArray& bytes) { return QString::fromLatin1(CVTUrlEncode().Encode(bytes)); }

// Sends the front of the operation log; the lines go back to the front when the post fails.
int UploadOperationLines(CVTLog& log, CVTCINet& net, const QString& url) {
  // The lines leave the queue here, so each path below must either put them back or report them as
  // sent.
  const QStringList lines = log.TakeFront(kOperationLinesPerUpload);
  if (lines.isEmpty()) return -1;
  QString text = lines.join(QString());
  // The placeholder is replaced in the joined text, not in `lines`. Lines that are put back still
  // contain it and get the time of the later attempt.
  text.replace(QStringLiteral("ssPostTime"), LogTimeText(QDateTime::currentDateTime()));
  const QString body = QStringLiteral("m=optlog&r=") + EncodedForm(text::ToAnsi(text));
  if (PostToLogAddress(net, url, body) == 0) log.PutBackFront(lines);
  else log.LinesSent();
  return 0;
}

}  // namespace

// Returns -1 without a record, -2 when the log address cannot be reached, and 0 once the post was
// tried, even if it failed. Unlike operation-log lines, a record is not kept for another attempt.
int CVTServiceClient::SendLogRecord(const QString& kind, const QByteArray* record) {
  if (!record) return -1;
  const QString url = LogServerUrl();
  CVTCINet net;
  if (net.IsConnected(url) < 1) return -2;
  const QString body =
      QStringLiteral("m=") + EncodedForm(text::ToAnsi(kind)) + QStringLiteral("&r=") + EncodedForm(*record);
  PostToLogAddress(net, url, body);
  return 0;
}

int CVTServiceClient::SendOperationLog() {
  // The timer is stopped during the upload and set again on every path below, so the next interval
  // counts from the end of this attempt.
  CVTServiceHost::KillTimer(controller::kTimerLogUpload);
  const QString url = LogServerUrl();
  CVTLog& log = *CVTLog::GetInstance();
  int result = 0;
  CVTCINet net;
  if (log.QueuedCount() > 0 && net.IsConnected(url) >= 1) result = UploadOperationLines(log, net, url);
  CVTServiceHost::SetTimer(controller::kTimerLogUpload, controller::kLogUploadMs);
  return result;
}

int CVTServiceClient::SendOperationLogFile() {
  // Taken over before the upload, so that the left-over lines can go out with it. The result of
  // the upload is not passed on.
  CVTLog::GetInstance()->TakeLeftOverFile();
  SendOperationLog();
  return 0;
}
