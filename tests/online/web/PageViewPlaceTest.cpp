// The place of a page view: what its window asks before the web views are loaded reaches the
// view in order once they are, and a place that is gone by then gets nothing.

#include "WebTestEnv.h"

#include "online/web/PageViewPlace.h"
#include "online/web/WebViews.h"
#include "online/web/WebViewsLoad.h"
#include "platform/win/AfxWin.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Views that record what is asked of them, in one list for every view made.
class RecordingPageView : public IPageView {
 public:
  explicit RecordingPageView(QStringList& calls) : m_calls(calls) {}
  bool MakeWindow(const RECT& rect, CWnd* parent, UINT id) override {
    m_calls << QStringLiteral("made %1x%2").arg(rect.right - rect.left).arg(rect.bottom - rect.top);
    return m_window.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, rect, parent, id) != FALSE;
  }
  CWnd* Window() override { return &m_window; }
  void SetHost(IVTWebHost*) override { m_calls << QStringLiteral("host"); }
  void SetThemedCss(BOOL themed) override { m_calls << QStringLiteral("themed %1").arg(themed); }
  void SetThemeIndex(int theme) override { m_calls << QStringLiteral("theme index %1").arg(theme); }
  void NavigateThemed(const QString& url, DWORD flags) override {
    m_url = url;
    m_calls << QStringLiteral("navigate %1 %2").arg(url).arg(flags);
  }
  void SetTheme(int theme) override { m_calls << QStringLiteral("theme %1").arg(theme); }
  BOOL CallScript(const QString& name, const QString& argument) override {
    m_calls << QStringLiteral("script %1(%2)").arg(name, argument);
    return TRUE;
  }
  QString ThemedUrl() const override { return m_url; }
  QString LocationUrl() const override { return QStringLiteral("shown:") + m_url; }
  QWidget* Browser() const override { return nullptr; }

 private:
  QStringList& m_calls;
  CWnd m_window;
  QString m_url;
};

class RecordingWebViews : public IWebViews {
 public:
  void Prepare() override {}
  std::unique_ptr<IPageView> MakePageView() override { return std::make_unique<RecordingPageView>(calls); }
  std::unique_ptr<CDialog> MakeLoginDialog(IVTWebHost*) override { return nullptr; }
  QStringList calls;
};

class PageViewPlaceTest : public ::testing::Test {
 protected:
  PageViewPlaceTest() {
    web_views::test::HandOver(nullptr);
    m_parent.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, 0);
  }
  ~PageViewPlaceTest() override { web_views::test::HandOver(nullptr); }

  bool MakePlace(CPageViewPlace& place) {
    return place.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 210), &m_parent, 1260) != FALSE;
  }

  RecordingWebViews m_views;
  CWnd m_parent;
};

TEST_F(PageViewPlaceTest, WhatIsAskedBeforeTheViewsLoadReachesTheViewInOrder) {
  CPageViewPlace place;
  place.SetHost(nullptr);
  ASSERT_TRUE(MakePlace(place));
  place.SetThemedCss(TRUE);
  place.SetThemeIndex(1);
  place.NavigateThemed(QStringLiteral("http://pages/a"));
  place.NavigateThemed(QStringLiteral("http://pages/b"), 1);
  place.SetTheme(2);
  // Before the views: no script runs, the address asked last is the themed one, nothing shows.
  EXPECT_FALSE(place.CallScript(QStringLiteral("f"), QStringLiteral("x")));
  EXPECT_EQ(place.ThemedUrl(), QStringLiteral("http://pages/b"));
  EXPECT_TRUE(place.LocationUrl().isEmpty());
  EXPECT_EQ(place.View(), nullptr);

  web_views::test::HandOver(&m_views);
  ASSERT_NE(place.View(), nullptr);
  EXPECT_EQ(m_views.calls, (QStringList{QStringLiteral("made 300x200"), QStringLiteral("host"), QStringLiteral("themed 1"),
                                        QStringLiteral("theme index 1"), QStringLiteral("navigate http://pages/a 0"),
                                        QStringLiteral("navigate http://pages/b 1"), QStringLiteral("theme 2")}));
  // From then on every call goes to the view at once.
  EXPECT_TRUE(place.CallScript(QStringLiteral("f"), QStringLiteral("x")));
  place.NavigateThemed(QStringLiteral("http://pages/c"));
  EXPECT_EQ(m_views.calls.mid(7), (QStringList{QStringLiteral("script f(x)"), QStringLiteral("navigate http://pages/c 0")}));
  EXPECT_EQ(place.ThemedUrl(), QStringLiteral("http://pages/c"));
  EXPECT_EQ(place.LocationUrl(), QStringLiteral("shown:http://pages/c"));
  // The view fills the place as it changes size.
  place.MoveWindow(0, 0, 400, 100);
  CRect view;
  place.View()->Window()->GetWindowRect(&view);
  EXPECT_EQ(view.Size(), CSize(400, 100));
}

TEST_F(PageViewPlaceTest, APlaceMadeOnceTheViewsAreLoadedGetsItsViewAtOnce) {
  web_views::test::HandOver(&m_views);
  CPageViewPlace place;
  ASSERT_TRUE(MakePlace(place));
  ASSERT_NE(place.View(), nullptr);
  place.NavigateThemed(QStringLiteral("http://pages/a"));
  EXPECT_EQ(m_views.calls, (QStringList{QStringLiteral("made 300x200"), QStringLiteral("navigate http://pages/a 0")}));
}

TEST_F(PageViewPlaceTest, APlaceGoneBeforeTheViewsLoadGetsNothing) {
  {
    CPageViewPlace place;
    ASSERT_TRUE(MakePlace(place));
    place.NavigateThemed(QStringLiteral("http://pages/a"));
  }
  web_views::test::HandOver(&m_views);
  EXPECT_TRUE(m_views.calls.isEmpty());
}

}  // namespace
