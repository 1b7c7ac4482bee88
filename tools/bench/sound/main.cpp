// bench_sound [--seconds S] [--rounds R]: what playing costs, the sound server included, and how
// soon the user hears a pause, a volume change and a seek. The benchmark starts a PulseAudio
// server of its own with a null sink (Debian `pulseaudio`) and points every player at it
// (PULSE_SERVER). Per round, S seconds each (default 20):
//
//   server idle      the sound server with no stream
//   engine alone     bassplay playing the song: the audio engine without the player, on each of
//                    its outputs (SDL's pulseaudio driver; a stream of its own on the server)
//   mpd              mpd playing it through its pulse output, the benchmarks' reference player
//   Strawberry       Strawberry (Debian `strawberry` and `gstreamer1.0-pulseaudio`) playing it,
//                    its window shown, then hidden (unmapped, as a minimised window is)
//   window shown     sonviaplayer on Xvfb with openbox (as bench_desktop starts it), handed the
//                    song, in its main window; on each output
//   in the tray      the same player hidden in the tray by a click on the skin's minimise button
//                    (Debian `xdotool`)
//   nothing to play  the player's first S seconds from its start, with nothing to play
//
// Each: the CPU of the player (with its descendants) and of the sound server, the server's
// wake-ups a second (the context switches of its threads), and the buffer the server holds for
// the stream ("Buffer Latency" of `pactl`, Debian `pulseaudio-utils`). With the window shown
// (mpd: playing; Strawberry: shown), the latency of a pause, a volume change to a tenth and a
// seek into the song's silent tail: from the command (a click on the skin's control; mpd's
// protocol; MPRIS) to the change heard at the sink's monitor. The song is a 320 kbit/s MP3 of
// music-like sound with a silent tail. Medians; the goals: in the tray the player and the server
// together within 1.5x the engine alone and no more than the peers; the server's CPU and
// wake-ups no more than the peers'; the player's own processes in the tray below the peers'; each
// latency within 100 ms.

#include "BenchCommandLine.h"
#include "BenchKit.h"
#include "Latency.h"
#include "MpdRun.h"
#include "PlayerHome.h"
#include "PlayerProcess.h"
#include "ProcessLoad.h"
#include "PulseServer.h"
#include "StrawberryRun.h"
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

using Output = PulseServer::Output;

constexpr int kTimeoutMs = 60000;
constexpr int kSettleSeconds = 5;  // a start's own work, before measuring
constexpr int kEngineOpenSeconds = 2;
constexpr double kTrayGoalFactor = 1.5;  // at most 1.5x the engine alone, server included
constexpr double kLatencyGoalMs = 100;
// The song's last fifth is silent; a seek goes to nine tenths, and back to a tenth.
constexpr double kSilentShare = 0.2, kSeekTo = 0.9, kSeekBack = 0.1;
constexpr double kQuieter = 0.1, kLouder = 0.9;
// The main window's controls in the skin's layout.
constexpr int kMainWindow = 102, kPlayButton = 1002, kProgressSlider = 1017, kVolumeSlider = 1031;

// One row of the table: the medians of its rounds.
struct Row {
  std::vector<double> player, server, wakeups, buffer, pause, seek, volume;
  void Add(const Load& own, const Load& sound, double bufferMs) {
    if (own.cpuPercent < 0 || sound.cpuPercent < 0) return;
    player.push_back(own.cpuPercent);
    server.push_back(sound.cpuPercent);
    wakeups.push_back(sound.wakeupsPerSecond);
    if (bufferMs >= 0) buffer.push_back(bufferMs);
  }
  void Add(const Latency& latency) {
    for (auto [ms, into] : {std::pair{latency.pause, &pause}, {latency.seek, &seek}, {latency.volume, &volume}})
      if (ms >= 0) into->push_back(ms);
  }
  bool Measured() const { return !server.empty(); }
  double Together() const { return Median(player) + Median(server); }
};

// The rows of one output of the engine.
struct OutputRows {
  Row engine, shown, tray;
};

struct Figures {
  Row idle, mpd, strawberryShown, strawberryHidden, start;
  OutputRows sdl, server;
  OutputRows& Of(Output output) { return output == Output::Sdl ? sdl : server; }
};

struct Bench {
  const PulseServer& server;
  const PlayerHome& place;
  const PlayerDisplay& display;
  QString song;
  int songSeconds = 0;
  int seconds = 0;
  QString mpd, mpdWork, strawberry, strawberryWork;
};

