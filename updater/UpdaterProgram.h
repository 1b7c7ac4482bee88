#pragma once
// The updater program's name: the file name of the running program without its extension
// ("Update"), the agent name of its downloads; and the caption of its message boxes, in the
// program's language as their buttons are. Any thread.

#include <QString>

QString UpdaterProgramName();
// "在线升级", the updater's own name for itself (its window's caption and its tray tip).
QString UpdaterBoxCaption();
