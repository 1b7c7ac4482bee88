// What counts as the user's word to a page: a click or key on the page itself. Answering one of
// its script dialogs, or a click in a window it opened, is not; and a frame of another origin
// asks under its own origin, never under the service page's address.

#include "WebViewFixture.h"

#include "StandinServer.h"
#include "common/TestEnv.h"
#include "core/Trace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

namespace {

QString TraceText() { return QString::fromUtf8(ReadFileBytes(TraceFilePathW())); }

int RefusedRemovals() {
  return static_cast<int>(TraceText().count(QStringLiteral("DelMusic without the user's input refused")));
}

// A service page that removes its first song whenever a frame tells it something.
const std::string kRemovingPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>list<script>
window.removals = [];
window.addEventListener('message', function () {
  external.DelMusic('0|').then(function (result) { window.removals.push(result); });
});
</script>FRAME</body></html>)";

class PageConsentTest : public WebViewTest {
 protected:
  void SetUp() override {
    WebViewTest::SetUp();
    ASSERT_GT(m_foreign.Start(), 0);
    m_host.AddShown(QStringLiteral("g0"), QStringLiteral("first"));
  }
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<QWebEngineView*>(widget); window && window != m_view->GetBrowser()) window->close();
    m_foreign.Stop();
    WebViewTest::TearDown();
  }

  // Shows the removing page with a frame that `origin` (the other origin's server by default)
  // serves `frame` in, and waits until the frame has loaded.
  bool ShowRemovingPage(const std::string& frame, standin::StandinServer* origin = nullptr) {
    if (!origin) origin = &m_foreign;
    origin->SetFile("/pages/frame.html", frame, "text/html; charset=utf-8");
    std::string page = kRemovingPage;
    page.replace(page.find("FRAME"), 5,
                 "<iframe id=\"frame\" onload=\"window.frameLoaded = true\" src=\"" + origin->BaseUrl() +
                     "/pages/frame.html\"></iframe>");
    return ShowPage("/pages/removing.html", page) && WaitInPage(QStringLiteral("window.frameLoaded === true"));
  }

  // Answers the next script dialog as the user would, with a click on its OK button; its title
  // is kept.
  void AnswerTheNextDialogWithOk() {
    auto* poll = new QTimer(m_view->GetBrowser());
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
      QDialog* dialog = ShownScriptDialog();
      if (!dialog) return;
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      if (!buttons) return;
      for (QAbstractButton* button : buttons->buttons()) {
        if (buttons->buttonRole(button) != QDialogButtonBox::AcceptRole) continue;
        m_dialogTitles << dialog->windowTitle();
        poll->deleteLater();
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
    });
    poll->start(10);
  }

  standin::StandinServer m_foreign;
  QStringList m_dialogTitles;
};

}  // namespace

TEST_F(PageConsentTest, AnsweringAFramesDialogIsNoWordToRemoveSongs) {
  for (const char* dialog : {"alert('Click OK')", "confirm('Click OK')", "prompt('Click OK', 'x')"}) {
    SCOPED_TRACE(dialog);
    m_host.calls.clear();
    m_dialogTitles.clear();
    const int before = RefusedRemovals();
    AnswerTheNextDialogWithOk();
    // The frame asks, and once it has its answer tells the page, which removes a song.
    ASSERT_TRUE(ShowRemovingPage(std::string("<!DOCTYPE html><html><body><script>window.onload = function () { ") +
                                 dialog + "; parent.postMessage('answered', '*'); };</script></body></html>"));
    ASSERT_TRUE(WaitInPage(QStringLiteral("window.removals.length === 1")));
    EXPECT_TRUE(m_host.calls.isEmpty()) << qPrintable(m_host.calls.join(u','));
    EXPECT_EQ(RefusedRemovals(), before + 1);
    // The dialog named the frame's origin, not the service page.
    ASSERT_EQ(m_dialogTitles.size(), 1);
    EXPECT_TRUE(m_dialogTitles[0].contains(QString::fromStdString(m_foreign.BaseUrl()))) << qPrintable(m_dialogTitles[0]);
    EXPECT_FALSE(m_dialogTitles[0].contains(QString::fromStdString(m_server.BaseUrl()))) << qPrintable(m_dialogTitles[0]);
  }
}

