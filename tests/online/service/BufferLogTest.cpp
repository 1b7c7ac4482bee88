#include "ServiceTestEnv.h"

#include "media/MusicRecord.h"
#include "online/service/CVTTaskWorker.h"
#include "online/service/PlayBufferLog.h"
#include "online/service/ServiceThreads.h"
#include "platform/text/AnsiText.h"

namespace {

using BufferLogTest = ServiceTest;

// The title and address hold "&" and "=", and the artist is not ASCII, so a value sent without
// encoding would split the form or arrive garbled. LSrc is left unset, which makes this a network
// song.
MusicRecord NetworkSong() {
  MusicRecord song;
  song.Song = QStringLiteral("Rock & Roll=1");
  song.Artist = QStringLiteral("歌手");
  song.Sysid = QStringLiteral("s42");
  song.CmsID = QStringLiteral("c43");
  song.NSrc = QStringLiteral("http://media.example/a.mp3?x=1&y=2");
  return song;
}

// Starts with one empty piece and opens another at each separator, so empty fields survive:
// "a\t\tb" gives "a", "" and "b".
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == separator) pieces.emplace_back();
    else pieces.back() += c;
  }
  return pieces;
}

}  // namespace

TEST_F(BufferLogTest, RecordOfAStoppedSong) {
  struct Case {
    qint64 positionMs;
    qint64 lengthMs;
    const char* position;
    const char* length;
    int endKind;
  };
  // Times are cut to whole seconds, so 199500 ms shows as 03:19, yet that counts as end kind 2
  // while 03:18 gives 1. The last case, 6065000 ms, clears both texts and the kind although its
  // length is in range.
  const Case cases[] = {
      {0, 200000, "00:00", "03:20", 0},
      {800, 200000, "00:00", "03:20", 0},
      {199500, 200000, "03:19", "03:20", 2},
      {200400, 200000, "03:20", "03:20", 2},
      {198000, 200000, "03:18", "03:20", 1},
      {179000, 181000, "02:59", "03:01", 1},  // a second short, but not in the last minute
      {61000, 200000, "01:01", "03:20", 1},
      {101 * 60000 + 5000, 200000, "00:00", "00:00", 0},
  };
  const MusicRecord song = NetworkSong();
  for (const Case& c : cases) {
    const PlayBufferLog log = PlayBufferLog::FromSong(song, 1000, 1750, c.positionMs, c.lengthMs);
    EXPECT_EQ(log.strPosition, QLatin1String(c.position)) << c.positionMs;
    EXPECT_EQ(log.strLength, QLatin1String(c.length)) << c.positionMs;
    EXPECT_EQ(log.nEndKind, c.endKind) << c.positionMs;
  }
  const PlayBufferLog log = PlayBufferLog::FromSong(song, 1000, 1750, 0, 0);
  // 1750 - 1000 = 750, the difference of the two time arguments.
  EXPECT_EQ(log.nBufferTime, 750);
  EXPECT_EQ(log.strSource, song.NSrc);
  EXPECT_EQ(log.bNetwork, 1);

  MusicRecord local = song;
  // The copy still has its NSrc, so this shows that a local path wins over it.
  local.LSrc = QStringLiteral("/music/a.mp3");
  const PlayBufferLog localLog = PlayBufferLog::FromSong(local, 0, 0, 0, 0);
  EXPECT_EQ(localLog.strSource, local.LSrc);
  EXPECT_EQ(localLog.bNetwork, 0);
}

TEST_F(BufferLogTest, PlayedSongIsSentWithEachValueEncoded) {
  const PlayBufferLog log = PlayBufferLog::FromSong(NetworkSong(), 5000, 5300, 199500, 200000);
  EXPECT_EQ(CVTTaskWorker().SendBufferLog(&log), 1);

  const std::vector<standin::RecordedRequest> requests = m_server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // No value adds a form field.
  ASSERT_EQ(requests[0].form.size(), 2u);
  EXPECT_EQ(requests[0].Field("m"), "bufferlog");
  const std::vector<std::string> fields = Split(requests[0].Field("r"), '\t');
  const std::vector<std::string> expected = {
      "00", "5000", "5300", "03:19", "03:20", "300", "2", "11", text::ToAnsi(u"歌手").toStdString(), "Rock & Roll=1",
      "s42", "c43", "http://media.example/a.mp3?x=1&y=2", "1", "22"};
  // Thirteen more fields have to be present but empty, 28 in all.
  ASSERT_EQ(fields.size(), expected.size() + 13);
  for (size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i], i < expected.size() ? expected[i] : std::string()) << i;
  }
}

TEST_F(BufferLogTest, NotSentWithoutARecordOrALogAddress) {
  EXPECT_EQ(CVTTaskWorker().SendBufferLog(nullptr), 0);
  const PlayBufferLog log = PlayBufferLog::FromSong(NetworkSong(), 0, 0, 0, 0);
  CVTConf::GetInstance()->m_mapUrls.remove(QStringLiteral("logserverurl"));
  EXPECT_EQ(CVTTaskWorker().SendBufferLog(&log), 0);
  EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(BufferLogTest, ThreadSendsTheRecordItWasGiven) {
  // The record is a temporary that ends with this statement, so the thread must not depend on it
  // afterwards.
  ASSERT_TRUE(StartBufferLogThread(PlayBufferLog::FromSong(NetworkSong(), 0, 0, 61000, 200000)));
  CVTServiceThreads::JoinAll();
  const std::vector<standin::ReceivedLog> logs = m_server.Logs("bufferlog");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(Split(logs[0].record, '\t')[3], "01:01");
}