// Measures `pid` with the sound server over `seconds`, and the buffer the server holds for it.
void Measure(const Bench& bench, qint64 pid, Row& row) {
  const std::vector<Load> loads = MeasureLoads({pid, bench.server.Pid()}, bench.seconds);
  row.Add(loads[0], loads[1], bench.server.StreamBufferMs(pid));
}

void MeasureEngine(const Bench& bench, Output output, Row& row) {
  QProcess engine;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(bench.server.Environment(output));
  engine.setProcessEnvironment(environment);
  engine.setStandardOutputFile(QProcess::nullDevice());
  engine.setStandardErrorFile(QProcess::nullDevice());
  // The engine of the player's own build.
  engine.start(BuiltProgramFolder() + QStringLiteral("../tools/bassplay/bassplay"),
               {QStringLiteral("--for"), QString::number(bench.seconds + kEngineOpenSeconds + 3), bench.song});
  if (!engine.waitForStarted(kTimeoutMs)) return;
  QThread::sleep(kEngineOpenSeconds);
  Measure(bench, engine.processId(), row);
  StopProcess(engine);
}

void MeasureMpd(const Bench& bench, Row& row) {
  MpdPlaying playing(bench.mpd, bench.mpdWork, QStringLiteral("songs0/") + QFileInfo(bench.song).fileName());
  if (!playing.Playing()) {
    QTextStream(stderr) << "mpd did not play the song\n";
    return;
  }
  QThread::sleep(kSettleSeconds);
  Measure(bench, playing.Pid(), row);
  const auto send = [&](const QByteArray& command) {
    return PlayerCommand{[&playing, command] { return playing.Command(command); }, {}};
  };
  const auto seek = [&](double share) { return send("seekcur " + QByteArray::number(share * bench.songSeconds)); };
  row.Add(MeasureLatency(bench.server, {send("pause 1"), send("pause 0"), send("setvol " + QByteArray::number(int(kQuieter * 100))),
                                        send("setvol " + QByteArray::number(int(kLouder * 100))), seek(kSeekTo), seek(kSeekBack)}));
}

void MeasureStrawberry(const Bench& bench, int round, Figures& figures) {
  StrawberryPlaying playing(bench.strawberry, bench.strawberryWork + QString::number(round), bench.display.x11,
                            bench.server.Environment(), bench.song);
  if (!playing.Playing()) {
    QTextStream(stderr) << playing.Failure() << "\n";
    return;
  }
  QThread::sleep(kSettleSeconds);
  Measure(bench, playing.Pid(), figures.strawberryShown);
  const auto send = [](std::function<bool()> command) { return PlayerCommand{std::move(command), {}}; };
  figures.strawberryShown.Add(MeasureLatency(
      bench.server, {send([&] { return playing.Pause(true); }), send([&] { return playing.Pause(false); }),
                     send([&] { return playing.SetVolume(kQuieter); }), send([&] { return playing.SetVolume(kLouder); }),
                     send([&] { return playing.SeekTo(kSeekTo * bench.songSeconds); }),
                     send([&] { return playing.SeekTo(kSeekBack * bench.songSeconds); })}));
  if (!playing.Hide()) {
    QTextStream(stderr) << "Strawberry's window was not hidden\n";
    return;
  }
  QThread::sleep(kSettleSeconds);
  Measure(bench, playing.Pid(), figures.strawberryHidden);
}

// The pointer to `share` of the width of a control of the main window, in the middle of its
// height; whether it is there.
bool PointAlong(const XInput& input, const QString& layout, int control, double share) {
  QRect rect;
  return SkinControlRect(layout, kMainWindow, control, &rect) &&
         input.MoveTo(QPoint(rect.x() + int(share * rect.width()), rect.y() + rect.height() / 2));
}

