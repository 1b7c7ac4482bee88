#pragma once
// The program's own modules (shared objects it loads when it needs them, such as the decoding
// module): each is looked for beside the program; a program of the build tree (a suite, a tool)
// also finds it in the build's program folder. An installed program never looks outside its own
// folder. Modules stay loaded until the end. Any thread.

#include <QString>

namespace os {

// The module `name` (a file name such as "libsonvia-decoder.so") with its symbols bound now,
// and the address of its `entry`; null with the loader's reason in `failure` when it cannot be
// loaded or has no such entry.
void* LoadProgramModuleEntry(const char* name, const char* entry, QString* failure);

}  // namespace os
