// playcore: plays one file or address through the playback core, the way the controller
// does, and prints every status it posts and, twice a second, its state and position.
//
//   playcore [--fallback ADDRESS]... [--volume V] [--seek SECONDS] [--for SECONDS] SOURCE
//
// SOURCE is a path, or an "http://" or "mms://" address. Volume and seek are applied when
// the song starts. Ends at the end of the song, on a failed open (exit code 1) or after
// --for seconds. SDL_AUDIODRIVER picks the output ("dummy" for none).

#include "core/UIText.h"
#include "core/VTMessages.h"
#include "media/PlayCore.h"
#include "platform/win/AfxWin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

class StatusWnd : public CWnd {
 public:
  std::function<void(int status, int value)> onStatus;

 protected:
  afx_msg LRESULT OnPlayStatus(WPARAM wParam, LPARAM lParam) {
    if (onStatus) onStatus(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(StatusWnd, CWnd)
  ON_MESSAGE(WM_VT_PLAYSTATUS, &StatusWnd::OnPlayStatus)
END_MESSAGE_MAP()

const char* StatusName(int status) {
  static const char* const kNames[] = {"connecting", "buffering", "playing", "open failed", "no length"};
  return status >= 0 && status <= 4 ? kNames[status] : "?";
}

const char* StateName(int state) {
  static const char* const kNames[] = {"?", "stopped", "playing", "paused", "opened", "stalled"};
  return state >= 1 && state <= 5 ? kNames[state] : "?";
}

int Usage() {
  std::fprintf(stderr,
               "usage: playcore [--fallback ADDRESS]... [--volume V] [--seek SECONDS] [--for SECONDS] SOURCE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList fallbacks;
  float volume = -1;
  double seek = -1;
  double limit = -1;
  QString source;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--fallback") && hasValue) fallbacks << QString::fromLocal8Bit(argv[++i]);
    else if (!std::strcmp(argv[i], "--volume") && hasValue) volume = std::strtof(argv[++i], nullptr);
    else if (!std::strcmp(argv[i], "--seek") && hasValue) seek = std::strtod(argv[++i], nullptr);
    else if (!std::strcmp(argv[i], "--for") && hasValue) limit = std::strtod(argv[++i], nullptr);
    else if (argv[i][0] == '-' || !source.isEmpty()) return Usage();
    else source = QString::fromLocal8Bit(argv[i]);
  }
  if (source.isEmpty()) return Usage();

  SelectUIText(936);
  StatusWnd window;
  if (!window.CreateEx(0, QString(), QStringLiteral("playcore"), WS_POPUP, 0, 0, 0, 0, nullptr, 0)) {
    std::fprintf(stderr, "cannot create the notify window\n");
    return 1;
  }
  CVTPlayCore* core = CVTPlayCore::GetInstance();
  if (!core->Init(window.m_hWnd)) {
    std::printf("the output cannot be opened (code %d)\n", BASS_ErrorGetCode());
    core->Shutdown();
    return 1;
  }

  QElapsedTimer clock;
  clock.start();
  bool started = false;
  int exitCode = 0;
  window.onStatus = [&](int status, int value) {
    std::printf("%8.3f s  status %d %s", clock.elapsed() / 1000.0, status, StatusName(status));
    if (status == 1) std::printf(" %d %%", value);
    std::printf("\n");
    std::fflush(stdout);
    if (status == 2) {
      started = true;
      if (volume >= 0) core->SetVolume(volume);
      if (seek >= 0 && !core->SetPosition(static_cast<int>(seek * 1000))) std::printf("seek failed\n");
    } else if (status == 3 || status == 4) {
      exitCode = 1;
      app.quit();
    }
  };
  std::printf("play request: %s\n", core->Play(source, fallbacks) ? "started" : "not started");

  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const int state = core->GetState();
    std::printf("%8.3f s  %-8s pos %8.3f s  length %8.3f s  buffered %5.1f %%\n", clock.elapsed() / 1000.0,
                StateName(state), core->GetPosition() / 1000.0, core->GetLength() / 1000.0,
                static_cast<double>(core->GetBufferPercent()));
    std::fflush(stdout);
    if ((started && state == CVTPlayCore::kStopped) || (limit >= 0 && clock.elapsed() >= limit * 1000)) app.quit();
  });
  poll.start(500);
  app.exec();

  core->Shutdown();
  window.DestroyWindow();
  return exitCode;
}
