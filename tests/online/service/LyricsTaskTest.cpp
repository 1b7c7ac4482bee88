/*
 * Follows the lyrics task from the "lrc" request to the song, the Lyrics table and the notices in
 * m_tasks. GetLyrics uses the text a song already has unless it is marked for refresh; otherwise
 * it fetches a reply, breaks it into lines as LyricsFromReply does and sets it on the song. A
 * library song also gets a row in the table and its Lrc set. The second argument of GetLyrics
 * decides whether the ready notice is sent.
 */
#include "TaskTestEnv.h"

#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/VTStatement.h"
#include "online/service/CVTTaskWorker.h"
#include "online/service/SongTasks.h"
#include "online/service/ServiceThreads.h"
#include "platform/text/AnsiText.h"

#include <sqlite3.h>

namespace {

class LyricsTaskTest : public TaskTest {
 protected:
  // The stored text of the Gid's row; "<no row>" when there is none.
  static QString StoredLyrics(const QString& gid) {
    // Parameters are numbered from 1 and result columns from 0, as in SQLite. The marker keeps a
    // missing row apart from a row with empty text.
    CVTStatement select(CVTConf::GetInstance()->GetLyricDb(), QStringLiteral("select Lrc from Lyrics where Gid = ?"));
    select.Bind(1, gid);
    return select.Step() == SQLITE_ROW ? select.Text(0) : QStringLiteral("<no row>");
  }
  static QString Lyrics(IMedia* song) {
    QString text;
    song->GetLyricsText(text);
    return text;
  }
};

// The content of the "lrc" fixture, as the item receives it.
const QString kFixtureLyrics =
    QStringLiteral("\n[ti:示例]\n[00:01.00]第一行歌词\n[00:04.50]第二行歌词\n[00:08.00]第三行歌词");

}  // namespace

// A line break goes in front of each time tag, even the first, which is why the results begin with
// one. A doubled "[" shrinks to one, and text ahead of the first tag is kept.
TEST(LyricsFromReply, EveryTimeTagStartsALine) {
  const std::pair<const char*, QString> cases[] = {
      {"[00:01.00]one[00:02.00]two", QStringLiteral("\n[00:01.00]one\n[00:02.00]two")},
      {"[[00:01.00]one", QStringLiteral("\n[00:01.00]one")},
      {"\xe6\xad\x8c[00:03.00]", QStringLiteral("歌\n[00:03.00]")},
      {"", QString()},
  };
  for (const auto& [content, expected] : cases) {
    EXPECT_EQ(CVTTaskWorker::LyricsFromReply(QByteArray(content)), expected) << content;
  }
}

TEST_F(LyricsTaskTest, ServiceLyricsAreSetStoredAndReported) {
  IMedia* song = LibrarySong(QStringLiteral("情歌"));
  song->GetRecord()->Sysid = QStringLiteral("s7");
  ASSERT_TRUE(StartMediaTask(kMediaTaskLyrics, song));
  // The text, the row and the notice all come from the task's thread, so it has to end first.
  CVTServiceThreads::JoinAll();

  EXPECT_EQ(Lyrics(song), kFixtureLyrics);
  EXPECT_EQ(song->IsLyricsLoaded(), 1);
  EXPECT_EQ(StoredLyrics(song->GetRecord()->Gid), kFixtureLyrics);
  EXPECT_EQ(song->GetRecord()->Lrc, 1);
  EXPECT_EQ(LyricsReady(), std::vector<IMedia*> {song});

  const auto requests = m_server.RequestsFor("lrc");
  ASSERT_EQ(requests.size(), 1u);
  // The Sysid travels as musicid and the Gid as id; the Gid is also the key of the stored row.
  const std::map<std::string, std::string> expected = {
      {"musicid", "s7"},
      {"id", "gid-情歌"},
      {"artist", "歌手"},
      {"album", "专辑"},
      {"songname", "情歌"},
      {"filename", "情歌"},
      {"fullpath", (m_home.Path() + QStringLiteral("music/情歌.mp3")).toStdString()},
      {"type", "lrc"},
      {"source", "3"},
  };
  EXPECT_EQ(Params(requests[0]), expected);
}

TEST_F(LyricsTaskTest, OwnLyricsAreUsedUnlessTheSongIsMarkedForRefresh) {
  IMedia* song = LibrarySong(QStringLiteral("a"));
  song->SetLyrics(QStringLiteral("[00:01.00]own"));
  // The song's own text is enough: no request goes out, but the notice is still sent.
  EXPECT_EQ(CVTTaskWorker().GetLyrics(song, 1), 1);
  EXPECT_TRUE(m_server.RequestsFor("lrc").empty());
  EXPECT_EQ(Lyrics(song), QStringLiteral("[00:01.00]own"));
  EXPECT_EQ(LyricsReady().size(), 1u);

  song->SetFlags(MEDIA_REFRESH);
  // With notify 0 the new text is set without a notice, so the single entry below is still the one
  // from the first call.
  EXPECT_EQ(CVTTaskWorker().GetLyrics(song, 0), 1);
  EXPECT_EQ(m_server.RequestsFor("lrc").size(), 1u);
  EXPECT_EQ(Lyrics(song), kFixtureLyrics);
  EXPECT_EQ(LyricsReady().size(), 1u) << "no notice without notify";
}

