// bench_audio_decode FILE: decodes FILE through the engine's decode path (its file source,
// FFmpeg's decoder and the conversion to the output format) and exits; 0 when the whole file
// decoded. bench_audio times it as a whole process.

#include "platform/audio/Bass.h"
#include "platform/audio/Decoder.h"
#include "platform/audio/FileSource.h"

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_audio_decode FILE\n");
    return 2;
  }
  int error = 0;
  auto source = audio::FileSource::Open(argv[1], &error);
  if (!source) return 1;
  const std::unique_ptr<audio::Decoder> decoder = audio::Decoder::Make(std::move(source));
  if (!decoder || decoder->OpenSource(argv[1], false) != BASS_OK) return 1;
  std::vector<std::int16_t> block(8192 * 2);
  std::int64_t frames = 0;
  while (const int n = decoder->Read(block.data(), 8192)) frames += n;
  return frames > 0 ? 0 : 1;
}
