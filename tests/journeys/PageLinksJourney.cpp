// A service page of the tree that plays its songs by script and from a frame of its own.

#include "JourneyFixture.h"
#include "JourneySteps.h"

#include "StandinServer.h"
#include "common/TlsFront.h"
#include "platform/net/HttpTrust.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

class PageLinksJourney : public JourneyTest {};

// The service's recommendation page: a button that plays a song by script, over a frame of the
// service whose button opens the other song's link as a new window.
std::string RecommendationPage(const std::string& base) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">"
         "<button style=\"position:absolute;left:0;top:0;width:300px;height:100px\" onclick=\"location.href = "
         "'selfopt://{play^song|晴天^artist|测试歌手^url|" + base + "/songs/sunny.mp3}'\">播放</button>"
         "<iframe src=\"" + base + "/pages/frame.html\" style=\"position:absolute;left:0;top:150px;width:300px;"
         "height:100px;border:0\"></iframe></body></html>";
}

std::string FramePage(const std::string& base) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">"
         "<button style=\"width:300px;height:100px\" onclick=\"window.open("
         "'selfopt://{play^song|七里香^artist|测试歌手^url|" + base + "/songs/common.mp3}')\">播放</button></body></html>";
}

bool Requested(Player& p, const std::string& path) {
  for (const standin::RecordedRequest& request : p.Service().Requests())
    if (request.path == path) return true;
  return false;
}

TEST_F(PageLinksJourney, APageOfTheTreePlaysByScriptAndFromItsFrame) {
  // The service's songs, long enough to be seen playing on a slow run.
  const QByteArray sunny = ReadFileBytes(MakeSong({QStringLiteral("sunny.mp3"), {}, {}, {}, false, 20}));
  const QByteArray common = ReadFileBytes(MakeSong({QStringLiteral("common.mp3"), {}, {}, {}, false, 20}));

  RunPlayer([&](Player& p) -> Journey {
    const std::string base = p.Service().BaseUrl();
    p.Service().SetFile("/pages/recommend.html", RecommendationPage(base), "text/html; charset=utf-8");
    p.Service().SetFile("/pages/frame.html", FramePage(base), "text/html; charset=utf-8");
    p.Service().SetFile("/songs/sunny.mp3", sunny.toStdString(), "audio/mpeg");
    p.Service().SetFile("/songs/common.mp3", common.toStdString(), "audio/mpeg");
    co_await DeclineTheWelcome(p);
    co_await p.Until("the page view", [&p] { return p.PageBrowser() != nullptr; });
    QWebEnginePage* page = p.PageBrowser()->page();
    co_await ClickTreeEntry(p, QStringLiteral("音乐推荐"));
    co_await p.Until("the page and its frame shown", [&p, page] {
      return page->url().path() == QStringLiteral("/pages/recommend.html") && !page->isLoading() &&
             Requested(p, "/pages/frame.html");
    });

    co_await p.Do([&p] { p.ClickPage(QPoint(150, 50)); });
    co_await p.Until("the page's song playing", [&p] {
      return p.PlayState() == 2 && p.PlayingTitle() == QStringLiteral("晴天");
    });
    co_await p.Do([&p] { p.ClickPage(QPoint(150, 200)); });
    co_await p.Until("the frame's song playing", [&p] {
      return p.PlayState() == 2 && p.PlayingTitle() == QStringLiteral("七里香");
    });
    // The page stays where it was, and no window opened for the link.
    EXPECT_EQ(page->url().path(), QStringLiteral("/pages/recommend.html"));
    EXPECT_TRUE(p.PageBrowser()->findChildren<QWebEngineView*>().isEmpty());

    co_await ExitThePlayer(p);
  });
}

// A song the service's page plays from an "https://" address: over TLS, from a server the
// player trusts (the test's authority stands in for the system's).
TEST_F(PageLinksJourney, APageSongAtAnHttpsAddressPlaysOverTls) {
  const QByteArray secure = ReadFileBytes(MakeSong({QStringLiteral("secure.mp3"), {}, {}, {}, false, 20}));
  TestCertificates certificates;
  ASSERT_TRUE(certificates.Error().isEmpty()) << qPrintable(certificates.Error());

  RunPlayer([&](Player& p) -> Journey {
    TlsFront front(certificates.ServerCertificate(), certificates.ServerKey(), p.Service().Port());
    EXPECT_GT(front.Port(), 0);
    SetHttpTrustedCaFile(certificates.CaFile());
    const std::string song = "https://localhost:" + std::to_string(front.Port()) + "/songs/secure.mp3";
    p.Service().SetFile("/songs/secure.mp3", secure.toStdString(), "audio/mpeg");
    p.Service().SetFile("/pages/recommend.html",
                        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">"
                        "<button style=\"width:300px;height:100px\" onclick=\"location.href = "
                        "'selfopt://{play^song|安全^artist|测试歌手^url|" + song + "}'\">播放</button></body></html>",
                        "text/html; charset=utf-8");
    co_await DeclineTheWelcome(p);
    co_await p.Until("the page view", [&p] { return p.PageBrowser() != nullptr; });
    QWebEnginePage* page = p.PageBrowser()->page();
    co_await ClickTreeEntry(p, QStringLiteral("音乐推荐"));
    co_await p.Until("the page shown", [page] {
      return page->url().path() == QStringLiteral("/pages/recommend.html") && !page->isLoading();
    });
    co_await p.Do([&p] { p.ClickPage(QPoint(150, 50)); });
    co_await p.Until("the page's song playing", [&p] {
      return p.PlayState() == 2 && p.PlayingTitle() == QStringLiteral("安全");
    });
    EXPECT_TRUE(Requested(p, "/songs/secure.mp3"));
    co_await ExitThePlayer(p);
  });
}

}  // namespace
