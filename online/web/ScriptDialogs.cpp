#include "online/web/ScriptDialogs.h"

#include "core/Trace.h"
#include "online/service/CVTServiceHost.h"
#include "online/web/ServicePages.h"
#include "platform/win/ModalScope.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace {

// A page's dialog that waits in its event loop: a dialog shown, or the pause of a refused one.
struct OpenDialog {
  QPointer<QWidget> view;
  std::function<void()> cancel;
};

// Innermost last.
std::vector<OpenDialog*> g_open;
std::vector<std::function<void()>> g_afterDialogs;

const char* KindName(ScriptDialogKind kind) {
  switch (kind) {
    case ScriptDialogKind::Alert: return "Alert";
    case ScriptDialogKind::Confirm: return "Confirm";
    case ScriptDialogKind::Prompt: return "Prompt";
  }
  return "";
}

// The title of a script dialog: its kind and the origin of the document that asked.
QString DialogTitle(ScriptDialogKind kind, const QUrl& securityOrigin) {
  return QStringLiteral("Javascript %1 - %2").arg(QLatin1String(KindName(kind)), securityOrigin.toString());
}

// Whether the dialog is of a page that `window` shows: the windows that pages opened are windows
// of their own inside the view's.
bool OfPageIn(const OpenDialog& open, const QWidget* window) {
  for (const QWidget* in = open.view; in; in = in->parentWidget())
    if (in == window) return true;
  return false;
}

void RunAfterDialogsLater() {
  // From the event loop, once the page whose dialog ended last has had its answer.
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    for (std::function<void()>& action : std::exchange(g_afterDialogs, {})) AfterScriptDialogs(std::move(action));
  });
}

// Places the dialog over the window of `view` and keeps it above that window, without making it
// a child of the window: a window disabled by a dialog of the program's would disable it too.
void PlaceOver(QDialog& dialog, QWidget* view) {
  QWidget* window = view ? view->window() : nullptr;
  dialog.adjustSize();
  if (!window) return;
  dialog.move(window->geometry().center() - dialog.rect().center());
  dialog.winId();
  // A page window shows once its page has loaded, and a page asks while it loads (its onload):
  // the window has its native one now, for the dialog to stay above it once it shows.
  window->winId();
  if (window->windowHandle() && dialog.windowHandle()) dialog.windowHandle()->setTransientParent(window->windowHandle());
}

// Runs `loop` until it quits, as a dialog of the page that `view` shows: a stop, the exit or the
// close of the view's window calls `cancel`, which ends it. `holdsView`: the view takes no input
// meanwhile.
void WaitAsPageDialog(QEventLoop& loop, QWidget* view, bool holdsView, const std::function<void()>& cancel) {
  OpenDialog open {view, cancel};
  g_open.push_back(&open);
  if (view && holdsView) view->setEnabled(false);
  {
    const win::ModalScope scope(nullptr, cancel);
    loop.exec();
  }
  if (open.view && holdsView) open.view->setEnabled(true);
  std::erase(g_open, &open);
  if (g_open.empty() && !g_afterDialogs.empty()) RunAfterDialogsLater();
}

}  // namespace

bool PageDialogsShow() { return !win::ModalsRefused() && !CVTServiceHost::IsExiting(); }

void RunPageDialog(QDialog& dialog, QWidget* view) {
  if (!PageDialogsShow()) return;
  bool finished = false;
  QEventLoop loop;
  QObject::connect(&dialog, &QDialog::finished, &loop, [&finished, &loop] {
    finished = true;
    loop.quit();
  });
  dialog.setWindowModality(Qt::NonModal);
  PlaceOver(dialog, view);
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
  if (!finished) WaitAsPageDialog(loop, view, true, [&dialog] { dialog.reject(); });
}

bool WaitForPage(QWidget* view, const std::function<bool()>& holds, std::chrono::milliseconds bound) {
  if (holds()) return true;
  if (!PageDialogsShow()) return false;
  QEventLoop loop;
  QElapsedTimer waited;
  waited.start();
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (holds() || waited.elapsed() >= bound.count()) loop.quit();
  });
  check.start(5);
  WaitAsPageDialog(loop, view, false, [&loop] { loop.quit(); });
  return holds();
}

