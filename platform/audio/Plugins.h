#pragma once
// The plug-ins the engine knows by name. Loading one enables what it stands for; no code is
// ever loaded from a file. Safe from any thread; plug-ins stay enabled across BASS_Free.

#include "platform/audio/Bass.h"

namespace audio::plugins {

// The handle of the plug-in named by `file` (its last path component, case-insensitive),
// or 0 with `*error` set.
HPLUGIN Load(const char* file, DWORD flags, int* error);
// Disables one plug-in, or every one with 0. BASS_OK or BASS_ERROR_HANDLE.
int Free(HPLUGIN handle);
// WMA (ASF) files and MMS addresses.
bool WmaEnabled();

}  // namespace audio::plugins
