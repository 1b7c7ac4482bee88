#include "ServiceTestEnv.h"

#include "online/http/CVTCINet.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/ServiceErrors.h"
#include "platform/audio/EngineFixture.h"
#include "platform/text/AnsiText.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using StandinFixturesTest = ServiceTest;

}  // namespace

TEST_F(StandinFixturesTest, EveryMethodAnswersWithADocument) {
  for (const char* method : {"start", "update", "getmenu", "addplaygroup", "updateplaygroupname", "deleteplaygroup",
                             "synsongs2group", "addqukusong2group", "deletesong", "getsongofusersgroup", "getrandom",
                             "addsongscore", "getpic", "lrc", "addmessage"}) {
    // No document is handed over; the m field in the prefix is enough for the server to choose a
    // reply.
    ServiceReply reply;
    const QString prefix = QStringLiteral("m=%1&value=").arg(QLatin1String(method));
    EXPECT_EQ(CVTServiceClient::CallService(MethodUrl(), nullptr, prefix, 102400, kServiceCallGeneral, reply),
              kServiceHandled)
        << method;
  }
  // One check after the loop covers all the methods, as the report keeps failures until they are
  // taken.
  EXPECT_TRUE(m_report.Taken().empty());
}

TEST_F(StandinFixturesTest, AccountEndpointsAnswer) {
  CVTCINet net;
  char reply[1024] = {};
  ASSERT_EQ(CVTServiceClient::PostRequest(net, CVTServiceHost::ServiceUrl(kUserInfoPath), nullptr,
                                          QStringLiteral("id=abc"), reply, sizeof reply, nullptr),
            1);
  // The user information comes in the ANSI code page, its fields ended by "$".
  EXPECT_TRUE(text::FromAnsiZ(reply).startsWith(QStringLiteral("0$13800138000$0$测试用户$")));
  ASSERT_EQ(CVTServiceClient::PostRequest(net, CVTServiceHost::ServiceUrl(kSessionPath), nullptr,
                                          QStringLiteral("id="), reply, sizeof reply, nullptr),
            1);
  EXPECT_EQ(m_server.Requests().back().body, "id=");
}

TEST_F(StandinFixturesTest, APortInUseIsRefused) {
  standin::StandinServer second;
  // Asks for the port the fixture's server already holds. Success would be a number above 0, which
  // SetUp relies on.
  EXPECT_EQ(second.Start(m_server.Port()), -1);
}

TEST_F(StandinFixturesTest, EveryPageOfTheMenuIsServed) {
  CVTCINet net;
  // Static, which keeps 16 KB off the stack.
  static char reply[16384];
  int length = 0;
  ASSERT_GT(net.Post(MethodUrl(), reply, sizeof reply, length, QStringLiteral("m=getmenu&value=")), 0);
  QStringList pages;
  // The text is bounded by the length that Post returned, and an empty Url element does not match.
  for (const QRegularExpressionMatch& url : QRegularExpression(QStringLiteral("<Url>([^<]+)</Url>"))
                                                .globalMatch(QString::fromUtf8(reply, length)))
    pages << url.captured(1);
  // Without this check a menu with no addresses would pass, as the loop below would have nothing
  // to do.
  ASSERT_FALSE(pages.isEmpty());
  QTemporaryDir folder;
  for (const QString& page : pages) {
    int bytes = 0;
    // Each page goes to the same file name, as only the result of the download is checked.
    EXPECT_EQ(net.DownLoad(page, folder.filePath(QStringLiteral("page.html")), bytes), 1) << qPrintable(page);
  }
}

// Every song its pages and replies offer is there, as a song the player's audio layer plays.
TEST_F(StandinFixturesTest, EverySongItsPagesAndRepliesOfferPlays) {
  DiskOutput output;
  ASSERT_TRUE(output.Ready()) << BASS_ErrorGetCode();
  QStringList songs;
  // Captures what follows the {base} placeholder: "{base}/a/b.mp3" gives "/a/b.mp3", which is
  // joined to the server's address below. Quotes, blanks and angle brackets end an address.
  const QRegularExpression address(QStringLiteral("\\{base\\}(/[^\\s\"'<>^{}|]+\\.(mp3|wma|wav))"));
  QDirIterator fixtures(QStringLiteral(":/standin"), QDir::Files, QDirIterator::Subdirectories);
  while (fixtures.hasNext()) {
    QFile fixture(fixtures.next());
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly)) << qPrintable(fixture.fileName());
    for (const QRegularExpressionMatch& song : address.globalMatch(QString::fromUtf8(fixture.readAll())))
      songs << song.captured(1);
  }
  // Several fixtures may offer the same song; it is played once.
  songs.removeDuplicates();
  ASSERT_FALSE(songs.isEmpty());
  for (const QString& song : songs) {
    const QByteArray url = (QString::fromStdString(m_server.BaseUrl()) + song).toUtf8();
    const HSTREAM stream = BASS_StreamCreateURL(url.constData(), 0, BASS_STREAM_STATUS, nullptr, nullptr);
    EXPECT_NE(stream, 0u) << qPrintable(song) << ": error " << BASS_ErrorGetCode();
    // A zero handle cannot be played or freed, so this song is skipped and the remaining ones are
    // still tried.
    if (!stream) continue;
    EXPECT_TRUE(BASS_ChannelPlay(stream, FALSE)) << qPrintable(song);
    // A successful start does not yet prove that sound came through; a position above 0 does.
    EXPECT_TRUE(WaitUntil([stream] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > 0; })) << qPrintable(song);
    BASS_StreamFree(stream);
  }
}
