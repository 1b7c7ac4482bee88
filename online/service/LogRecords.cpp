/*
 * Formats times and fields for log records, and posts finished form bodies to the configured log
 * address. Callers clean each value with LogField before joining it with tabs.
 */
#include "online/service/LogRecords.h"

#include "core/VTConf.h"
#include "online/service/CVTServiceClient.h"

namespace {
// The replies are ignored; this is the buffer they land in.
constexpr int kLogReplyBytes = 2048;
}  // namespace

QString LogTimeText(const QDateTime& when) {
  const QDate date = when.date();
  const QTime time = when.time();
  // 5 March 2024, 7:04:09 gives "2024-03-05 07:04:09". The casts match the %u conversions.
  return QString::asprintf("%u-%02u-%02u %02u:%02u:%02u", unsigned(date.year()), unsigned(date.month()),
                           unsigned(date.day()), unsigned(time.hour()), unsigned(time.minute()),
                           unsigned(time.second()));
}

// Works on its own copy and keeps the length: a CR LF pair becomes two blanks.
QString LogField(QString text) {
  for (QChar& c : text) {
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  }
  return text;
}

QString LogServerUrl() { return CVTConf::GetInstance()->GetServerUrl(QStringLiteral("logserverurl")); }

int PostToLogAddress(CVTCINet& net, const QString& url, const QString& body) {
  char reply[kLogReplyBytes] = {};
  return CVTServiceClient::PostRequest(net, url, nullptr, body, reply, kLogReplyBytes, nullptr);
}
