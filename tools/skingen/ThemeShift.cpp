#include "ThemeShift.h"

#include <algorithm>
#include <cmath>

namespace skin {
namespace {

// Theme colours as 0xRRGGBB: blue (the base the art is drawn around), orange, purple.
constexpr unsigned kThemeRgb[3] = {0x3397BE, 0xBB4F00, 0xA933BE};

int SignedByte(int v) { return static_cast<signed char>(static_cast<unsigned char>(v)); }

}  // namespace

unsigned RgbToHsv(QColor colour) {
  const double r = colour.red() / 255.0, g = colour.green() / 255.0, b = colour.blue() / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  double s = 0, sixths = 0;
  if (mx != 0 && d != 0) {
    s = d / mx;
    if (r == mx) sixths = (g - b) / d;
    else if (g == mx) sixths = (b - r) / d + 2;
    else sixths = (r - g) / d + 4;
  }
  double degrees = sixths * 60;
  if (degrees < 0) degrees += 360;
  const unsigned h = static_cast<unsigned>(static_cast<int>(degrees * 255 / 360)) & 0xFF;
  const unsigned sb = static_cast<unsigned>(s * 255);
  const unsigned vb = static_cast<unsigned>(mx * 255);
  return h | (sb << 8) | (vb << 16);
}

QColor HsvToRgb(unsigned hsv) {
  double h = (hsv & 0xFF) / 255.0 * 360;
  if (h >= 360) h = 360;
  const unsigned sByte = (hsv >> 8) & 0xFF;
  const double s = sByte / 255.0, v = ((hsv >> 16) & 0xFF) / 255.0;
  double r = v, g = v, b = v;
  if (sByte != 0) {
    const int i = static_cast<int>(std::floor(h / 60));
    const double f = h / 60 - i, p = (1 - s) * v, q = (1 - s * f) * v, t = (1 - (1 - f) * s) * v;
    switch (i) {
      case 0: r = v; g = t; b = p; break;
      case 1: r = q; g = v; b = p; break;
      case 2: r = p; g = v; b = t; break;
      case 3: r = p; g = q; b = v; break;
      case 4: r = t; g = p; b = v; break;
      case 5: r = v; g = p; b = q; break;
      default: r = g = b = 0; break;
    }
  }
  return QColor(static_cast<int>(r * 255), static_cast<int>(g * 255), static_cast<int>(b * 255));
}

QColor ShiftToTheme(QColor colour, int theme) {
  const QRgb rgb = colour.rgb() & 0xFFFFFF;
  if (rgb == 0 || rgb == 0xFFFFFF) return colour;
  const unsigned base = RgbToHsv(QColor::fromRgb(kThemeRgb[0]));
  const unsigned target = RgbToHsv(QColor::fromRgb(kThemeRgb[std::clamp(theme, 0, 2)]));
  const int dH = SignedByte(static_cast<int>(target & 0xFF) - static_cast<int>(base & 0xFF));
  const int dV = SignedByte(static_cast<int>((target >> 16) & 0xFF) - static_cast<int>((base >> 16) & 0xFF));
  const unsigned pixel = RgbToHsv(colour);
  int h = (static_cast<int>(pixel & 0xFF) + dH) & 0xFF;
  if (h == 255) h = 254;
  const int v = std::clamp(static_cast<int>((pixel >> 16) & 0xFF) + dV, 0, 254);
  return HsvToRgb(static_cast<unsigned>(h) | (pixel & 0xFF00) | (static_cast<unsigned>(v) << 16));
}

}  // namespace skin
