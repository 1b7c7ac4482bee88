// A page's script dialogs, from a frame of another origin in a service page and from a window
// the page opened: they hold their view only, stop coming when a page asks for one after the
// other, and end as cancelled when the player stops or the window closes. Another origin has a
// few for the view's life, whatever windows it asks from and however it spaces them, and never
// silences the service's own.

#include "WebViewFixture.h"

#include "StandinServer.h"
#include "common/TestEnv.h"
#include "core/Trace.h"
#include "online/web/ScriptDialogs.h"
#include "platform/win/ModalScope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>
#include <algorithm>
#include <functional>

namespace {

int TraceLines(const QString& text) { return int(QString::fromUtf8(ReadFileBytes(TraceFilePathW())).count(text)); }

// A service page that keeps what its frames tell it, with a frame of `frameUrl`.
std::string Collector(const std::string& frameUrl) {
  return "<!DOCTYPE html><html><body><script>window.told = [];"
         "window.addEventListener('message', function (e) { window.told.push(String(e.data)); });</script>"
         "<iframe src=\"" + frameUrl + "\"></iframe></body></html>";
}

class ScriptDialogTest : public WebViewTest {
 protected:
  void SetUp() override {
    WebViewTest::SetUp();
    ASSERT_GT(m_foreign.Start(), 0);
  }
  void TearDown() override {
    m_handler = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<QWebEngineView*>(widget); window && window != m_view->GetBrowser()) window->close();
    win::AllowModals();
    m_foreign.Stop();
    WebViewTest::TearDown();
  }

  // From now on, `handler` meets every script dialog once, as it shows: the user's part. It runs
  // inside the dialog's wait, as the user's click does. One shown once the test has ended is
  // cancelled.
  void OnEveryDialog(std::function<void(QDialog*)> handler) {
    m_handler = std::move(handler);
    auto* poll = new QTimer(m_view->GetBrowser());
    QObject::connect(poll, &QTimer::timeout, poll, [this] {
      QDialog* dialog = ShownScriptDialog();
      if (!dialog) return;
      // One that a page asks for while the test ends (its windows closing) has no user left.
      if (!m_handler) {
        dialog->reject();
        return;
      }
      if (dialog->property("met").toBool()) return;
      dialog->setProperty("met", true);
      ++m_dialogs;
      m_titles << dialog->windowTitle();
      m_handler(dialog);
    });
    poll->start(10);
  }

  // Shows a service page that frames a page of the other origin whose onload runs `onload`, and
  // returns what the frame tells the page once it is done (a null text if it tells nothing).
  QString WhatTheFrameTells(const std::string& onload) {
    m_foreign.SetFile("/pages/asking.html",
                      "<!DOCTYPE html><html><body><script>window.onload = function () {" + onload +
                          "};</script></body></html>",
                      "text/html");
    if (!ShowPage("/pages/service.html", Collector(m_foreign.BaseUrl() + "/pages/asking.html")) ||
        !WaitInPage(QStringLiteral("window.told.length === 1")))
      return QString();
    return Eval(QStringLiteral("window.told[0]")).toString();
  }

  // How many of the dialogs met so far a document of `server` asked for.
  int DialogsOf(const standin::StandinServer& server) const {
    const QString origin = QString::fromStdString(" - " + server.BaseUrl() + "/");
    return int(std::count_if(m_titles.begin(), m_titles.end(), [&](const QString& title) { return title.endsWith(origin); }));
  }

  // Clicks the button of that role in the dialog, as the user does.
  static void Click(QDialog* dialog, QDialogButtonBox::ButtonRole role) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (!buttons) return;
    for (QAbstractButton* button : buttons->buttons())
      if (buttons->buttonRole(button) == role) return QTest::mouseClick(button, Qt::LeftButton);
  }

  standin::StandinServer m_foreign;
  std::function<void(QDialog*)> m_handler;
  int m_dialogs = 0;
  QStringList m_titles;  // of the dialogs met, in order
};

}  // namespace

TEST_F(ScriptDialogTest, AFramesDialogsHoldOnlyTheirViewAndStopComingWhenAskedOneAfterTheOther) {
  const QString refused = QStringLiteral("script dialogs of %1").arg(QString::fromStdString(m_foreign.BaseUrl()));
  const int before = TraceLines(refused);
  QWidget* window = m_view->GetBrowser()->window();
  OnEveryDialog([&](QDialog* dialog) {
    // Not modal to the application, nor to the view's window: the window takes the user's
    // input, its view does not, and the dialog stays above the window.
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(m_view->GetBrowser()->isEnabled());
    EXPECT_EQ(dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr, window->windowHandle());
    // A page that keeps asking is told no once it has had more than it should.
    Click(dialog, m_dialogs > 10 ? QDialogButtonBox::RejectRole : QDialogButtonBox::AcceptRole);
  });
  EXPECT_EQ(WhatTheFrameTells("var n = 0; while (confirm('again ' + n)) n++; parent.postMessage(n, '*');"),
            QString::number(kMaxScriptDialogsInBurst));
  EXPECT_EQ(m_dialogs, kMaxScriptDialogsInBurst);
  EXPECT_EQ(TraceLines(refused), before + 1);
  EXPECT_TRUE(m_view->GetBrowser()->isEnabled());
}

