// Preloaded into a player that runs on a real display under LeakSanitizer. Mesa's OpenGL driver
// keeps allocations in its own globals and is unloaded when the display closes at the exit, so
// the leak check, which runs after that, finds them unreferenced and names no module. Keeping
// the driver loaded to the end lets the check see what the driver still holds, and nothing else
// changes: every other library is closed as before.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <string.h>

int dlclose(void* handle) {
  static int (*next)(void*);
  if (!next) next = (int (*)(void*))dlsym(RTLD_NEXT, "dlclose");
  struct link_map* map = NULL;
  if (handle && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && strstr(map->l_name, "/dri/"))
    return 0;
  return next(handle);
}
