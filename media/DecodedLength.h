#pragma once
// The length of a local song once it has been decoded to the real end of its file: it is exact
// then. Where the file stated none (a song shorter than a second, a length its tags do not
// give), or one that differs by far from it (a cut file whose header still gives the whole
// length, a frame count that was never true), the song shows and keeps the decoded one; small
// differences of an estimate are left alone. A song that stopped early (a read error, a drive
// pulled) has no decoded length, and keeps what it had.

#include "media/SongLength.h"

class CVTMediaData;
class IMedia;

// Replaces the song's TotleTime by the decoded length `decodedMs` (0: not known) and writes the
// song's row, when the length its file stated, `statedSeconds` (0 or less: none), is missing or
// differs from the decoded one by more than 3 seconds and by more than a fifth of the longer.
// True when it wrote the record. Any thread; takes the library lock.
bool KeepDecodedLength(CVTMediaData& data, IMedia* song, long long decodedMs, int statedSeconds);
