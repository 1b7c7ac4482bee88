/*
 * Holds one last-error value per thread, ERROR_SUCCESS until that thread sets another.
 */
#include "platform/os/Win32Errors.h"

namespace os {
namespace {
thread_local long t_lastError = ERROR_SUCCESS;
}

long GetLastError() { return t_lastError; }
void SetLastError(long error) { t_lastError = error; }

}  // namespace os
