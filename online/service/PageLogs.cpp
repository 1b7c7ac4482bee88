/*
 * Turns a play or add action on a service page into a tab-separated log record and sends it from a
 * service thread. The Send functions build the text on the calling thread and pass only that
 * string on, so no song pointer reaches the worker. An empty record means that there is nothing to
 * log, and no thread is started. SendPageLog chooses between the two kinds of record, which differ
 * in fields and order.
 */
#include "online/service/PageLogs.h"

#include "core/SharedConstants.h"
#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/LogRecords.h"
#include "online/service/ServiceThreads.h"
#include "platform/text/AnsiText.h"

#include <QStringList>

namespace {

const MusicRecord* RecordOf(IMedia* song) { return song ? song->GetRecord(0) : nullptr; }

QString Number(int value) { return QString::number(value); }

// `bytes` can be a local because SendLogRecord finishes with it before returning. Its result is
// dropped, so a failed post goes unnoticed by the caller.
int SendRecord(const QString& kind, const QString& record) {
  const QByteArray bytes = text::ToAnsi(record);
  CVTServiceClient::SendLogRecord(kind, &bytes);
  return 0;
}

// The lambda holds its own copy of the record, since the caller's string may be gone when the
// thread runs. The 1 says that a thread was started, not that the record arrived.
int StartRecordThread(int (*threadProc)(const QString&), const QString& record) {
  if (record.isEmpty()) return 0;
  return CVTServiceThreads::Start([threadProc, record] { threadProc(record); }) ? 1 : 0;
}

}  // namespace

QString BuildSearchLogRecord(const QString& kind, int action, int pageNo, int pageSize, int order, int total,
                             IMedia* song, const QString& keyword) {
  const MusicRecord* record = RecordOf(song);
  // Checked before the configuration is locked, so a call that yields no record takes no lock.
  if (kind != g_strSearch || keyword.isEmpty() || !record) return QString();
  CVTConf& conf = *CVTConf::GetInstance();
  // Held until the record is joined, so the user, client and other ids in it come from one state
  // of the configuration.
  std::lock_guard lock(conf.m_lock);
  const QStringList fields = {
      LogField(conf.m_strUserId),
      LogField(conf.m_strClientId),
      QStringLiteral("client"),
      QStringLiteral("1.0"),
      LogField(conf.m_strTpid),
      LogField(keyword),
      Number(0),
      Number(total),
      LogField(CVTServiceHost::GetRunIds().strRunId),
      Number(action),
      Number(pageNo),
      Number(pageSize),
      LogField(record->CmsID),
      LogField(record->Song),
      LogField(record->Artist),
      Number(order),
  };
  // The receiver goes by position: 16 fields joined by 15 tabs, plus two more tabs, make 18
  // columns with the last two empty. A new field would shift those after it.
  return fields.join(u'\t') + QStringLiteral("\t\t");
}

QString BuildRecommendLogRecord(const QString& kind, int action, int pageNo, int pageSize, int order, IMedia* song,
                                IMedia* current, const QDateTime& now) {
  const MusicRecord* record = RecordOf(song);
  const bool likeName = kind == g_strMusicLikeName;
  if ((kind != g_strMusicRecommand && !likeName) || !record) return QString();
  // The current song matters only for g_strMusicLikeName. With g_strMusicRecommand it is ignored,
  // and its three fields stay empty but keep their places.
  const MusicRecord* playing = likeName ? RecordOf(current) : nullptr;
  if (likeName && !playing) return QString();
  CVTConf& conf = *CVTConf::GetInstance();
  std::lock_guard lock(conf.m_lock);
  // The order is not that of the parameters: `order` comes before `pageSize` here, whereas the
  // search record has it last.
  const QStringList fields = {
      LogTimeText(now),
      Number(action),
      Number(pageNo),
      Number(order),
      Number(pageSize),
      Number(likeName ? 2 : 1),
      LogField(conf.m_strMacUserId),
      LogField(conf.m_strClientId),
      LogField(conf.m_strUserId),
      LogField(record->CmsID),
      LogField(record->Song),
      LogField(record->Artist),
      playing ? LogField(playing->CmsID) : QString(),
      playing ? LogField(playing->Song) : QString(),
      playing ? LogField(playing->Artist) : QString(),
  };
  // 15 fields give 14 tabs, and the six added ones make 20, so the record has 21 columns with the
  // last six empty.
  return fields.join(u'\t') + QStringLiteral("\t\t\t\t\t\t");
}

int SendSearchLog(const QString& kind, int action, int pageNo, int pageSize, int order, int total, IMedia* song,
                  const QString& keyword) {
  return StartRecordThread(SearchLogThreadProc,
                           BuildSearchLogRecord(kind, action, pageNo, pageSize, order, total, song, keyword));
}

int SendRecommendLog(const QString& kind, int action, int pageNo, int pageSize, int order, IMedia* song,
                     IMedia* current) {
  // The time is taken here, when the user acts, not when the thread gets to send the record.
  return StartRecordThread(RecommendLogThreadProc, BuildRecommendLogRecord(kind, action, pageNo, pageSize, order,
                                                                           song, current, QDateTime::currentDateTime()));
}

// `song` and `total` stand in a different order here than in SendSearchLog. The recommendation
// branch uses neither `total` nor `keyword`, the search branch not `current`.
int SendPageLog(const QString& kind, int action, int pageNo, int pageSize, int order, IMedia* song, int total,
                const QString& keyword, IMedia* current) {
  // An unknown kind also goes to SendRecommendLog, where the builder returns an empty record and
  // the result is 0.
  if (kind == g_strSearch) return SendSearchLog(kind, action, pageNo, pageSize, order, total, song, keyword);
  return SendRecommendLog(kind, action, pageNo, pageSize, order, song, current);
}

int SearchLogThreadProc(const QString& record) { return SendRecord(QStringLiteral("searchlog"), record); }

int RecommendLogThreadProc(const QString& record) { return SendRecord(QStringLiteral("recommendlog"), record); }
