// A page view nobody sees does no work: its window hidden, the page is frozen once it has
// loaded, and it runs again, its timers too, when the window shows.

#include "WebViewFixture.h"

#include "online/web/WebPage.h"

#include <QWebEnginePage>

namespace {

using State = QWebEnginePage::LifecycleState;

TEST_F(WebViewTest, AHiddenPageIsFrozenAndRunsAgainWhenItsWindowShows) {
  ASSERT_TRUE(ShowPage("/ticking", "<!DOCTYPE html><html><body><script>window.ticks = 0;"
                                   "setInterval(() => ++window.ticks, 20);</script></body></html>"));
  ASSERT_TRUE(WaitInPage(QStringLiteral("window.ticks > 0")));
  CWebPage& page = *m_view->GetPage();
  ASSERT_EQ(page.lifecycleState(), State::Active);

  m_parent.ShowWindow(SW_HIDE);
  EXPECT_TRUE(webtest::PumpUntil([&] { return page.lifecycleState() == State::Frozen; }))
      << "hidden, the page's scripts and timers stop";
  m_parent.ShowWindow(SW_SHOW);
  EXPECT_TRUE(webtest::PumpUntil([&] { return page.lifecycleState() == State::Active; }));
  // Its timers run on from where they stopped.
  const int ticks = Eval(QStringLiteral("window.ticks")).toInt();
  EXPECT_TRUE(WaitInPage(QStringLiteral("window.ticks > %1").arg(ticks)));
}

}  // namespace
