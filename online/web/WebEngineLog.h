#pragma once
// What the browser engine says about itself (its graphics set-up, its processes, the fonts it
// finds) is for the developer's trace, not for the user's terminal, where it reads as
// failures. The engine's Qt messages go to the narrow trace through the message handler; its
// processes' own log lines (the browser's threads in this process, its helper processes) and
// the font library's complaints, which they write to the error output they share with the
// player, are sorted out of that output by a small process of its own and appended to the
// trace as well. Everything else, the player's own errors and the sanitizers' reports among
// them, reaches the terminal as before, also when the player crashes.
//
// Call once, first thing in the player's process, before any thread but the stop signals'
// runs and before the application object exists.

#include <QtGlobal>
#include <cstddef>

void RouteWebEngineLogging();

// The engine's own Qt messages, by their category.
bool IsWebEngineCategory(const char* category);
// A line of the error output that the engine or the font library wrote (without its newline).
bool IsWebEngineLine(const char* line, std::size_t length);
// The engine's uncategorised Qt messages, by their text.
bool IsWebEngineMessage(const QString& message);
