// bench_player [cpu] [list] [--seconds S] [--rounds R] [--rows N] [--xvfb [--shots DIR]]: the player's
// controller with its real windows in this process, in a private program folder (display:
// QT_QPA_PLATFORM, offscreen unless set, or with --xvfb an Xvfb with openbox that the benchmark
// starts, the web engine with its GL as on a desktop; audio: SDL_AUDIODRIVER, dummy unless set).
// bench_desktop measures the player started as a process.
//
//   cpu   the process's CPU share over S seconds (default 30) while it plays a tone with lyrics
//         in the main window, in picture mode with the desktop lyrics, and hidden in the tray,
//         R rounds (default 1) of the three interleaved, medians; beside the audio engine alone
//         playing the same file, measured before and after the player (goal: within 3x of the
//         engine, under 1 % hidden in the tray)
//   list  the song list showing a library of N songs (default 100,000), every paint timed: the
//         longest and the median paint (goal: none over 16 ms). Offscreen, the controller in
//         this process pages it from top to bottom; with --xvfb, `sonviaplayer` runs as a process
//         as users start it and is driven by the window system's input (xdotool): showing the
//         list, selecting, paging, the wheel, the ends and selecting all, each paint cycle of its
//         main window (its painting and the copy to the screen) read from its trace; --shots
//         puts pictures of the screen into DIR as the steps pass (ImageMagick's import).
//
// The parts in this process run without the change watch of every drive (PlayerRun.cpp says why).

#include "BenchCommandLine.h"
#include "BenchKit.h"
#include "BenchLibrary.h"
#include "ListOnDesktop.h"
#include "PlayerRun.h"
#include "XDisplay.h"

#include "controller/MainDlg.h"
#include "core/UIText.h"
#include "platform/audio/Bass.h"
#include "ui/EditList.h"
#include "windows/PlayerViews.h"
#include "windows/VelotuneDlg.h"
#include "windows/ViewDlg.h"
#include "windows/ViewMiniDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr double kEngineFactorGoal = 3;
constexpr double kTrayGoalPercent = 1;
constexpr double kPaintGoalMs = 16;

// The share of one core this process used while `wait` ran.
template <class Wait>
double CpuPercent(Wait wait) {
  QElapsedTimer wall;
  wall.start();
  const double cpu = ProcessCpuSeconds();
  wait();
  return 100 * (ProcessCpuSeconds() - cpu) / (wall.nsecsElapsed() / 1e9);
}

double EnginePercent(const QString& song, int seconds) {
  if (!BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr, nullptr)) return -1;
  const QByteArray path = song.toUtf8();
  const HSTREAM stream = BASS_StreamCreateFile(FALSE, path.constData(), 0, 0, 0);
  double percent = -1;
  if (stream && BASS_ChannelPlay(stream, FALSE))
    percent = CpuPercent([seconds] { QThread::msleep(static_cast<unsigned long>(seconds) * 1000); });
  BASS_StreamFree(stream);
  BASS_Free();
  return percent;
}

int RunCpu(const QString& home, int seconds, int rounds) {
  const QString program = MakeProgramFolder(home);
  const QString song = home + QStringLiteral("/music/tone.mp3");
  const int length = seconds * (3 * rounds + 1) + 30;
  QDir().mkpath(home + QStringLiteral("/music"));
  if (program.isEmpty() || !MakeTone(song, length)) return 1;
  if (!StoreLyrics(program, song, ToneLyrics(length))) return 1;

  std::printf("audio engine alone, %d s ...\n", seconds);
  std::fflush(stdout);
  std::vector<double> engine{EnginePercent(song, seconds)};
  std::map<int, std::vector<double>> modes;  // 0 main window, 1 picture mode, 2 tray
  {
    PlayerRun player(program, {song});
    if (!player.Started() || !PumpUntil([&] { return player.Controller().m_bPlayStarted == TRUE; }, 30000)) {
      std::fprintf(stderr, "bench_player: the player did not start playing\n");
      return 1;
    }
    CVelotuneDlg& main = player.Views().Main();
    CViewDlg& picture = player.Views().Picture();
    PumpFor(3000);  // the start-up work and the first lyrics
    for (int round = 0; round < rounds; ++round) {
      std::printf("round %d: main window, picture mode, tray, %d s each ...\n", round + 1, seconds);
      std::fflush(stdout);
      modes[0].push_back(CpuPercent([seconds] { PumpFor(seconds * 1000); }));
      main.OnPictureMode();
      PumpFor(1000);
      modes[1].push_back(CpuPercent([seconds] { PumpFor(seconds * 1000); }));
      picture.OnMainView();
      main.OnMinimize();
      PumpFor(1000);
      modes[2].push_back(CpuPercent([seconds] { PumpFor(seconds * 1000); }));
      if (player.Views().Picture().m_pMiniDlg) player.Views().Picture().m_pMiniDlg->OnMainView();
      PumpFor(1000);
    }
  }
  engine.push_back(EnginePercent(song, seconds));

  const double engineShare = (engine[0] + engine[1]) / 2;
  std::printf("\nCPU share of one core over %d s (process CPU time / wall time)\n", seconds);
  std::printf("audio engine alone (before, after):      %5.1f %%, %5.1f %%\n", engine[0], engine[1]);
  const char* names[3] = {"playing in the main window:             ", "picture mode with the desktop lyrics:   ",
                          "hidden in the tray:                     "};
  for (int mode = 0; mode < 3; ++mode) {
    const double share = Median(modes[mode]);
    std::printf("%s%5.1f %%  (%.1fx the engine)\n", names[mode], share, engineShare > 0 ? share / engineShare : 0.0);
  }
  const auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
  const double bound = kEngineFactorGoal * engineShare;
  std::printf("goal: within %.0fx of the engine in the main window: %s, in picture mode: %s; "
              "under %.0f %% in the tray: %s\n",
              kEngineFactorGoal, verdict(Median(modes[0]) <= bound), verdict(Median(modes[1]) <= bound),
              kTrayGoalPercent, verdict(Median(modes[2]) < kTrayGoalPercent));
  return 0;
}

