// What hostile files cost the player: the tag reader on the committed reproducers of
// tests/fixtures/fuzz/tags (CPU and memory, through the program's reader and through TagLib
// alone, as the program read them before its bounds), the XML reader on a deeply nested reply,
// and an animated picture at the skin's bounds (2048 x 2048, 1024 frames) beside the stock
// skin's own while it shows (CPU, on an offscreen screen in this process, in colour theme 1).
// Usage: bench_hostile [REPEATS] [SECONDS]; REPEATS tag reads per figure (5), SECONDS that each
// picture shows (10).

#include "BenchKit.h"
#include "GifBuilder.h"
#include "core/XmlLimits.h"
#include "media/AudioTag.h"
#include "platform/win/AfxWin.h"
#include "ui/PictureEx.h"
#include "ui/VTSkinEngine.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <taglib/fileref.h>
#include <unistd.h>

namespace {

const QString kSource = QStringLiteral(SONVIA_SOURCE_DIR "/");

double MillisecondsPer(int repeats, const std::function<void()>& run) {
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < repeats; ++i) run();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6 / repeats;
}

// A fuzz corpus file without its first byte (the entry point's choice of reader).
QByteArray Reproducer(const QString& name) {
  QFile file(kSource + QStringLiteral("tests/fixtures/fuzz/") + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll().mid(1) : QByteArray();
}

struct Cost {
  double cpuMs = -1;  // per run
  double peakMb = -1;  // beyond what the process held before
};

long ResidentKb() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// `run` done `repeats` times in a child process of its own: its CPU time per run, and the most
// memory it held beyond what this process holds.
Cost CostInChild(int repeats, const std::function<void()>& run) {
  const long before = ResidentKb();
  const pid_t child = fork();
  if (child == 0) {
    for (int i = 0; i < repeats; ++i) run();
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return Cost{};
  const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  return Cost{cpu / repeats, std::max(0L, usage.ru_maxrss - before) / 1024.0};
}

void Tags(int repeats) {
  QTemporaryDir dir;
  // What a child costs that does nothing (its start after the fork): taken off every figure.
  const Cost idle = CostInChild(repeats, [] {});
  auto less = [&idle](Cost cost) {
    return Cost{std::max(0.0, cost.cpuMs - idle.cpuMs), std::max(0.0, cost.peakMb - idle.peakMb)};
  };
  std::printf("tag reads: CPU per read and memory beyond the process's (less an empty child's %.2f ms, %.1f MB)\n",
              idle.cpuMs, idle.peakMb);
  std::printf("reproducer                                  bytes   with bounds ms   MB   TagLib alone ms   MB\n");
  for (const char* name : {"tags/repro_asf_65535_descriptors.wma", "tags/repro_asf_65535_records.wma",
                           "tags/repro_asf_object_tail.wma", "tags/repro_asf_long_number.wma",
                           "tags/repro_asf_header_size_2.wma", "tags/tone.wma"}) {
    const QByteArray bytes = Reproducer(QString::fromLatin1(name));
    const QString path = dir.filePath(QStringLiteral("song.wma"));
    QFile out(path);
    if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
      std::printf("%-42s missing\n", name);
      continue;
    }
    out.close();
    const Cost bounded = less(CostInChild(repeats, [&] {
      CAudioTag tag;
      tag.Open(path);
      tag.GetTitle();
      tag.GetTotalTime();
    }));
    const Cost alone = less(CostInChild(repeats, [&] {
      TagLib::FileRef file(QFile::encodeName(path).constData(), true, TagLib::AudioProperties::Average);
      if (file.tag()) file.tag()->title();
    }));
    std::printf("%-42s %6lld %16.2f %5.1f %17.2f %5.1f\n", name, static_cast<long long>(bytes.size()), bounded.cpuMs,
                bounded.peakMb, alone.cpuMs, alone.peakMb);
  }
}

void Xml(int repeats) {
  // The service reply nested 33,000 deep; TinyXML alone is measured at 3,000 levels of it, the
  // depth that still fits the stack.
  const QByteArray reply = Reproducer(QStringLiteral("xml/repro_deep_reply.xml"));
  const double bounded = MillisecondsPer(repeats, [&] {
    TiXmlDocument document;
    ParseXmlDocument(document, reply, TIXML_ENCODING_UNKNOWN, QStringLiteral("bench"));
  });
  const QByteArray shallower = reply.left(reply.indexOf('<', 1) + 3 * 3000);
  const double alone = MillisecondsPer(repeats, [&] {
    TiXmlDocument document;
    document.Parse(shallower.constData(), nullptr, TIXML_ENCODING_UNKNOWN);
  });
  std::printf("\nxml/repro_deep_reply.xml %lld bytes: with bounds %.2f ms, TinyXML alone %.2f ms (3,000 levels)\n",
              static_cast<long long>(reply.size()), bounded, alone);
}

// A window that shows one picture at its top left.
class PictureWindow : public CWnd {
 public:
  explicit PictureWindow(const QByteArray& gif) {
    CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 64, 64), nullptr, 0);
    picture.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), this, 1);
    loaded = picture.LoadData(gif.constData(), static_cast<size_t>(gif.size()));
    const CSize size = picture.GetSize();
    SetWindowPos(nullptr, 0, 0, std::max<int>(size.cx, 64), std::max<int>(size.cy, 64), SWP_NOMOVE | SWP_NOZORDER);
  }
  ~PictureWindow() override {
    picture.FreeAll();
    DestroyWindow();
  }
  CPictureEx picture;
  BOOL loaded = FALSE;
};

