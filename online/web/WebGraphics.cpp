#include "online/web/WebGraphics.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPointer>
#include <QThread>
#include <thread>

// Qt's own setter of the shared context, exported by Qt GUI for the browser, which declares it
// the same way: setting it later than the application's construction (where
// Qt::AA_ShareOpenGLContexts would make it, on the user-interface thread) is what lets the
// program start without waiting for OpenGL.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

std::thread g_thread;
QOpenGLContext* g_made = nullptr;  // by the thread, until put in place
bool g_settled = false;

// A context of the default format; kept even when the display has no OpenGL, as the
// application would keep it, so that the browser finds one and draws without OpenGL.
QOpenGLContext* MakeContext() {
  auto* context = new QOpenGLContext;
  context->setFormat(QSurfaceFormat::defaultFormat());
  context->create();
  return context;
}

void DeleteContext() {
  QOpenGLContext* context = QOpenGLContext::globalShareContext();
  qt_gl_set_global_share_context(nullptr);
  const QPointer<QOpenGLContextGroup> group = context ? context->shareGroup() : nullptr;
  delete context;
  // The last context of a group leaves the group to a later deletion, which no event loop runs
  // any more at this point of the exit.
  if (group) QCoreApplication::sendPostedEvents(group, QEvent::DeferredDelete);
}

}  // namespace

void StartWebGraphics() {
  if (g_settled || g_thread.joinable() || QOpenGLContext::globalShareContext()) return;
  // Made, never made current, on the thread: asking whether the platform draws from threads
  // would load the OpenGL libraries here.
  QThread* ui = QCoreApplication::instance()->thread();
  g_thread = std::thread([ui] {
    g_made = MakeContext();
    // Its share group too (made with a context that could be made), which the context
    // deletes in the group's thread once it is the group's last.
    if (QOpenGLContextGroup* group = g_made->shareGroup()) group->moveToThread(ui);
    g_made->moveToThread(ui);
  });
}

bool WebGraphicsReady() {
  if (g_thread.joinable()) g_thread.join();
  if (!g_settled) {
    g_settled = true;
    if (!QOpenGLContext::globalShareContext()) {
      qt_gl_set_global_share_context(g_made ? g_made : MakeContext());
      qAddPostRoutine(DeleteContext);
    } else {
      delete g_made;
    }
    g_made = nullptr;
  }
  const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
  return shared && shared->isValid();
}

bool WebViewsDrawThroughOpenGL() { return qgetenv("QT_QUICK_BACKEND") != "software"; }
