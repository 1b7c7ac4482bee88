#include "online/web/ScriptDialogs.h"

#include "core/Trace.h"
#include "online/service/CVTServiceHost.h"
#include "platform/win/ModalScope.h"

#include <QCoreApplication>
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

struct OpenDialog {
  QPointer<QWidget> view;
  QDialog* dialog;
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

// Shows `dialog` and waits in an event loop of its own until it is answered or cancelled.
void RunInOwnLoop(QDialog& dialog, QWidget* view) {
  OpenDialog open {view, &dialog};
  g_open.push_back(&open);
  if (view) view->setEnabled(false);
  bool finished = false;
  QEventLoop loop;
  QObject::connect(&dialog, &QDialog::finished, &loop, [&finished, &loop] {
    finished = true;
    loop.quit();
  });
  {
    const win::ModalScope scope(nullptr, [&dialog] { dialog.reject(); });
    dialog.setWindowModality(Qt::NonModal);
    PlaceOver(dialog, view);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (!finished) loop.exec();
  }
  if (open.view) open.view->setEnabled(true);
  std::erase(g_open, &open);
  if (g_open.empty() && !g_afterDialogs.empty()) RunAfterDialogsLater();
}

}  // namespace

bool CScriptDialogs::Allowed(const QUrl& securityOrigin) {
  if (win::ModalsRefused() || CVTServiceHost::IsExiting()) return false;
  const auto now = std::chrono::steady_clock::now();
  m_inBurst = m_inBurst > 0 && now - m_lastEnd < kScriptDialogBurstGap ? m_inBurst + 1 : 1;
  if (m_inBurst <= kMaxScriptDialogsInBurst) {
    m_bRefusing = false;
    return true;
  }
  // A refused dialog keeps the burst going: a page that asks again at once stays refused.
  m_lastEnd = now;
  if (!m_bRefusing) {
    m_bRefusing = true;
    TraceW("script dialogs of %ls refused: the page asks for one after the other (%d in a row)",
           qUtf16Printable(securityOrigin.toString()), kMaxScriptDialogsInBurst);
  }
  return false;
}

bool CScriptDialogs::Run(QWidget* view, ScriptDialogKind kind, const QUrl& securityOrigin, const QString& message,
                         QString* answer) {
  if (!Allowed(securityOrigin)) return false;
  TraceW("script dialog: %s of %ls", KindName(kind), qUtf16Printable(securityOrigin.toString()));
  bool accepted = false;
  if (kind == ScriptDialogKind::Prompt) {
    QInputDialog dialog;
    dialog.setWindowTitle(DialogTitle(kind, securityOrigin));
    dialog.setLabelText(message);
    if (answer) dialog.setTextValue(*answer);
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    RunInOwnLoop(dialog, view);
    accepted = dialog.result() == QDialog::Accepted;
    if (accepted && answer) *answer = dialog.textValue();
  } else {
    const auto buttons = kind == ScriptDialogKind::Confirm ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
    QMessageBox box(QMessageBox::Information, DialogTitle(kind, securityOrigin), message, buttons);
    box.setTextFormat(Qt::PlainText);
    RunInOwnLoop(box, view);
    accepted = box.clickedButton() == box.button(QMessageBox::Ok);
  }
  m_lastEnd = std::chrono::steady_clock::now();
  return accepted;
}

bool CancelScriptDialogsIn(const QWidget* window) {
  bool had = false;
  // Innermost first: each one's loop ends only once the ones inside it have returned.
  const std::vector<OpenDialog*> open = g_open;
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    // The windows that pages opened are windows of their own inside the view's.
    for (const QWidget* in = (*it)->view; in; in = in->parentWidget()) {
      if (in != window) continue;
      (*it)->dialog->reject();
      had = true;
      break;
    }
  }
  return had;
}

void AfterScriptDialogs(std::function<void()> action) {
  if (g_open.empty()) action();
  else g_afterDialogs.push_back(std::move(action));
}
