#pragma once
// The updater's own window messages (private to it), and what it sends to the player.

#include <cstdint>

namespace update {
constexpr std::uint32_t kWmUser = 0x0400;
constexpr std::uint32_t kWmClose = 0x0010;
// Posted to the player's window when the update is installed; the player ignores it.
constexpr std::uint32_t kWmVtUpdaterDone = kWmUser + 1000;
}  // namespace update

// Posted by the engine to the dialog (wParam 0, lParam 0).
constexpr std::uint32_t WM_UPDATE_PROGRESS = update::kWmUser + 100;  // the byte counters changed
constexpr std::uint32_t WM_UPDATE_FINISHED = update::kWmUser + 101;  // installed, version written
constexpr std::uint32_t WM_UPDATE_LOG = update::kWmUser + 102;       // one more line waits in the log queue
// The tray icon's callback (icon id, mouse message).
constexpr std::uint32_t WM_UPDATE_TRAY = update::kWmUser + 201;
