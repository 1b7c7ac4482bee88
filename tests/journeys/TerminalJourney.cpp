// What the player's own program prints on the terminal it was started from: the browser
// engine's talk about itself goes to the trace, the player's own errors stay on the terminal.

#include "JourneyFixture.h"
#include "ProgramRun.h"

#include "core/StartupTrace.h"
#include "core/UIText.h"

#include <QFile>

namespace {

class TerminalJourney : public JourneyTest {};

// What the engine and the font library write: their log lines and Qt messages.
bool IsEngineTalk(const QByteArray& line) {
  return line.startsWith("Fontconfig") || line.contains("qt.webengine") || line.contains(":INFO:") ||
         line.contains(":WARNING:") || line.contains(":ERROR:") || line.contains(":VERBOSE") ||
         line.startsWith("Sandboxing disabled") || line.contains("GL Type:") ||
         line.contains("No suitable graphics backend");
}

TEST_F(TerminalJourney, TheWebEngineTalksToTheTraceAndThePlayerToTheTerminal) {
  // The engine's processes log at every level, so that they have something to say here.
  ProgramRun player(ProgramFolder(), {{QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                                       QStringLiteral("--enable-logging=stderr --v=1")}});
  ASSERT_TRUE(player.Started());
  ASSERT_TRUE(player.WaitForTrace(QByteArray("start-up: ") + startup_phase::kWebViewsLoaded)) << ReadTrace().constData();
  // The engine's helper processes have started and said so.
  ASSERT_TRUE(player.WaitForTrace("web engine: [")) << ReadTrace().constData();
  player.Stop();
  int exitCode = -1;
  ASSERT_TRUE(player.WaitForEnd(&exitCode));
  EXPECT_EQ(exitCode, 0);
  for (const QByteArray& line : player.Terminal().split('\n')) EXPECT_FALSE(IsEngineTalk(line)) << line.constData();
  EXPECT_TRUE(ReadTrace().contains("web engine: ")) << ReadTrace().constData();
}

TEST_F(TerminalJourney, APlayerErrorStaysOnTheTerminal) {
  // The web views' module is missing, which the player says on the terminal.
  ASSERT_TRUE(PlaceProgram(ProgramFolder()));
  ASSERT_TRUE(QFile::remove(ProgramFolder() + QStringLiteral("libsonvia-web.so")));
  ProgramRun player(ProgramFolder());
  ASSERT_TRUE(player.Started());
  EXPECT_TRUE(player.WaitForTerminal("libsonvia-web.so could not be loaded")) << player.Terminal().constData();
  player.Stop();
  int exitCode = -1;
  EXPECT_TRUE(player.WaitForEnd(&exitCode));
}

// Started from a terminal without a desktop, the player says so in its own words, alone, and
// ends.
TEST_F(TerminalJourney, WithoutADesktopThePlayerSaysItNeedsOneAndEnds) {
  ProgramRun player(ProgramFolder(), {{QStringLiteral("QT_QPA_PLATFORM"), QString()},
                                      {QStringLiteral("DISPLAY"), QString()},
                                      {QStringLiteral("WAYLAND_DISPLAY"), QString()}});
  ASSERT_TRUE(player.Started());
  int exitCode = -1;
  ASSERT_TRUE(player.WaitForEnd(&exitCode)) << "it did not end in order: " << player.Terminal().constData();
  EXPECT_EQ(exitCode, 1);
  SelectUIText(936);
  EXPECT_EQ(QString::fromUtf8(player.Terminal()), g_UIText.NeedsDesktop.Str() + u'\n');
}

}  // namespace
