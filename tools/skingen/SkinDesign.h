#pragma once
// The design parameters of the skin: every colour, radius and face the generator draws with.
// All art is drawn in the blue base theme; the player shifts it into the other themes at load.
// A change of design is a change here.

#include <QColor>
#include <QString>
#include <array>

namespace skin {

struct SkinDesign {
  // Accent family (hue of the base colour 0x00BE9733).
  QColor accent{0x33, 0x97, 0xBE};
  QColor accentLight{0x6C, 0xBB, 0xDB};
  QColor accentPale{0xDD, 0xEE, 0xF5};
  QColor accentDeep{0x1F, 0x6A, 0x8A};
  // The coloured bands: the main window's header, the picture window's bars, the compact bar.
  QColor band{0x2B, 0x85, 0xAB};
  QColor bandHighlight{0x43, 0x9C, 0xC1};
  QColor bandShade{0x22, 0x6F, 0x90};
  QColor bandTrack{0x1D, 0x62, 0x80};  // slider channel on a band
  // Neutral surfaces of the main window.
  QColor surface{0xF3, 0xF5, 0xF7};
  QColor toolbar{0xEC, 0xF0, 0xF3};
  QColor border{0xC7, 0xD0, 0xD7};
  QColor frame{0x8E, 0x9C, 0xA6};  // outline of the window shapes
  QColor field{0xFF, 0xFF, 0xFF};
  QColor fieldBorder{0xBE, 0xCA, 0xD3};
  QColor text{0x2F, 0x3A, 0x42};
  QColor textMuted{0x6B, 0x77, 0x80};
  QColor onBand{0xF4, 0xF8, 0xFA};  // glyphs drawn on a band (pure white is left for keys)
  QColor onBandDim{0xB4, 0xD3, 0xE1};
  QColor toolbarDark{0x33, 0x38, 0x3D};  // the desktop-lyrics toolbar floats over any desktop
  // Control states.
  QColor pressedPale{0xC6, 0xDE, 0xE9};    // a pressed plate or pill on a light surface
  QColor pressedFace{0xD3, 0xE4, 0xEC};    // a pressed play disc or slider thumb
  QColor lightDim{0x93, 0xA6, 0xB2};       // an unchecked toggle's icon on a light surface
  QColor disabledInk{0xA9, 0xB5, 0xBD};
  QColor darkInk{0xD9, 0xDE, 0xE2};        // icons on the dark toolbar
  QColor darkDim{0x9A, 0xA3, 0xAA};
  QColor darkRing{0x7A, 0x84, 0x8B};       // an unchecked colour sample's ring on the toolbar
  QColor tabFace{0xDD, 0xE4, 0xE9};        // the splitter's collapse tab
  QColor trackBuffered{0x6F, 0xA9, 0xC2};  // the part of a stream that has arrived
  QColor emptyStar{0xB4, 0xC0, 0xC8};      // an unearned rating star on a light row
  // Window buttons sit in neutral discs so that they look alike in every colour theme (the exit
  // button keeps the pictures it was created with); by state: normal, hover, pressed, disabled.
  std::array<QColor, 4> badgeFace{{{0xE3, 0xEA, 0xEE}, {0xFF, 0xFF, 0xFF}, {0xC0, 0xCC, 0xD3}, {0xA3, 0xB2, 0xBB}}};
  std::array<QColor, 4> badgeInk{{{0x4B, 0x58, 0x61}, {0x26, 0x32, 0x3A}, {0x26, 0x32, 0x3A}, {0x6E, 0x7C, 0x85}}};

  int windowRadius = 8;  // main window corners
  int viewRadius = 12;   // picture window and compact bar (their window regions use 12 x 12)
  int controlRadius = 4;
  QString face = QStringLiteral("WenQuanYi Micro Hei");

  // The 31 system colours (Win32 indices 0 to 30) that the skin file hands to GetSysColor.
  // The custom controls draw with them: 4 even song rows and empty list, 5 window and picture
  // backgrounds, 8 tree items, 9 tree group names on the header, 15 button face (marquee, splitter
  // bar less 0x323232), 16 accent (playing row, lyric highlight, selected tree item), 17 song and
  // lyric text, 20 text on the playing row, 30 tree background and odd song rows.
  std::array<QColor, 31> systemColors{{
      {0xE2, 0xE8, 0xEC},  // 0 COLOR_SCROLLBAR
      {0x2B, 0x85, 0xAB},  // 1 COLOR_BACKGROUND
      {0x2B, 0x85, 0xAB},  // 2 COLOR_ACTIVECAPTION
      {0x9B, 0xBC, 0xCB},  // 3 COLOR_INACTIVECAPTION
      {0xFF, 0xFF, 0xFF},  // 4 COLOR_MENU
      {0xFF, 0xFF, 0xFF},  // 5 COLOR_WINDOW
      {0x8E, 0x9C, 0xA6},  // 6 COLOR_WINDOWFRAME
      {0x2F, 0x3A, 0x42},  // 7 COLOR_MENUTEXT
      {0x2F, 0x3A, 0x42},  // 8 COLOR_WINDOWTEXT
      {0xFF, 0xFF, 0xFF},  // 9 COLOR_CAPTIONTEXT
      {0xC7, 0xD0, 0xD7},  // 10 COLOR_ACTIVEBORDER
      {0xD8, 0xDE, 0xE2},  // 11 COLOR_INACTIVEBORDER
      {0xE9, 0xEE, 0xF1},  // 12 COLOR_APPWORKSPACE
      {0x33, 0x97, 0xBE},  // 13 COLOR_HIGHLIGHT
      {0xFF, 0xFF, 0xFF},  // 14 COLOR_HIGHLIGHTTEXT
      {0xE9, 0xEE, 0xF2},  // 15 COLOR_BTNFACE
      {0x33, 0x97, 0xBE},  // 16 COLOR_BTNSHADOW
      {0x4F, 0x5A, 0x62},  // 17 COLOR_GRAYTEXT
      {0x2F, 0x3A, 0x42},  // 18 COLOR_BTNTEXT
      {0xE4, 0xEC, 0xF0},  // 19 COLOR_INACTIVECAPTIONTEXT
      {0xFF, 0xFF, 0xFF},  // 20 COLOR_BTNHIGHLIGHT
      {0x6F, 0x7A, 0x82},  // 21 COLOR_3DDKSHADOW
      {0xF6, 0xF8, 0xFA},  // 22 COLOR_3DLIGHT
      {0x2F, 0x3A, 0x42},  // 23 COLOR_INFOTEXT
      {0xF7, 0xFB, 0xFD},  // 24 COLOR_INFOBK
      {0x00, 0x00, 0x00},  // 25 (no system colour has this index)
      {0x22, 0x6F, 0x90},  // 26 COLOR_HOTLIGHT
      {0x6C, 0xBB, 0xDB},  // 27 COLOR_GRADIENTACTIVECAPTION
      {0xC9, 0xDC, 0xE5},  // 28 COLOR_GRADIENTINACTIVECAPTION
      {0x33, 0x97, 0xBE},  // 29 COLOR_MENUHILIGHT
      {0xF4, 0xF7, 0xF9},  // 30 COLOR_MENUBAR
  }};
};

// The one design the kit is drawn with.
const SkinDesign& Design();

}  // namespace skin
