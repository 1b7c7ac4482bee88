#include "WebViewFixture.h"

#include "common/TlsFront.h"
#include "core/MD5Checksum.h"
#include "core/Trace.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "online/web/ExternalChannel.h"
#include "online/web/WebPage.h"

#include <QScopeGuard>
#include <QSslCertificate>
#include <QWebEnginePage>
#include <atomic>
#include <thread>

namespace {

// A service page whose script notes what window.external answered while the page loaded.
const std::string kListPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><script>
window.atLoad = typeof external.GetItemCount === 'function' ? external.GetItemCount(0) : 'none';
</script></head><body>list</body></html>)";

// A service page that notes every upload state it is told.
const std::string kUploadPage = R"(<!DOCTYPE html><html><body><script>
window.states = [];
function OnStateChange(gid, state, value) { window.states.push(gid + ',' + state + ',' + value); }
</script></body></html>)";

// One more host in the service's first host list while it lives.
struct ExtraServiceHost {
  explicit ExtraServiceHost(const QString& host) { CVTConf::GetInstance()->m_arrDefaultUrls[0] = QStringList {host}; }
  ~ExtraServiceHost() { CVTConf::GetInstance()->m_arrDefaultUrls[0].clear(); }
};

class ExternalTest : public WebViewTest {
 protected:
  void SetUp() override {
    WebViewTest::SetUp();
    m_host.AddShown(QStringLiteral("g0"), QStringLiteral("It's"), QStringLiteral("O'Neil"), QStringLiteral("Al'bum"),
                    m_home.Path() + QStringLiteral("music/first song.mp3"));
    m_host.AddShown(QStringLiteral("g1"), QStringLiteral("晴天"), QStringLiteral("周"), QString(),
                    m_home.Path() + QStringLiteral("music/b.mp3"));
    m_host.AddShown(QStringLiteral("g'2"), QStringLiteral("c"));
  }
  void TearDown() override {
    CVTConf::GetInstance()->m_strVuid.clear();
    CVTConf::GetInstance()->m_strUserId.clear();
    WebViewTest::TearDown();
  }
  // The uploads the stand-in received, oldest first.
  std::vector<standin::RecordedRequest> Uploads() const {
    std::vector<standin::RecordedRequest> uploads;
    for (const auto& request : m_server.Requests())
      if (request.path == standin::kUploadPath) uploads.push_back(request);
    return uploads;
  }
};

}  // namespace

TEST_F(ExternalTest, ServicePagesReadTheShownListAtOnce) {
  ASSERT_TRUE(ShowPage("/pages/list.html", kListPage));
  EXPECT_EQ(Eval(QStringLiteral("window.atLoad")).toInt(), 3);
  EXPECT_EQ(Eval(QStringLiteral("external.GetItem(0)")).toString(),
            QStringLiteral("{'name':'Its','singer':'ONeil','album':'Album','GID':'g0'}"));
  EXPECT_EQ(Eval(QStringLiteral("external.GetItem(2)")).toString(),
            QStringLiteral("{'name':'c','singer':'','album':'','GID':'g'2'}"));
  // Names match in any letter case; an index outside the list gives the empty text.
  EXPECT_EQ(Eval(QStringLiteral("external.getitem(1)")).toString(),
            QStringLiteral("{'name':'晴天','singer':'周','album':'','GID':'g1'}"));
  EXPECT_EQ(Eval(QStringLiteral("external.GetItem(3) + '|' + external.GetItem(-1)")).toString(), QStringLiteral("|"));

  // The player pushes a changed list ahead of the page's next question.
  m_host.AddShown(QStringLiteral("g3"));
  m_view->RefreshExternal();
  EXPECT_TRUE(WaitInPage(QStringLiteral("external.GetItemCount(0) === 4")));
  // So is a song renamed in a list that stays as it was.
  m_host.shown[2]->GetRecord()->Song = QStringLiteral("renamed");
  m_view->RefreshExternal();
  EXPECT_TRUE(WaitInPage(QStringLiteral("external.GetItem(2).indexOf(\"'name':'renamed'\") === 1")));
}

TEST_F(ExternalTest, OtherPagesGetNoExternal) {
  standin::StandinServer other;
  ASSERT_GT(other.Start(), 0);
  other.SetFile("/pages/list.html", kListPage, "text/html");
  m_view->Navigate2(QString::fromStdString(other.BaseUrl()) + QStringLiteral("/pages/list.html"));
  ASSERT_TRUE(WaitForLoad());
  EXPECT_EQ(Eval(QStringLiteral("window.atLoad")).toString(), QStringLiteral("none"));

  // A call that reaches the channel from such a page is dropped.
  int calls = 0;
  CExternalBridge bridge(m_view->GetPage(), [&](int, const QString&, const QVariantList&) { ++calls; });
  bridge.call(1, QStringLiteral("PlaySong"), QVariantList {0});
  webtest::PumpFor(50);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(m_host.calls.isEmpty());
}