// In the player's window, then in the tray.
void MeasurePlayer(const Bench& bench, Output output, OutputRows& rows) {
  const QString program = bench.place.Program();
  PlayerProcess player(bench.place.Home(), program, {}, bench.display, bench.server.Environment(output));
  if (!player.WaitForPhase(startup_phase::kMainWindowShown, kTimeoutMs)) return;
  QThread::sleep(kSettleSeconds);
  // Handed over as a file manager does.
  if (!player.Hand({bench.song}) || !player.WaitForSongOpens(1, kTimeoutMs)) {
    QTextStream(stderr) << "the player did not play the song\n";
    return;
  }
  QThread::sleep(kSettleSeconds);
  Measure(bench, player.Pid(), rows.shown);
  XInput input(bench.display.x11);
  const QString layout = program + QStringLiteral("skin/pos.xml");
  if (input.FindWindow(player.Pid(), QStringLiteral("Sonvia"))) {
    // The pointer goes to the control first; the click alone is the command.
    const auto click = [&](int control, double share) {
      return PlayerCommand{[&input] { return input.Click(); }, [&, control, share] { return PointAlong(input, layout, control, share); }};
    };
    rows.shown.Add(MeasureLatency(bench.server, {click(kPlayButton, 0.5), click(kPlayButton, 0.5), click(kVolumeSlider, kQuieter),
                                                 click(kVolumeSlider, kLouder), click(kProgressSlider, kSeekTo),
                                                 click(kProgressSlider, kSeekBack)}));
  }
  if (!HideInTray(input, player.Pid(), layout, kTimeoutMs)) {
    QTextStream(stderr) << "the player did not go to the tray\n";
    return;
  }
  QThread::sleep(kSettleSeconds);
  Measure(bench, player.Pid(), rows.tray);
}

void Round(const Bench& bench, int round, Figures& figures) {
  Measure(bench, bench.server.Pid(), figures.idle);
  for (Output output : {Output::Sdl, Output::Server}) MeasureEngine(bench, output, figures.Of(output).engine);
  if (!bench.mpd.isEmpty()) MeasureMpd(bench, figures.mpd);
  if (!bench.strawberry.isEmpty()) MeasureStrawberry(bench, round, figures);
  for (Output output : {Output::Sdl, Output::Server}) MeasurePlayer(bench, output, figures.Of(output));
  {
    // From the start on: what the player's start costs the server.
    PlayerProcess player(bench.place.Home(), bench.place.Program(), {}, bench.display, bench.server.Environment(Output::Server));
    Measure(bench, player.Pid(), figures.start);
  }
}

QString Percent(double value) { return QStringLiteral("%1 %").arg(value, 6, 'f', 2); }
QString Ms(const std::vector<double>& values) {
  return values.empty() ? QStringLiteral("      -") : QStringLiteral("%1 ms").arg(Median(values), 4, 'f', 0);
}

void PrintRow(QTextStream& out, const QString& name, const Row& row, bool ownCpu = true) {
  out << "  " << name.leftJustified(36);
  if (!row.Measured()) {
    out << "not measured\n";
    return;
  }
  out << (ownCpu ? Percent(Median(row.player)) : QStringLiteral("       -")) << "  " << Percent(Median(row.server)) << "  "
      << (ownCpu ? Percent(row.Together()) : Percent(Median(row.server))) << "  "
      << QStringLiteral("%1").arg(Median(row.wakeups), 8, 'f', 0) << "  "
      << (row.buffer.empty() ? QStringLiteral("        -") : QStringLiteral("%1 ms").arg(Median(row.buffer), 6, 'f', 1)) << "  "
      << Ms(row.pause) << "  " << Ms(row.seek) << "  " << Ms(row.volume) << "\n";
}

QString Verdict(bool met) { return met ? QStringLiteral("met") : QStringLiteral("NOT met"); }

// The goals of one output against a peer: its row while playing unseen (mpd's only row,
// Strawberry hidden).
void PrintPeerGoals(QTextStream& out, const Row& tray, const QString& peer, const Row& peerRow) {
  if (!tray.Measured() || !peerRow.Measured()) return;
  out << QStringLiteral("    beside %1: server %2 (%3: %4), server wake-ups %5 (%6: %7), player %8 (%9: %10), together %11 (%12: %13)\n")
             .arg(peer)
             .arg(Percent(Median(tray.server)).trimmed()).arg(Percent(Median(peerRow.server)).trimmed())
             .arg(Verdict(Median(tray.server) <= Median(peerRow.server)))
             .arg(Median(tray.wakeups), 0, 'f', 0).arg(Median(peerRow.wakeups), 0, 'f', 0)
             .arg(Verdict(Median(tray.wakeups) <= Median(peerRow.wakeups)))
             .arg(Percent(Median(tray.player)).trimmed()).arg(Percent(Median(peerRow.player)).trimmed())
             .arg(Verdict(Median(tray.player) < Median(peerRow.player)))
             .arg(Percent(tray.Together()).trimmed()).arg(Percent(peerRow.Together()).trimmed())
             .arg(Verdict(tray.Together() < peerRow.Together()));
}