int RunList(const QString& home, int rows) {
  const QString program = MakeProgramFolder(home);
  if (program.isEmpty()) return 1;
  std::printf("making a library of %d songs ...\n", rows);
  std::fflush(stdout);
  if (!MakeLibraryFiles(program + QStringLiteral("data/"), home + QStringLiteral("/music/"), rows)) return 1;
  PlayerRun player(program, {});
  if (!player.Started()) return 1;
  PumpFor(2000);
  player.Views().SelectTreeItemByName(1, QStringLiteral("本地音乐"));
  CEditList* list = player.Views().Main().m_pSongList.get();
  if (!list || !PumpUntil([list, rows] { return list->GetItemCount() >= rows; }, 60000)) {
    std::fprintf(stderr, "bench_player: the song list does not show the library (%d rows)\n", list ? list->GetItemCount() : -1);
    return 1;
  }
  PumpFor(500);
  QWidget* area = list->GetClientWidget();
  // Each paint timed on the wall clock and in the thread's CPU time: on a busy machine the
  // wall clock also counts the time the thread waited for a core.
  std::vector<double> paints, cpus;
  int top = -1;
  QElapsedTimer clock;
  while (list->GetTopIndex() != top) {
    top = list->GetTopIndex();
    list->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    const double cpu = ThreadCpuSeconds();
    clock.restart();
    area->repaint();
    paints.push_back(clock.nsecsElapsed() / 1e6);
    cpus.push_back((ThreadCpuSeconds() - cpu) * 1000);
    QApplication::processEvents();
  }
  const auto over = std::count_if(paints.begin(), paints.end(), [](double ms) { return ms > kPaintGoalMs; });
  std::printf("\nsong list of %d rows paged top to bottom: %zu paints\n", list->GetItemCount(), paints.size());
  std::printf("wall clock: median %.2f ms, longest %.2f ms, %td over %.0f ms\n", Median(paints), Max(paints), over, kPaintGoalMs);
  std::printf("thread CPU: median %.2f ms, longest %.2f ms\n", Median(cpus), Max(cpus));
  std::printf("goal: no paint over %.0f ms: %s\n", kPaintGoalMs, Max(paints) <= kPaintGoalMs ? "met" : "NOT met");
  return list->GetTopIndex() + list->GetCountPerPage() >= list->GetItemCount() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<XDisplay> desktop;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--xvfb") != 0) continue;
    desktop = std::make_unique<XDisplay>();
    if (!desktop->Ready()) {
      std::fprintf(stderr, "bench_player: no desktop: %s\n", qPrintable(desktop->Failure()));
      return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", desktop->Display().toUtf8());
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QTemporaryDir work;
  if (!work.isValid()) return 1;
  UsePrivateHome(work.path() + QStringLiteral("/home"));
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  SelectUIText(936);

  BenchCommandLine command(30, 1);
  command.parser.addPositionalArgument(QStringLiteral("what"), QStringLiteral("cpu, list or both (the default)."),
                                       QStringLiteral("[cpu] [list]"));
  const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Rows of the list."), QStringLiteral("N"),
                                      QStringLiteral("100000"));
  const QCommandLineOption xvfbOption(QStringLiteral("xvfb"), QStringLiteral("On a desktop of its own."));
  const QCommandLineOption shotsOption(QStringLiteral("shots"), QStringLiteral("Where the desktop's pictures go."),
                                       QStringLiteral("DIR"));
  for (const QCommandLineOption& option : {rowsOption, xvfbOption, shotsOption}) command.parser.addOption(option);
  if (!command.Read(app.arguments())) return 2;
  const int seconds = command.Seconds(), rounds = command.Rounds();
  const QStringList what = command.parser.positionalArguments();
  for (const QString& word : what) {
    if (word == QStringLiteral("cpu") || word == QStringLiteral("list")) continue;
    std::fprintf(stderr, "bench_player: no measurement named %s\n", qPrintable(word));
    return 2;
  }
  const bool cpu = what.isEmpty() || what.contains(QStringLiteral("cpu"));
  const bool list = what.isEmpty() || what.contains(QStringLiteral("list"));
  const int rows = command.parser.value(rowsOption).toInt();
  const QString shots = command.parser.isSet(shotsOption) ? QDir(command.parser.value(shotsOption)).absolutePath() : QString();
  if (rows <= 0) return 2;
  int result = 0;
  if (cpu) result |= RunCpu(work.path() + QStringLiteral("/home/cpu"), seconds, rounds);
  if (list) {
    result |= desktop ? RunListOnDesktop(work.path() + QStringLiteral("/home"), work.path(), rows, *desktop, shots)
                      : RunList(work.path() + QStringLiteral("/home/list"), rows);
  }
  return result;
}
