// bench_desktop [--seconds S] [--rounds R] [--display offscreen|xvfb|both] [--no-mpd]: the
// player as users start it: program/sonviaplayer linked into a private program folder and
// started as a process, on Qt's offscreen platform and on Xvfb with openbox (the web engine with
// its GL on, software under Xvfb), audio on SDL's dummy driver. Per display, R rounds (default
// 3) of, interleaved, S seconds each (default 20):
//
//   engine alone   bassplay, a process of its own, playing the song (the reference)
//   playing        the player started, then handed the song (a second start with it), in its
//                  main window
//   stopped        the player started with nothing to play
//
// and on Xvfb, in the player that plays, through the display's own input (xdotool, as a user's
// clicks on the skin's buttons), the song with lyrics that follow it:
//
//   picture mode   the picture window with the desktop lyrics
//   tray           back to the main window, then minimised: hidden in the tray
//
// The song is a 320 kbit/s MP3 of music-like sound (noise and chords), as a real song costs to
// decode. The stand-in service answers the player's pages. CPU is the process's with its descendants (the web engine's processes), per core.
// Then the first song's open (the request to the first sound), a few seconds after the start,
// beside a later song's open (the player started with two short songs, which it plays one after
// the other) and mpd's first
// play of the same file. Medians; every figure with its reference and goal.

#include "BenchCommandLine.h"
#include "BenchKit.h"
#include "MpdRun.h"
#include "PlayerProcess.h"
#include "PlayerHome.h"
#include "XDisplay.h"
#include "XInput.h"
#include "BenchLibrary.h"

#include "core/StartupTrace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kTimeoutMs = 60000;
constexpr double kPlayingGoalFactor = 3;   // at most 3x the engine
constexpr double kStoppedGoalPercent = 0.5;
constexpr double kFirstSongGoalFactor = 2;  // at most 2x a later song's open
constexpr int kSettleSeconds = 5;           // the start-up's own work, before measuring
constexpr int kShortSongSeconds = 4;
constexpr double kTrayGoalPercent = 1;
// The windows and buttons clicked, by their ids in the skin's layout.
constexpr int kMainWindow = 102;
constexpr int kPictureModeButton = 1165;
constexpr int kPictureWindow = 132;
constexpr int kMainViewButton = 2194;

double EnginePercent(const QString& song, int seconds) {
  QProcess engine;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
  engine.setProcessEnvironment(environment);
  engine.setStandardOutputFile(QProcess::nullDevice());
  engine.setStandardErrorFile(QProcess::nullDevice());
  // The engine of the player's own build.
  engine.start(BuiltProgramFolder() + QStringLiteral("../tools/bassplay/bassplay"), {QStringLiteral("--for"), QString::number(seconds + 3), song});
  if (!engine.waitForStarted(kTimeoutMs)) return -1;
  QThread::sleep(2);  // its open
  const double percent = ProcessCpuPercent(engine.processId(), seconds);
  engine.kill();
  engine.waitForFinished(5000);
  return percent;
}

struct Figures {
  std::vector<double> engine, playing, stopped, firstOpen, laterOpen, picture, tray;
};

// In the running `player`: picture mode with the desktop lyrics, then hidden in the tray, each
// reached by a click on the skin's button and measured for `seconds`.
void PictureModeAndTray(const PlayerProcess& player, const QString& program, const PlayerDisplay& display, int seconds,
                        Figures& figures) {
  const QString layout = program + QStringLiteral("skin/pos.xml");
  QPoint pictureMode, mainView;
  QSize pictureSize;
  if (!SkinControlCentre(layout, kMainWindow, kPictureModeButton, &pictureMode) ||
      !SkinControlCentre(layout, kPictureWindow, kMainViewButton, &mainView, &pictureSize)) {
    QTextStream(stderr) << "the skin's layout " << layout << " does not place the buttons\n";
    return;
  }
  XInput input(display.x11);
  const qint64 pid = player.Pid();
  if (!input.FindWindow(pid, QStringLiteral("Sonvia")) || !input.Click(pictureMode) ||
      !input.WaitForWindowOfSize(pid, pictureSize, kTimeoutMs)) {
    QTextStream(stderr) << "the picture window did not show\n";
    return;
  }
  QThread::sleep(kSettleSeconds);
  figures.picture.push_back(player.CpuPercent(seconds));
  if (!input.Click(mainView) || !HideInTray(input, pid, layout, kTimeoutMs)) {
    QTextStream(stderr) << "the player did not go to the tray\n";
    return;
  }
  QThread::sleep(kSettleSeconds);
  figures.tray.push_back(player.CpuPercent(seconds));
}