void RunEvents(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The CPU this process takes while the animation shows (percent of a core), beside `idle` (the
// same without a picture), and the frames it went through per second. An empty `gif` shows an
// empty window: the idle figure.
double ShowPicture(const char* what, const QByteArray& gif, int seconds, double idle) {
  PictureWindow window(gif);
  if (!gif.isEmpty() && !window.loaded) {
    std::printf("%-40s not loaded\n", what);
    return 0;
  }
  window.picture.StartDrawing();
  RunEvents(1000);  // the first paints
  int frames = 0, last = window.picture.GetCurrentFrame();
  QTimer counter;
  QObject::connect(&counter, &QTimer::timeout, [&] {
    if (window.picture.GetCurrentFrame() != last) ++frames;
    last = window.picture.GetCurrentFrame();
  });
  counter.start(10);
  const double cpuBefore = ProcessCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  RunEvents(seconds * 1000);
  const double cpu = ProcessCpuSeconds() - cpuBefore;
  const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
  counter.stop();
  window.picture.StopAnimation();
  const double percent = 100.0 * cpu / elapsed;
  std::printf("%-40s %7.1f %%  %7.1f %% beyond idle  %6.1f frames/s\n", what, percent, std::max(0.0, percent - idle),
              frames / elapsed);
  return percent;
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Pictures(int seconds) {
  CVTSkinEngine::GetInstance()->ApplyTheme(1);
  const std::vector<unsigned> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0x808000};
  std::vector<controlstest::GifFrameSpec> tiles;
  for (int i = 0; i < 1024; ++i) tiles.push_back({(i * 64) % 1984, (i / 31 * 64) % 1984, 64, 64, i % 4, true, 0, 1});
  std::vector<controlstest::GifFrameSpec> screens;
  for (int i = 0; i < 4; ++i) screens.push_back({0, 0, 2048, 2048, i % 4, true, 5, 1});
  std::printf("\nanimated pictures while they show (%d s each, colour theme 1, offscreen): CPU of a core\n", seconds);
  const double idle = ShowPicture("no picture (idle)", QByteArray(), seconds, 0);
  ShowPicture("stock skin: loading.gif, 16 x 16", FileBytes(kSource + QStringLiteral("assets/skin/loading.gif")), seconds, idle);
  ShowPicture("2048 x 2048, 1024 frames of 64 x 64", controlstest::MakeGif(2048, 2048, palette, tiles), seconds, idle);
  ShowPicture("2048 x 2048, 4 frames of 2048 x 2048", controlstest::MakeGif(2048, 2048, palette, screens), seconds, idle);
}

}  // namespace

int main(int argc, char** argv) {
  // An offscreen screen that holds the largest picture.
  QTemporaryDir screenDir;
  QFile screen(screenDir.filePath(QStringLiteral("screen.json")));
  if (screen.open(QIODevice::WriteOnly)) {
    screen.write(R"({"screens":[{"name":"bench","x":0,"y":0,"width":2100,"height":2100,"logicalDpi":96,)"
                 R"("logicalBaseDpi":96,"dpr":1}]})");
    screen.close();
  }
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.fileName()).toLocal8Bit());
  QApplication app(argc, argv);
  const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
  std::printf("load %s\n", qPrintable(LoadAverages()));
  Tags(repeats);
  Xml(repeats);
  Pictures(seconds);
  return 0;
}
