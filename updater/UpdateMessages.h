#pragma once
// The updater's own window messages, private to it (wParam 0, lParam 0 unless noted).

#include "platform/win/WinMessages.h"

// Posted by the engine to the dialog.
constexpr UINT WM_UPDATE_PROGRESS = WM_USER + 100;  // the byte counters changed
constexpr UINT WM_UPDATE_FINISHED = WM_USER + 101;  // installed, version written
constexpr UINT WM_UPDATE_LOG = WM_USER + 102;       // one more line waits in the log queue
constexpr UINT WM_UPDATE_NO_LIST = WM_USER + 104;   // the run ended: the list could not be fetched
// Posted by the worker's questions (UpdatePromptRelay): a question waits for the user.
constexpr UINT WM_UPDATE_ASK = WM_USER + 103;
// The tray icon's callback: wParam the icon id, lParam the mouse message.
constexpr UINT WM_UPDATE_TRAY = WM_USER + 201;
