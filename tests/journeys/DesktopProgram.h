#pragma once
// The environment of the player's own program on a desktop of its own (Xvfb with a window
// manager), as a user's session gives it, for ProgramRun.

#include <QMap>
#include <QString>
#include <functional>

class XDisplay;

QMap<QString, QString> DesktopProgramEnvironment(const XDisplay& desktop);

// Waits until `done` holds of what the desktop shows (true), within a guard against a state that
// never comes, not a measure of how soon it comes.
bool WaitOnDesktop(const std::function<bool()>& done);
