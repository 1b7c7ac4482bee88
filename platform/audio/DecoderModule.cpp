// Decoder::Make: the decoding module, loaded once at the first stream and kept until the end
// (decoders of it may live as long as the engine).

#include "platform/audio/Decoder.h"

#include <QString>
#include <QtGlobal>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace audio {

namespace {

using MakeDecoder = Decoder* (*)(ByteSource* source);

constexpr const char* kModuleName = "libsonvia-decoder.so";

// The module beside the program; a program of the build tree (a suite, a tool) also finds it
// in the build's program folder. An installed program never looks outside its own folder.
std::vector<std::filesystem::path> ModulePlaces() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  std::vector<std::filesystem::path> places{program.parent_path() / kModuleName};
  if (program.string().starts_with(SONVIA_BUILD_DIR "/"))
    places.push_back(std::filesystem::path(SONVIA_PROGRAM_DIR) / kModuleName);
  return places;
}

MakeDecoder LoadModule() {
  QString failure = QStringLiteral("no program path");
  for (const std::filesystem::path& place : ModulePlaces()) {
    void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) {
      if (void* entry = ::dlsym(module, "SonviaMakeDecoder")) return reinterpret_cast<MakeDecoder>(entry);
      ::dlclose(module);
    }
    failure = QString::fromLocal8Bit(::dlerror());
  }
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

void Decoder::Preload() { LoadedModule(); }

std::unique_ptr<Decoder> Decoder::Make(std::unique_ptr<ByteSource> source) {
  const MakeDecoder make = LoadedModule();
  if (!make) return nullptr;
  return std::unique_ptr<Decoder>(make(source.release()));
}

}  // namespace audio
