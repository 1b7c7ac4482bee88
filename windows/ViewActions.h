#pragma once
// What the picture window and the compact bar do alike around the main window's commands:
// the operation-log line of a click, the tray tip of the current song, the record of a
// display-mode change and the text of a transparent static. User-interface thread only.

#include "core/VTConf.h"
#include "platform/win/WinTypes.h"

#include <QString>

class CHoverButtonEx;
class CWnd;
class IViewHost;

// The display states of CVTConf::m_nDlgState, also the start modes of m_nAppearanceStyle.
enum DisplayState : int { kDisplayMainWindow = 0, kDisplayPicture = 1, kDisplayCompact = 2 };

// Changes a setting of the configuration under its lock (other threads save it).
void SetConfigValue(int CVTConf::*field, int value);

// Operation codes of the views' log lines and the compact bar's controls they name (the
// picture window's lines name its twin controls of the bar too).
namespace viewlog {
constexpr int kPrevious = 980;
constexpr int kNext = 979;
constexpr int kExit = 974;
constexpr int kMainView = 975;
constexpr int kPictureMode = 976;
constexpr int kCompactMode = 977;
constexpr int kControlPrevious = 1191;
constexpr int kControlNext = 1192;
constexpr int kControlMainView = 1194;
constexpr int kControlExit = 1195;
constexpr int kControlPicture = 1196;
}  // namespace viewlog

// The views' operation-log line of a click: the dialog id, the code, the current song (or
// none) and the control id.
void LogViewClick(IViewHost& host, int dialogId, int code, int controlId);
// The current song's title, or the product name without one.
QString CurrentSongTip(IViewHost& host);
// The tray tip shows the current song's title; nothing without a current song.
void ShowCurrentSongTrayTip(IViewHost& host);
// A display-mode change: the usage event "msqh" with the mode the next start opens in and
// `mode`, then `mode` becomes that start mode (CVTConf::m_nAppearanceStyle).
void RecordAppearanceStyle(IViewHost& host, int mode);
// A button of the views at its layout place: fully opaque, reloaded on a theme change, with
// its tooltip (none for an empty text).
void RenderViewButton(CWnd* parent, CHoverButtonEx* button, UINT id, BOOL twoState, const QString& tip);
// Sets the text of `control`, a child of `parent`, and repaints the part of the parent beneath
// it at once, so that a transparent static shows the new text over the parent's picture. The
// same text again repaints nothing, nor does a new one while the parent cannot be seen (it
// paints whole when shown).
void SetTextOverParent(CWnd& parent, CWnd* control, const QString& text);
