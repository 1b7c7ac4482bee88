#pragma once
// A song's length as the library keeps it: whole seconds, from the file's tags or from the engine.

// Whole seconds of a length in milliseconds: a length below one second counts as one (a short
// song is not one of unknown length), and none is negative (an error value counts as 0, unknown).
int LengthSeconds(long long milliseconds);
