// A shared library that registers itself: DllRegisterServer leaves "<its own path>.registered"
// beside it, so a test sees that the installed file was the one loaded and called.

#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <string>

extern "C" __attribute__((visibility("default"))) std::int32_t DllRegisterServer() {
  Dl_info info {};
  if (!dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) || !info.dli_fname) return -1;
  std::FILE* mark = std::fopen((std::string(info.dli_fname) + ".registered").c_str(), "w");
  if (!mark) return -1;
  std::fclose(mark);
  return 0;
}
