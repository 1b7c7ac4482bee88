#pragma once
// The folders the player writes its state to must be the user's: a data folder left behind by
// a start under another account (root, for instance) would give an empty library and lists
// that never fill. The start-up checks them before anything is loaded and says so.

#include <QString>

class CVTConf;

// The first folder or file of the player's state (the data, cover and lyrics folders and
// "Info.ini") that this user cannot write; empty when there is none.
QString FindUnwritableState(const CVTConf& conf);

// Tells the user (a message box, and a line on the error output) that `path` cannot be
// written and that giving the program folder back to them mends it. User-interface thread.
void ReportUnwritableState(const QString& path, const QString& programFolder);
