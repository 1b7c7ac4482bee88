#pragma once
// The three colour themes. All skin art is drawn around theme 0's blue; the others are reached
// by shifting every colour from it (ColorShift.h).

#include "platform/win/WinTypes.h"

#include <string_view>

struct ThemeEntry {
  COLORREF colour;
  std::u16string_view name;  // for people reading the table; the program never reads it
};

inline constexpr ThemeEntry g_themes[3] = {
    {0x00BE9733, u"blue"},
    {0x00004FBB, u"orange"},
    {0x00BE33A9, u"purple"},
};

// The colour the skin art is drawn around.
inline constexpr COLORREF kSkinBaseColor = 0x00BE9733;
