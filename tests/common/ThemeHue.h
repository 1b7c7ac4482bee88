#pragma once
// Whether a strong colour has the hue of a colour theme: blue (0), orange (1) or purple (2).

#include <QColor>

inline bool HasThemeHue(const QColor& c, int theme) {
  switch (theme) {
    case 0: return c.blue() > c.green() && c.green() > c.red();
    case 1: return c.red() > c.green() && c.green() > c.blue();
    default: return c.red() > c.green() && c.blue() > c.green();
  }
}
