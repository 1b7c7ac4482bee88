#pragma once
// Icon strips: the song list's action icons and rating stars (one strip per colour theme, each
// tile on the row colour it is drawn over), the navigation tree's icons and the settings tabs'.

#include "ImageSet.h"

namespace skin {

void DrawSongListIcons(ImageSet& kit);
void DrawTreeIcons(ImageSet& kit);

// The focused row's background of the song list in theme 0, 1 or 2 (fixed by the list, as 0xRRGGBB).
QColor FocusRowColour(int theme);

}  // namespace skin