TEST_F(ScriptDialogTest, AStopEndsAnOpenDialogAsCancelledAndThePageGetsNoMore) {
  OnEveryDialog([](QDialog*) {
    // What a stop signal does to what the user has open.
    win::CancelModalsAbove(nullptr, [] {});
  });
  EXPECT_EQ(WhatTheFrameTells("var first = confirm('first'); var second = prompt('second', 'x');"
                              "parent.postMessage(first + ',' + second, '*');"),
            QStringLiteral("false,null"));
  EXPECT_EQ(m_dialogs, 1);
  EXPECT_EQ(ShownScriptDialog(), nullptr);
}

TEST_F(ScriptDialogTest, AWindowThatClosesWithItsDialogOpenGoes) {
  m_server.SetFile("/pages/asking.html",
                   "<!DOCTYPE html><html><body>asking<script>window.onload = function () { alert('closing?'); };"
                   "</script></body></html>",
                   "text/html");
  bool closing = false;
  OnEveryDialog([&](QDialog* dialog) {
    // The user closes the window the dialog stands over, also one asked for before the window
    // showed (its page's onload).
    QWindow* over = dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr;
    EXPECT_NE(over, nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->windowHandle() != over || widget == m_view->GetBrowser()->window()) continue;
      widget->close();
      closing = true;
    }
  });
  // The window's page can ask before the opener's own load is seen to end: the user is there
  // from the start.
  ASSERT_TRUE(ShowPage("/pages/service.html",
                       "<!DOCTYPE html><html><body><script>window.opened = window.open('/pages/asking.html');"
                       "</script></body></html>"));
  ASSERT_TRUE(webtest::PumpUntil([&] { return closing; }));
  EXPECT_TRUE(webtest::PumpUntil([&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<QWebEngineView*>(widget) || ShownScriptDialog()) return false;
    return true;
  }));
  EXPECT_TRUE(WaitInPage(QStringLiteral("window.opened.closed")));
}

// Each way another origin asks for more than its few: from windows it opens one after the other,
// each asking four (every window is a page of its own), and one at a time, each just past the
// burst gap after the answer to the one before. Every script asks on its own origin's server and
// tells the frame through a channel of that origin when it is done.
struct ThirdPartyAsking {
  const char* name;
  const char* frame;  // the frame's script
};

const ThirdPartyAsking kThirdPartyAsking[] = {
    {"from windows one after the other",
     "var done = 0; new BroadcastChannel('asking').onmessage = function () {"
     "  if (++done === 3) parent.postMessage('asked', '*'); else window.open('/pages/window.html');"
     "}; window.open('/pages/window.html');"},
    {"one at a time, past the burst gap",
     "var n = 0; (function ask() { alert('spaced ' + n);"
     "  if (++n < 5) setTimeout(ask, 3200); else parent.postMessage('asked', '*'); })();"},
};

TEST_F(ScriptDialogTest, AnotherOriginHasAFewDialogsForTheViewsLifeWhereverAndWheneverItAsks) {
  m_foreign.SetFile("/pages/window.html",
                    "<!DOCTYPE html><html><body>window<script>window.onload = function () {"
                    "for (var i = 0; i < 4; i++) alert('window ' + i);"
                    "new BroadcastChannel('asking').postMessage('done'); };</script></body></html>",
                    "text/html");
  for (const ThirdPartyAsking& asking : kThirdPartyAsking) {
    SCOPED_TRACE(asking.name);
    m_titles.clear();
    // A view of its own: the count is the view's.
    ASSERT_TRUE(MakeView());
    OnEveryDialog([](QDialog* dialog) { Click(dialog, QDialogButtonBox::AcceptRole); });
    EXPECT_EQ(WhatTheFrameTells(asking.frame), QStringLiteral("asked"));
    EXPECT_EQ(DialogsOf(m_foreign), kMaxThirdPartyScriptDialogs) << qPrintable(m_titles.join(u'\n'));
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<QWebEngineView*>(widget); window && window != m_view->GetBrowser()) window->close();
  }
}

TEST_F(ScriptDialogTest, AServicePagesOwnDialogShowsWhileAFrameOfAnotherOriginIsRefused) {
  OnEveryDialog([&](QDialog* dialog) { Click(dialog, QDialogButtonBox::AcceptRole); });
  // The frame has its few, then asks on; the service page asks once the frame's are refused.
  m_foreign.SetFile("/pages/asking.html",
                    "<!DOCTYPE html><html><body><script>window.onload = function () {"
                    "for (var i = 0; i < 4; i++) alert('ad ' + i);"
                    "parent.postMessage('refused', '*'); setInterval(function () { alert('more'); }, 100); };"
                    "</script></body></html>",
                    "text/html");
  ASSERT_TRUE(ShowPage("/pages/service.html",
                       "<!DOCTYPE html><html><body><script>window.addEventListener('message', function () {"
                       "  setTimeout(function () { window.answer = confirm('the service asks'); }, 300); });</script>"
                       "<iframe src=\"" + m_foreign.BaseUrl() + "/pages/asking.html\"></iframe></body></html>"));
  ASSERT_TRUE(WaitInPage(QStringLiteral("window.answer !== undefined")));
  EXPECT_EQ(Eval(QStringLiteral("window.answer")).toBool(), true);
  EXPECT_EQ(DialogsOf(m_server), 1);
  EXPECT_EQ(DialogsOf(m_foreign), kMaxThirdPartyScriptDialogs);
}
