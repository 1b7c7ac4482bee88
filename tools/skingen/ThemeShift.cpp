/*
 * Recolours a single colour by packing it into a COLORREF, shifting that in place and unpacking
 * the result.
 */
#include "ThemeShift.h"

#include "ui/ColorShift.h"
#include "ui/ColorThemes.h"

#include <algorithm>

namespace skin {

QColor ShiftToTheme(QColor colour, int theme) {
  // A COLORREF keeps red in the low byte: red 0x12, green 0x34, blue 0x56 packs to 0x563412.
  COLORREF c = static_cast<COLORREF>(colour.red()) | static_cast<COLORREF>(colour.green()) << 8 |
               static_cast<COLORREF>(colour.blue()) << 16;
  ShiftColor(&c, kSkinBaseColor, RgbToHsv(g_themes[std::clamp(theme, 0, 2)].colour));
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

}  // namespace skin
