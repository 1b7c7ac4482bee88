#pragma once
// Where a song's cover picture is kept: the program folder's "coverimage/<Artist>-<Song>.bmp".
// The cover task writes it; the controller looks for it when a song starts and while its cover
// task runs. Any thread.

#include <QString>

struct MusicRecord;

// The cover file of the song. A '/' (or a NUL) in the artist or the title becomes '_', so the
// name stays one file inside the cover folder whatever the tags or the service say.
QString CoverImagePath(const MusicRecord& record);