bool CScriptDialogs::Allowed(const QString& origin, const QUrl& securityOrigin) {
  bool allowed = false;
  if (!origin.isEmpty() && ServiceOrigins().contains(origin)) {
    Burst& burst = m_serviceBursts[origin];
    const auto now = std::chrono::steady_clock::now();
    burst.count = burst.count > 0 && now - burst.lastEnd < kScriptDialogBurstGap ? burst.count + 1 : 1;
    allowed = burst.count <= kMaxScriptDialogsInBurst;
    // A refused dialog keeps the burst going: a page that asks again at once stays refused.
    if (!allowed) burst.lastEnd = now;
    if (!allowed && m_strRefusing != origin)
      TraceW("script dialogs of %ls refused: the page asks for one after the other (%d in a row)",
             qUtf16Printable(securityOrigin.toString()), kMaxScriptDialogsInBurst);
  } else {
    allowed = m_thirdPartyDialogs < kMaxThirdPartyScriptDialogs;
    if (allowed) ++m_thirdPartyDialogs;
    if (!allowed && m_strRefusing != origin)
      TraceW("script dialogs of %ls refused: documents of other origins than the service's have had %d in this view",
             qUtf16Printable(securityOrigin.toString()), kMaxThirdPartyScriptDialogs);
  }
  if (allowed && m_strRefusing == origin) m_strRefusing.clear();
  if (!allowed) m_strRefusing = origin;
  return allowed;
}

void CScriptDialogs::Refuse(QWidget* view) {
  if (std::chrono::steady_clock::now() - m_lastRefusal < kRefusedDialogLoopGap) {
    QEventLoop loop;
    QTimer pause;
    pause.setSingleShot(true);
    QObject::connect(&pause, &QTimer::timeout, &loop, &QEventLoop::quit);
    pause.start(kRefusedDialogPause);
    WaitAsPageDialog(loop, view, false, [&loop] { loop.quit(); });
  }
  m_lastRefusal = std::chrono::steady_clock::now();
}

bool CScriptDialogs::Run(QWidget* view, ScriptDialogKind kind, const QUrl& securityOrigin, const QString& message,
                         QString* answer) {
  if (!PageDialogsShow()) return false;
  // An opaque origin ("null": a sandboxed frame, a "data:" document) is of no service.
  const QString origin = WebOrigin(securityOrigin);
  if (!Allowed(origin, securityOrigin)) {
    Refuse(view);
    return false;
  }
  TraceW("script dialog: %s of %ls", KindName(kind), qUtf16Printable(securityOrigin.toString()));
  bool accepted = false;
  if (kind == ScriptDialogKind::Prompt) {
    QInputDialog dialog;
    dialog.setWindowTitle(DialogTitle(kind, securityOrigin));
    dialog.setLabelText(message);
    if (answer) dialog.setTextValue(*answer);
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    RunPageDialog(dialog, view);
    accepted = dialog.result() == QDialog::Accepted;
    if (accepted && answer) *answer = dialog.textValue();
  } else {
    const auto buttons = kind == ScriptDialogKind::Confirm ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
    QMessageBox box(QMessageBox::Information, DialogTitle(kind, securityOrigin), message, buttons);
    box.setTextFormat(Qt::PlainText);
    RunPageDialog(box, view);
    accepted = box.clickedButton() == box.button(QMessageBox::Ok);
  }
  if (auto burst = m_serviceBursts.find(origin); burst != m_serviceBursts.end())
    burst->second.lastEnd = std::chrono::steady_clock::now();
  return accepted;
}

bool CancelScriptDialogsIn(const QWidget* window) {
  bool had = false;
  // Innermost first: each one's loop ends only once the ones inside it have returned.
  const std::vector<OpenDialog*> open = g_open;
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (!OfPageIn(**it, window)) continue;
    (*it)->cancel();
    had = true;
  }
  return had;
}

bool ScriptDialogsOpenIn(const QWidget* window) {
  return std::any_of(g_open.begin(), g_open.end(), [window](const OpenDialog* open) { return OfPageIn(*open, window); });
}

void AfterScriptDialogs(std::function<void()> action) {
  if (g_open.empty()) action();
  else g_afterDialogs.push_back(std::move(action));
}
