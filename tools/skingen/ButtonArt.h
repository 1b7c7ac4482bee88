#pragma once
// The hover buttons' image strips: normal, hover, pressed and disabled frames (twice for a
// two-state button, unchecked then checked) and the mask frame whose magenta pixels lie outside
// the button. Each frame is drawn on the very pixels the button covers in its window, so the
// button blends into the window wherever its shape ends.

#include "ImageSet.h"
#include "LayoutPlan.h"

namespace skin {

// Draws every button strip and the splitter's collapse tab; needs the window backgrounds.
void DrawButtons(ImageSet& kit, const LayoutPlan& normal, const LayoutPlan& small);

}  // namespace skin
