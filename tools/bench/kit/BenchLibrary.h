#pragma once
// Generated libraries: songs with typical tags whose files exist (empty), saved as a scan saves
// them, and the default tree of a later start.

#include <QString>

class CVTMediaData;
class IMedia;

// A song as a scan finds it, its file made below `musicFolder` (folders of artist and album,
// thousands of each in a large library).
IMedia* MakeLibrarySong(const QString& musicFolder, int n);
// Fills the data folder `dataPath` with a library of `songs` such songs and the default tree,
// as a later start finds them. The configuration's data folder is pointed at it and its
// databases are closed again. False when the save failed.
bool MakeLibraryFiles(const QString& dataPath, const QString& musicFolder, int songs);
// Stores `lyrics` (LRC) as the lyrics of the song at `path` in the lyrics table of the program
// folder `program`, where the player looks first. The configuration is pointed at that folder.
bool StoreLyrics(const QString& program, const QString& path, const QString& lyrics);
