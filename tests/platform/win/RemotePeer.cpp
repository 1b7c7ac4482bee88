// A second process for the tests of windows of other processes, built on CWinApp.
//   win_remote_peer send <title> <message> <wParam> <lParam>: prints the handler's result
//   win_remote_peer post <title> <message> <wParam> <lParam>: prints PostMessage's result
//   win_remote_peer serve <title>: a window under the title (WM_REMOTE_ADD handled), prints
//                                  "ready" and runs until the window is closed
// Without a window under the title, send and post print "no window".

#include <cstdio>

#include "RemoteTestMessages.h"
#include "platform/win/AfxWin.h"

namespace {

void Say(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

class PeerWnd : public CWnd {
 protected:
  afx_msg LRESULT OnAdd(WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam * 10) + lParam; }
  afx_msg void OnDestroy() { PostQuitMessage(0); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PeerWnd, CWnd)
  ON_MESSAGE(WM_REMOTE_ADD, &PeerWnd::OnAdd)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

class PeerApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    const QStringList& args = m_arguments;
    if (args.size() == 2 && args[0] == QLatin1String("serve")) return Serve(args[1]);
    if (args.size() == 5 && (args[0] == QLatin1String("send") || args[0] == QLatin1String("post"))) {
      const HWND hwnd = ::FindWindow(QString(), args[1]);
      const UINT message = args[2].toUInt(nullptr, 0);
      const WPARAM wParam = args[3].toULongLong(nullptr, 0);
      const LPARAM lParam = args[4].toLongLong(nullptr, 0);
      if (!hwnd) {
        Say(QStringLiteral("no window"));
      } else if (args[0] == QLatin1String("send")) {
        Say(QString::number(::SendMessage(hwnd, message, wParam, lParam)));
      } else {
        Say(QString::number(::PostMessage(hwnd, message, wParam, lParam)));
      }
      return FALSE;
    }
    std::fprintf(stderr, "usage: win_remote_peer send|post <title> <message> <wParam> <lParam> | serve <title>\n");
    m_exitCode = 2;
    return FALSE;
  }
  int ExitInstance() override { return m_exitCode; }

 private:
  BOOL Serve(const QString& title) {
    ChangeWindowMessageFilter(WM_REMOTE_ADD, MSGFLT_ADD);
    if (!m_window.CreateEx(0, QString(), title, WS_POPUP, 0, 0, 50, 50, nullptr, 0)) return FALSE;
    m_pMainWnd = &m_window;
    Say(QStringLiteral("ready"));
    return TRUE;
  }

  PeerWnd m_window;
  int m_exitCode = 0;
};

PeerApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