TEST_F(ExternalTest, LoginStateAndLoginRequest) {
  CMessageSink mainWindow;
  m_host.mainWindow = mainWindow.GetSafeHwnd();
  CVTConf* conf = CVTConf::GetInstance();
  struct Case {
    const char* vuid;
    const char* user;
    int isLogin;
    const char* loginString;
  };
  for (const Case& c : {Case {"V9", "13800138000", 0, "orgin=2&vuid=V9&phone=13800138000"},
                        Case {"V9", "", -1, ""}, Case {"", "13800138000", -1, ""}}) {
    SCOPED_TRACE(c.vuid + std::string("/") + c.user);
    conf->m_strVuid = QString::fromLatin1(c.vuid);
    conf->m_strUserId = QString::fromLatin1(c.user);
    ASSERT_TRUE(ShowPage("/pages/login.html", kListPage));
    mainWindow.received.clear();
    EXPECT_EQ(Eval(QStringLiteral("external.IsLogin()")).toInt(), c.isLogin);
    EXPECT_EQ(Eval(QStringLiteral("external.GetLoginString(0)")).toString(), QString::fromLatin1(c.loginString));
    if (c.isLogin == 0) {
      webtest::PumpFor(100);
      EXPECT_TRUE(mainWindow.received.empty());
    } else {
      ASSERT_TRUE(webtest::PumpUntil([&] { return !mainWindow.received.empty(); }));
      EXPECT_EQ(mainWindow.received[0].message, WM_VT_LOGIN_REQUEST);
      EXPECT_EQ(mainWindow.received[0].wParam, 1412u);
    }
  }
}

TEST_F(ExternalTest, TheLoginStringNeverMixesTwoSignIns) {
  // The user information thread signs users in one after the other, under the lock.
  constexpr int kSignIns = 20000;
  std::atomic<bool> done {false};
  std::thread signIns([&] {
    CVTConf& conf = *CVTConf::GetInstance();
    for (int i = 0; i < kSignIns; ++i) {
      std::lock_guard<std::recursive_mutex> hold(conf.m_lock);
      conf.m_strVuid = QStringLiteral("V%1").arg(i);
      conf.m_strUserId = QStringLiteral("U%1").arg(i);
    }
    done = true;
  });
  int mixed = 0;
  int reads = 0;
  while (!done || reads == 0) {
    const QString login = m_view->GetLoginString(0);
    ++reads;
    const QStringList fields = login.split(u'&');
    if (fields.size() == 3 && fields[1].mid(6) != fields[2].mid(7)) ++mixed;
  }
  signIns.join();
  EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
  EXPECT_EQ(m_view->GetLoginString(0), QStringLiteral("orgin=2&vuid=V%1&phone=U%1").arg(kSignIns - 1));
}

TEST_F(ExternalTest, PlaySongPlaysTheShownEntry) {
  ASSERT_TRUE(ShowPage("/pages/list.html", kListPage));
  EXPECT_EQ(Eval(QStringLiteral("external.PlaySong(1)")).toInt(), 0);
  EXPECT_EQ(m_host.calls, QStringList({QStringLiteral("SetPlayIndex 1"), QStringLiteral("PlayFromShowList"),
                                       QStringLiteral("PlayMedia g1")}));
  m_host.calls.clear();
  m_host.playIndex = 1;
  m_view->PlaySong(0);
  EXPECT_EQ(m_host.calls.first(), QStringLiteral("StopPlay"));
  m_host.calls.clear();
  EXPECT_EQ(m_view->PlaySong(7), 0);
  EXPECT_TRUE(m_host.calls.isEmpty());
}

TEST_F(ExternalTest, GetPlayingMusicIdFollowsTheCurrentSong) {
  ASSERT_TRUE(ShowPage("/pages/list.html", kListPage));
  EXPECT_EQ(Eval(QStringLiteral("external.GetPlayingMusicID()")).toString(), QString());
  m_host.current = m_host.shown[1];
  m_view->RefreshExternal();
  EXPECT_TRUE(WaitInPage(QStringLiteral("external.GetPlayingMusicID() === 'g1'")));
}

