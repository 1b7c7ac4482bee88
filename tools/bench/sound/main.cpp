// bench_sound [--seconds S] [--rounds R]: what playing costs the sound server. The benchmark
// starts a PulseAudio server of its own with a null sink (Debian `pulseaudio`) and points every
// player at it (SDL_AUDIODRIVER=pulseaudio, PULSE_SERVER). Per round, S seconds each (default 20):
//
//   server idle      the sound server with no stream
//   engine alone     bassplay playing the song: the audio engine without the player
//   mpd              mpd playing it through its pulse output, the benchmarks' reference player
//   window shown     sonviaplayer on Xvfb with openbox (as bench_desktop starts it), handed the
//                    song, in its main window
//   in the tray      the same player hidden in the tray by a click on the skin's minimise button
//                    (Debian `xdotool`)
//   nothing to play  the player's first S seconds from its start, with nothing to play
//
// Each: the CPU of the player (with its descendants) and of the sound server, the server's
// wake-ups a second (the context switches of its threads), and the buffer the server holds for
// the stream ("Buffer Latency" of `pactl`, Debian `pulseaudio-utils`). The song is a 320 kbit/s
// MP3 of music-like sound. Medians; the goals: in the tray the player and the server together
// within 1.5x the engine alone with the server, and no more than mpd with the server.

#include "BenchCommandLine.h"
#include "BenchKit.h"
#include "MpdRun.h"
#include "PlayerHome.h"
#include "PlayerProcess.h"
#include "ProcessLoad.h"
#include "PulseServer.h"
#include "XDisplay.h"
#include "XInput.h"

#include "core/StartupTrace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kTimeoutMs = 60000;
constexpr int kSettleSeconds = 5;  // a start's own work, before measuring
constexpr int kEngineOpenSeconds = 2;
constexpr double kTrayGoalFactor = 1.5;  // at most 1.5x the engine alone, server included

// One row of the table: the medians of its rounds.
struct Row {
  std::vector<double> player, server, wakeups, buffer;
  void Add(const Load& own, const Load& sound, double bufferMs) {
    if (own.cpuPercent < 0 || sound.cpuPercent < 0) return;
    player.push_back(own.cpuPercent);
    server.push_back(sound.cpuPercent);
    wakeups.push_back(sound.wakeupsPerSecond);
    if (bufferMs >= 0) buffer.push_back(bufferMs);
  }
  bool Measured() const { return !server.empty(); }
  double Together() const { return Median(player) + Median(server); }
};

struct Figures {
  Row idle, engine, mpd, shown, tray, start;
};

// Measures `pid` with the sound server over `seconds`, and the buffer the server holds for it.
void Measure(const PulseServer& server, qint64 pid, int seconds, Row& row) {
  const std::vector<Load> loads = MeasureLoads({pid, server.Pid()}, seconds);
  row.Add(loads[0], loads[1], server.StreamBufferMs(pid));
}

void MeasureEngine(const PulseServer& server, const QString& song, int seconds, Row& row) {
  QProcess engine;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(server.Environment());
  engine.setProcessEnvironment(environment);
  engine.setStandardOutputFile(QProcess::nullDevice());
  engine.setStandardErrorFile(QProcess::nullDevice());
  // The engine of the player's own build.
  engine.start(BuiltProgramFolder() + QStringLiteral("../tools/bassplay/bassplay"),
               {QStringLiteral("--for"), QString::number(seconds + kEngineOpenSeconds + 3), song});
  if (!engine.waitForStarted(kTimeoutMs)) return;
  QThread::sleep(kEngineOpenSeconds);
  Measure(server, engine.processId(), seconds, row);
  StopProcess(engine);
}

// In the player's window, then in the tray.
void MeasurePlayer(const PulseServer& server, const QString& home, const QString& program, const QString& song,
                   const PlayerDisplay& display, int seconds, Figures& figures) {
  PlayerProcess player(home, program, {}, display, server.Environment());
  if (!player.WaitForPhase(startup_phase::kMainWindowShown, kTimeoutMs)) return;
  QThread::sleep(kSettleSeconds);
  // Handed over as a file manager does.
  if (!player.Hand({song}) || !player.WaitForSongOpens(1, kTimeoutMs)) {
    QTextStream(stderr) << "the player did not play the song\n";
    return;
  }
  QThread::sleep(kSettleSeconds);
  Measure(server, player.Pid(), seconds, figures.shown);
  XInput input(display.x11);
  if (!HideInTray(input, player.Pid(), program + QStringLiteral("skin/pos.xml"), kTimeoutMs)) {
    QTextStream(stderr) << "the player did not go to the tray\n";
    return;
  }
  QThread::sleep(kSettleSeconds);
  Measure(server, player.Pid(), seconds, figures.tray);
}

void Round(const PulseServer& server, const QString& home, const QString& program, const QString& song,
           const QString& mpd, const QString& mpdWork, const PlayerDisplay& display, int seconds, Figures& figures) {
  Measure(server, server.Pid(), seconds, figures.idle);
  MeasureEngine(server, song, seconds, figures.engine);
  if (!mpd.isEmpty()) {
    const MpdPlaying playing(mpd, mpdWork, QStringLiteral("songs0/") + QFileInfo(song).fileName());
    if (playing.Playing()) {
      QThread::sleep(kSettleSeconds);
      Measure(server, playing.Pid(), seconds, figures.mpd);
    } else {
      QTextStream(stderr) << "mpd did not play the song\n";
    }
  }
  MeasurePlayer(server, home, program, song, display, seconds, figures);
  {
    // From the start on: what the player's start costs the server.
    PlayerProcess player(home, program, {}, display, server.Environment());
    Measure(server, player.Pid(), seconds, figures.start);
  }
}

