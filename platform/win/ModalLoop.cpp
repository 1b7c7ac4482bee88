// Modal loops: a nested event loop per modal window, the quit request that ends them all,
// and the test hook that drives them step by step.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <atomic>

#include "platform/win/ModalScope.h"
#include "platform/win/ModalScript.h"
#include "platform/win/WinApp.h"
#include "platform/win/WindowRecord.h"
#include "platform/win/Wnd.h"

namespace win::detail {
namespace {

std::atomic<bool> g_quit{false};
std::atomic<int> g_quitCode{0};
win::test::ModalScript* g_script = nullptr;

void WakeEventLoop() {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread())) {
      dispatcher->wakeUp();
    }
  }
}

}  // namespace

bool QuitRequested() { return g_quit; }
int QuitCode() { return g_quitCode; }
void ClearQuitRequest() { g_quit = false; }

}  // namespace win::detail

using namespace win::detail;

void PostQuitMessage(int exitCode) {
  g_quitCode = exitCode;
  g_quit = true;
  QCoreApplication::exit(exitCode);
  WakeEventLoop();
}

int CWnd::RunModalLoop(DWORD dwFlags) {
  const HWND hwnd = m_hWnd;
  WindowRecord* record = RecordOf(hwnd);
  if (!record || record->inModalLoop) return -1;
  if (win::ModalsRefused()) return IDCANCEL;
  win::ModalScope scope(hwnd, [this] { EndModalLoop(IDCANCEL); });
  record->inModalLoop = true;
  record->continueModal = true;
  record->modalResult = -1;
  // What activates its owners from now on (the task bar, a click on a disabled owner) goes to
  // it, as it would once it had been active.
  for (WindowRecord* owner = RecordOf(record->owner); owner; owner = RecordOf(owner->owner)) {
    owner->lastActivePopup = hwnd;
  }
  ApplyModalPresence(record);
  bool showPending = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
  for (;;) {
    record = RecordOf(hwnd);
    if (!record || !record->continueModal || QuitRequested()) break;
    if (showPending) {
      // The class library shows a modal window once the events before it are handled.
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      showPending = false;
      if (RecordOf(hwnd) && RecordOf(hwnd)->continueModal) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
      }
      continue;
    }
    win::test::ModalScript* script = win::test::ModalScript::Active();
    if (script && script->Remaining() > 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      QCoreApplication::sendPostedEvents();
      record = RecordOf(hwnd);
      if (!record || !record->continueModal || QuitRequested()) break;
      script->RunNext(*this);
      continue;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  record = RecordOf(hwnd);
  if (!record) return -1;
  record->inModalLoop = false;
  ApplyModalPresence(record);
  return record->continueModal ? -1 : record->modalResult;  // still "continuing": quit
}

BOOL CWnd::ContinueModal() {
  WindowRecord* record = RecordOf(m_hWnd);
  return record && record->inModalLoop && record->continueModal;
}

void CWnd::EndModalLoop(int nResult) {
  WindowRecord* record = RecordOf(m_hWnd);
  if (!record) return;
  record->modalResult = nResult;
  record->continueModal = false;
  WakeEventLoop();
}

namespace win::test {

ModalScript::ModalScript() : m_previous(g_script) { g_script = this; }

ModalScript::~ModalScript() { g_script = m_previous; }

ModalScript& ModalScript::Then(Step step) {
  m_steps.push_back(std::move(step));
  return *this;
}

ModalScript* ModalScript::Active() { return g_script; }

bool ModalScript::RunNext(CWnd& modalWindow) {
  if (m_steps.empty()) return false;
  Step step = std::move(m_steps.front());
  m_steps.pop_front();
  step(modalWindow);
  return true;
}

}  // namespace win::test
