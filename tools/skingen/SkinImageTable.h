#pragma once
// Every image of the skin folder: its file name, the size of one frame, how many frames it
// holds and how they lie, and which colour the player treats as transparent in it. The
// generator draws exactly these files; the kit's test checks the committed files against them.
// Header only, no dependencies, so the test can include it.

#include <cstddef>
#include <string_view>

namespace skin {

enum class Layout {
  Single,       // one picture
  NineSlice,    // a skinned dialog's background: corners from the layout entry, 5-pixel bands stretched
  ButtonStrip,  // hover button: 5 frames (normal, hover, pressed, disabled, mask) or 9 (the same
                // four unchecked, four checked, mask); the mask frame's key pixels lie outside the shape
  TileStrip,    // equal tiles side by side (icon strips, slider thumbs)
  Animation,    // GIF frames in time, each the full picture
};

enum class Key {
  None,     // opaque
  Magenta,  // 0x00FF00FF: transparent pixels of buttons, slider tracks, icons and the compact bar
  White,    // 0x00FFFFFF: the slider thumb, drawn with white as its transparent colour
  Window,   // 0x00717273: the colour key of the main and picture windows
};

enum class Format { Bmp24, Gif };

struct SkinImage {
  std::string_view name;
  int width;   // of one frame
  int height;
  int frames;
  Layout layout;
  Key key;
  Format format;
};

inline constexpr unsigned kMagenta = 0xFF00FF;   // as 0xRRGGBB
inline constexpr unsigned kWhite = 0xFFFFFF;
inline constexpr unsigned kWindowKey = 0x737271;  // COLORREF 0x00717273: red 0x73, green 0x72, blue 0x71

using L = Layout;
using K = Key;
inline constexpr Format B = Format::Bmp24;

inline constexpr SkinImage kSkinImages[] = {
    // Main window.
    {"main_bg.bmp", 960, 680, 1, L::Single, K::Window, B},
    {"main_bg_small.bmp", 880, 560, 1, L::Single, K::Window, B},
    {"main_title.bmp", 960, 100, 1, L::Single, K::Window, B},
    {"main_title_small.bmp", 880, 100, 1, L::Single, K::Window, B},
    {"logo.bmp", 56, 56, 1, L::Single, K::None, B},
    {"exit.bmp", 22, 22, 5, L::ButtonStrip, K::Magenta, B},
    {"minimize.bmp", 22, 22, 5, L::ButtonStrip, K::Magenta, B},
    {"menu.bmp", 22, 22, 5, L::ButtonStrip, K::Magenta, B},
    {"theme_blue.bmp", 16, 16, 5, L::ButtonStrip, K::Magenta, B},
    {"theme_orange.bmp", 16, 16, 5, L::ButtonStrip, K::Magenta, B},
    {"theme_purple.bmp", 16, 16, 5, L::ButtonStrip, K::Magenta, B},
    {"play.bmp", 48, 48, 9, L::ButtonStrip, K::Magenta, B},
    {"prev.bmp", 32, 32, 5, L::ButtonStrip, K::Magenta, B},
    {"next.bmp", 32, 32, 5, L::ButtonStrip, K::Magenta, B},
    {"mode_loop.bmp", 22, 20, 9, L::ButtonStrip, K::Magenta, B},
    {"mode_shuffle.bmp", 22, 20, 9, L::ButtonStrip, K::Magenta, B},
    {"mode_single.bmp", 22, 20, 9, L::ButtonStrip, K::Magenta, B},
    {"like.bmp", 20, 20, 9, L::ButtonStrip, K::Magenta, B},
    {"star.bmp", 16, 16, 9, L::ButtonStrip, K::Magenta, B},
    {"volume_up.bmp", 20, 20, 5, L::ButtonStrip, K::Magenta, B},
    {"volume_down.bmp", 20, 20, 5, L::ButtonStrip, K::Magenta, B},
    {"lyrics_toggle.bmp", 28, 24, 9, L::ButtonStrip, K::Magenta, B},
    {"picture_mode.bmp", 28, 24, 5, L::ButtonStrip, K::Magenta, B},
    {"search_mode.bmp", 22, 20, 9, L::ButtonStrip, K::Magenta, B},
    {"search_kind.bmp", 12, 20, 5, L::ButtonStrip, K::Magenta, B},
    {"search.bmp", 24, 20, 5, L::ButtonStrip, K::Magenta, B},
    {"progress_back.bmp", 374, 14, 1, L::Single, K::Magenta, B},
    {"progress_active.bmp", 374, 14, 1, L::Single, K::Magenta, B},
    {"progress_buffer.bmp", 374, 14, 1, L::Single, K::Magenta, B},
    {"progress_thumb.bmp", 14, 14, 3, L::TileStrip, K::White, B},
    {"progress_small_back.bmp", 294, 14, 1, L::Single, K::Magenta, B},
    {"progress_small_active.bmp", 294, 14, 1, L::Single, K::Magenta, B},
    {"progress_small_buffer.bmp", 294, 14, 1, L::Single, K::Magenta, B},
    {"progress_small_thumb.bmp", 14, 14, 3, L::TileStrip, K::White, B},
    {"volume_back.bmp", 80, 14, 1, L::Single, K::Magenta, B},
    {"volume_active.bmp", 80, 14, 1, L::Single, K::Magenta, B},
    {"volume_thumb.bmp", 14, 14, 3, L::TileStrip, K::White, B},
    {"scanning.gif", 16, 16, 8, L::Animation, K::None, Format::Gif},
    {"loading.gif", 16, 16, 8, L::Animation, K::None, Format::Gif},
    {"tree_header.bmp", 32, 21, 1, L::Single, K::None, B},
    {"treeimage.bmp", 16, 16, 16, L::TileStrip, K::Magenta, B},
    {"slider_side.bmp", 8, 70, 9, L::ButtonStrip, K::Magenta, B},
    {"order_blue.bmp", 20, 20, 24, L::TileStrip, K::None, B},
    {"order_orange.bmp", 20, 20, 24, L::TileStrip, K::None, B},
    {"order_purple.bmp", 20, 20, 24, L::TileStrip, K::None, B},
    {"order_star_blue.bmp", 13, 13, 8, L::TileStrip, K::None, B},
    {"order_star_orange.bmp", 13, 13, 8, L::TileStrip, K::None, B},
    {"order_star_purple.bmp", 13, 13, 8, L::TileStrip, K::None, B},
    {"settingicon.bmp", 16, 16, 2, L::TileStrip, K::Magenta, B},
    {"Welcome.bmp", 319, 208, 1, L::Single, K::None, B},
    // List-info bar and lyrics panel.
    {"listinfo_bg.bmp", 48, 47, 1, L::NineSlice, K::None, B},
    {"list_refresh.bmp", 76, 26, 5, L::ButtonStrip, K::Magenta, B},
    {"list_add.bmp", 76, 26, 5, L::ButtonStrip, K::Magenta, B},
    {"list_remove.bmp", 76, 26, 5, L::ButtonStrip, K::Magenta, B},
    {"lyric_bg.bmp", 48, 48, 1, L::NineSlice, K::None, B},
    // Picture window.
    {"view_bg.bmp", 594, 497, 1, L::Single, K::Window, B},
    {"viewmodepic.bmp", 240, 240, 1, L::Single, K::None, B},
    {"view_title.bmp", 514, 28, 1, L::Single, K::None, B},
    {"view_compact.bmp", 22, 22, 5, L::ButtonStrip, K::Magenta, B},
    {"view_main.bmp", 22, 22, 5, L::ButtonStrip, K::Magenta, B},
    {"view_progress_back.bmp", 478, 14, 1, L::Single, K::Magenta, B},
    {"view_progress_active.bmp", 478, 14, 1, L::Single, K::Magenta, B},
    {"view_progress_buffer.bmp", 478, 14, 1, L::Single, K::Magenta, B},
    {"view_progress_thumb.bmp", 14, 14, 3, L::TileStrip, K::White, B},
    // Compact bar.
    {"mini_bg.bmp", 556, 46, 1, L::NineSlice, K::Magenta, B},
    {"mini_title.bmp", 220, 20, 1, L::Single, K::None, B},
    {"mini_play.bmp", 32, 32, 9, L::ButtonStrip, K::Magenta, B},
    {"mini_prev.bmp", 18, 18, 5, L::ButtonStrip, K::Magenta, B},
    {"mini_next.bmp", 18, 18, 5, L::ButtonStrip, K::Magenta, B},
    {"mini_picture.bmp", 18, 18, 5, L::ButtonStrip, K::Magenta, B},
    {"mini_main.bmp", 18, 18, 5, L::ButtonStrip, K::Magenta, B},
    {"mini_minimize.bmp", 18, 18, 5, L::ButtonStrip, K::Magenta, B},
    {"mini_exit.bmp", 18, 18, 5, L::ButtonStrip, K::Magenta, B},
    {"mini_volume_up.bmp", 16, 16, 5, L::ButtonStrip, K::Magenta, B},
    {"mini_volume_down.bmp", 16, 16, 5, L::ButtonStrip, K::Magenta, B},
    {"mini_like.bmp", 18, 18, 9, L::ButtonStrip, K::Magenta, B},
    {"mini_mode_loop.bmp", 18, 18, 9, L::ButtonStrip, K::Magenta, B},
    {"mini_mode_shuffle.bmp", 18, 18, 9, L::ButtonStrip, K::Magenta, B},
    {"mini_mode_single.bmp", 18, 18, 9, L::ButtonStrip, K::Magenta, B},
    {"mini_progress_back.bmp", 220, 12, 1, L::Single, K::Magenta, B},
    {"mini_progress_active.bmp", 220, 12, 1, L::Single, K::Magenta, B},
    {"mini_progress_buffer.bmp", 220, 12, 1, L::Single, K::Magenta, B},
    {"mini_progress_thumb.bmp", 12, 12, 3, L::TileStrip, K::White, B},
    {"mini_volume_back.bmp", 56, 12, 1, L::Single, K::Magenta, B},
    {"mini_volume_active.bmp", 56, 12, 1, L::Single, K::Magenta, B},
    {"mini_volume_thumb.bmp", 12, 12, 3, L::TileStrip, K::White, B},
    // Desktop-lyrics toolbar.
    {"lrcbar_bg.bmp", 48, 24, 1, L::NineSlice, K::None, B},
    {"lrc_scheme0.bmp", 18, 18, 9, L::ButtonStrip, K::Magenta, B},
    {"lrc_scheme1.bmp", 18, 18, 9, L::ButtonStrip, K::Magenta, B},
    {"lrc_scheme2.bmp", 18, 18, 9, L::ButtonStrip, K::Magenta, B},
    {"lrc_scheme3.bmp", 18, 18, 9, L::ButtonStrip, K::Magenta, B},
    {"lrc_close.bmp", 18, 18, 5, L::ButtonStrip, K::Magenta, B},
};

// The table entry of a file name, or nullptr.
constexpr const SkinImage* FindSkinImage(std::string_view name) {
  for (const SkinImage& image : kSkinImages)
    if (image.name == name) return &image;
  return nullptr;
}

}  // namespace skin