void Round(const QString& home, const QString& program, const QStringList& songs, const PlayerDisplay& display,
           int seconds, Figures& figures) {
  figures.engine.push_back(EnginePercent(songs[0], seconds));
  {
    // The first song a while after the start, handed over as a file manager does.
    PlayerProcess player(home, program, {}, display);
    if (player.WaitForPhase(startup_phase::kMainWindowShown, kTimeoutMs)) {
      QThread::sleep(kSettleSeconds);
      if (player.Hand({songs[0]}) && player.WaitForSongOpens(1, kTimeoutMs)) {
        figures.firstOpen.push_back(player.SongOpens().front());
        QThread::sleep(kSettleSeconds);
        const double percent = player.CpuPercent(seconds);
        if (percent >= 0) figures.playing.push_back(percent);
        if (!display.x11.isEmpty()) PictureModeAndTray(player, program, display, seconds, figures);
      } else {
        QTextStream(stderr) << "the player did not play the song (" << display.Name() << ")\n";
      }
    }
  }
  {
    PlayerProcess player(home, program, {}, display);
    if (player.WaitForPhase(startup_phase::kMainWindowShown, kTimeoutMs)) {
      QThread::sleep(kSettleSeconds);
      const double percent = player.CpuPercent(seconds);
      if (percent >= 0) figures.stopped.push_back(percent);
    }
  }
  {
    PlayerProcess player(home, program, {songs[1], songs[2]}, display);
    if (player.WaitForSongOpens(2, kTimeoutMs)) figures.laterOpen.push_back(player.SongOpens()[1]);
    else QTextStream(stderr) << "the player did not go on to the second song (" << display.Name() << ")\n";
  }
}

