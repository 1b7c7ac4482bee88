#pragma once
// The sliders' pictures: the channel in its back, played ("active") and buffered looks, each a
// rounded track in magenta, and the three-frame thumb (normal, hot, pressed) on white, which
// the slider treats as transparent.

#include "ImageSet.h"
#include "LayoutPlan.h"

namespace skin {

// Draws the pictures of every slider the layouts place; needs the window backgrounds.
void DrawSliders(ImageSet& kit, const LayoutPlan& normal, const LayoutPlan& small);

}  // namespace skin
