#pragma once
// The whole kit: drawn, checked against the image table and the layouts, and written out.

#include "ImageSet.h"

#include <QString>
#include <QStringList>

namespace skin {

// Draws every picture and animation of the image table.
ImageSet DrawKit();

// What is wrong with a drawn kit: an image missing, unexpected or of the wrong size, or a layout
// entry naming an image the table lacks. Empty when the kit is whole.
QStringList CheckKit(const ImageSet& kit);

// Writes the pictures, the animations, the four layout files and "sonvia.skin" into `folder`.
// Returns the files that could not be written.
QStringList WriteKit(const ImageSet& kit, const QString& folder);

}  // namespace skin
