// Decoder::Make and Preload: the decoding module, loaded once (by the preload, else at the first
// stream) and kept until the end (decoders of it may live as long as the engine).

#include "platform/audio/Decoder.h"

#include "platform/os/ProgramModule.h"

#include <QString>
#include <QtGlobal>
#include <mutex>

namespace audio {

namespace {

using MakeDecoder = Decoder* (*)(ByteSource* source);

constexpr const char* kModuleName = "libsonvia-decoder.so";

MakeDecoder LoadModule() {
  QString failure;
  if (void* entry = os::LoadProgramModuleEntry(kModuleName, "SonviaMakeDecoder", &failure))
    return reinterpret_cast<MakeDecoder>(entry);
  // Every stream fails to open then (BASS_ERROR_CODEC); say why once.
  qWarning("the decoding module %s could not be loaded: %s", kModuleName, qPrintable(failure));
  return nullptr;
}

MakeDecoder LoadedModule() {
  static std::once_flag loaded;
  static MakeDecoder make = nullptr;
  std::call_once(loaded, [] { make = LoadModule(); });
  return make;
}

}  // namespace

void Decoder::Preload() {
  if (!LoadedModule()) return;
  // The module's first MP3 sets up what every later one finds ready: done here, on the
  // preload's thread, rather than inside the user's first song.
  using WarmUp = bool (*)();
  static std::once_flag warmed;
  std::call_once(warmed, [] {
    QString failure;
    if (void* entry = os::LoadProgramModuleEntry(kModuleName, "SonviaWarmUpDecoder", &failure))
      reinterpret_cast<WarmUp>(entry)();
  });
}

std::unique_ptr<Decoder> Decoder::Make(std::unique_ptr<ByteSource> source) {
  const MakeDecoder make = LoadedModule();
  if (!make) return nullptr;
  return std::unique_ptr<Decoder>(make(source.release()));
}

}  // namespace audio
