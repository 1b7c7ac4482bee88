#include "platform/audio/Plugins.h"

#include <cctype>
#include <mutex>
#include <string>

namespace audio::plugins {

namespace {

constexpr const char* kWmaPluginName = "basswma.dll";

std::mutex g_mutex;
HPLUGIN g_wmaHandle = 0;
HPLUGIN g_nextHandle = 1;

std::string LowerFileName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

HPLUGIN Load(const char* file, DWORD flags, int* error) {
  if (!file || flags != 0) {
    *error = BASS_ERROR_ILLPARAM;
    return 0;
  }
  if (LowerFileName(file) != kWmaPluginName) {
    *error = BASS_ERROR_FILEOPEN;
    return 0;
  }
  std::lock_guard lock(g_mutex);
  if (g_wmaHandle) {
    *error = BASS_ERROR_ALREADY;
    return 0;
  }
  g_wmaHandle = g_nextHandle++;
  *error = BASS_OK;
  return g_wmaHandle;
}

int Free(HPLUGIN handle) {
  std::lock_guard lock(g_mutex);
  if (handle != 0 && handle != g_wmaHandle) return BASS_ERROR_HANDLE;
  g_wmaHandle = 0;
  return BASS_OK;
}

bool WmaEnabled() {
  std::lock_guard lock(g_mutex);
  return g_wmaHandle != 0;
}

}  // namespace audio::plugins
