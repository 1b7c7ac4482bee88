// What a frame of another origin that asks for script dialogs without end costs the player: the
// CPU of its user-interface thread while a service page shows such a frame, the frame's few
// dialogs answered and the rest refused, beside the same page with a frame that asks for none.
// A page view in this process on an offscreen screen, as the player's show the service's pages;
// the service page and the frame are served by two stand-in services on 127.0.0.1.
// Usage: bench_pages [SECONDS]; SECONDS that each page is measured (10).

#include "BenchKit.h"
#include "StandinServer.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/ServiceThreads.h"
#include "online/web/CFixedHtmlView.h"
#include "online/web/ScriptDialogs.h"
#include "online/web/WebEngineEnvironment.h"
#include "online/web/WebPage.h"
#include "platform/win/AfxWin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

using standin::StandinServer;

// The user-interface thread's share of a core that a frame may add to the idle page's.
constexpr double kGoalPercentBeyondIdle = 2.0;

// Runs events until `done` holds or `timeoutMs` has passed; true when it held.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs) {
  QEventLoop loop;
  QElapsedTimer waited;
  waited.start();
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done() || waited.elapsed() >= timeoutMs) loop.quit();
  });
  check.start(10);
  if (!done()) loop.exec();
  return done();
}

void RunEvents(int ms) {
  QElapsedTimer waited;
  waited.start();
  RunEventsUntil([&] { return waited.elapsed() >= ms; }, ms);
}

struct Asking {
  const char* what;
  const char* script;  // the frame's
  bool asks;           // whether it has dialogs to answer before it is refused
};

const Asking kAsking[] = {
    {"a frame that asks for none (idle)", "", false},
    {"alert() in a loop", "setTimeout(function () { for (;;) alert('again'); }, 100);", true},
    {"alert() on every timer", "setTimeout(function again() { alert('again'); setTimeout(again, 0); }, 100);", true},
    {"confirm() in a loop", "setTimeout(function () { for (;;) confirm('again?'); }, 100);", true},
};

// The user-interface thread's CPU (percent of a core) over `seconds` while the service page
// shows a frame of `frames` that runs `asking`, once the frame's dialogs that show were
// answered; -1 when the page did not show or its dialogs did not come.
double MeasurePage(StandinServer& service, StandinServer& frames, const Asking& asking, int seconds) {
  frames.SetFile("/pages/frame.html",
                 std::string("<!DOCTYPE html><html><body>frame<script>") + asking.script + "</script></body></html>",
                 "text/html");
  service.SetFile("/pages/service.html",
                  "<!DOCTYPE html><html><body>service<iframe src=\"" + frames.BaseUrl() +
                      "/pages/frame.html\"></iframe></body></html>",
                  "text/html; charset=utf-8");
  CWnd parent;
  if (!parent.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, 0, 0, 900, 640, nullptr, 0)) return -1;
  // A view of its own: the dialogs it has had are its own.
  auto view = std::make_unique<CFixedHtmlView>();
  RECT rect {0, 0, 900, 640};
  if (!view->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, rect, &parent, 1260)) return -1;
  bool loaded = false;
  QObject::connect(view->GetPage(), &QWebEnginePage::loadFinished, view->GetPage(), [&loaded](bool ok) { loaded = ok; });
  // The user answers each dialog that shows.
  int answered = 0;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&answered] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
        box->accept();
        ++answered;
      }
    }
  });
  user.start(50);
  view->Navigate2(QString::fromStdString(service.BaseUrl()) + QStringLiteral("/pages/service.html"));
  const bool ready = RunEventsUntil(
      [&] { return loaded && (!asking.asks || answered >= kMaxThirdPartyScriptDialogs); }, 30000);
  user.stop();
  if (!ready) {
    std::printf("%-40s %s\n", asking.what, loaded ? "its dialogs did not come" : "the page did not show");
    return -1;
  }
  RunEvents(1000);  // what the page does once shown, and the first refusals
  const double cpuBefore = ThreadCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  RunEvents(seconds * 1000);
  const double percent = 100.0 * (ThreadCpuSeconds() - cpuBefore) / (static_cast<double>(wall.elapsed()) / 1000.0);
  view.reset();
  RunEvents(200);
  return percent;
}

}  // namespace

int main(int argc, char** argv) {
  // The page's traces and the browser's files go to a home of the run's own.
  QTemporaryDir home;
  UsePrivateHome(home.path());
  qputenv("QT_QPA_PLATFORM", "offscreen");
  PrepareWebEngineEnvironment();
  RegisterPageLinkScheme();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
  SelectUIText(936);
  StandinServer service;
  StandinServer frames;
  if (service.Start() <= 0 || frames.Start() <= 0) {
    std::fprintf(stderr, "the stand-in services did not start\n");
    return 1;
  }
  // The first serves the service's pages; the other is of another origin (another port).
  CVTConf::GetInstance()->m_arrDefaultUrls[5] = QStringList {QStringLiteral("127.0.0.1:%1").arg(service.Port())};
  std::printf("load %s\n", qPrintable(LoadAverages()));
  std::printf("\nthe user-interface thread while a service page shows a frame of another origin that asks for\n"
              "script dialogs (%d s each, its %d dialogs answered first): CPU of a core; goal: within %.0f %% of\n"
              "the idle page's\n",
              seconds, kMaxThirdPartyScriptDialogs, kGoalPercentBeyondIdle);
  double idle = -1;
  for (const Asking& asking : kAsking) {
    const double percent = MeasurePage(service, frames, asking, seconds);
    if (percent < 0) continue;
    if (!asking.asks) {
      idle = percent;
      std::printf("%-40s %7.1f %%\n", asking.what, percent);
      continue;
    }
    const double beyond = idle < 0 ? percent : std::max(0.0, percent - idle);
    std::printf("%-40s %7.1f %%  %7.1f %% beyond idle  %s\n", asking.what, percent, beyond,
                beyond <= kGoalPercentBeyondIdle ? "goal met" : "goal NOT met");
  }
  CVTServiceHost::SetExiting(true);
  CVTServiceThreads::JoinAll();
  return 0;
}
