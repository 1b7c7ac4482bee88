#pragma once
// Developer traces: "velotuneA.log" (narrow text) and "velotuneW.log" (wide text, written as
// UTF-8) in the user's private temporary folder. Each line is "HH:MM:SS  text". A line that
// cannot be written is dropped silently. Safe from any thread.
//
// The files sit in a folder that is usually in memory, and pages write to them at will: once a
// file reaches kTraceFileMaxBytes the next line starts a new one, and the full file is kept
// beside it with ".1" added to its name (the one kept before is dropped). A text longer than
// kTraceLineMaxBytes is cut to that length, with a mark saying so, so that a file passes its
// limit by one such line at most.

#include <QString>

inline constexpr long kTraceFileMaxBytes = 4L * 1024 * 1024;
inline constexpr long kTraceLineMaxBytes = 64L * 1024;

// Narrow printf-style format; the bytes are written as they are.
void TraceA(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Qt printf-style format: "%ls" with qUtf16Printable for wide texts.
void TraceW(const char* format, ...);

// The files the traces append to (for tools and tests).
QString TraceFilePathA();
QString TraceFilePathW();
