/*
 * Walks the music folder on the calling thread and, for each MP3 file inside the scans' size
 * limits, reads the tags and steps one prepared insert. The database is made first and stays
 * outside the timed part; the clock covers the walk, the tag reading, the inserts and the commit.
 * A database that cannot be opened gives figures of zero.
 */
#include "BareRun.h"

#include "media/LibrarySchema.h"
#include "media/ScanFolder.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <string>
#include <taglib/fileref.h>
#include <taglib/tag.h>

namespace {

// The UTF-8 copy dies when this returns, so SQLITE_TRANSIENT makes SQLite take its own copy before
// the statement is stepped.
void BindText(sqlite3_stmt* st, int index, const TagLib::String& text) {
  const std::string utf8 = text.to8Bit(true);
  sqlite3_bind_text(st, index, utf8.c_str(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

}  // namespace

BareFigures RunBare(const QString& musicFolder, const QString& workFolder) {
  BareFigures figures;
  sqlite3* db = nullptr;
  const QByteArray path = QFile::encodeName(workFolder + QStringLiteral("/bare.db"));
  if (sqlite3_open(path.constData(), &db) != SQLITE_OK) return figures;
  // In WAL mode, synchronous=FULL syncs the log at every commit, so the one commit below pays for
  // a durable write.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  for (const QString& table : schema::AllMusicTables()) sqlite3_exec(db, table.toUtf8().constData(), nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db,
                     "insert into AllMusic (Gid, AddTime, Song, Artist, Album, Genre, LSrc, TrackNum, Frequency, "
                     "TotleTime, BitRate) values (?1, datetime('now','localtime'), ?2, ?3, ?4, ?5, ?1, ?6, ?7, ?8, ?9)",
                     -1, &insert, nullptr);
  QElapsedTimer clock;
  clock.start();
  sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
  QDirIterator it(musicFolder, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const qint64 size = it.fileInfo().size();
    // Both limits are inclusive and come from ScanFolder.h.
    if (size < static_cast<qint64>(kScanMinFileSize) || size > static_cast<qint64>(kScanMaxFileSize)) continue;
    const QByteArray name = QFile::encodeName(file);
    TagLib::FileRef ref(name.constData(), true, TagLib::AudioProperties::Average);
    if (ref.isNull() || !ref.tag()) continue;
    const TagLib::Tag* tag = ref.tag();
    // Parameter 1 fills two columns, Gid and LSrc, with the file's path.
    sqlite3_bind_text(insert, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    BindText(insert, 2, tag->title());
    BindText(insert, 3, tag->artist());
    BindText(insert, 4, tag->album());
    BindText(insert, 5, tag->genre());
    sqlite3_bind_int(insert, 6, static_cast<int>(tag->track()));
    const TagLib::AudioProperties* audio = ref.audioProperties();
    sqlite3_bind_int(insert, 7, audio ? audio->sampleRate() : 0);
    sqlite3_bind_int(insert, 8, audio ? audio->lengthInSeconds() : 0);
    sqlite3_bind_int(insert, 9, audio ? audio->bitrate() : 0);
    if (sqlite3_step(insert) == SQLITE_DONE) ++figures.rows;
    // A stepped statement takes new bindings only after a reset. The reset keeps the old values,
    // which does no harm because all nine are bound again for the next file.
    sqlite3_reset(insert);
  }
  // Committed before the clock is read, so the durable write counts in the seconds.
  sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  figures.seconds = clock.nsecsElapsed() / 1e9;
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return figures;
}
