#pragma once
// The song list of a large library in the running player as users run it: `sonviaplayer` of a
// private program folder started as a process on Xvfb with a window manager, driven by the
// window system's own input (xdotool), every paint cycle of its main window read back from its
// trace (SONVIA_TRACE_PAINTS).

#include <QString>

class XDisplay;

// Shows the list of `rows` songs, selects, pages, wheels and jumps through it; prints each kind's
// paints and the longest against the goal. `home` is the private home (UsePrivateHome's), `work`
// a private folder; with `shots` not empty, pictures of the screen go there as the steps pass.
// 0 when every step ran.
int RunListOnDesktop(const QString& home, const QString& work, int rows, const XDisplay& desktop, const QString& shots);
