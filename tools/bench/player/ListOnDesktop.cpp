#include "ListOnDesktop.h"

#include "ServiceStandin.h"
#include "BenchKit.h"
#include "BenchLibrary.h"
#include "PlayerProcess.h"
#include "XDisplay.h"
#include "XInput.h"

#include "core/StartupTrace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

constexpr double kPaintGoalMs = 16;
constexpr int kTimeoutMs = 60000;
constexpr int kQuietMs = 250;        // no further paint for this long: the action's paints are done
constexpr int kFirstPaintMs = 5000;  // an action that paints nothing in this time painted nothing
constexpr int kLongestActionMs = 5000;  // paints later than this are not the action's
constexpr int kSettleMs = 3000;      // the start-up's own work, before measuring

// Places in the main window of the default skin at its start size (window coordinates): the
// tree's "本地音乐" entry, and rows of the song list that shows in the right pane, in its empty
// last column (a click on a title edits it, on a star rates the song).
constexpr QPoint kLocalMusicEntry{68, 292};
constexpr int kListX = 760;
constexpr int kListRowYs[] = {190, 260, 330, 420, 510};
constexpr QPoint kListMiddle{760, 400};

struct Paint {
  double wallMs;
  double cpuMs;
};

// The paint cycles of one window read from the player's trace as it grows.
class PaintTrace {
 public:
  PaintTrace(QString path, QString window) : m_path(std::move(path)), m_window(std::move(window)) {}

  // The cycles traced since the last call.
  std::vector<Paint> Next() {
    std::vector<Paint> paints;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return paints;
    if (file.size() < m_offset) m_offset = 0;  // a new trace file was started
    file.seek(m_offset);
    const QByteArray bytes = file.readAll();
    const qsizetype end = bytes.lastIndexOf('\n');
    if (end < 0) return paints;
    m_offset += end + 1;
    static const QRegularExpression line(QStringLiteral(R"(paint: (.*) ([0-9.]+) ms, ([0-9.]+) ms CPU)"));
    for (const QByteArray& text : bytes.left(end).split('\n')) {
      const QRegularExpressionMatch match = line.match(QString::fromUtf8(text));
      if (match.hasMatch() && match.captured(1) == m_window)
        paints.push_back(Paint{match.captured(2).toDouble(), match.captured(3).toDouble()});
    }
    return paints;
  }

 private:
  QString m_path;
  QString m_window;
  qint64 m_offset = 0;
};

// Waits for the paints an action caused: the first within kFirstPaintMs, then until none
// comes for kQuietMs.
std::vector<Paint> PaintsOf(PaintTrace& trace) {
  std::vector<Paint> paints;
  QElapsedTimer clock, quiet;
  clock.start();
  quiet.start();
  for (;;) {
    const std::vector<Paint> next = trace.Next();
    if (!next.empty()) {
      paints.insert(paints.end(), next.begin(), next.end());
      quiet.restart();
    }
    if (paints.empty() ? clock.elapsed() >= kFirstPaintMs
                       : quiet.elapsed() >= kQuietMs || clock.elapsed() >= kLongestActionMs)
      break;
    QThread::msleep(5);
  }
  return paints;
}

double LoadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : -1;
}

struct Step {
  const char* name;
  std::vector<Paint> paints;
  int actions = 0;
  int unpainted = 0;  // actions after which nothing was painted
};

void PrintStep(const Step& step) {
  std::vector<double> wall, cpu;
  for (const Paint& p : step.paints) {
    wall.push_back(p.wallMs);
    cpu.push_back(p.cpuMs);
  }
  if (wall.empty()) {
    std::printf("%-28s %3d actions, no paint\n", step.name, step.actions);
    return;
  }
  std::printf("%-28s %3d actions, %4zu paints: wall median %6.2f, longest %7.2f ms; CPU median %6.2f, longest %7.2f ms%s\n",
              step.name, step.actions, wall.size(), Median(wall), Max(wall), Median(cpu), Max(cpu),
              step.unpainted ? qPrintable(QStringLiteral(" (%1 without a paint)").arg(step.unpainted)) : "");
}

}  // namespace

