// bench_audio: figures of the audio engine, printed.
//
//   decode    a 5-minute 320 kbit/s MP3 decoded and converted to the output format by the
//             engine's own decoder, against "ffmpeg -f null" on the same file (best of 3)
//   open      from the create call to the first sample handed to the output, for a local
//             file, and to "playing" with 3 % buffered for a loopback HTTP address (medians)
//   cpu       the process's CPU time while it plays the file with the player's equaliser,
//             flat and with every band at +3 dB, as a share of one core
//
//   bench_audio [decode|open|cpu]...   (all three without arguments)
//
// The output is SDL's dummy driver unless SDL_AUDIODRIVER says otherwise.

#include "platform/audio/Bass.h"
#include "platform/audio/BassFx.h"
#include "platform/audio/Decoder.h"
#include "platform/audio/FileSource.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <httplib.h>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool RunFfmpeg(const QStringList& args) {
  return QProcess::execute(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-hide_banner", "-loglevel", "error"} + args) == 0;
}

// Five minutes of stereo music-like sound (pink noise over a chord) at 320 kbit/s.
std::string MakeSong(const QTemporaryDir& folder) {
  const QString path = folder.filePath(QStringLiteral("song.mp3"));
  const QString source = QStringLiteral(
      "anoisesrc=d=300:c=pink:a=0.2:r=44100,aformat=channel_layouts=stereo[n];"
      "aevalsrc=0.2*sin(2*PI*220*t)+0.15*sin(2*PI*277*t)+0.1*sin(2*PI*330*t)|"
      "0.2*sin(2*PI*221*t)+0.15*sin(2*PI*278*t)+0.1*sin(2*PI*331*t):s=44100:d=300[c];"
      "[n][c]amix=inputs=2");
  if (!RunFfmpeg({"-y", "-filter_complex", source, "-c:a", "libmp3lame", "-b:a", "320k", path})) return {};
  return path.toStdString();
}

double EngineDecodeSeconds(const std::string& path) {
  const auto start = Clock::now();
  int error = 0;
  auto source = audio::FileSource::Open(path, &error);
  if (!source) return -1;
  audio::Decoder decoder(std::move(source));
  if (decoder.OpenSource(path, false) != BASS_OK) return -1;
  std::vector<std::int16_t> block(8192 * 2);
  std::int64_t frames = 0;
  while (const int n = decoder.Read(block.data(), 8192)) frames += n;
  const double seconds = Seconds(Clock::now() - start);
  return frames > 0 ? seconds : -1;
}

double FfmpegDecodeSeconds(const std::string& path) {
  const auto start = Clock::now();
  if (!RunFfmpeg({"-threads", "1", "-i", QString::fromStdString(path), "-ac", "2", "-ar", "44100", "-f", "null", "-"})) return -1;
  return Seconds(Clock::now() - start);
}

void BenchDecode(const std::string& song) {
  double engine = 1e9, ffmpeg = 1e9;
  for (int i = 0; i < 3; ++i) {
    engine = std::min(engine, EngineDecodeSeconds(song));
    ffmpeg = std::min(ffmpeg, FfmpegDecodeSeconds(song));
  }
  std::printf("decode: 5 min 320 kbit/s MP3: engine %.3f s, ffmpeg -f null %.3f s, ratio %.2f (target at most 1.20)\n",
              engine, ffmpeg, engine / ffmpeg);
}

