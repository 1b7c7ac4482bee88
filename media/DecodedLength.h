#pragma once
// The length of a local song once it has played to its end: the engine has decoded all of it
// then, and its length is exact. Where that differs by far from the length the tags claimed
// (a cut file whose header still gives the whole length, a frame count that was never true),
// the song shows and keeps the decoded one; small differences of an estimate are left alone.

class CVTMediaData;
class IMedia;

// Whole seconds of an engine length in milliseconds, as the song length counts them: a length
// below one second counts as one.
int LengthSeconds(long long milliseconds);

// Replaces the song's TotleTime by the decoded length `decodedMs` when the two differ by more
// than 3 seconds and by more than a fifth of the longer one, and writes the song's row. True
// when it changed the record. Any thread; takes the library lock.
bool KeepDecodedLength(CVTMediaData& data, IMedia* song, long long decodedMs);
