#pragma once
// The updater program's name: the file name of the running program without its extension
// ("Update"). It is the caption of the updater's message boxes and the agent name of its
// downloads. Any thread.

#include <QString>

QString UpdaterProgramName();
