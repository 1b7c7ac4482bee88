#include "controller/CloseOnSignal.h"

#include "platform/win/ModalScope.h"
#include "platform/win/WinUser.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end of the pipe the handler wakes the user-interface thread with.
volatile std::sig_atomic_t g_wakeFd = -1;
struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};

void OnStopSignal(int) {
  const int fd = g_wakeFd;
  if (fd < 0) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);  // a full pipe already wakes it
}

}  // namespace

CCloseOnSignal::CCloseOnSignal(HWND window) : m_window(window) {
  if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    m_pipe[0] = m_pipe[1] = -1;
    return;
  }
  m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
    char bytes[16];
    while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
    // A message box, menu, picker or dialog the user has open would keep the exit waiting
    // in its own loop: cancel them and close once the main loop is reached again.
    m_cancelledModals = true;
    const HWND window = m_window;
    win::CancelModalsAbove(window, [window] { ::PostMessage(window, WM_CLOSE, 0, 0); });
  });
  g_wakeFd = m_pipe[1];
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, &g_previousInt);
  ::sigaction(SIGTERM, &action, &g_previousTerm);
}

CCloseOnSignal::~CCloseOnSignal() {
  if (m_cancelledModals) win::AllowModals();
  if (m_pipe[1] < 0) return;
  ::sigaction(SIGINT, &g_previousInt, nullptr);
  ::sigaction(SIGTERM, &g_previousTerm, nullptr);
  g_wakeFd = -1;
  m_notifier.reset();
  ::close(m_pipe[0]);
  ::close(m_pipe[1]);
}
