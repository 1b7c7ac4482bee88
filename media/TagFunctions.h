#pragma once
// The tag functions of the song item over CAudioTag. Each opens the file for one call on
// the calling thread; none lets an exception out.

#include <QString>

struct FileTagInfo;

// Removes every apostrophe, double quote and ampersand from `text` (the caller's text
// changes too) and returns the result.
QString StripQuoteChars(QString& text);

// Reads the file's tags and audio properties into `tags`. Empty title, artist, album and
// genre of `tags` are filled from the file; a genre still empty becomes "UnKnown".
// Returns 1 when read, 0 for a missing file or a failure (values set so far stay).
int TagReadFile(const QString& path, FileTagInfo& tags);

// Sample rate, length, bit rate and channel text of the file (0 and the unknown channel
// text when it cannot be opened). Returns 1.
int TagReadAudio(const QString& path, FileTagInfo& tags);

// Writes into the file: title, artist and album when `tags` is given; the lyrics without
// their bracketed tags when `lyrics` is given and not empty; the picture when
// `picturePath` is given and not empty. Then saves.
void TagWriteFile(const QString& path, const FileTagInfo* tags, const QString* lyrics, const QString* picturePath);

// Attaches the picture file to the audio file and saves; nothing when the picture is missing.
void TagWriteCover(const QString& audioPath, const QString& picturePath);

// The lyrics text without its bracketed groups ("[" to the next "]", both included); an
// unclosed "[" ends the removal and the rest stays.
QString StripBracketTags(const QString& lyrics);
