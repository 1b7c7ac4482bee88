#pragma once
// The colour themes' recolouring, for the few pictures the player loads per theme without
// recolouring them (the song list's icon and star strips): they are drawn in each theme's
// colours here, the way the skin engine shifts every other bitmap at load.

#include <QColor>

namespace skin {

// Packed HSV: hue in bits 0-7 (255 = 360 degrees), saturation 8-15, value 16-23.
unsigned RgbToHsv(QColor colour);
QColor HsvToRgb(unsigned hsv);

// `colour` moved from the blue base theme into theme 0, 1 or 2: hue turned and brightness moved
// by the theme's distance from the base; saturation kept; black and white stay. A brightness
// moved past either end stops there.
QColor ShiftToTheme(QColor colour, int theme);

}  // namespace skin
