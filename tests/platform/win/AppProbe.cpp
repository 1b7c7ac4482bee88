// A program built on CWinApp for AppTest: its main loop is a modal dialog run from
// InitInstance, a worker runs until shut-down asks it to stop, and each stage is printed.

#include <QWidget>
#include <cstdio>

#include "platform/win/AfxWin.h"

namespace {

constexpr UINT kTemplate = 500;
constexpr UINT WM_PROBE_END = WM_USER + 7;

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

UINT Worker(LPVOID) {
  while (!win::ThreadsStopRequested()) Sleep(5);
  Say("worker stopped");
  return 0;
}

class ProbeDlg : public CDialog {
 public:
  ProbeDlg() : CDialog(kTemplate) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    Say(AfxGetMainWnd() == this ? "main window is the dialog" : "main window is not the dialog");
    std::printf("device pixel ratio %g\n", GetWidget()->devicePixelRatioF());
    PostMessage(WM_PROBE_END);
    return TRUE;
  }

 protected:
  afx_msg LRESULT OnEnd(WPARAM, LPARAM) {
    EndDialog(42);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProbeDlg, CDialog)
  ON_MESSAGE(WM_PROBE_END, &ProbeDlg::OnEnd)
END_MESSAGE_MAP()

class ProbeApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    std::printf("name %s, arguments %s\n", qPrintable(m_pszAppName), qPrintable(m_lpCmdLine));
    DialogTemplate t;
    t.id = kTemplate;
    t.style = WS_POPUP | WS_CAPTION;
    t.cx = 60, t.cy = 30;
    RegisterDialogTemplate(t);
    AfxBeginThread(Worker, nullptr);
    ProbeDlg dialog;
    m_pMainWnd = &dialog;
    std::printf("modal result %d\n", static_cast<int>(dialog.DoModal()));
    return FALSE;
  }
  int ExitInstance() override {
    Say("ExitInstance");
    return 3;
  }
};

ProbeApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
