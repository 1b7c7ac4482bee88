#pragma once
// The running player as the updater reaches it: its main window, found by its exact title
// "Sonvia" among this user's windows (the player's hidden controller has another title), and
// its program "sonviaplayer" in the program folder. Any thread.

#include "platform/os/RemoteWindows.h"

#include <QString>

inline constexpr char16_t kPlayerWindowTitle[] = u"Sonvia";
inline constexpr char16_t kPlayerProgramName[] = u"sonviaplayer";

// The player's main window, or a null window.
os::RemoteWindow FindPlayerWindow();

// Starts "sonviaplayer" from `programFolder` (no trailing '/') without waiting for it; the
// player's own single-instance rule applies. False when it could not be started.
bool StartPlayer(const QString& programFolder);
