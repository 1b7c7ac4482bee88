#pragma once
// Named mutexes of this user, for the single-instance rule. A mutex exists while the
// process that created it holds it: it is freed when that handle is closed or the process
// ends, however it ends (a kernel lock on a file in the user's private runtime folder).
// Children do not inherit it.
//
// CreateMutex is the single-instance lock: of any number of processes creating the same
// name at the same moment, exactly one gets it (GetLastError() == ERROR_SUCCESS); every
// other gets a handle with GetLastError() == ERROR_ALREADY_EXISTS and must behave as a
// second instance. OpenMutex only tests for the mutex and never disturbs a creator.
//
// Names are case-sensitive; a leading "Local\" or "Global\" is dropped; a name holding
// another '\' or '/' is refused with ERROR_INVALID_NAME. Any thread.

#include "platform/os/Win32Errors.h"

#include <QString>
#include <cstdint>

namespace os {

using HANDLE = struct KernelObject*;

constexpr std::uint32_t SYNCHRONIZE = 0x00100000;
constexpr std::uint32_t MUTEX_ALL_ACCESS = 0x001F0001;

// A handle when the mutex exists, else null with GetLastError() == ERROR_FILE_NOT_FOUND.
// The handle does not keep the mutex alive. `access` and `inheritHandle` are not used.
HANDLE OpenMutex(std::uint32_t access, bool inheritHandle, const QString& name);
// Creates the mutex and holds it, or, when it exists, returns a handle to it with
// GetLastError() == ERROR_ALREADY_EXISTS. Null on failure (ERROR_INVALID_NAME, or the
// error of the runtime folder). An empty name makes a mutex no other process can see.
HANDLE CreateMutex(const void* securityAttributes, bool initialOwner, const QString& name);
// Frees the handle; a held mutex is freed with it. False for an unknown handle.
bool CloseHandle(HANDLE handle);

}  // namespace os
