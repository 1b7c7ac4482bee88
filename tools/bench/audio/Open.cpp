// open: from the create call to the first sample handed to the output, for a local file and
// for a loopback HTTP address started by the player's pre-buffering rule (on at 3 %).

#include "BenchKit.h"
#include "platform/audio/Bass.h"

#include <QFile>
#include <cstdio>
#include <httplib.h>
#include <random>

namespace bench {

namespace {

constexpr int kRounds = 30;

bool FirstSampleOut(HSTREAM stream) {
  return WaitFor([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > 0; });
}

}  // namespace

void BenchOpen(const std::string& song) {
  QFile file(QString::fromStdString(song));
  file.open(QIODevice::ReadOnly);
  const std::string body = file.readAll().toStdString();
  httplib::Server server;
  server.Get("/song.mp3", [&](const httplib::Request&, httplib::Response& res) { res.set_content(body, "audio/mpeg"); });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/song.mp3";

  // Freeing a stream waits for the output's callback, so each round would start right after
  // one and always wait a whole device period; a request comes at any point of it.
  std::mt19937 random(42);
  std::uniform_int_distribution<int> offsetUs(0, 25000);
  std::vector<double> local, http;
  for (int i = 0; i < kRounds; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(offsetUs(random)));
    auto start = Clock::now();
    HSTREAM stream = BASS_StreamCreateFile(FALSE, song.c_str(), 0, 0, 0);
    if (stream && BASS_ChannelPlay(stream, FALSE) && FirstSampleOut(stream)) local.push_back(Millis(Clock::now() - start));
    BASS_StreamFree(stream);

    std::this_thread::sleep_for(std::chrono::microseconds(offsetUs(random)));
    start = Clock::now();
    stream = BASS_StreamCreateURL(url.c_str(), 0, BASS_STREAM_STATUS | BASS_STREAM_AUTOFREE, nullptr, nullptr);
    const QWORD end = stream ? BASS_StreamGetFilePosition(stream, BASS_FILEPOS_END) : 0;
    const bool buffered = stream && WaitFor([&] {
      return BASS_StreamGetFilePosition(stream, BASS_FILEPOS_BUFFER) * 100 / end > 2 ||
             BASS_StreamGetFilePosition(stream, BASS_FILEPOS_CONNECTED) == 0;
    });
    if (buffered && BASS_ChannelPlay(stream, FALSE) && FirstSampleOut(stream)) http.push_back(Millis(Clock::now() - start));
    BASS_StreamFree(stream);
  }
  server.stop();
  serving.join();
  std::printf("open: to the first sample out, median of %d interleaved: local MP3 %.1f ms (target at most 20), "
              "loopback HTTP with 3 %% buffered %.1f ms (target at most 50)\n",
              kRounds, Median(local), Median(http));
}

}  // namespace bench
