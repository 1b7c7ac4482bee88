#pragma once
// The kit's pictures: the cover placeholders of the main and picture windows, the first-run
// dialog's welcome banner and the two busy animations.

#include "ImageSet.h"
#include "LayoutPlan.h"

namespace skin {

void DrawPictures(ImageSet& kit);

// The scanning and loading spinners; needs the window backgrounds.
void DrawAnimations(ImageSet& kit, const LayoutPlan& normal);

// Writes `frames` as a looping GIF with a delay of `delayCs` hundredths of a second per frame;
// each frame's colours must lie between `from` and `to`. False when the file cannot be written.
bool SaveGif(const std::vector<QImage>& frames, int delayCs, QColor from, QColor to, const QString& path);

}  // namespace skin
