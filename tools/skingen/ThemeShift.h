#pragma once
// The colour themes' recolouring, for the few pictures the player loads per theme without
// recolouring them (the song list's icon and star strips): they are drawn in each theme's
// colours here with the skin engine's own shift, the one the player applies to every other
// bitmap at load.

#include <QColor>

namespace skin {

// `colour` moved from the blue base theme into theme 0, 1 or 2.
QColor ShiftToTheme(QColor colour, int theme);

}  // namespace skin