void PrintGoals(QTextStream& out, const QString& name, const OutputRows& rows, const Figures& figures) {
  if (!rows.engine.Measured() || !rows.tray.Measured()) return;
  const double tray = rows.tray.Together(), engine = rows.engine.Together();
  out << QStringLiteral("\n  %1, in the tray, player and server: %2 (%3x the engine alone's %4; goal at most %5x: %6)\n")
             .arg(name).arg(Percent(tray).trimmed()).arg(engine > 0 ? tray / engine : 0.0, 0, 'f', 2)
             .arg(Percent(engine).trimmed()).arg(kTrayGoalFactor).arg(Verdict(engine > 0 && tray <= kTrayGoalFactor * engine));
  PrintPeerGoals(out, rows.tray, QStringLiteral("mpd"), figures.mpd);
  PrintPeerGoals(out, rows.tray, QStringLiteral("Strawberry hidden"), figures.strawberryHidden);
  const Row& shown = rows.shown;
  if (!shown.pause.empty() && !shown.seek.empty() && !shown.volume.empty())
    out << QStringLiteral("    pause, seek and volume heard within %1 ms: %2\n")
               .arg(kLatencyGoalMs)
               .arg(Verdict(Median(shown.pause) <= kLatencyGoalMs && Median(shown.seek) <= kLatencyGoalMs &&
                            Median(shown.volume) <= kLatencyGoalMs));
}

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
  // Long enough for a round of a player, with its silent tail after that.
  const int songSeconds = static_cast<int>((3 * (seconds + kSettleSeconds) + 60) / (1 - kSilentShare));
  const QString song = place.AddSong(QStringLiteral("01 - Long Song.mp3"), QStringLiteral("Long Song"), songSeconds, true,
                                     static_cast<int>(kSilentShare * songSeconds));
  if (song.isEmpty()) return 1;

  Bench bench{server, place, display, song, songSeconds, seconds, FindMpd(), work.path() + QStringLiteral("/mpd"),
              StrawberryPlaying::Find(), work.path() + QStringLiteral("/strawberry")};
  if (bench.mpd.isEmpty()) {
    out << "mpd is not installed (Debian: mpd): its figures are left out\n";
  } else {
    QDir().mkpath(bench.mpdWork);
    const MpdFigures update =
        UsePulseOutput(bench.mpdWork, server.Address()) ? RunMpd(bench.mpd, {place.Music()}, bench.mpdWork) : MpdFigures{};
    if (!update.ran) {
      out << "mpd: " << update.message << ": its figures are left out\n";
      bench.mpd.clear();
    }
  }
  if (bench.strawberry.isEmpty())
    out << "Strawberry is not installed (Debian: strawberry gstreamer1.0-pulseaudio): its figures are left out\n";

  Figures figures;
  for (int round = 0; round < rounds; ++round) {
    out << "round " << round + 1 << ": server idle, engine, mpd, Strawberry, the player shown and in the tray on each "
        << "output, its start; " << seconds << " s each ..." << Qt::endl;
    Round(bench, round, figures);
  }

  out << QStringLiteral("\nmedians of %1 rounds over %2 s; CPU as a share of one core (the player's with its "
                        "descendants); latency from the command to the change heard at the sink\n\n")
             .arg(rounds).arg(seconds);
  out << "  " << QString().leftJustified(36) << "  player    server  together  wake-ups/s     stream    pause     seek   volume\n";
  out << "  " << QString().leftJustified(36) << "                              of server     buffer\n";
  PrintRow(out, QStringLiteral("sound server idle"), figures.idle, false);
  PrintRow(out, QStringLiteral("engine alone (bassplay), SDL output"), figures.sdl.engine);
  PrintRow(out, QStringLiteral("engine alone, server output"), figures.server.engine);
  PrintRow(out, QStringLiteral("mpd, pulse output"), figures.mpd);
  PrintRow(out, QStringLiteral("Strawberry, window shown"), figures.strawberryShown);
  PrintRow(out, QStringLiteral("Strawberry, window hidden"), figures.strawberryHidden);
  PrintRow(out, QStringLiteral("player, SDL output, window shown"), figures.sdl.shown);
  PrintRow(out, QStringLiteral("player, SDL output, in the tray"), figures.sdl.tray);
  PrintRow(out, QStringLiteral("player, server output, window shown"), figures.server.shown);
  PrintRow(out, QStringLiteral("player, server output, in the tray"), figures.server.tray);
  PrintRow(out, QStringLiteral("player's start, nothing to play"), figures.start);

  PrintGoals(out, QStringLiteral("SDL output"), figures.sdl, figures);
  PrintGoals(out, QStringLiteral("server output"), figures.server, figures);
  out << "\nload average (1, 5, 15 min) at the end: " << LoadAverages() << "\n";
  return figures.server.tray.Measured() ? 0 : 1;
}
