#pragma once
// The windows' own pictures: backgrounds of the main window, the picture window, the compact
// bar and the skinned dialogs, the main window's title band, the tree's group header and the
// marquee backgrounds (which repeat the window beneath them, so scrolling text sits on it).

#include "ImageSet.h"
#include "LayoutPlan.h"

namespace skin {

// Draws every window background into `kit`.
void DrawWindowBackgrounds(ImageSet& kit, const LayoutPlan& normal, const LayoutPlan& small);

// Draws the marquee backgrounds; needs the window backgrounds.
void DrawMarqueeBackgrounds(ImageSet& kit, const LayoutPlan& normal);

// The program's mark: a note in a rounded square and the product name, in `ink`, from `origin`.
void PaintWordmark(QPainter& painter, QPointF origin, qreal height, const QColor& ink);

}  // namespace skin
