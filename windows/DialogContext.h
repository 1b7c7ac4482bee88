#pragma once
// What the player's small dialogs need of the running player: the controller (the
// application's main window) and the operation-log line each command writes before it acts.
//
// Threading: user-interface thread only.

class CMainDlg;
class IMedia;

// The controller, or nullptr while none runs (the dialogs then leave the controller's state
// alone).
CMainDlg* TheController();
// The controller's current song, or nullptr.
IMedia* CurrentSong();
// One operation-log line of a command: kind 1 (a click), the current song unless `withSong`
// is false, the dialog's template id, the operation code and the control id.
void LogCommand(int dialogId, int code, int controlId, bool withSong = true);
