#pragma once
// The page logs: one record for each search result or recommendation that the user plays
// (action 1) or adds (action 2) from a service page, sent to the log address as "searchlog"
// or "recommendlog" by a tracked service thread. The controller's SendPageLog,
// SendSearchLog and SendRecommendLog are these functions with its current song.
//
// Threading: the Build and Send functions run on the user-interface thread (they read the
// songs and the configuration); the thread procedures on their own threads.

#include <QDateTime>
#include <QString>

class IMedia;

// The record of a search-page action: 16 tab-separated fields and two tabs. Empty (no record)
// unless the kind is "search", the keyword is not empty and the song has a record.
QString BuildSearchLogRecord(const QString& kind, int action, int pageNo, int pageSize, int order, int total,
                             IMedia* song, const QString& keyword);

// The record of a recommendation-page action at `now`: the time, 14 tab-separated fields and
// six tabs. Empty (no record) unless the kind is "musicrecommand" or "musiclikename" and the
// song has a record; "musiclikename" also needs the current song, whose fields it carries.
QString BuildRecommendLogRecord(const QString& kind, int action, int pageNo, int pageSize, int order, IMedia* song,
                                IMedia* current, const QDateTime& now);

// Build the record and start its thread. 1 when a record was made and handed over, else 0.
int SendSearchLog(const QString& kind, int action, int pageNo, int pageSize, int order, int total, IMedia* song,
                  const QString& keyword);
int SendRecommendLog(const QString& kind, int action, int pageNo, int pageSize, int order, IMedia* song,
                     IMedia* current);
// The kind "search" goes to SendSearchLog, every other kind to SendRecommendLog.
int SendPageLog(const QString& kind, int action, int pageNo, int pageSize, int order, IMedia* song, int total,
                const QString& keyword, IMedia* current);

// Convert the record to the ANSI code page and send it (CVTServiceClient::SendLogRecord).
// Return 0.
int SearchLogThreadProc(const QString& record);
int RecommendLogThreadProc(const QString& record);
