#include "WebViewFixture.h"

#include "core/MD5Checksum.h"
#include "core/VTConf.h"

namespace {

QString Key(const char* url) { return SongKey(QString::fromLatin1(url)); }

class PageLinkViewTest : public WebViewTest {
 protected:
  void SetUp() override {
    WebViewTest::SetUp();
    CVTConf::GetInstance()->m_nShowAddNetMsg = 1;
  }
  // Shows a page with one link and clicks it.
  void ClickLink(const std::string& href, const std::string& onclick = std::string()) {
    const std::string page = "<!DOCTYPE html><html><body><a id=\"l\" href=\"" + href + "\"" +
                             (onclick.empty() ? std::string() : " onclick=\"" + onclick + "\"") + ">link</a></body></html>";
    ASSERT_TRUE(ShowPage("/pages/link.html", page));
    m_host.calls.clear();
    Eval(QStringLiteral("document.getElementById('l').click()"));
  }
  bool WaitForCalls(qsizetype count) {
    return webtest::PumpUntil([&] { return m_host.calls.size() >= count; }, 5000);
  }
};

const QStringList kShowAdded {QStringLiteral("SelectTreeEntry 2 0 -1"), QStringLiteral("DeselectAllSongs"),
                              QStringLiteral("ScrollSongListToEnd")};

}  // namespace

// The first song plays; the later ones follow it in the link's order.
TEST_F(PageLinkViewTest, PlayGroupsGoToTheTemporaryList) {
  ClickLink("selfopt://{play^song|Hello%20World^artist|B^url|http://x/a.mp3}{play^song|C^url|http://x/c.mp3}"
            "{play^url|http://x/d.mp3}");
  ASSERT_TRUE(WaitForCalls(5));
  EXPECT_EQ(m_host.calls, QStringList({QStringLiteral("ClearTempList"), QStringLiteral("SetTempIndex 0"),
                                       QStringLiteral("OnAddToTempList %1 1").arg(Key("http://x/a.mp3")),
                                       QStringLiteral("QueueInTempList %1 %2").arg(Key("http://x/c.mp3"), Key("http://x/a.mp3")),
                                       QStringLiteral("QueueInTempList %1 %2").arg(Key("http://x/d.mp3"), Key("http://x/c.mp3"))}));
  ASSERT_EQ(m_host.handed.size(), 3u);
  const MusicRecord* record = m_host.handed[0]->GetRecord();
  EXPECT_EQ(record->NSrc, QStringLiteral("http://x/a.mp3"));
  EXPECT_EQ(record->Song, QStringLiteral("Hello World"));
  EXPECT_EQ(record->Artist, QStringLiteral("B"));
  EXPECT_EQ(m_host.handed[0]->GetFlags() & (MEDIA_SERVICE | MEDIA_SERVICE2), MEDIA_SERVICE | MEDIA_SERVICE2);
  // The browser stays on its page.
  EXPECT_TRUE(m_view->GetLocationURL().endsWith(QStringLiteral("/pages/link.html")));
}

TEST_F(PageLinkViewTest, AddGroupsJoinTheLibraryWithOneNotice) {
  IMedia* known = m_host.AddShown(Key("http://x/known.mp3"));
  m_host.library.push_back(known);
  m_host.tempEmpty = false;
  ClickLink("selfopt://{add^song|A^url|http://x/a.mp3}{add^url|http://x/known.mp3}{play^url|http://x/p.mp3}");
  ASSERT_TRUE(WaitForCalls(9));
  QStringList expected {QStringLiteral("OnAddMedia ") + Key("http://x/a.mp3"), QStringLiteral("ShowAddNetNotice")};
  expected << kShowAdded << kShowAdded;
  expected << QStringLiteral("OnAddToTempList %1 0").arg(Key("http://x/p.mp3"));
  EXPECT_EQ(m_host.calls, expected);
}

TEST_F(PageLinkViewTest, ACancelledClickOrAnUnusableAddressDoesNothing) {
  ClickLink("selfopt://{play^url|http://x/a.mp3}", "return false");
  webtest::PumpFor(200);
  EXPECT_TRUE(m_host.calls.isEmpty());
  ClickLink("selfopt://{add^url|file:///etc/hostname}{add^song|no address}");
  webtest::PumpFor(200);
  EXPECT_TRUE(m_host.calls.isEmpty());
}

