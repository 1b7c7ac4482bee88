#include "WebViewFixture.h"

#include "core/VTMessages.h"
#include "online/web/PageInput.h"

#include <QTest>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

using BrowserHostTest = WebViewTest;

const std::string kScriptPage = R"(<!DOCTYPE html><html><body><script>
function three(a, b, c) { window.got = [a, b, c].join(','); }
function echo(text) { return text + '!'; }
function fails() { throw new Error('boom'); }
</script></body></html>)";

// Returns full targets, query included, in order of arrival, so a test can tell both how often a
// path was loaded and with which style.
std::vector<std::string> TargetsOf(const standin::StandinServer& server, const std::string& path) {
  std::vector<std::string> targets;
  for (const auto& request : server.Requests())
    if (request.path == path) targets.push_back(request.target);
  return targets;
}

}  // namespace

TEST_F(BrowserHostTest, ScriptCallsReachThePageFunction) {
  EXPECT_FALSE(m_view->CallScript(QStringLiteral("echo"), QStringLiteral("x")));  // no page yet
  ASSERT_TRUE(ShowPage("/pages/script.html", kScriptPage));
  EXPECT_TRUE(m_view->CallScript3(QStringLiteral("three"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")));
  EXPECT_TRUE(WaitInPage(QStringLiteral("window.got === 'a,b,c'")));
  QVariant echoed;
  // The call only reports that it was handed over; the function's result comes later through the
  // callback, hence the pump.
  EXPECT_TRUE(m_view->CallScript(QStringLiteral("echo"), QStringLiteral("x"), [&](const QVariant& v) { echoed = v; }));
  ASSERT_TRUE(webtest::PumpUntil([&] { return echoed.isValid(); }));
  EXPECT_EQ(echoed.toString(), QStringLiteral("x!"));

  // An unknown function shows nothing; an error the function raises is shown with its text.
  m_view->CallScript(QStringLiteral("missing"), QStringLiteral("x"));
  m_view->CallScript(QStringLiteral("fails"), QString());
  ASSERT_TRUE(webtest::PumpUntil([&] { return !m_host.calls.isEmpty(); }));
  // The error's message has already arrived. The extra time gives a wrongly shown message for the
  // missing function a chance to appear before the list is compared.
  webtest::PumpFor(100);
  EXPECT_EQ(m_host.calls, QStringList {QStringLiteral("ShowMessageBox boom")});
}

TEST_F(BrowserHostTest, ThemedAddresses) {
  m_server.SetFile("/pc/a.do", "<html>a</html>", "text/html");
  m_server.SetFile("/pc/b.do", "<html>b</html>", "text/html");
  m_view->m_bThemedCss = TRUE;
  m_view->m_nTheme = 1;
  m_view->NavigateThemed(PageUrl("/pc/a.do"));
  ASSERT_TRUE(WaitForLoad());
  m_view->NavigateThemed(PageUrl("/pc/b.do?x=1"));
  ASSERT_TRUE(WaitForLoad());
  // While themed styles are on, going to the same address again loads it again.
  m_view->NavigateThemed(PageUrl("/pc/b.do?x=1"));
  ASSERT_TRUE(WaitForLoad());
  // A change of theme reloads the current page by itself, which gives b.do its third request, now
  // with "purple" in place of "gold".
  m_view->SetTheme(2);
  ASSERT_TRUE(WaitForLoad());
  // The style is added with "?" when the address has no query yet, and with "&" when it has one,
  // as for b.do.
  EXPECT_EQ(TargetsOf(m_server, "/pc/a.do"), std::vector<std::string> {"/pc/a.do?cssStyle=gold"});
  EXPECT_EQ(TargetsOf(m_server, "/pc/b.do"),
            (std::vector<std::string> {"/pc/b.do?x=1&cssStyle=gold", "/pc/b.do?x=1&cssStyle=gold",
                                       "/pc/b.do?x=1&cssStyle=purple"}));
  // The address is remembered without the style. Otherwise a later theme would be added behind the
  // earlier one.
  EXPECT_EQ(m_view->m_strThemedUrl, PageUrl("/pc/b.do?x=1"));
}

TEST_F(BrowserHostTest, UnthemedAddressesLoadOnce) {
  m_server.SetFile("/pc/a.do", "<html>a</html>", "text/html");
  m_view->NavigateThemed(PageUrl("/pc/a.do"));
  ASSERT_TRUE(WaitForLoad());
  // The same address in capitals counts as the page already shown, so it is not loaded a second
  // time.
  m_view->NavigateThemed(PageUrl("/pc/a.do").toUpper());
  // Without themed styles a new theme is only remembered and causes no load.
  m_view->SetTheme(1);
  webtest::PumpFor(300);
  EXPECT_EQ(TargetsOf(m_server, "/pc/a.do"), std::vector<std::string> {"/pc/a.do"});
  EXPECT_EQ(m_view->m_nTheme, 1);
}

// Each refused address has to leave the start page in place, which is checked both by the location
// and by the page's text, since either could change without the other.
TEST_F(BrowserHostTest, LocalContentIsNeverShown) {
  ASSERT_TRUE(ShowPage("/pages/start.html", "<html><body>start</body></html>"));
  const QString secret = m_home.Path() + QStringLiteral("secret.txt");
  ASSERT_TRUE(WriteFileBytes(secret, "local secret"));
  for (const QString& address : {QUrl::fromLocalFile(secret).toString(), QStringLiteral("res://ieframe.dll/x"),
                                 QStringLiteral("qrc:/online_web/external.js")}) {
    SCOPED_TRACE(address.toStdString());
    m_view->Navigate2(address);
    webtest::PumpFor(300);
    EXPECT_TRUE(m_view->GetLocationURL().endsWith(QStringLiteral("/pages/start.html")));
    EXPECT_EQ(Eval(QStringLiteral("document.body.textContent")).toString(), QStringLiteral("start"));
  }
  // A page cannot fetch a local file either.
  EXPECT_EQ(Eval(QStringLiteral("fetch('%1').then(function () { return 'read'; }, function () { return 'refused'; })")
                     .arg(QUrl::fromLocalFile(secret).toString()))
                .toString(),
            QStringLiteral("refused"));
}

TEST_F(BrowserHostTest, TheServicesLoginResultGoesToTheLoginDialog) {
  CMessageSink dialog;
  m_host.loginDialog = dialog.GetSafeHwnd();
  m_view->Navigate2(PageUrl("/pcc/user/login.do"));
  ASSERT_TRUE(WaitForLoad());
  Eval(QStringLiteral("document.getElementById('login').click()"));
  ASSERT_TRUE(webtest::PumpUntil([&] { return !dialog.received.empty(); }));
  // The dialog's window gets the login result as a posted text once the service's page has moved
  // on after the click.
  EXPECT_EQ(dialog.received[0].message, WM_VT_WEB_LOGIN_RESPONSE);
  EXPECT_EQ(dialog.received[0].text, QStringLiteral("0$3f1c6a0e9b7d4c2a8e5f1b3d7c9a2e4f"));

  // The same address on a host of no service hands nothing over.
  standin::StandinServer other;
  // A second server has a different port and is not one of the configured services. The path and
  // query look like a login result there too, so only the host can make the difference.
  ASSERT_GT(other.Start(), 0);
  dialog.received.clear();
  m_view->Navigate2(QString::fromStdString(other.BaseUrl()) + QStringLiteral("/pcc/user/loginResult.do?Response=0$evil"));
  ASSERT_TRUE(WaitForLoad());
  webtest::PumpFor(100);
  EXPECT_TRUE(dialog.received.empty());
}

// The flags are translated into a page setting: scroll bars show with the initial value and are
// gone once 0x8000C is set.
TEST_F(BrowserHostTest, HostFlagsHideTheScrollBars) {
  EXPECT_EQ(m_view->GetHostFlags(), 0x40004u);
  EXPECT_TRUE(m_view->GetPage()->settings()->testAttribute(QWebEngineSettings::ShowScrollBars));
  m_view->SetHostFlags(0x8000C);
  EXPECT_FALSE(m_view->GetPage()->settings()->testAttribute(QWebEngineSettings::ShowScrollBars));
}

// Without Ctrl the tested keys pass. With Ctrl only certain ones do, so Ctrl+C reaches the page
// while Ctrl+N, Ctrl+P and Ctrl+A do not.
TEST(PageKeysTest, CtrlShortcutsStayAwayFromThePage) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    bool reaches;
  };
  const Case cases[] = {
      {Qt::Key_A, Qt::NoModifier, true},        {Qt::Key_Tab, Qt::NoModifier, true},
      {Qt::Key_F5, Qt::NoModifier, true},       {Qt::Key_C, Qt::ControlModifier, true},
      {Qt::Key_V, Qt::ControlModifier, true},   {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, true},
      {Qt::Key_Insert, Qt::ControlModifier, true}, {Qt::Key_Control, Qt::ControlModifier, true},
      {Qt::Key_Escape, Qt::ControlModifier, true}, {Qt::Key_N, Qt::ControlModifier, false},
      {Qt::Key_P, Qt::ControlModifier, false},  {Qt::Key_A, Qt::ControlModifier, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CPageInputFilter::KeyReachesPage(c.key, c.modifiers), c.reaches) << c.key;
  }
}

TEST_F(BrowserHostTest, KeysThePageReceives) {
  ASSERT_TRUE(ShowPage("/pages/keys.html", R"(<!DOCTYPE html><html><body><input id="i"><script>
window.keys = [];
document.addEventListener('keydown', function (e) { window.keys.push((e.ctrlKey ? 'ctrl+' : '') + e.key); });
document.getElementById('i').focus();
</script></body></html>)"));
  // Qt WebEngine takes its input in an inner widget that is the view's focus proxy; key events
  // sent to the view itself would not get to the page.
  QWidget* target = m_view->GetBrowser()->focusProxy();
  ASSERT_NE(target, nullptr);
  target->setFocus();
  QTest::keyClick(target, Qt::Key_N, Qt::ControlModifier);
  QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
  // Sent last as a marker: once the page has seen "x", the two earlier keys have either arrived or
  // been held back, so the missing Ctrl+N is not merely late.
  QTest::keyClick(target, Qt::Key_X);
  EXPECT_TRUE(WaitInPage(QStringLiteral("window.keys.indexOf('x') >= 0")));
  const QString keys = Eval(QStringLiteral("window.keys.join(' ')")).toString();
  EXPECT_TRUE(keys.contains(QStringLiteral("ctrl+c"))) << keys.toStdString();
  EXPECT_FALSE(keys.contains(QStringLiteral("ctrl+n"))) << keys.toStdString();
}

TEST_F(BrowserHostTest, NewWindowsOpenInAWindowOfTheirOwn) {
  m_server.SetFile("/pages/other.html", "<html><body>other</body></html>", "text/html");
  ASSERT_TRUE(ShowPage("/pages/opener.html", R"(<html><body><a id="n" target="_blank" href="/pages/other.html">n</a></body></html>)"));
  Eval(QStringLiteral("document.getElementById('n').click()"));
  QWebEngineView* window = nullptr;
  ASSERT_TRUE(webtest::PumpUntil([&] {
    // The new view is a child object of the browser yet a window of its own, so it is told apart
    // by isWindow(). The path is checked too, because the view may exist before its page has
    // loaded.
    for (QWebEngineView* child : m_view->GetBrowser()->findChildren<QWebEngineView*>())
      if (child->isWindow() && child->url().path() == QLatin1String("/pages/other.html")) window = child;
    return window != nullptr;
  }));
  // The view itself stays on its page.
  EXPECT_TRUE(m_view->GetLocationURL().endsWith(QStringLiteral("/pages/opener.html")));
}
