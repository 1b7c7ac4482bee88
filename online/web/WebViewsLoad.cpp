#include "online/web/WebViewsLoad.h"

#include "core/StartupTrace.h"
#include "online/web/WebGraphics.h"
#include "online/web/WebViews.h"
#include "platform/os/ProgramModule.h"

#include <QPointer>
#include <QtGlobal>
#include <utility>
#include <vector>

namespace {

struct Waiting {
  QPointer<QObject> context;
  std::function<void(IWebViews&)> then;
};

// The process's views: loaded once, never unloaded.
IWebViews* g_views = nullptr;
bool g_failed = false;
std::vector<Waiting> g_waiting;

void HandOverViews(IWebViews* views) {
  g_views = views;
  std::vector<Waiting> waiting = std::exchange(g_waiting, {});
  for (Waiting& entry : waiting)
    if (entry.context) entry.then(*views);
}

}  // namespace

CWebViewsLoad::~CWebViewsLoad() {
  if (m_moduleThread.joinable()) m_moduleThread.join();
}

void CWebViewsLoad::Start() {
  if (g_views || g_failed || m_moduleThread.joinable()) return;
  // The browser's libraries check, as they load, that its graphics are in place.
  WebGraphicsReady();
  m_moduleThread = std::thread([this] {
    m_pEntry = os::LoadProgramModuleEntry(kWebViewsModule, kWebViewsEntry, &m_strFailure);
    QMetaObject::invokeMethod(&m_context, [this] { Finish(); }, Qt::QueuedConnection);
  });
}

IWebViews* CWebViewsLoad::Wait() {
  if (!g_views && !g_failed) {
    Start();
    Finish();
  }
  return g_views;
}

void CWebViewsLoad::Finish() {
  if (m_moduleThread.joinable()) m_moduleThread.join();
  if (g_views || g_failed) return;
  if (!m_pEntry) {
    // The windows then show no pages; say why once.
    qWarning("the web views' module %s could not be loaded: %s", kWebViewsModule, qPrintable(m_strFailure));
    g_failed = true;
    g_waiting.clear();
    return;
  }
  IWebViews* views = reinterpret_cast<WebViewsEntry>(m_pEntry)();
  views->Prepare();
  HandOverViews(views);
  TraceStartupPhase(startup_phase::kWebViewsLoaded);
}

IWebViews* LoadedWebViews() { return g_views; }

void WhenWebViewsLoaded(QObject* context, std::function<void(IWebViews&)> then) {
  if (g_views) {
    then(*g_views);
  } else if (!g_failed) {
    g_waiting.push_back({context, std::move(then)});
  }
}

namespace web_views::test {

void HandOver(IWebViews* views) {
  g_failed = false;
  if (views) {
    HandOverViews(views);
  } else {
    g_views = nullptr;
    g_waiting.clear();
  }
}

}  // namespace web_views::test
