#pragma once
// The fonts of the skinned windows and controls. User-interface thread.

#include <QString>

#include "platform/win/AfxGdi.h"

// Replaces the font `font` holds with one of `height` pixels (cell height), bold (700) or
// normal (400), the default character set, precision, quality and pitch, in `face`, or
// "TAHOMA" when `face` is empty. A failed creation leaves `font` without a font.
void CreateUIFont(CFont& font, int height, const QString& face, BOOL bold);
// The face text in `face` is drawn with: itself when installed, else the family the system
// substitutes, named as the face lists name it. What a face field shows while it is in use.
QString FaceInUse(const QString& face);