TEST_F(LyricsTaskTest, StoredRowKeepsItsText) {
  IMedia* song = LibrarySong(QStringLiteral("a"));
  CVTStatement insert(CVTConf::GetInstance()->GetLyricDb(),
                      QStringLiteral("insert into Lyrics(Gid, Lrc) values(?, ?)"));
  // The row has to be there before the fetch, because the test is about what happens to an
  // existing one.
  ASSERT_EQ(insert.Bind(1, song->GetRecord()->Gid).Bind(2, QStringLiteral("旧的")).Run(), SQLITE_OK);
  song->SetFlags(MEDIA_REFRESH);

  EXPECT_EQ(CVTTaskWorker().GetLyrics(song, 1), 1);
  EXPECT_EQ(Lyrics(song), kFixtureLyrics);
  // The song shows the fetched text while the row keeps the old one: a refresh does not overwrite
  // what is stored.
  EXPECT_EQ(StoredLyrics(song->GetRecord()->Gid), QStringLiteral("旧的"));
}

TEST_F(LyricsTaskTest, SongOutsideTheLibraryGetsTextButNoRow) {
  IMedia* notFiled = NewSong(QStringLiteral("a"));
  IMedia* temporary = LibrarySong(QStringLiteral("b"));
  temporary->SetFlags(MEDIA_TEMPORARY);
  // Two ways to be outside the library: never filed, or filed but marked temporary. Both get the
  // text and the notice, but no row, and Lrc stays 0.
  for (IMedia* song : {notFiled, temporary}) {
    EXPECT_EQ(CVTTaskWorker().GetLyrics(song, 1), 1);
    EXPECT_EQ(Lyrics(song), kFixtureLyrics);
    EXPECT_EQ(StoredLyrics(song->GetRecord()->Gid), QStringLiteral("<no row>"));
    EXPECT_EQ(song->GetRecord()->Lrc, 0);
  }
  EXPECT_EQ(LyricsReady(), (std::vector<IMedia*> {notFiled, temporary}));
}

TEST_F(LyricsTaskTest, MusicWithoutContentShowsThatThereAreNone) {
  m_server.SetMethodReply(
      "lrc", standin::Reply::Xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?><response><music/></response>"));
  IMedia* song = LibrarySong(QStringLiteral("a"));
  // Starts at 1 to show that an answer without lyrics clears it.
  song->GetRecord()->Lrc = 1;

  // Here the result follows the notify argument: 0 without it, 1 with it.
  EXPECT_EQ(CVTTaskWorker().GetLyrics(song, 0), 0);
  EXPECT_EQ(CVTTaskWorker().GetLyrics(song, 1), 1);
  EXPECT_EQ(Lyrics(song), QString());
  EXPECT_EQ(song->GetRecord()->Lrc, 0);
  // Both calls post the message, even the one without notify.
  EXPECT_EQ(m_tasks->lyricsNotFound, (std::vector<QString>(2, QStringLiteral("抱歉，找不到歌词！"))));
  EXPECT_TRUE(LyricsReady().empty());
}

TEST_F(LyricsTaskTest, FailuresPostNothing) {
  struct Case {
    const char* name;
    standin::Fault fault;
    int result;
  };
  // A result of 1 does not mean that text was found: a request that brings nothing back gives 1, a
  // reply that cannot be used gives 0.
  const Case cases[] = {
      {"request failed", standin::Fault::Status(500), 1},
      {"empty reply", standin::Fault::Empty(), 1},
      {"not parsable", standin::Fault::Malformed(), 0},
      {"no root", standin::Fault::NoRoot(), 0},
  };
  IMedia* song = LibrarySong(QStringLiteral("a"));
  for (const Case& c : cases) {
    m_server.SetFault("lrc", c.fault);
    EXPECT_EQ(CVTTaskWorker().GetLyrics(song, 1), c.result) << c.name;
  }
  // Comes after the loop because nothing here points back to the server.
  PointAtClosedPort();
  EXPECT_EQ(CVTTaskWorker().GetLyrics(song, 1), 1) << "offline";

  EXPECT_EQ(Lyrics(song), QString());
  EXPECT_TRUE(LyricsReady().empty());
  EXPECT_TRUE(m_tasks->lyricsNotFound.empty());
  EXPECT_TRUE(m_report.Taken().empty());
}