QString Percent(double value) { return QStringLiteral("%1 %").arg(value, 6, 'f', 2); }

void PrintRow(QTextStream& out, const QString& name, const Row& row, bool ownCpu = true) {
  out << "  " << name.leftJustified(34);
  if (!row.Measured()) {
    out << "not measured\n";
    return;
  }
  out << (ownCpu ? Percent(Median(row.player)) : QStringLiteral("       -")) << "  " << Percent(Median(row.server)) << "  "
      << (ownCpu ? Percent(row.Together()) : Percent(Median(row.server))) << "  "
      << QStringLiteral("%1").arg(Median(row.wakeups), 8, 'f', 0) << "  "
      << (row.buffer.empty() ? QStringLiteral("      -") : QStringLiteral("%1 ms").arg(Median(row.buffer), 6, 'f', 1)) << "\n";
}

QString Verdict(bool met) { return met ? QStringLiteral("met") : QStringLiteral("NOT met"); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  BenchCommandLine command(20, 3);
  if (!command.Read(app.arguments())) return 2;
  const int seconds = command.Seconds(), rounds = command.Rounds();
  if (!BuiltPlayerFound()) return 1;
  QTemporaryDir work;
  if (!work.isValid()) return 1;
  const PulseServer server(work.path() + QStringLiteral("/pulse"));
  if (!server.Ready()) {
    QTextStream(stderr) << "no sound server: " << server.Failure() << "\n";
    return 1;
  }
  const XDisplay desktop;
  if (!desktop.Ready()) {
    QTextStream(stderr) << "no desktop: " << desktop.Failure() << "\n";
    return 1;
  }
  const PlayerDisplay display{desktop.Display()};
  const PlayerHome place(work.path());
  if (!place.Ready()) return 1;
  if (!place.ServiceReady()) out << "the stand-in service did not start: the pages stay empty\n";
  out << "making the song (320 kbit/s) ..." << Qt::endl;
  // Long enough for a round of the player.
  const QString song = place.AddSong(QStringLiteral("01 - Long Song.mp3"), QStringLiteral("Long Song"),
                                     3 * (seconds + kSettleSeconds) + 60, true);
  if (song.isEmpty()) return 1;

  const QString mpdWork = work.path() + QStringLiteral("/mpd");
  QString mpd = FindMpd();
  if (mpd.isEmpty()) {
    out << "mpd is not installed (Debian: mpd): its figures are left out\n";
  } else {
    QDir().mkpath(mpdWork);
    const MpdFigures update = UsePulseOutput(mpdWork, server.Address()) ? RunMpd(mpd, {place.Music()}, mpdWork) : MpdFigures{};
    if (!update.ran) {
      out << "mpd: " << update.message << ": its figures are left out\n";
      mpd.clear();
    }
  }

  Figures figures;
  for (int round = 0; round < rounds; ++round) {
    out << "round " << round + 1 << ": server idle, engine, mpd, the player shown and in the tray, its start; "
        << seconds << " s each ..." << Qt::endl;
    Round(server, place.Home(), place.Program(), song, mpd, mpdWork, display, seconds, figures);
  }

  out << QStringLiteral("\nmedians of %1 rounds over %2 s; CPU as a share of one core (the player's with its "
                        "descendants)\n\n").arg(rounds).arg(seconds);
  out << "  " << QString().leftJustified(34) << "  player    server  together  wake-ups/s  stream\n";
  out << "  " << QString().leftJustified(34) << "                              of server    buffer\n";
  PrintRow(out, QStringLiteral("sound server idle"), figures.idle, false);
  PrintRow(out, QStringLiteral("engine alone (bassplay)"), figures.engine);
  PrintRow(out, QStringLiteral("mpd, pulse output"), figures.mpd);
  PrintRow(out, QStringLiteral("player playing, window shown"), figures.shown);
  PrintRow(out, QStringLiteral("player playing, in the tray"), figures.tray);
  PrintRow(out, QStringLiteral("player's start, nothing to play"), figures.start);

  const bool measured = figures.engine.Measured() && figures.tray.Measured();
  if (measured) {
    const double tray = figures.tray.Together();
    const double engine = figures.engine.Together();
    out << QStringLiteral("\n  in the tray, player and server:    %1 (%2x the engine alone's %3; goal at most %4x: %5)\n")
               .arg(Percent(tray)).arg(engine > 0 ? tray / engine : 0.0, 0, 'f', 2).arg(Percent(engine).trimmed())
               .arg(kTrayGoalFactor).arg(Verdict(engine > 0 && tray <= kTrayGoalFactor * engine));
    if (figures.mpd.Measured()) {
      const double peer = figures.mpd.Together();
      out << QStringLiteral("                                     (mpd's %1; goal no more: %2)\n")
                 .arg(Percent(peer).trimmed()).arg(Verdict(tray <= peer));
    }
  }
  out << "\nload average (1, 5, 15 min) at the end: " << LoadAverages() << "\n";
  return measured ? 0 : 1;
}
