/*
 * Checks where a lyrics text goes after the user has shifted its times: into the song item and,
 * under some conditions, into the song's row of the Lyrics table. A test loads a text into the
 * model together with a song, shifts it, saves with the same amount and then reads both places
 * back. The row changes only when the model has a library, the song is filed there and not
 * temporary, and a row already exists. The database belongs to the shared configuration object, so
 * each test opens it in its own folder and closes it again.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QDir>
#include <QString>

#include "common/TestEnv.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/VTMediaData.h"
#include "media/VTSqlite.h"
#include "media/VTStatement.h"
#include "platform/text/AnsiText.h"
#include "media/Lyrics.h"

namespace {

// The caller gets the song with one reference, which it must release or hand to the library.
IMedia* NewSong(const QString& gid, int flags = 0) {
  IMedia* song = CreateMedia(0);
  auto* record = new MusicRecord;
  record->Gid = gid;
  record->LSrc = QStringLiteral("/music/") + gid + QStringLiteral(".mp3");
  song->Attach(record, nullptr);
  song->SetFlags(flags);
  return song;
}

QString LyricsOf(IMedia* song) {
  QString text;
  song->GetLyricsText(text);
  return text;
}

class LyricsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SelectUIText(936);
    conf->m_strDataPath = home.Path() + QStringLiteral("data/");
    // The folder has to exist before the database is opened, since SQLite makes the file but not
    // the folder.
    ASSERT_TRUE(QDir().mkpath(conf->m_strDataPath));
    conf->OpenLyricDb();
    db = conf->GetLyricDb();
    // The helpers below use db without a check, so a failed open must stop the test before its
    // body runs.
    ASSERT_TRUE(db && db->IsOpen());
  }
  // The configuration object outlives the fixture, so its databases are closed here, while the
  // home still exists. After this db must not be used.
  void TearDown() override { conf->CloseDatabases(); }

  // ASSERT_EQ returns from the helper alone: a failed insert marks the test as failed, but its
  // body runs on.
  void InsertRow(const QString& gid, const QString& lrc) {
    CVTStatement insert(db, QStringLiteral("insert into Lyrics(Gid, Lrc) values(?, ?)"));
    ASSERT_EQ(insert.Bind(1, gid).Bind(2, lrc).Run(), SQLITE_OK);
  }
  // The stored bytes of a row's Lrc as they are, or "missing" without a row.
  QByteArray RowBytes(const QString& gid) {
    // This goes through sqlite's own functions because CVTStatement would decode the text, and the
    // tests compare the bytes in the table.
    sqlite3_stmt* select = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db->Handle(), "select Lrc from Lyrics where Gid = ?", -1, &select, nullptr), SQLITE_OK);
    const QByteArray key = gid.toLatin1();
    sqlite3_bind_text(select, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    QByteArray bytes("missing");
    if (sqlite3_step(select) == SQLITE_ROW) {
      // The bytes are copied here, as sqlite's buffer ends with the finalize below.
      bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(select, 0)), sqlite3_column_bytes(select, 0));
    }
    sqlite3_finalize(select);
    return bytes;
  }
  // Files a song in the library, which takes the creator's reference.
  IMedia* AddToLibrary(const QString& gid, int flags = 0) {
    // The pointer returned is borrowed from the library, so a test must not release it.
    IMedia* song = NewSong(gid, flags);
    EXPECT_EQ(library.AddMedia(song), 1);
    return song;
  }

  // Members are destroyed in reverse order: the library goes first and the home last.
  ScopedTestHome home;
  CVTConf* conf = CVTConf::GetInstance();
  CVTSqlite* db = nullptr;
  CVTMediaData library;
};

const QString kSongKey = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kNextKey = QStringLiteral("fedcba9876543210fedcba9876543210");

TEST_F(LyricsStoreTest, StoresTheAdjustedTextWithTheLoadedSongNotTheNextOne) {
  // The apostrophe and the quotes would disturb a statement put together from text, and the
  // Chinese characters have different bytes in ANSI and UTF-8.
  const QString original = u"[ti:歌]\n[00:12.00]你好，it's \"世界\"\n[00:15.50]再见\n"_qs;
  IMedia* song = AddToLibrary(kSongKey);
  IMedia* next = AddToLibrary(kNextKey);
  InsertRow(kSongKey, original);
  InsertRow(kNextKey, u"[00:01.00]next"_qs);
  song->SetLyrics(original);
  next->SetLyrics(u"[00:01.00]next"_qs);

  CLyrics lyrics(&library);
  // The song is given at loading time. SaveAdjusted takes no song, so this is what ties the save
  // to the right one.
  lyrics.LoadText(original, song);
  lyrics.ShiftTimes(500);  // one step "lyrics half a second forward"
  QList<std::pair<int, QString>> adjusted;
  for (const CLyrics_Struct& line : lyrics.m_arrLines) adjusted.append({line.nTime, line.strText});
  // By now the player has moved on to the next song; the stop stores the adjusted text.
  lyrics.SaveAdjusted(500);

  // The [ti:] line is gone because it has no time. The [00:00.00] line is the empty entry added
  // before a first line that starts late. The times are the original ones: the line shown at 11500
  // is written as 11500 + 500 = 12000, and the offset line takes the 500 off again on loading.
  const QString expected = u"[DeltalTime:500]\n[00:00.00]\n[00:12.00]你好，it's \"世界\"\n[00:15.50]再见\n"_qs;
  EXPECT_EQ(LyricsOf(song), expected);
  EXPECT_EQ(song->IsLyricsLoaded(), 1);
  EXPECT_EQ(RowBytes(kSongKey), text::ToAnsi(expected));  // the table holds ANSI text
  EXPECT_EQ(LyricsOf(next), u"[00:01.00]next"_qs);
  EXPECT_EQ(RowBytes(kNextKey), QByteArray("[00:01.00]next"));
  EXPECT_EQ(lyrics.m_nOffset, 0);

  // The stored row loads as the lines the user adjusted.
  IMedia* fresh = NewSong(kSongKey);
  // The new item has the same key but was given no text, so its lyrics must come from the row.
  ASSERT_EQ(fresh->LoadLyrics(), 1);
  CLyrics reloaded;
  reloaded.LoadText(LyricsOf(fresh), fresh);
  QList<std::pair<int, QString>> lines;
  for (const CLyrics_Struct& line : reloaded.m_arrLines) lines.append({line.nTime, line.strText});
  EXPECT_EQ(lines, adjusted);
  // The model holds a reference to the song. Clearing it first leaves just the test's own for the
  // Release.
  reloaded.Clear();
  fresh->Release();
}

TEST_F(LyricsStoreTest, OnlyTheSongItemGetsTheTextOutsideTheLibraryOrWithoutARow) {
  const QString original = u"[00:01.00]a"_qs;
  // A negative offset makes lines later: 1000 is shown at 1500 and written as 1500 - 500 = 1000.
  const QString expected = u"[DeltalTime:-500]\n[00:01.00]a\n"_qs;
  struct Case {
    const char* name;
    IMedia* song;
    bool hasRow;
    CVTMediaData* library;
  };
  // This song is never filed, so the test keeps its reference and releases it after the loop.
  IMedia* outside = NewSong(QStringLiteral("11111111111111111111111111111111"));
  // Each case lacks one condition for changing the row and meets the others.
  const QList<Case> cases = {
      {"temporary song", AddToLibrary(QStringLiteral("22222222222222222222222222222222"), MEDIA_TEMPORARY), true, &library},
      {"song outside the library", outside, true, &library},
      {"library song without a row", AddToLibrary(QStringLiteral("33333333333333333333333333333333")), false, &library},
      {"model without a library", AddToLibrary(QStringLiteral("44444444444444444444444444444444")), true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString gid = c.song->GetRecord()->Gid;
    if (c.hasRow) InsertRow(gid, original);
    CLyrics lyrics(c.library);
    lyrics.LoadText(original, c.song);
    lyrics.ShiftTimes(-500);
    lyrics.SaveAdjusted(-500);
    EXPECT_EQ(LyricsOf(c.song), expected);
    EXPECT_EQ(c.song->IsLyricsLoaded(), 1);
    // An existing row keeps its old text, and a missing one is not added.
    EXPECT_EQ(RowBytes(gid), c.hasRow ? text::ToAnsi(original) : QByteArray("missing"));
  }
  outside->Release();
}

TEST_F(LyricsStoreTest, NothingIsStoredWithoutTimedLinesOrWithoutASong) {
  // Plain lyrics (as a tag holds them) show as "no lyrics"; a step must not replace them.
  const QString plain = u"just words\nand more"_qs;
  IMedia* song = AddToLibrary(kSongKey);
  InsertRow(kSongKey, plain);
  song->SetLyrics(plain);
  CLyrics lyrics(&library);
  lyrics.LoadText(plain, song);
  lyrics.ShiftTimes(500);
  // Without timed lines the adjusted text is empty, and storing that would wipe out the plain
  // words.
  lyrics.SaveAdjusted(500);
  EXPECT_EQ(LyricsOf(song), plain);
  EXPECT_EQ(RowBytes(kSongKey), plain.toLatin1());

  CLyrics songless(&library);
  songless.LoadText(u"[00:01.00]a"_qs);
  // Here the lines are timed but there is no song to store them with, so the call must end without
  // touching the row above.
  songless.SaveAdjusted(500);
  EXPECT_EQ(songless.m_nOffset, 0);
  EXPECT_EQ(RowBytes(kSongKey), plain.toLatin1());
}

}  // namespace