bool WaitFor(auto done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

void BenchOpen(const std::string& song) {
  constexpr int kRounds = 30;
  // Freeing a stream waits for the output's callback, so each round would start right after
  // one and always wait a whole device period; a request comes at any point of it.
  std::mt19937 random(42);
  std::uniform_int_distribution<int> offsetUs(0, 25000);
  std::vector<double> local;
  for (int i = 0; i < kRounds; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(offsetUs(random)));
    const auto start = Clock::now();
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, song.c_str(), 0, 0, 0);
    if (!stream || !BASS_ChannelPlay(stream, FALSE)) {
      std::printf("open: local file failed (code %d)\n", BASS_ErrorGetCode());
      return;
    }
    const bool started = WaitFor([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > 0; });
    if (started) local.push_back(Millis(Clock::now() - start));
    BASS_StreamFree(stream);
  }

  QFile file(QString::fromStdString(song));
  file.open(QIODevice::ReadOnly);
  const std::string body = file.readAll().toStdString();
  httplib::Server server;
  server.Get("/song.mp3", [&](const httplib::Request&, httplib::Response& res) { res.set_content(body, "audio/mpeg"); });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/song.mp3";
  std::vector<double> http;
  for (int i = 0; i < kRounds; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(offsetUs(random)));
    const auto start = Clock::now();
    const HSTREAM stream = BASS_StreamCreateURL(url.c_str(), 0, BASS_STREAM_STATUS | BASS_STREAM_AUTOFREE, nullptr, nullptr);
    if (!stream) {
      std::printf("open: loopback address failed (code %d)\n", BASS_ErrorGetCode());
      break;
    }
    const QWORD end = BASS_StreamGetFilePosition(stream, BASS_FILEPOS_END);
    // The player's pre-buffering rule: on at 3 % (or once the download has ended).
    const bool buffered = WaitFor([&] {
      return BASS_StreamGetFilePosition(stream, BASS_FILEPOS_BUFFER) * 100 / end > 2 ||
             BASS_StreamGetFilePosition(stream, BASS_FILEPOS_CONNECTED) == 0;
    });
    if (buffered && BASS_ChannelPlay(stream, FALSE)) http.push_back(Millis(Clock::now() - start));
    BASS_StreamFree(stream);
  }
  server.stop();
  serving.join();
  if (!local.empty()) std::printf("open: local MP3 to first sample out: median %.1f ms (target at most 20)\n", Median(local));
  if (!http.empty()) std::printf("open: loopback HTTP to playing with 3 %% buffered: median %.1f ms (target at most 50)\n", Median(http));
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

void BenchCpu(const std::string& song) {
  constexpr auto kPlay = std::chrono::seconds(10);
  const float centres[10] = {80, 170, 320, 600, 1000, 3000, 6000, 12000, 14000, 16000};
  for (const float gain : {0.0f, 3.0f}) {
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, song.c_str(), 0, 0, 0);
    const HFX fx = BASS_ChannelSetFX(stream, BASS_FX_BFX_PEAKEQ, 0);
    BASS_BFX_PEAKEQ band{0, 2.5f, 0, 0, gain, BASS_BFX_CHANALL};
    for (int i = 0; i < 10; ++i) {
      band.lBand = i;
      band.fCenter = centres[i];
      BASS_FXSetParameters(fx, &band);
    }
    const double cpuBefore = CpuSeconds();
    const auto start = Clock::now();
    BASS_ChannelPlay(stream, FALSE);
    std::this_thread::sleep_for(kPlay);
    const double share = (CpuSeconds() - cpuBefore) / Seconds(Clock::now() - start) * 100;
    const double played = BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream, BASS_POS_BYTE));
    BASS_StreamFree(stream);
    std::printf("cpu: playing 320 kbit/s MP3, equaliser at %+.0f dB: %.2f %% of one core over %.1f s played (target under 2)\n",
                gain, share, played);
  }
}

}  // namespace

int main(int argc, char** argv) {
#ifndef NDEBUG
  std::printf("note: this is not a Release build; figures are slower than they will be\n");
#endif
  if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  auto wanted = [&](const char* name) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i) {
      if (!std::strcmp(argv[i], name)) return true;
    }
    return false;
  };
  QTemporaryDir folder;
  const std::string song = MakeSong(folder);
  if (song.empty()) {
    std::printf("ffmpeg could not make the test song\n");
    return 1;
  }
  if (wanted("decode")) BenchDecode(song);
  if (wanted("open") || wanted("cpu")) {
    if (!BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr, nullptr)) {
      std::printf("BASS_Init failed (code %d)\n", BASS_ErrorGetCode());
      return 1;
    }
    if (wanted("open")) BenchOpen(song);
    if (wanted("cpu")) BenchCpu(song);
    BASS_Free();
  }
  return 0;
}
