#pragma once
// What a skinned window paints beneath its controls, composed from the kit the way the player
// paints it: 1:1 backgrounds, the main window's title picture stretched into its rectangle, and
// the nine-part backgrounds of the skinned dialogs. Buttons and marquees take their backdrops
// from here, and the preview starts from it.

#include "ImageSet.h"
#include "LayoutPlan.h"

#include <QImage>

namespace skin {

// The client size the window has when it uses `plan`.
QSize WindowSize(const LayoutPlan& plan, int windowId);

// The window's own painting at that size.
QImage PaintedSurface(const ImageSet& kit, const LayoutPlan& plan, int windowId);

// The part of its window's painting that lies under the first control showing `imageName`.
QImage BackdropOf(const ImageSet& kit, const LayoutPlan& plan, const std::string& imageName);

// A nine-part background stretched to `size` (corners kept, 5-pixel bands stretched).
QImage NineSliceTo(const QImage& picture, int cornerX, int cornerY, QSize size);

}  // namespace skin
