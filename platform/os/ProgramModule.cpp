/*
 * Loads a shared module from the program's own directory, or else from a second fixed directory
 * when the program runs from the build tree, and looks up one entry in it.
 */
#include "platform/os/ProgramModule.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>
#include <vector>

namespace os {

namespace {

std::vector<std::filesystem::path> ModulePlaces(const char* name) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  std::vector<std::filesystem::path> places{program.parent_path() / name};
  // The added slash keeps out a sibling directory whose name merely begins the same way.
  if (program.string().starts_with(SONVIA_BUILD_DIR "/")) places.push_back(std::filesystem::path(SONVIA_PROGRAM_DIR) / name);
  return places;
}

}  // namespace

void* LoadProgramModuleEntry(const char* name, const char* entry, QString* failure) {
  *failure = QStringLiteral("no program path");
  for (const std::filesystem::path& place : ModulePlaces(name)) {
    void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) {
      // The module stays loaded on success, since unloading it would invalidate the returned
      // address.
      if (void* address = ::dlsym(module, entry)) return address;
      ::dlclose(module);
    }
    *failure = QString::fromLocal8Bit(::dlerror());
  }
  return nullptr;
}

}  // namespace os
