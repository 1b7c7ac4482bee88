#pragma once
// The Win32 error codes the OS layer's functions return or leave in GetLastError(), and
// the layer's last-error value itself.

namespace os {

constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;
constexpr long ERROR_ACCESS_DENIED = 5;
constexpr long ERROR_INVALID_HANDLE = 6;
constexpr long ERROR_INVALID_PARAMETER = 87;
constexpr long ERROR_INVALID_NAME = 123;
constexpr long ERROR_ALREADY_EXISTS = 183;
constexpr long ERROR_CANTWRITE = 1013;
constexpr long ERROR_KEY_DELETED = 1018;
constexpr long ERROR_TIMEOUT = 1460;
constexpr long ERROR_UNSUPPORTED_TYPE = 1630;

// The last error of the calling thread, set by the functions whose comment says so.
long GetLastError();
void SetLastError(long error);

}  // namespace os
