#pragma once
// The check of a network song's address in the add-network-song dialog. Any thread.

#include <QString>

// True for an address the player can file as a network song: "http:" (any case) with the whole
// address beginning with a letter or digit and ending in ".mp3" or ".wma" (any case), or "mms:"
// (any case) with at least 10 characters. Every other scheme, and text without a colon, is
// refused.
bool IsValidSongAddress(const QString& address);
