// withdraw: through the playback core, the way the controller switches songs (stop, then
// play), the time from the request for a local song to its first sample out: plainly, and
// right after a request to a server that takes the connection and never answers.

#include "BenchKit.h"
#include "core/UIText.h"
#include "media/PlayCore.h"
#include "platform/win/AfxWin.h"

#include <QCoreApplication>
#include <QString>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace bench {

namespace {

constexpr int kRounds = 10;

// A port on 127.0.0.1 that completes connections in its backlog and never answers them.
class SilentPort {
 public:
  SilentPort() {
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0 && ::listen(m_socket, 64) == 0)
      m_port = ntohs(address.sin_port);
  }
  ~SilentPort() { ::close(m_socket); }
  int Port() const { return m_port; }

 private:
  int m_socket = -1;
  int m_port = 0;
};

// Stop and play of `song`; the milliseconds to its first sample out, -1 when it did not come.
double SwitchToSong(CVTPlayCore& core, const QString& song) {
  const auto start = Clock::now();
  core.Stop();
  if (!core.Play(song, {})) return -1;
  if (!WaitFor([&] { return core.GetPosition() > 0; }, std::chrono::seconds(60))) return -1;
  return Millis(Clock::now() - start);
}

}  // namespace

void BenchWithdraw(const std::string& songPath) {
  SilentPort silent;
  if (!silent.Port()) {
    std::printf("withdraw: no silent port\n");
    return;
  }
  SelectUIText(936);
  CWnd window;
  if (!window.CreateEx(0, QString(), QStringLiteral("bench"), WS_POPUP, 0, 0, 0, 0, nullptr, 0)) {
    std::printf("withdraw: no notify window\n");
    return;
  }
  CVTPlayCore* core = CVTPlayCore::GetInstance();
  if (!core->Init(window.m_hWnd)) {
    std::printf("withdraw: the output cannot be opened (code %d)\n", BASS_ErrorGetCode());
    core->Shutdown();
    return;
  }
  const QString song = QString::fromStdString(songPath);
  const QString dead = QStringLiteral("http://127.0.0.1:%1/song.mp3").arg(silent.Port());
  std::mt19937 random(7);
  std::uniform_int_distribution<int> offsetUs(0, 25000);
  std::vector<double> plain, afterSilent;
  for (int i = 0; i < kRounds; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(offsetUs(random)));
    plain.push_back(SwitchToSong(*core, song));
    core->Stop();
    core->Play(dead, {});
    // Long enough for the request to be blocked in its open on the silent server.
    std::this_thread::sleep_for(std::chrono::milliseconds(50) + std::chrono::microseconds(offsetUs(random)));
    afterSilent.push_back(SwitchToSong(*core, song));
    core->Stop();
    QCoreApplication::processEvents();  // the statuses posted meanwhile
  }
  core->Shutdown();
  window.DestroyWindow();
  const double p = Median(plain), a = Median(afterSilent);
  std::printf("withdraw: stop and play of a local MP3 to its first sample out, median of %d interleaved: "
              "plain %.1f ms, right after a request to a silent server %.1f ms, ratio %.2f (target at most 2.0)\n",
              kRounds, p, a, a / p);
}

}  // namespace bench
