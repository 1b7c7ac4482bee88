/*
 * Recolours a pixel by the distance between a base colour and a target, measured in HSV.
 * ShiftColor converts base and pixel with RgbToHsv, adds the hue and value differences, keeps the
 * pixel's saturation and converts back. HSV is packed in a DWORD with hue in the low byte, then
 * saturation, then value, each scaled to 0 to 255.
 */
#include "ui/ColorShift.h"

#include <algorithm>
#include <cmath>

namespace {

int HueByte(DWORD hsv) { return static_cast<int>(hsv & 0xFF); }
int SaturationByte(DWORD hsv) { return static_cast<int>((hsv >> 8) & 0xFF); }
int ValueByte(DWORD hsv) { return static_cast<int>((hsv >> 16) & 0xFF); }

DWORD PackHsv(int h, int s, int v) {
  return static_cast<DWORD>(h) | (static_cast<DWORD>(s) << 8) | (static_cast<DWORD>(v) << 16);
}

// Folds a difference into -128 to 127, so hue takes the short way round: from 250 to 10 is -240,
// which becomes 16.
int SignedByte(int v) { return static_cast<signed char>(static_cast<unsigned char>(v)); }

}  // namespace

DWORD RgbToHsv(COLORREF colour) {
  const double r = (colour & 0xFF) / 255.0;
  const double g = ((colour >> 8) & 0xFF) / 255.0;
  const double b = ((colour >> 16) & 0xFF) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  double s = 0, sixths = 0;
  // Greys and black have no hue; they keep hue and saturation 0, and the divisions are skipped.
  if (mx != 0 && d != 0) {
    s = d / mx;
    if (r == mx) sixths = (g - b) / d;
    else if (g == mx) sixths = (b - r) / d + 2;
    else sixths = (r - g) / d + 4;
  }
  double degrees = sixths * 60;
  if (degrees < 0) degrees += 360;
  // Pure green has 2 sixths, 120 degrees, which is stored as 120 * 255 / 360 = 85.
  const int h = static_cast<int>(degrees * 255 / 360) & 0xFF;
  return PackHsv(h, static_cast<int>(s * 255), static_cast<int>(mx * 255));
}

COLORREF HsvToRgb(DWORD hsv) {
  double h = HueByte(hsv) / 255.0 * 360;
  if (h >= 360) h = 360;
  const int sByte = SaturationByte(hsv);
  const double s = sByte / 255.0, v = ValueByte(hsv) / 255.0;
  double r = v, g = v, b = v;
  if (sByte != 0) {
    // The circle has six sectors of 60 degrees; f is the way through the current one.
    const int i = static_cast<int>(std::floor(h / 60));
    const double f = h / 60 - i;
    const double p = (1 - s) * v, q = (1 - s * f) * v, t = (1 - (1 - f) * s) * v;
    switch (i) {
      case 0: r = v; g = t; b = p; break;
      case 1: r = q; g = v; b = p; break;
      case 2: r = p; g = v; b = t; break;
      case 3: r = p; g = q; b = v; break;
      case 4: r = t; g = p; b = v; break;
      case 5: r = v; g = p; b = q; break;
      default: r = g = b = 0; break;  // hue 360 degrees
    }
  }
  const auto channel = [](double c) { return static_cast<COLORREF>(static_cast<int>(c * 255)); };
  return channel(r) | (channel(g) << 8) | (channel(b) << 16);
}

BOOL ShiftColor(COLORREF* colour, COLORREF base, DWORD targetHsv) {
  const COLORREF rgb = *colour & 0x00FFFFFF;
  // Pure black and white stay as they are, so outlines and white key areas survive a recolouring.
  if (rgb == 0 || rgb == 0x00FFFFFF) return TRUE;
  const DWORD baseHsv = RgbToHsv(base);
  const int dH = SignedByte(HueByte(targetHsv) - HueByte(baseHsv));
  const int dV = SignedByte(ValueByte(targetHsv) - ValueByte(baseHsv));
  const DWORD pixel = RgbToHsv(rgb);
  // Hue is a circle and wraps; 255 (360 degrees) would convert to black, so it stops at 254.
  int h = (HueByte(pixel) + dH) & 0xFF;
  if (h == 255) h = 254;
  const int v = std::clamp(ValueByte(pixel) + dV, 0, 254);
  *colour = HsvToRgb(PackHsv(h, SaturationByte(pixel), v));
  return TRUE;
}
