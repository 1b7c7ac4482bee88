// The player's own program with an advertisement at the start that frames a page of another
// origin, which opens a window from a window it opened, or asks for one alert after the other:
// the program goes on, and a stop signal or the main window's close button ends it in order
// with the page's dialog open; so they do while the advertisement's file chooser is open, which
// the user opened with a click in it.

#include "DesktopProgram.h"
#include "JourneyFixture.h"
#include "ProgramRun.h"

#include "StandinServer.h"
#include "XDisplay.h"
#include "XWindows.h"

#include <QImage>
#include <optional>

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

// A service page whose file input opens where the user presses the mouse. Once it can, it shows
// a colour of its own from edge to edge, and another one once the pointer is over it.
const char kChooserPage[] =
    "<!DOCTYPE html><html><body style=\"margin:0;height:100vh\">"
    "<input id=\"input\" type=\"file\" style=\"display:none\"><script>"
    "document.addEventListener('mousedown', function () { document.getElementById('input').click(); });"
    "document.addEventListener('mousemove', function () { document.body.style.background = '#00ffff'; });"
    "window.addEventListener('load', function () { document.body.style.background = '#ff00ff'; });"
    "</script></body></html>";
const QRgb kChooserPageColour = qRgb(0xff, 0x00, 0xff);
const QRgb kChooserPagePointedColour = qRgb(0x00, 0xff, 0xff);

// The ways the user ends the player.
enum class Ending { StopSignal, CloseButton };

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
  // The advertisement the main window shows at the start is `page`, of the service.
  void ShowInTheAdvertisement(const char* page) {
    for (const char* path : {"/ad.html", "/pcc/ad.do"}) m_service.SetFile(path, page, "text/html; charset=utf-8");
  }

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

    // The main window, once the desktop shows it; 0 before.
    XWindows::Window Main() { return windows.Titled(QStringLiteral("Sonvia")); }
    // The middle of what the screen shows in `colour`, once it shows some.
    std::optional<QPoint> Showing(QRgb colour) {
      const QImage screen = windows.Screen(windows.ScreenArea());
      QRect area;
      for (int y = 0; y < screen.height(); y += 2)
        for (int x = 0; x < screen.width(); x += 2)
          if (screen.pixel(x, y) == colour) area |= QRect(x, y, 1, 1);
      if (area.isEmpty()) return std::nullopt;
      return area.center();
    }
    // The user clicks the page the advertisement shows, and its file chooser comes up over the
    // main window.
    bool OpenTheAdvertisementsChooser() {
      if (!display.Ready() || !player.Started() || !windows.Connected()) return false;
      std::optional<QPoint> page;
      if (!WaitOnDesktop([&] { return Main() != 0 && (page = Showing(kChooserPageColour)).has_value(); })) return false;
      const XWindows::Window main = Main();
      // The page has seen the pointer come: the click is a click on it.
      if (!windows.MovePointer(*page) || !WaitOnDesktop([&] { return Showing(kChooserPagePointedColour).has_value(); }) ||
          !windows.Click(*page))
        return false;
      return WaitOnDesktop([&] {
        for (const XWindows::Window window : windows.Managed())
          if (window != main && windows.TransientFor(window) == main) return true;
        return false;
      });
    }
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

TEST_F(HostilePageJourney, AStopOrTheCloseButtonEndsThePlayerWhileAPagesFileChooserIsOpen) {
  ShowInTheAdvertisement(kChooserPage);
  for (const Ending ending : {Ending::StopSignal, Ending::CloseButton}) {
    SCOPED_TRACE(ending == Ending::StopSignal ? "a stop signal" : "the main window's close button");
    PlayerOnTheDesktop desktop(ProgramFolder());
    ASSERT_TRUE(desktop.OpenTheAdvertisementsChooser()) << desktop.Terminal().constData() << ReadWideTrace().constData();
    if (ending == Ending::StopSignal) desktop.player.Stop();
    // As its title bar's close button and Alt+F4 do.
    else desktop.windows.Close(desktop.Main());
    ExpectEndInOrder(desktop.player);
  }
}

}  // namespace