TEST_F(ExternalTest, DelMusicRemovesOnTheUsersWordOnly) {
  ASSERT_TRUE(ShowPage("/pages/list.html", kListPage));
  IMedia* second = m_host.shown[2];
  m_host.current = second;
  // Without a click or key in the view, a page cannot remove songs.
  EXPECT_EQ(Eval(QStringLiteral("external.DelMusic('2|0|')")).toInt(), 1);
  EXPECT_TRUE(m_host.calls.isEmpty());

  ClickInView();
  EXPECT_EQ(Eval(QStringLiteral("external.DelMusic('2|0|0|9|')")).toInt(), 1);
  EXPECT_EQ(m_host.calls, QStringList({QStringLiteral("DeleteSong g0"), QStringLiteral("StopPlay"),
                                       QStringLiteral("DeleteSong g'2")}));
  EXPECT_TRUE(WaitInPage(QStringLiteral("external.GetItemCount(0) === 1")));
  // The last index may go without its "|".
  m_host.calls.clear();
  EXPECT_EQ(m_view->DelMusic(QStringLiteral("0")), 1);
  EXPECT_EQ(m_host.calls, QStringList({QStringLiteral("DeleteSong g1")}));
}

TEST_F(ExternalTest, AddMusicRunsTheAddFilesCommand) {
  ASSERT_TRUE(ShowPage("/pages/list.html", kListPage));
  EXPECT_EQ(Eval(QStringLiteral("external.AddMusic()")).toInt(), 1);
  EXPECT_EQ(m_host.calls, QStringList({QStringLiteral("OnAddFiles")}));
  EXPECT_EQ(Eval(QStringLiteral("external.SleepExT(30)")).toInt(), 0);
}

TEST_F(ExternalTest, UploadFromThePageReportsToThePage) {
  const QString path = m_host.shown[0]->GetRecord()->LSrc;
  ASSERT_TRUE(WriteFileBytes(path, QByteArray(5000, 'x')));
  ASSERT_TRUE(ShowPage("/pages/upload.html", kUploadPage));
  const QString upload = QStringLiteral("external.UploadMusic(0, '%1')").arg(PageUrl(standin::kUploadPath));
  EXPECT_EQ(Eval(upload).toInt(), -1);  // nobody logged in

  CVTConf* conf = CVTConf::GetInstance();
  conf->m_strVuid = QStringLiteral("V7");
  conf->m_strUserId = QStringLiteral("13800138000");
  m_view->RefreshExternal();
  EXPECT_EQ(Eval(upload).toInt(), -1);  // no click in the view
  ClickInView();
  standin::StandinServer other;
  ASSERT_GT(other.Start(), 0);
  EXPECT_EQ(Eval(QStringLiteral("external.UploadMusic(0, '%1/up/upload.do')").arg(QString::fromStdString(other.BaseUrl())))
                .toInt(),
            -1);  // not the service
  EXPECT_EQ(Eval(QStringLiteral("external.UploadMusic(5, '%1')").arg(PageUrl(standin::kUploadPath))).toInt(), -1);

  EXPECT_EQ(Eval(upload).toInt(), 0);
  ASSERT_TRUE(WaitInPage(QStringLiteral("window.states.indexOf('g0,0,0') >= 0")));
  EXPECT_EQ(Eval(QStringLiteral("window.states.filter(function (s) { return s.indexOf('g0,1,') === 0; }).pop()"))
                .toString(),
            QStringLiteral("g0,1,100"));
  EXPECT_TRUE(WaitInPage(QStringLiteral("external.GetProgress('g0') === -1")));

  const std::vector<standin::RecordedRequest> uploads = Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].target, "/up/upload.do?orgin=2&song=It%27s&singer=O%27Neil&uploadkey=g0&phone=13800138000"
                               "&filename=first%20song%2Emp3&vuid=V7&album=Al%27bum");
  EXPECT_EQ(uploads[0].body, std::string(5000, 'x'));
}

TEST_F(ExternalTest, AnUploadToTheServiceAtItsHttpsAddressGoesOverTls) {
  const TrustedTlsFront front(m_server.Port());
  ASSERT_TRUE(front.Error().isEmpty()) << qPrintable(front.Error());
  // The service's host at its HTTPS address, whose certificate the test's authority signed.
  const ExtraServiceHost secure(QStringLiteral("localhost:%1").arg(front.Port()));

  ASSERT_TRUE(WriteFileBytes(m_host.shown[0]->GetRecord()->LSrc, QByteArray(3000, 'y')));
  ASSERT_TRUE(ShowPage("/pages/upload.html", kUploadPage));
  CVTConf* conf = CVTConf::GetInstance();
  conf->m_strVuid = QStringLiteral("V8");
  conf->m_strUserId = QStringLiteral("13800138000");
  m_view->RefreshExternal();
  ClickInView();
  EXPECT_EQ(Eval(QStringLiteral("external.UploadMusic(0, 'https://localhost:%1/up/upload.do')").arg(front.Port())).toInt(),
            0);
  ASSERT_TRUE(WaitInPage(QStringLiteral("window.states.indexOf('g0,0,0') >= 0")));
  const std::vector<standin::RecordedRequest> uploads = Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].body, std::string(3000, 'y'));
}

