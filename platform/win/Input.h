#pragma once
// Inside the window layer: Qt input turned into the values Win32 input messages carry.

#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/win/WinTypes.h"

namespace win::detail {

// The virtual-key code of a key event; 0 for keys without one.
UINT VirtualKeyOf(const QKeyEvent* e);
// lParam of WM_KEYDOWN/WM_KEYUP/WM_CHAR: repeat count 1, scan code, extended, context
// (Alt down), previous state (auto-repeat) and transition (key up) bits.
LPARAM KeyMessageLParam(const QKeyEvent* e, bool keyUp);
// Remembers keys going down and up, for GetKeyState.
void NoteKeyState(UINT virtualKey, bool down);
// The same for a key event: its virtual key and, for a modifier, its left or right key.
void NoteKeyEvent(const QKeyEvent* e, bool down);
// MK_ flags of the buttons held and the modifiers.
UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

}  // namespace win::detail
