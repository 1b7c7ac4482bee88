// The player with the service addresses of the built program folder's own files: a page, the
// lyrics and the cover of a song arrive from the stand-in, and with
// nothing answering there the page views say so.

#include "MainWindowFixture.h"

#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "online/service/CoverImage.h"
#include "online/web/PageViewPlace.h"
#include "StandinServer.h"
#include "ui/PicView.h"
#include "media/Lyrics.h"
#include "windows/VelotuneDlg.h"

#include <QTcpServer>
#include <memory>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

class OnlineDefaultsTest : public MainWindowTest {
 protected:
  OnlineDefaultsTest() {
    CVTConf* conf = CVTConf::GetInstance();
    m_savedUrls = conf->m_mapUrls;
    m_savedHosts = conf->m_arrDefaultUrls[5];
  }
  ~OnlineDefaultsTest() override {
    StopPlayer();
    CVTConf* conf = CVTConf::GetInstance();
    conf->m_mapUrls = m_savedUrls;
    conf->m_arrDefaultUrls[5] = m_savedHosts;
  }

  // The service addresses of the build's program folder, with `fromPort` turned into `toPort`.
  void UseBuiltServiceAddress(const QByteArray& fromPort = {}, const QByteArray& toPort = {}) {
    const QString built = qEnvironmentVariable("SONVIA_PROGRAM_DIR") + QStringLiteral("/data/server.xml");
    QByteArray xml = ReadFileBytes(built);
    ASSERT_FALSE(xml.isEmpty()) << qPrintable(built);
    if (!fromPort.isEmpty()) xml.replace(":" + fromPort, ":" + toPort);
    const QString path = m_program + QStringLiteral("data/server.xml");
    ASSERT_TRUE(WriteFileBytes(path, xml));
    CVTConf* conf = CVTConf::GetInstance();
    conf->m_mapUrls.clear();
    conf->m_arrDefaultUrls[5].clear();
    ASSERT_EQ(conf->LoadServerXml(path), 0);
  }
  // The advertisement view's page, once the web views have loaded.
  QWebEnginePage* AdPage() {
    PumpUntil([&] { return Main().m_pAdView->View() != nullptr; }, 180000);
    auto* view = Main().m_pAdView->GetWidget()->findChild<QWebEngineView*>();
    return view ? view->page() : nullptr;
  }
  // The page's text once it holds `wanted` (asked again until then), or the last text seen.
  QString PageText(QWebEnginePage* page, const QString& wanted) {
    auto text = std::make_shared<QString>();  // answers may come after this returns
    auto asked = std::make_shared<bool>(false);
    PumpUntil([&] {
      if (!*asked) {
        *asked = true;
        page->toPlainText([text, asked](const QString& t) {
          *text = t;
          *asked = false;
        });
      }
      return text->contains(wanted);
    }, 180000);
    return *text;
  }
  bool LyricsHold(const QString& line) {
    for (const CLyrics_Struct& l : m_controller->m_pLyrics->m_arrLines)
      if (l.strText == line) return true;
    return false;
  }

  QMap<QString, QString> m_savedUrls;
  QStringList m_savedHosts;
};

TEST_F(OnlineDefaultsTest, APageLyricsAndACoverArriveFromTheStandinOfPlay) {
  standin::StandinServer service;
  // The built files name play.sh's port (ServerXml tests hold that); this run's stand-in listens
  // on a free one, so that a stand-in already running there changes nothing.
  const int port = service.Start(0);
  ASSERT_GT(port, 0);
  UseBuiltServiceAddress("8090", QByteArray::number(port));
  StartPlayer();
  QWebEnginePage* ad = AdPage();
  ASSERT_NE(ad, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return ad->title() == QStringLiteral("推荐"); }, 180000)) << qPrintable(ad->url().toString());
  EXPECT_TRUE(PageText(ad, QStringLiteral("晴天")).contains(QStringLiteral("晴天")));

  IMedia* song = AddSong(QStringLiteral("tone"));
  ASSERT_NE(song, nullptr);
  song->GetRecord()->Artist = QStringLiteral("Artist");
  Main().SendMessage(WM_COMMAND, CVelotuneDlg::kIdPlay, 0);
  ASSERT_EQ(m_controller->m_pCurMedia, song);
  EXPECT_TRUE(PumpUntil([&] { return LyricsHold(QStringLiteral("第一行歌词")); }, 180000));
  const QString cover = CoverImagePath(*song->GetRecord());
  EXPECT_TRUE(PumpUntil([&] { return Main().m_viewCover->Incoming().path == cover; }, 180000)) << qPrintable(cover);
  EXPECT_FALSE(service.RequestsFor("lrc").empty());
  EXPECT_FALSE(service.RequestsFor("getpic").empty());
}

TEST_F(OnlineDefaultsTest, WithNothingAnsweringThePageViewShowsTheFailure) {
  QTcpServer probe;  // a port that was free a moment ago, and nobody listens on
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const QByteArray port = QByteArray::number(probe.serverPort());
  probe.close();
  UseBuiltServiceAddress("8090", port);
  StartPlayer();
  QWebEnginePage* ad = AdPage();
  ASSERT_NE(ad, nullptr);
  const QString shown = PageText(ad, QStringLiteral("ERR_CONNECTION_REFUSED"));
  EXPECT_TRUE(shown.contains(QStringLiteral("ERR_CONNECTION_REFUSED"))) << qPrintable(shown);
}

}  // namespace