TEST_F(ExternalTest, AServiceReachedOverTlsTakesNothingInTheClear) {
  const TrustedTlsFront front(m_server.Port());
  ASSERT_TRUE(front.Error().isEmpty()) << qPrintable(front.Error());
  const QString secureHost = front.Origin();
  const QString plainHost = QStringLiteral("http://localhost:%1").arg(m_server.Port());
  // The service at its HTTPS address; its host also answers plain HTTP (at another port here).
  CVTConf* conf = CVTConf::GetInstance();
  conf->m_mapUrls[QStringLiteral("serviceurl")] = QStringLiteral("https://%s");
  conf->m_arrDefaultUrls[5] = QStringList {QStringLiteral("localhost:%1").arg(front.Port())};
  const ExtraServiceHost plain(QStringLiteral("localhost:%1").arg(m_server.Port()));
  // The views take the service's certificate, as they would one the system's authorities vouch for.
  SetPageTrustedCertificates(QSslCertificate::fromPath(front.CertificateFile()));
  const auto untrust = qScopeGuard([] { SetPageTrustedCertificates({}); });

  ASSERT_TRUE(WriteFileBytes(m_host.shown[0]->GetRecord()->LSrc, QByteArray(3000, 'y')));
  ASSERT_TRUE(WriteFileBytes(m_host.shown[1]->GetRecord()->LSrc, QByteArray(2000, 'z')));
  m_server.SetFile("/pages/upload.html", kUploadPage, "text/html; charset=utf-8");
  ASSERT_TRUE(Open(secureHost + QStringLiteral("/pages/upload.html")));
  conf->m_strVuid = QStringLiteral("V8");
  conf->m_strUserId = QStringLiteral("13800138000");
  m_view->RefreshExternal();
  ClickInView();
  // The song, the session id and the number would cross the network in clear.
  const QString plainUpload = plainHost + QLatin1String(standin::kUploadPath);
  EXPECT_EQ(Eval(QStringLiteral("external.UploadMusic(0, '%1')").arg(plainUpload)).toInt(), -1);
  EXPECT_EQ(Eval(QStringLiteral("external.UploadMusic(1, '%1%2')").arg(secureHost, QLatin1String(standin::kUploadPath)))
                .toInt(),
            0);
  ASSERT_TRUE(WaitInPage(QStringLiteral("window.states.indexOf('g1,0,0') >= 0")));
  const std::vector<standin::RecordedRequest> uploads = Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_NE(uploads[0].target.find("uploadkey=g1&"), std::string::npos) << uploads[0].target;
  EXPECT_EQ(uploads[0].body, std::string(2000, 'z'));
  EXPECT_EQ(QString::fromUtf8(ReadFileBytes(TraceFilePathW()))
                .count(QStringLiteral("window.external: upload to %1 refused").arg(plainUpload)),
            1);

  // Nor does a page of the host at its plain address load at all.
  m_server.SetFile("/pages/list.html", kListPage, "text/html");
  m_server.ClearRequests();
  const QString refused = QStringLiteral("plain page of the service refused: %1/pages/list.html ").arg(plainHost);
  m_view->Navigate2(plainHost + QStringLiteral("/pages/list.html"));
  EXPECT_TRUE(webtest::PumpUntil([&] { return QString::fromUtf8(ReadFileBytes(TraceFilePathW())).contains(refused); }));
  for (const standin::RecordedRequest& request : m_server.Requests()) EXPECT_NE(request.path, "/pages/list.html");
}

TEST_F(ExternalTest, UploadStateReachesThePage) {
  ASSERT_TRUE(ShowPage("/pages/state.html", R"(<!DOCTYPE html><html><body><script>
window.states = [];
function OnStateChange(gid, state, value) { window.states.push([gid, state, value].join(',')); }
</script></body></html>)"));
  UploadTask task;
  task.strGid = QStringLiteral("g5");
  task.nProgress = 37;
  m_view->SendMessage(WM_VT_UPLOAD_STATE, reinterpret_cast<WPARAM>(&task), 1);
  task.strGid.clear();
  m_view->SendMessage(WM_VT_UPLOAD_STATE, reinterpret_cast<WPARAM>(&task), 1);  // no Gid: no call
  task.strGid = QStringLiteral("g6");
  m_view->SendMessage(WM_VT_UPLOAD_STATE, reinterpret_cast<WPARAM>(&task), 2);  // not a state
  task.nProgress = 4;
  m_view->SendMessage(WM_VT_UPLOAD_STATE, reinterpret_cast<WPARAM>(&task), 0);
  ASSERT_TRUE(WaitInPage(QStringLiteral("window.states.length === 2")));
  EXPECT_EQ(Eval(QStringLiteral("window.states.join(';')")).toString(), QStringLiteral("g5,1,37;g6,0,4"));
}
