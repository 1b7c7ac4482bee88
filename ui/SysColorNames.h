#pragma once
// The 31 system colours by their Win32 index (COLOR_SCROLLBAR 0 to COLOR_MENUBAR 30) and name,
// as "sonvia.skin" names them. Index 25 names no Win32 colour; the skin calls it
// COLOR_RESERVED25.

#include <array>
#include <string_view>

inline constexpr int kSysColorCount = 31;

inline constexpr std::array<std::string_view, kSysColorCount> kSysColorNames = {
    "COLOR_SCROLLBAR",    "COLOR_BACKGROUND",  "COLOR_ACTIVECAPTION", "COLOR_INACTIVECAPTION",
    "COLOR_MENU",         "COLOR_WINDOW",      "COLOR_WINDOWFRAME",   "COLOR_MENUTEXT",
    "COLOR_WINDOWTEXT",   "COLOR_CAPTIONTEXT", "COLOR_ACTIVEBORDER",  "COLOR_INACTIVEBORDER",
    "COLOR_APPWORKSPACE", "COLOR_HIGHLIGHT",   "COLOR_HIGHLIGHTTEXT", "COLOR_BTNFACE",
    "COLOR_BTNSHADOW",    "COLOR_GRAYTEXT",    "COLOR_BTNTEXT",       "COLOR_INACTIVECAPTIONTEXT",
    "COLOR_BTNHIGHLIGHT", "COLOR_3DDKSHADOW",  "COLOR_3DLIGHT",       "COLOR_INFOTEXT",
    "COLOR_INFOBK",       "COLOR_RESERVED25",  "COLOR_HOTLIGHT",      "COLOR_GRADIENTACTIVECAPTION",
    "COLOR_GRADIENTINACTIVECAPTION", "COLOR_MENUHILIGHT", "COLOR_MENUBAR",
};

// The index of a system colour's name, or -1.
constexpr int SysColorIndex(std::string_view name) {
  for (int i = 0; i < kSysColorCount; ++i)
    if (kSysColorNames[i] == name) return i;
  return -1;
}