TEST_F(PageLinkViewTest, MPlay) {
  const QString song = QStringLiteral("song|S^artist|A^url|http://x/1.mp3");
  const QString gid = Key("http://x/1.mp3");
  struct Case {
    const char* action;
    short index;
    short count;
    int notice;
    QStringList calls;
  };
  const Case cases[] = {
      {"play", 3, 3, 1,
       {QStringLiteral("SetTempIndex 0"), QStringLiteral("OnAddMedia ") + gid, QStringLiteral("StopPlay"),
        QStringLiteral("SetPlayIndex 0"), QStringLiteral("PlayFromShowList"), QStringLiteral("PlayMedia ") + gid}},
      {"play", 1, 3, 1, QStringList {QStringLiteral("OnAddMedia ") + gid} + kShowAdded},
      {"add", 3, 3, 1, QStringList {QStringLiteral("OnAddMedia ") + gid, QStringLiteral("ShowAddNetNotice")} + kShowAdded},
      {"add", 3, 3, 0, QStringList {QStringLiteral("OnAddMedia ") + gid} + kShowAdded},
      {"add", 1, 3, 1, QStringList {QStringLiteral("OnAddMedia ") + gid} + kShowAdded},
      {"Play", 3, 3, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.index));
    m_host.calls.clear();
    m_host.library.clear();
    CVTConf::GetInstance()->m_nShowAddNetMsg = c.notice;
    EXPECT_EQ(m_view->MPlay(QString::fromLatin1(c.action), song, c.index, c.count), 0);
    EXPECT_EQ(m_host.calls, c.calls);
  }
  // A song text of five characters or fewer does nothing more.
  m_host.calls.clear();
  m_view->MPlay(QStringLiteral("play"), QStringLiteral("url|x"), 2, 2);
  EXPECT_EQ(m_host.calls, QStringList {QStringLiteral("SetTempIndex 0")});
  // A song of the library is used as it is.
  m_host.calls.clear();
  m_view->MPlay(QStringLiteral("add"), song, 1, 2);
  m_view->MPlay(QStringLiteral("add"), song, 1, 2);
  EXPECT_EQ(m_host.calls.count(QStringLiteral("OnAddMedia ") + gid), 1);
}

TEST_F(PageLinkViewTest, MPlayFromThePage) {
  ASSERT_TRUE(ShowPage("/pages/mplay.html", "<!DOCTYPE html><html><body>mplay</body></html>"));
  m_host.calls.clear();
  EXPECT_EQ(Eval(QStringLiteral("external.mplay('add', 'song|S^url|http://x/9.mp3', 70000, 4464)")).toInt(), 0);
  // 70000 reads as the 16-bit number 4464: the index equals the count.
  EXPECT_TRUE(m_host.calls.contains(QStringLiteral("ShowAddNetNotice")));
}

TEST_F(PageLinkViewTest, TheStandinsPagesTalkToThePlayer) {
  CVTConf* conf = CVTConf::GetInstance();
  conf->m_strVuid = QStringLiteral("V1");
  conf->m_strUserId = QStringLiteral("13800138000");
  m_host.AddShown(QStringLiteral("g0"), QStringLiteral("晴天"), QStringLiteral("周"));
  m_host.AddShown(QStringLiteral("g1"), QStringLiteral("七里香"));
  m_view->Navigate2(PageUrl("/pc/tosongsroom.do?orgin=2&vuid=V1"));
  ASSERT_TRUE(WaitForLoad());
  EXPECT_TRUE(WaitInPage(QStringLiteral("document.querySelectorAll('#songs tr').length === 2")));
  EXPECT_EQ(Eval(QStringLiteral("document.getElementById('user').textContent")).toString(),
            QStringLiteral("orgin=2&vuid=V1&phone=13800138000"));

  m_view->Navigate2(PageUrl("/metadata/enter.do?m=search&value=x"));
  ASSERT_TRUE(WaitForLoad());
  m_host.calls.clear();
  Eval(QStringLiteral("document.querySelector('a').click()"));
  ASSERT_TRUE(WaitForCalls(3));
  EXPECT_EQ(m_host.calls.last(), QStringLiteral("OnAddToTempList %1 1").arg(SongKey(PageUrl("/songs/tone.mp3"))));
  conf->m_strVuid.clear();
  conf->m_strUserId.clear();
}