TEST_F(PageConsentTest, AClickOnThePageItselfIsTheUsersWord) {
  ASSERT_TRUE(ShowRemovingPage("<!DOCTYPE html><html><body>frame</body></html>"));
  ClickInView();
  m_view->GetPage()->runJavaScript(QStringLiteral("window.postMessage('clicked', '*')"));
  ASSERT_TRUE(WaitInPage(QStringLiteral("window.removals.length === 1")));
  EXPECT_EQ(m_host.calls, QStringList {QStringLiteral("DeleteSong g0")});
}

TEST_F(PageConsentTest, AClickInAWindowThePageOpenedIsNoWordToThePage) {
  m_server.SetFile("/pages/opened.html", "<!DOCTYPE html><html><body>opened</body></html>", "text/html");
  ASSERT_TRUE(ShowRemovingPage("<!DOCTYPE html><html><body>frame</body></html>"));
  m_view->Navigate2(PageUrl("/pages/opened.html"), navOpenInNewWindow);
  QWebEngineView* opened = nullptr;
  ASSERT_TRUE(webtest::PumpUntil([&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<QWebEngineView*>(widget); window && window != m_view->GetBrowser() && window->isVisible())
        opened = window;
    return opened != nullptr && opened->focusProxy() != nullptr;
  }));
  QTest::mouseClick(opened->focusProxy(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  const int before = RefusedRemovals();
  m_view->GetPage()->runJavaScript(QStringLiteral("window.postMessage('opened', '*')"));
  ASSERT_TRUE(WaitInPage(QStringLiteral("window.removals.length === 1")));
  EXPECT_TRUE(m_host.calls.isEmpty()) << qPrintable(m_host.calls.join(u','));
  EXPECT_EQ(RefusedRemovals(), before + 1);
}

// A click in a frame's area counts as the user's word only where the frame is the service's:
// a click on an advertisement of another origin does not let the page remove songs.
TEST_F(PageConsentTest, AClickInAFrameCountsOnlyOnAServicePage) {
  // The frame tells the page of every press on it, and the page then removes a song.
  const std::string frame = "<!DOCTYPE html><html><body style=\"margin:0;height:100vh\">frame<script>"
                            "addEventListener('mousedown', function () { parent.postMessage('pressed', '*'); });"
                            "</script></body></html>";
  struct Case {
    const char* name;
    standin::StandinServer* origin;
    const char* calls;
  };
  const Case cases[] = {
      {"a frame of another origin", &m_foreign, ""},
      {"a frame of the service", &m_server, "DeleteSong g0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (m_host.shown.empty()) m_host.AddShown(QStringLiteral("g0"), QStringLiteral("first"));
    m_host.calls.clear();
    const int before = RefusedRemovals();
    ASSERT_TRUE(ShowRemovingPage(frame, c.origin));
    const QRect area(Eval(QStringLiteral("document.getElementById('frame').getBoundingClientRect().left")).toInt(),
                     Eval(QStringLiteral("document.getElementById('frame').getBoundingClientRect().top")).toInt(),
                     Eval(QStringLiteral("document.getElementById('frame').clientWidth")).toInt(),
                     Eval(QStringLiteral("document.getElementById('frame').clientHeight")).toInt());
    ASSERT_GT(area.width(), 0);
    QWidget* target = m_view->GetBrowser()->focusProxy() ? m_view->GetBrowser()->focusProxy() : m_view->GetBrowser();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, area.center());
    ASSERT_TRUE(WaitInPage(QStringLiteral("window.removals.length === 1")));
    EXPECT_EQ(m_host.calls.join(u',').toStdString(), c.calls);
    EXPECT_EQ(RefusedRemovals(), before + (*c.calls ? 0 : 1));
  }
}
