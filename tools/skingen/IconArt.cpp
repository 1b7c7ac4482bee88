#include "IconArt.h"

#include "Canvas.h"
#include "Glyphs.h"
#include "SkinDesign.h"
#include "SkinImageTable.h"
#include "ThemeShift.h"

#include <QPainter>
#include <algorithm>

namespace skin {
namespace {

const char* const kThemeSuffix[3] = {"blue", "orange", "purple"};

// A skin colour as the song list sees it in `theme`: the system colour, shifted in themes 1 and 2.
QColor SkinColour(int index, int theme) {
  const QColor c = Design().systemColors[index];
  return theme == 0 ? c : ShiftToTheme(c, theme);
}

QColor Shifted(const QColor& c, int theme) { return theme == 0 ? c : ShiftToTheme(c, theme); }

// Ink that reads on `background`: white on dark colours, the text colour on light ones.
QColor InkOn(const QColor& background, int theme) {
  return background.lightnessF() > 0.62 ? Shifted(Design().text, theme) : QColor(0xFF, 0xFF, 0xFF);
}

QImage Tile(int side, const QColor& background, Glyph glyph, const QColor& ink, qreal box) {
  QImage tile = NewCanvas(side, side, background);
  QPainter p(&tile);
  Prepare(p);
  PaintGlyph(p, QRectF((side - box) / 2.0, (side - box) / 2.0, box, box), glyph, ink);
  return tile;
}

QImage OrderStrip(int theme) {
  // Tile 6 * column + variant: variants 0 odd row, 1 focused odd row, 2 playing row, 3 even row,
  // 4 focused even row, 5 unused.
  const Glyph columns[4] = {glyph::Headphones, glyph::Download, glyph::Bell, glyph::Phone};
  std::vector<QImage> tiles;
  for (Glyph g : columns)
    for (int v = 0; v < 6; ++v) {
      QColor bg = v == 1 || v == 4 ? FocusRowColour(theme) : v == 2 ? SkinColour(16, theme) : v == 3 ? SkinColour(4, theme) : SkinColour(30, theme);
      const bool light = v == 0 || v == 3 || v == 5;
      tiles.push_back(Tile(20, bg, g, light ? Shifted(Design().accent, theme) : InkOn(bg, theme), 15));
    }
  return JoinFrames(tiles);
}

QImage StarStrip(int theme) {
  // For variant w (0 odd row, 2 even row, 4 focused row, 6 playing row): tile w the empty star,
  // tile w + 1 the filled one.
  std::vector<QImage> tiles;
  for (int w = 0; w < 8; w += 2) {
    const QColor bg = w == 0 ? SkinColour(30, theme) : w == 2 ? SkinColour(4, theme) : w == 4 ? FocusRowColour(theme) : SkinColour(16, theme);
    const bool light = w < 4;
    const QColor filled = light ? Shifted(Design().accent, theme) : InkOn(bg, theme);
    QColor empty = light ? Shifted(Design().emptyStar, theme) : filled;
    if (!light) empty.setAlphaF(0.55);
    tiles.push_back(Tile(13, bg, glyph::StarOutline, empty, 12));
    tiles.push_back(Tile(13, bg, glyph::StarFilled, filled, 12));
  }
  return JoinFrames(tiles);
}

// A magenta-keyed icon: drawn over the colour it will be shown on, magenta where it does not reach.
QImage KeyedIcon(int side, const QColor& matte, Glyph glyph, const QColor& ink, qreal box) {
  QImage icon = Tile(side, matte, glyph, ink, box);
  const QRectF r((side - box) / 2.0, (side - box) / 2.0, box, box);
  KeyOutside(icon, Coverage(side, side, [&](QPainter& p) { PaintGlyph(p, r, glyph, Qt::white); }), kMagenta, 64);
  return icon;
}

}  // namespace

QColor FocusRowColour(int theme) {
  static const QColor kFocus[3] = {QColor(0x33, 0x66, 0xFF), QColor(0xFC, 0xE1, 0x32), QColor(0xFE, 0x32, 0xBD)};
  return kFocus[std::clamp(theme, 0, 2)];
}

void DrawSongListIcons(ImageSet& kit) {
  for (int theme = 0; theme < 3; ++theme) {
    kit.pictures[std::string("order_") + kThemeSuffix[theme] + ".bmp"] = OrderStrip(theme);
    kit.pictures[std::string("order_star_") + kThemeSuffix[theme] + ".bmp"] = StarStrip(theme);
  }
}

void DrawTreeIcons(ImageSet& kit) {
  const SkinDesign& d = Design();
  const QColor row = d.systemColors[30];
  // 0 and 1 the arrows of collapsed and expanded items, 3 the group header's button (on the
  // header picture), the others node icons.
  struct Icon { Glyph glyph; QColor ink; QColor matte; qreal box; };
  const Icon icons[16] = {
      {glyph::DropRight, d.textMuted, row, 16},   {glyph::DropDown, d.textMuted, row, 16},
      {glyph::StarFilled, d.accent, row, 14},      {glyph::Refresh, d.onBand, d.band, 14},
      {glyph::NoteList, d.accent, row, 15},        {glyph::PlusCircle, d.accent, row, 15},
      {glyph::Computer, d.accent, row, 15},        {glyph::Cloud, d.accent, row, 15},
      {glyph::Headphones, d.accent, row, 15},      {glyph::Clock, d.accent, row, 15},
      {glyph::Chart, d.accent, row, 14},           {glyph::Download, d.accent, row, 15},
      {glyph::HeartFilled, d.accent, row, 15},     {glyph::Shuffle, d.accent, row, 15},
      {glyph::Bell, d.accent, row, 15},            {glyph::Phone, d.accent, row, 15},
  };
  std::vector<QImage> tree;
  for (const Icon& icon : icons) tree.push_back(KeyedIcon(16, icon.matte, icon.glyph, icon.ink, icon.box));
  kit.pictures["treeimage.bmp"] = JoinFrames(tree);
  kit.pictures["settingicon.bmp"] = JoinFrames({KeyedIcon(16, d.surface, glyph::Gear, d.accent, 15),
                                                KeyedIcon(16, d.surface, glyph::LyricsOutline, d.accent, 15)});
}

}  // namespace skin
