#pragma once
// Folder helpers of the installation. Paths use '/'. Worker thread (any thread).

#include <QString>

// Makes the folder and the parents it lacks. One trailing '/' is cut; a path that exists (as
// anything) succeeds at once. True when the folder exists afterwards.
bool CreateFolderTree(const QString& path);

// What keeps `folder` (under `base`, an existing folder) from being made or entered: the first
// path from `base` down to it that exists and is no folder (nor a link to one). Empty when there
// is none: every part is a folder or can be made.
QString FolderBlocker(const QString& base, const QString& folder);

// A program image the update brings (an ELF file or a script starting "#!") is made executable
// for whoever may read it, since files arrive without their mode. Other files are left alone.
// Called on a new file before it takes its place, never after. False when a program image
// could not be made executable (or the file could not be read).
bool KeepProgramImageRunnable(const QString& path);
