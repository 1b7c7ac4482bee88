#pragma once
// The environment of the player's own program on a desktop of its own (Xvfb with a window
// manager), as a user's session gives it, for ProgramRun.

#include <QMap>
#include <QString>

class XDisplay;

QMap<QString, QString> DesktopProgramEnvironment(const XDisplay& desktop);