QString Verdict(bool met) { return met ? QStringLiteral("met") : QStringLiteral("NOT met"); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  BenchCommandLine command(20, 3);
  const QCommandLineOption displayOption(QStringLiteral("display"), QStringLiteral("Where the player shows."),
                                         QStringLiteral("offscreen|xvfb|both"), QStringLiteral("both"));
  const QCommandLineOption noMpdOption(QStringLiteral("no-mpd"), QStringLiteral("Without the reference player."));
  command.parser.addOption(displayOption);
  command.parser.addOption(noMpdOption);
  if (!command.Read(app.arguments())) return 2;
  const int seconds = command.Seconds(), rounds = command.Rounds();
  const QString display = command.parser.value(displayOption);
  const bool offscreen = display != QStringLiteral("xvfb"), xvfb = display != QStringLiteral("offscreen");
  const bool withMpd = !command.parser.isSet(noMpdOption);
  if (!BuiltPlayerFound()) return 1;
  QTemporaryDir work;
  if (!work.isValid()) return 1;
  const PlayerHome place(work.path());
  if (!place.Ready()) return 1;
  if (!place.ServiceReady()) out << "the stand-in service did not start: the pages stay empty\n";
  const QString& home = place.Home();
  const QString& program = place.Program();
  const int length = 3 * (seconds + kSettleSeconds) + 60;
  out << "making the songs (320 kbit/s) ..." << Qt::endl;
  const QStringList songs{place.AddSong(QStringLiteral("01 - Long Song.mp3"), QStringLiteral("Long Song"), length, true),
                          place.AddSong(QStringLiteral("02 - Short One.mp3"), QStringLiteral("Short One"), kShortSongSeconds),
                          place.AddSong(QStringLiteral("03 - Short Two.mp3"), QStringLiteral("Short Two"), kShortSongSeconds)};
  if (songs.contains(QString())) return 1;

  std::unique_ptr<XDisplay> desktop;
  std::vector<PlayerDisplay> displays;
  if (offscreen) displays.push_back(PlayerDisplay{});
  if (xvfb) {
    desktop = std::make_unique<XDisplay>();
    if (desktop->Ready()) displays.push_back(PlayerDisplay{desktop->Display()});
    else out << "no desktop: " << desktop->Failure() << ": its figures are left out\n";
  }

  std::vector<Figures> figures(displays.size());
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t d = 0; d < displays.size(); ++d) {
      out << "round " << round + 1 << ", " << displays[d].Name() << ": engine, playing, stopped, "
          << seconds << " s each; then two short songs ..." << Qt::endl;
      Round(home, program, songs, displays[d], seconds, figures[d]);
    }
  }

  double mpdFirst = -1;
  const QString mpd = withMpd ? FindMpd() : QString();
  if (!mpd.isEmpty()) {
    const QString mpdWork = work.path() + QStringLiteral("/mpd");
    QDir().mkpath(mpdWork);
    const MpdFigures update = RunMpd(mpd, {place.Music()}, mpdWork);
    if (update.ran) {
      std::vector<double> plays;
      for (int round = 0; round < rounds; ++round) plays.push_back(MpdFirstPlayMs(mpd, mpdWork, QStringLiteral("songs0/01 - Long Song.mp3")));
      mpdFirst = Median(plays);
    } else {
      out << "mpd: " << update.message << "\n";
    }
  }

  bool failed = false;
  out << QStringLiteral("\nmedians of %1 rounds, CPU share of one core over %2 s (with the web engine's processes)\n").arg(rounds).arg(seconds);
  for (std::size_t d = 0; d < displays.size(); ++d) {
    const Figures& f = figures[d];
    failed = failed || f.playing.empty() || f.stopped.empty() || f.laterOpen.empty();
    const double engine = Median(f.engine);
    const double playing = Median(f.playing);
    const double stopped = Median(f.stopped);
    out << "\n" << displays[d].Name() << ":\n";
    out << QStringLiteral("  audio engine alone (bassplay):         %1 %\n").arg(engine, 6, 'f', 2);
    out << QStringLiteral("  playing in the main window:            %1 %  (%2x the engine; goal at most %3x: %4)\n")
               .arg(playing, 6, 'f', 2).arg(engine > 0 ? playing / engine : 0.0, 0, 'f', 1).arg(kPlayingGoalFactor)
               .arg(Verdict(engine > 0 && playing <= kPlayingGoalFactor * engine));
    out << QStringLiteral("  stopped:                               %1 %  (goal under %2 %: %3)\n")
               .arg(stopped, 6, 'f', 2).arg(kStoppedGoalPercent).arg(Verdict(stopped < kStoppedGoalPercent));
    const double first = Median(f.firstOpen);
    const double later = Median(f.laterOpen);
    out << QStringLiteral("  first song's open:                     %1 ms (a later song's %2 ms; mpd's first play %3; "
                          "goal at most %4x the later: %5)\n")
               .arg(first, 6, 'f', 0).arg(later, 0, 'f', 0)
               .arg(mpdFirst >= 0 ? QString::number(mpdFirst, 'f', 0) + QStringLiteral(" ms") : QStringLiteral("not measured"))
               .arg(kFirstSongGoalFactor).arg(Verdict(later > 0 && first <= kFirstSongGoalFactor * later));
    if (displays[d].x11.isEmpty()) continue;
    failed = failed || f.picture.empty() || f.tray.empty();
    const double picture = Median(f.picture);
    const double tray = Median(f.tray);
    out << QStringLiteral("  picture mode with the desktop lyrics:  %1 %  (%2x the engine; goal at most %3x: %4)\n")
               .arg(picture, 6, 'f', 2).arg(engine > 0 ? picture / engine : 0.0, 0, 'f', 1).arg(kPlayingGoalFactor)
               .arg(Verdict(engine > 0 && !f.picture.empty() && picture <= kPlayingGoalFactor * engine));
    out << QStringLiteral("  hidden in the tray, playing:           %1 %  (goal under %2 %: %3)\n")
               .arg(tray, 6, 'f', 2).arg(kTrayGoalPercent).arg(Verdict(!f.tray.empty() && tray < kTrayGoalPercent));
  }
  out << "\nload average (1, 5, 15 min) at the end: " << LoadAverages() << "\n";
  return failed ? 1 : 0;
}
