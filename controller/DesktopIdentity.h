#pragma once
// How the player presents itself to the desktop: the standard dialogs speak the language of
// its text table, and the shell shows its windows under the product's name and icon (a
// desktop entry in the user's applications, named as the application's desktop file and as
// the class the window system gives its windows: "sonviaplayer.desktop"). User-interface
// thread, after the application object exists.

#include <QString>

inline constexpr const char16_t* kDesktopEntryId = u"sonviaplayer";

// `chineseTexts`: the text table in use is the Chinese one. The program's icon is
// "resource/127.png" in `programFolder`.
void PresentOnDesktop(const QString& programPath, const QString& programFolder, bool chineseTexts);
