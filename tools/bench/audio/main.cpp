// bench_audio: figures of the audio engine and the playback core, each printed beside its
// reference.
//
//   decode    a 5-minute 320 kbit/s MP3 decoded by the engine's decode path as a whole
//             process (bench_audio_decode) against "ffmpeg -i F -f null -" as a whole process
//   open      from the create call to the first sample out, for a local file and for a
//             loopback HTTP address (on at 3 % buffered, as the player does)
//   cpu       the process's CPU share while it plays the file: no effect, the player's flat
//             equaliser, an equaliser whose ten bands all filter
//   withdraw  stop and play of a local song to its first sample through the playback core,
//             plainly and right after a request to a server that never answers
//
//   bench_audio [decode|open|cpu|withdraw]...   (all without arguments)
//
// The output is SDL's dummy driver unless SDL_AUDIODRIVER says otherwise. Run it from a
// Release build.

#include "BenchKit.h"
#include "platform/audio/Bass.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
#ifndef NDEBUG
  std::printf("note: this is not a Release build; figures are slower than they will be\n");
#endif
  if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  auto wanted = [&](const char* name) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i) {
      if (!std::strcmp(argv[i], name)) return true;
    }
    return false;
  };
  QTemporaryDir folder;
  const std::string song = bench::MakeSong(folder);
  if (song.empty()) {
    std::printf("ffmpeg could not make the test song\n");
    return 1;
  }
  if (wanted("decode")) {
    const QString decoder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_audio_decode"));
    bench::BenchDecode(song, qPrintable(decoder));
  }
  if (wanted("open") || wanted("cpu")) {
    if (!BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr, nullptr)) {
      std::printf("BASS_Init failed (code %d)\n", BASS_ErrorGetCode());
      return 1;
    }
    if (wanted("open")) bench::BenchOpen(song);
    if (wanted("cpu")) bench::BenchCpu(song);
    BASS_Free();
  }
  if (wanted("withdraw")) bench::BenchWithdraw(song);
  return 0;
}
