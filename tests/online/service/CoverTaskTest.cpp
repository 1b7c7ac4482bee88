#include "TaskTestEnv.h"

#include "Fixtures.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "online/service/CVTTaskWorker.h"
#include "online/service/CoverImage.h"
#include "online/service/ServiceThreads.h"
#include "online/service/SongTasks.h"

#include <QFile>

namespace {

using CoverTaskTest = TaskTest;

// The picture the stand-in serves at the address of its "getpic" fixture.
QByteArray StandinCover() { return QByteArray::fromStdString(standin::MakeBitmap(120, 120)); }

}  // namespace

TEST_F(CoverTaskTest, CoverFileIsNamedByArtistAndTitleInsideTheCoverFolder) {
  MusicRecord record;
  record.Artist = QStringLiteral("AC/DC");
  record.Song = QStringLiteral("../夜");
  // Each "/" turns into "_", so "AC/DC" gives "AC_DC" and "../夜" gives ".._夜". With no separator
  // left, the dots cannot lead out of the coverimage folder.
  EXPECT_EQ(CoverImagePath(record), m_home.Path() + QStringLiteral("coverimage/AC_DC-.._夜.bmp"));
}

TEST_F(CoverTaskTest, CoverIsFetchedAndReported) {
  IMedia* song = LibrarySong(QStringLiteral("夜曲"), QStringLiteral("周"));
  song->GetRecord()->CmsID = QStringLiteral("c9");
  ASSERT_TRUE(StartMediaTask(kMediaTaskCover, song));
  CVTServiceThreads::JoinAll();

  EXPECT_EQ(ReadFileBytes(m_home.Path() + QStringLiteral("coverimage/周-夜曲.bmp")), StandinCover());
  EXPECT_EQ(song->GetRecord()->Pic, 1);
  EXPECT_EQ(m_tasks->coversReady, (std::vector<std::pair<IMedia*, int>> {{song, 1}}));
  const auto requests = m_server.RequestsFor("getpic");
  ASSERT_EQ(requests.size(), 1u);
  // The whole map is compared, so an additional or missing parameter fails too. The CmsID travels
  // as typeid, and filename is present but empty.
  const std::map<std::string, std::string> expected = {
      {"typeid", "c9"},  {"pictype", "2"},  {"artist", "周"},   {"album", "专辑"},    {"songname", "夜曲"},
      {"filename", ""},  {"offset", "1"},   {"rows", "1"},     {"width", "300"},   {"height", "300"},
      {"fullpath", (m_home.Path() + QStringLiteral("music/夜曲.mp3")).toStdString()},
  };
  EXPECT_EQ(Params(requests[0]), expected);
}

TEST_F(CoverTaskTest, ExistingCoverIsKeptUnlessTheSongIsMarkedForRefresh) {
  IMedia* song = NewSong(QStringLiteral("a"));
  const QString path = CoverImagePath(*song->GetRecord());
  ASSERT_TRUE(WriteFileBytes(path, "an older cover picture"));

  // An existing file counts as success without a request, even though these bytes are no bitmap.
  EXPECT_EQ(CVTTaskWorker().GetPicture(song, 2), 1);
  EXPECT_TRUE(m_server.RequestsFor("getpic").empty());
  EXPECT_EQ(ReadFileBytes(path), QByteArray("an older cover picture"));

  // The refresh mark makes the same call fetch again and overwrite the file.
  song->SetFlags(MEDIA_REFRESH);
  EXPECT_EQ(CVTTaskWorker().GetPicture(song, 2), 1);
  EXPECT_EQ(m_server.RequestsFor("getpic").size(), 1u);
  EXPECT_EQ(ReadFileBytes(path), StandinCover());
}

TEST_F(CoverTaskTest, FailuresLeaveNoCover) {
  struct Case {
    const char* name;
    std::string reply;
    standin::Fault fault;
    int pic;  // the record's Pic afterwards, from 1: only an answer that names no cover clears it
  };
  auto naming = [](const std::string& address) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><response><url value=\"" + address + "\"/></response>";
  };
  const std::string noAddress = naming("");
  const std::string missing = naming("{base}/no/such.bmp");
  const std::string tiny = naming("{base}/tiny.bmp");
  // Four bytes that begin like a bitmap but end long before a picture could.
  m_server.SetFile("/tiny.bmp", "BM12");
  const Case cases[] = {
      {"no address", noAddress, {}, 0},
      {"picture missing", missing, {}, 0},
      {"picture too short to be one", tiny, {}, 0},
      {"request failed", {}, standin::Fault::Status(500), 1},
      {"not parsable", {}, standin::Fault::Malformed(), 1},
      {"no root", {}, standin::Fault::NoRoot(), 1},
  };
  IMedia* song = NewSong(QStringLiteral("a"));
  const QString path = CoverImagePath(*song->GetRecord());
  for (const Case& c : cases) {
    // The last three cases have no reply of their own; their fault decides the outcome, whatever
    // reply is still set.
    if (!c.reply.empty()) m_server.SetMethodReply("getpic", standin::Reply::Xml(c.reply));
    m_server.SetFault("getpic", c.fault);
    // Starting from 1 each round tells a cleared Pic (0) from one that was left alone (1).
    song->GetRecord()->Pic = 1;
    EXPECT_EQ(CVTTaskWorker().GetPicture(song, 2), 0) << c.name;
    EXPECT_EQ(song->GetRecord()->Pic, c.pic) << c.name;
    EXPECT_FALSE(QFile::exists(path)) << c.name;
  }
  EXPECT_TRUE(m_report.Taken().empty());

  // Forget the requests of the loop, so that the last check covers just the exiting and the
  // offline call.
  m_server.ClearRequests();
  CVTServiceHost::SetExiting(true);
  EXPECT_EQ(CVTTaskWorker().GetPicture(song, 2), 0);
  // Reset before the offline call, which would otherwise be stopped by the flag and not by the
  // closed port.
  CVTServiceHost::SetExiting(false);
  PointAtClosedPort();
  EXPECT_EQ(CVTTaskWorker().GetPicture(song, 2), 0);
  EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(CoverTaskTest, TaskHoldsTheSongUntilItEnds) {
  IMedia* song = NewSong(QStringLiteral("a"));
  // The delay keeps the task running while its reference is counted.
  m_server.SetFault("getpic", standin::Fault::Delay(200));
  ASSERT_TRUE(StartMediaTask(kMediaTaskCover, song));
  // The task's own reference on top of the test's.
  EXPECT_EQ(song->AddRef(), 3);
  song->Release();
  // Kind 7 starts a thread but sends neither a cover nor a lyrics request, and it has to give its
  // reference back as well.
  ASSERT_TRUE(StartMediaTask(7, song));
  CVTServiceThreads::JoinAll();
  // One reference of the test plus this one: both tasks have released theirs.
  EXPECT_EQ(song->AddRef(), 2);
  song->Release();
  EXPECT_EQ(m_server.RequestsFor("getpic").size(), 1u);
  EXPECT_EQ(m_server.RequestsFor("lrc").size(), 0u);
}
