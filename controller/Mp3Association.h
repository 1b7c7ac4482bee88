#pragma once
// The ".mp3" file association with the player, checked at every start: when the default value
// of ".mp3" is not exactly "sonvia.Mp3", it is set so, and the type "sonvia.Mp3" gets its
// description, its icon ("<program>,1") and its open command ("\"<program>\" \"%1\"");
// the desktop is then told that associations changed. Any thread.

#include <QString>

inline constexpr const char16_t* kMp3ProgId = u"sonvia.Mp3";

// True when the association was written; false when ".mp3" already names the type, or its
// key cannot be opened or written (the association is then left as it is).
bool RegisterMp3Association(const QString& programPath, const QString& typeName);
