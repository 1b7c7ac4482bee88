#pragma once
// The start-up's phases in the narrow trace ("start-up: library loaded after 412 ms, at
// 81234.567890 s"), each with the milliseconds since the program started (its first static
// initialiser, once its libraries are loaded and relocated) and the monotonic clock, so that a
// slow phase shows and a benchmark that started the process times each phase from its own start,
// the loading of the libraries included. Any thread.

// Traces the phase every time it is called; the first call also traces kProgramLoaded.
void TraceStartupPhase(const char* phase);
// Traces the phase on its first call only (a first paint, a first show).
void TraceStartupPhaseOnce(const char* phase);

// The texts of the phases, in the order a start passes them.
namespace startup_phase {
inline constexpr char kProgramLoaded[] = "program loaded";
inline constexpr char kStopSignalsTaken[] = "stop signals taken";
inline constexpr char kConfigLoaded[] = "configuration loaded";
inline constexpr char kSkinLoaded[] = "skin loaded";
inline constexpr char kWindowsMade[] = "windows made";
// Every page of the data files checked (on the library's load thread, while the windows are made).
inline constexpr char kDataFilesChecked[] = "data files checked";
inline constexpr char kDatabasesOpened[] = "databases opened";
inline constexpr char kLibraryLoaded[] = "library loaded";
inline constexpr char kTreeBuilt[] = "tree built";
inline constexpr char kMainWindowShown[] = "main window shown";
inline constexpr char kFirstPaint[] = "first paint";
// After the main window shows: the web views' module loaded and prepared.
inline constexpr char kWebViewsLoaded[] = "web views loaded";
}  // namespace startup_phase

// Every song's open, from the request to its first sound ("song opened in 13 ms"): the first
// song's beside the later ones. Any thread.
void TraceSongOpened(unsigned int milliseconds);