int RunListOnDesktop(const QString& home, const QString& work, int rows, const XDisplay& desktop, const QString& shots) {
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
    std::fprintf(stderr, "bench_player: xdotool is not installed (Debian: xdotool)\n");
    return 1;
  }
  if (!BuiltPlayerFound()) return 1;
  const QString program = MakeProgramFolder(home + QStringLiteral("/list"));
  if (program.isEmpty() || !LinkProgram(program)) return 1;
  std::printf("making a library of %d songs ...\n", rows);
  std::fflush(stdout);
  if (!MakeLibraryFiles(program + QStringLiteral("data/"), home + QStringLiteral("/list/music/"), rows)) return 1;
  const ServiceStandin service(program, work);
  if (!service.Ready()) std::printf("the stand-in service did not start: the pages stay empty\n");

  const double loadBefore = LoadAverage();
  qputenv("SONVIA_TRACE_PAINTS", "1");
  const PlayerProcess player(home, program, {}, PlayerDisplay{desktop.Display()});
  qunsetenv("SONVIA_TRACE_PAINTS");
  if (!player.WaitForPhase(startup_phase::kFirstPaint, kTimeoutMs)) {
    std::fprintf(stderr, "bench_player: the player did not show its window\n");
    return 1;
  }
  XInput input(desktop.Display());
  const QString title = QStringLiteral("Sonvia");
  if (!input.FindWindow(player.Pid(), title)) {
    std::fprintf(stderr, "bench_player: the main window was not found on the display\n");
    return 1;
  }
  QThread::msleep(kSettleMs);
  PaintTrace trace(home + QStringLiteral("/runtime/sonvia/velotuneA.log"), title);
  trace.Next();  // the start-up's paints

  std::vector<Step> steps;
  bool ran = true;
  const auto shot = [&](const char* name) {
    if (!shots.isEmpty() && !input.Shot(shots + u'/' + QString::fromLatin1(name) + QStringLiteral(".png")))
      std::fprintf(stderr, "bench_player: no picture of the screen (ImageMagick's import)\n");
  };
  const auto measure = [&](const char* name, int count, const std::function<bool(int)>& act) {
    Step step{name, {}, 0, 0};
    for (int i = 0; i < count && ran; ++i) {
      trace.Next();
      ran = act(i);
      const std::vector<Paint> paints = PaintsOf(trace);
      step.paints.insert(step.paints.end(), paints.begin(), paints.end());
      ++step.actions;
      if (paints.empty()) ++step.unpainted;
    }
    steps.push_back(std::move(step));
  };
  measure("showing the list", 1, [&](int) { return input.Click(kLocalMusicEntry); });
  shot("list-shown");
  measure("selecting a row (click)", 5, [&](int i) { return input.Click(QPoint(kListX, kListRowYs[i % 5])); });
  measure("extending (shift+click)", 3, [&](int i) { return input.Click(QPoint(kListX, kListRowYs[4 - i % 5]), QStringLiteral("shift")); });
  measure("moving the focus (down)", 20, [&](int) { return input.Key(QStringLiteral("Down")); });
  shot("list-selected");
  measure("paging down", 60, [&](int) { return input.Key(QStringLiteral("Next")); });
  measure("wheel down", 60, [&](int) { return input.Wheel(kListMiddle, true); });
  measure("wheel up", 20, [&](int) { return input.Wheel(kListMiddle, false); });
  measure("to the end, to the top", 4, [&](int i) { return input.Key(i % 2 ? QStringLiteral("Home") : QStringLiteral("End")); });
  measure("selecting all (ctrl+a)", 1, [&](int) { return input.Key(QStringLiteral("ctrl+a")); });
  measure("paging up, all selected", 20, [&](int) { return input.Key(QStringLiteral("Prior")); });
  shot("list-all-selected");
  const double loadAfter = LoadAverage();
  if (!ran) {
    std::fprintf(stderr, "bench_player: xdotool failed\n");
    return 1;
  }

  std::printf("\nsong list of %d rows in the running player (%s), every paint cycle of its main window "
              "(its painting and the copy to the screen):\n",
              rows, qPrintable(PlayerDisplay{desktop.Display()}.Name()));
  std::vector<double> wall, cpu;
  int unpainted = 0;
  for (const Step& step : steps) {
    PrintStep(step);
    for (const Paint& p : step.paints) {
      wall.push_back(p.wallMs);
      cpu.push_back(p.cpuMs);
    }
    unpainted += step.unpainted;
  }
  if (wall.empty()) {
    std::printf("no paint was traced: the list did not take the input\n");
    return 1;
  }
  const auto over = std::count_if(wall.begin(), wall.end(), [](double ms) { return ms > kPaintGoalMs; });
  std::printf("all: %zu paints; wall median %.2f ms, longest %.2f ms, %td over %.0f ms; CPU median %.2f ms, longest %.2f ms\n",
              wall.size(), Median(wall), Max(wall), over, kPaintGoalMs, Median(cpu), Max(cpu));
  std::printf("load average (1 min) before, after: %.2f, %.2f\n", loadBefore, loadAfter);
  std::printf("goal: no paint over %.0f ms: %s\n", kPaintGoalMs, Max(wall) <= kPaintGoalMs ? "met" : "NOT met");
  // An action that painted nothing is one the list did not take (a place of another skin).
  return unpainted == 0 ? 0 : 1;
}
