// The player's own program with an advertisement at the start that frames a page of another
// origin, which opens a window from a window it opened, or asks for one alert after the other:
// the program goes on, and a stop signal or the main window's close button ends it in order
// with the page's dialog open.

#include "DesktopProgram.h"
#include "JourneyFixture.h"
#include "ProgramRun.h"

#include "StandinServer.h"
#include "XDisplay.h"
#include "XWindows.h"


namespace {

// The frame that opens a window from the window it opened, before that one has a document of
// its own, and writes into the inner one.
const char kWindowsFromWindows[] =
    "<!DOCTYPE html><html><body>advertiser<script>"
    "var outer = window.open(''); var inner = outer.open('');"
    "inner.document.write('<p>inner</p>'); inner.document.close();"
    "</script></body></html>";

// The frame that never stops asking.
const char kEndlessAlerts[] =
    "<!DOCTYPE html><html><body>advertiser<script>for (;;) alert('one more');</script></body></html>";

class HostilePageJourney : public JourneyTest {
 protected:
  HostilePageJourney() {
    if (m_service.Start(0) < 0 || m_advertiser.Start(0) < 0) ADD_FAILURE() << "the stand-in cannot listen";
    PointProgramAt(ProgramFolder(), m_service.Port());
    // A later start: no welcome dialog over the main window.
    const QByteArray config = "<?xml version=\"1.0\" encoding=\"GBK\" ?>\n<root><config clientid=\"hostile-journey\" "
                              "volume=\"50\" search=\"2\" showsearch=\"1\" rolltype=\"0\"/></root>\n";
    EXPECT_TRUE(WriteFileBytes(DataFolder() + QStringLiteral("Config.xml"), config));
  }
  ~HostilePageJourney() override {
    m_advertiser.Stop();
    m_service.Stop();
  }

  // The advertisement the main window shows at the start, for a screen of any height, frames
  // `frame`, served by the other origin (another port of 127.0.0.1).
  void FrameInTheAdvertisement(const char* frame) {
    m_advertiser.SetFile("/frame.html", frame, "text/html; charset=utf-8");
    const std::string page =
        "<!DOCTYPE html><html><body>service<iframe src=\"" + m_advertiser.BaseUrl() + "/frame.html\"></iframe></body></html>";
    for (const char* path : {"/ad.html", "/pcc/ad.do"}) m_service.SetFile(path, page, "text/html; charset=utf-8");
  }
  QByteArray AdvertiserOrigin() const { return QByteArray::fromStdString(m_advertiser.BaseUrl()); }

  // The player's program on a desktop of its own, with a window manager.
  struct PlayerOnTheDesktop {
    explicit PlayerOnTheDesktop(const QString& programFolder)
        : player(programFolder, DesktopProgramEnvironment(display)), windows(display.Display()) {}

    XDisplay display;
    ProgramRun player;
    XWindows windows;

    // Waits until the desktop shows the alert the frame of `origin` asked for.
    bool WaitForAlertOf(const QByteArray& origin) {
      if (!display.Ready() || !player.Started() || !windows.Connected()) return false;
      const QString title = QStringLiteral("Javascript Alert - ") + QString::fromUtf8(origin) + QLatin1Char('/');
      return WaitOnDesktop([&] { return windows.Titled(title) != 0; });
    }
    QByteArray Terminal() { return display.Failure().toUtf8() + player.Terminal(); }
  };

  static void ExpectEndInOrder(ProgramRun& player) {
    int exitCode = -1;
    ASSERT_TRUE(player.WaitForEnd(&exitCode)) << player.Terminal().constData();
    EXPECT_EQ(exitCode, 0) << player.Terminal().constData();
    EXPECT_FALSE(ReadTrace().contains("stop: the exit has not moved on")) << ReadTrace().constData();
  }

  standin::StandinServer m_service;
  standin::StandinServer m_advertiser;
};

TEST_F(HostilePageJourney, AWindowOpenedFromAFramesWindowShowsAndThePlayerGoesOn) {
  FrameInTheAdvertisement(kWindowsFromWindows);
  ProgramRun player(ProgramFolder());
  ASSERT_TRUE(player.Started());
  // Both windows show what was written into them, as documents of the frame's origin.
  ASSERT_TRUE(player.WaitForWideTrace("page window shows " + AdvertiserOrigin() + "/", 2))
      << player.Terminal().constData() << ReadWideTrace().constData();
  player.Stop();
  ExpectEndInOrder(player);
}

TEST_F(HostilePageJourney, AStopEndsThePlayerWhileAFrameAsksAlertAfterAlert) {
  FrameInTheAdvertisement(kEndlessAlerts);
  PlayerOnTheDesktop desktop(ProgramFolder());
  ASSERT_TRUE(desktop.WaitForAlertOf(AdvertiserOrigin())) << desktop.Terminal().constData();
  desktop.player.Stop();
  ExpectEndInOrder(desktop.player);
}

TEST_F(HostilePageJourney, TheMainWindowsCloseButtonEndsThePlayerWhileAFrameAsksAlertAfterAlert) {
  FrameInTheAdvertisement(kEndlessAlerts);
  PlayerOnTheDesktop desktop(ProgramFolder());
  ASSERT_TRUE(desktop.WaitForAlertOf(AdvertiserOrigin())) << desktop.Terminal().constData();
  XWindows::Window main = 0;
  ASSERT_TRUE(WaitOnDesktop([&] { return (main = desktop.windows.Titled(QStringLiteral("Sonvia"))) != 0; }))
      << desktop.Terminal().constData();
  // The user closes the main window from the desktop, as its close button or Alt+F4 does.
  desktop.windows.Close(main);
  ExpectEndInOrder(desktop.player);
}

}  // namespace
