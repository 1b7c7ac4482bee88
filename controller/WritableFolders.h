#pragma once
// The folders the player writes its state to must be the user's: a data folder left behind by
// a start under another account (root, for instance) would give an empty library and lists
// that never fill. The start-up checks them before anything is loaded and says so.

#include <QString>

class CVTConf;

// The first folder or file of the player's state that this user cannot write: the data, cover
// and lyrics folders, the files the player saves in the data folder, and "Info.ini". Files it
// only reads are not looked at. Empty when there is none.
QString FindUnwritableState(CVTConf& conf);

// Tells the user (a message box, and a line on the error output) that `path` cannot be
// written, why, and what mends it: an attribute to clear, a read-only mount, the program
// folder to give back, or a write permission to add. User-interface thread.
void ReportUnwritableState(const QString& path, const QString& programFolder);
