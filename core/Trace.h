#pragma once
// Developer traces: "velotuneA.log" (narrow text) and "velotuneW.log" (wide text, written as
// UTF-8) in the user's private temporary folder. Each line is "HH:MM:SS  text". A line that
// cannot be written is dropped silently. Safe from any thread.

#include <QString>

// Narrow printf-style format; the bytes are written as they are.
void TraceA(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Qt printf-style format: "%ls" with qUtf16Printable for wide texts.
void TraceW(const char* format, ...);

// The files the traces append to (for tools and tests).
QString TraceFilePathA();
QString TraceFilePathW();
