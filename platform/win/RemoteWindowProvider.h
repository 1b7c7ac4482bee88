#pragma once
// The windows of this process and those of other processes of the same user, reaching each
// other through the OS layer's local sockets. Once connected:
// - ::FindWindow finds a window of another process by its title, and ::SendMessage,
//   ::SendMessageTimeout, ::PostMessage, ::IsWindow and ::BringWindowToTop work on the
//   handle it returns (a peer that is gone or does not answer gives 0 or FALSE in bounded time);
// - every top-level window of this process that has a title can be found by other processes
//   under that title, following its changes, until it is destroyed. What they send or post to
//   it reaches it on the user-interface thread as a local SendMessage or PostMessage would.
//
// Other processes can only pass numbers: a pointer means nothing here, and a message whose
// parameters a handler would read as pointers must never be taken from outside. Only the
// messages on the message filter are taken from other processes: WM_NULL and WM_CLOSE, and
// the ones the program adds with ChangeWindowMessageFilter.

#include "platform/win/WinTypes.h"

namespace win {

// AfxWinMain connects before InitInstance. User-interface thread; a second call does nothing.
void ConnectRemoteWindows();
// Makes this process's windows unreachable from outside; handles of other processes' windows
// stop working (AfxWinMain at exit, tests). User-interface thread.
void DisconnectRemoteWindows();

}  // namespace win

constexpr DWORD MSGFLT_ADD = 1;
constexpr DWORD MSGFLT_REMOVE = 2;

// Adds a message whose parameters are plain numbers to the messages other processes may send
// or post to this process's windows, or removes one. FALSE for another flag. Any thread.
BOOL ChangeWindowMessageFilter(UINT message, DWORD flag);
