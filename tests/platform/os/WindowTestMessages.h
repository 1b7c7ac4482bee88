#pragma once
// The messages the test helper's window understands.

#include <cstdint>

constexpr std::uint32_t kMsgClose = 0x0010;   // WM_CLOSE: the helper ends
constexpr std::uint32_t kMsgAdd = 0x8001;     // returns wParam + lParam
constexpr std::uint32_t kMsgRecord = 0x8002;  // prints "got <wParam> <lParam>", returns 1
constexpr std::uint32_t kMsgHang = 0x8003;    // blocks the helper's thread for a minute
