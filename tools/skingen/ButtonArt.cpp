/*
 * Paints the button strips, each frame on a copy of the window pixels behind its button.
 * DrawButtons walks the rows from Specs, looks each name up in the skin image table, obtains the
 * backdrop from the pictures already in the kit and hands both to Strip. Strip calls Frame for
 * each state, appends a mask made from PaintShape and has JoinFrames lay the images side by side.
 * A name therefore has to agree between Specs, the image table and one of the layout plans.
 * CollapseTab is the exception: it paints on a plain canvas and picks its own colours.
 */
#include "ButtonArt.h"

#include "Canvas.h"
#include "Glyphs.h"
#include "SkinDesign.h"
#include "SkinImageTable.h"
#include "WindowSurface.h"

#include "core/SharedConstants.h"

#include <QLinearGradient>
#include <QPainter>
#include <stdexcept>

namespace skin {
namespace {

// PaintShape and Frame both switch on this. A change to a look's outline has to be made in both,
// or the mask no longer fits the drawn frames.
enum class Look {
  Plate,   // an icon; a rounded plate lights up under the pointer
  Disc,    // the play buttons: the icon in a bright disc
  Badge,   // window buttons: the icon in a neutral disc, alike in every colour theme
  Swatch,  // a colour sample in a ring
  Pill,    // icon and label in a bordered pill
};

// The background a button sits on. Plate takes its colours from it through InksFor, Swatch uses it
// to choose the resting ring, and the other looks ignore it.
enum class Surface { Band, Light, Dark };

// The values index badgeFace and badgeInk in the skin design, so their order must match those
// arrays.
enum State { Normal, Hover, Pressed, Disabled };

// One row of Specs. A null checkedGlyph keeps the plain icon in checked frames. Swatch rows have
// no icon at all, which works because that look never calls PaintGlyph. Only Plate reads `toggle`:
// search_mode.bmp swaps Globe for Computer with it false, so both icons are drawn in full ink.
struct ButtonSpec {
  const char* name;
  Look look;
  Surface surface;
  Glyph glyph;
  Glyph checkedGlyph;  // two-state buttons: the checked look's icon (may equal `glyph`)
  qreal glyphSize;     // side of the icon's box in pixels
  bool toggle;         // unchecked frames dim, checked frames bright
  QString label;
  QColor swatchTop, swatchBottom;
};

// Colours of the Plate look: icon at full strength, icon of an unchecked toggle, and the plate
// under the pointer or pressed.
struct Inks {
  QColor ink, dim, plateHover, platePressed;
};

Inks InksFor(Surface s) {
  const SkinDesign& d = Design();
  switch (s) {
    case Surface::Band: return {d.onBand, d.onBandDim, d.bandHighlight, d.bandShade};
    case Surface::Light: return {d.accent, d.lightDim, d.accentPale, d.pressedPale};
    case Surface::Dark: return {d.darkInk, d.darkDim, d.toolbarDark.lighter(140), d.toolbarDark.darker(130)};
  }
  return {};
}

// Moves from `a` (t 0) to `b` (t 1) in each channel: 0 and 200 with t 0.4 give 80. The result is
// opaque, as alpha is not carried over.
QColor Mix(const QColor& a, const QColor& b, qreal t) {
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t);
}

// Masks off the top byte, so the colour is opaque whatever alpha the value holds.
QColor FromArgb(std::uint32_t argb) { return QColor::fromRgb(argb & 0xFFFFFF); }

// The shape every frame keeps to: its mask frame is magenta outside it.
void PaintShape(QPainter& p, const ButtonSpec& s, QSizeF size) {
  // White is arbitrary here: Coverage draws into an alpha-only image, so only where paint lands
  // counts. Round looks use the largest centred circle; a 40 by 30 button gets a disc 30 wide
  // starting at x 5.
  const QRectF r(0, 0, size.width(), size.height());
  const qreal side = std::min(size.width(), size.height());
  const QRectF disc(r.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
  switch (s.look) {
    case Look::Plate: p.fillPath(RoundedRect(r, Design().controlRadius), Qt::white); break;
    case Look::Pill: p.fillPath(RoundedRect(r, size.height() / 2), Qt::white); break;
    case Look::Disc:
    case Look::Badge:
    case Look::Swatch: p.setPen(Qt::NoPen); p.setBrush(Qt::white); p.drawEllipse(disc); break;
  }
}

// Draws one state on its own copy of the backdrop, so pixels the look leaves alone still show the
// window. The geometry must stay in step with PaintShape, which computes the same disc for the
// mask.
QImage Frame(const QImage& backdrop, const ButtonSpec& s, State state, bool checked) {
  const SkinDesign& d = Design();
  const Inks inks = InksFor(s.surface);
  QImage frame = backdrop.copy();
  QPainter p(&frame);
  Prepare(p);
  const QRectF r(0, 0, frame.width(), frame.height());
  const qreal side = std::min(r.width(), r.height());
  const QRectF disc(r.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
  // A pressed icon sinks by 0.8 pixel. Swatch has no icon to move and shrinks its colour sample
  // instead.
  const QPointF press = state == Pressed ? QPointF(0, 0.8) : QPointF(0, 0);
  QRectF box(r.center() - QPointF(s.glyphSize / 2, s.glyphSize / 2), QSizeF(s.glyphSize, s.glyphSize));
  box.translate(press);
  const Glyph glyph = checked && s.checkedGlyph ? s.checkedGlyph : s.glyph;

  switch (s.look) {
    case Look::Plate: {
      if (state == Hover || state == Pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(state == Hover ? inks.plateHover : inks.platePressed);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), d.controlRadius, d.controlRadius);
      }
      // An unchecked toggle is dim and goes halfway to full ink under the pointer. Disabled comes
      // last and overrides both: it keeps 40 percent of the ink chosen so far and takes the rest
      // from the backdrop's top middle pixel, so the icon fades into the window.
      QColor ink = s.toggle && !checked ? inks.dim : inks.ink;
      if (state == Hover && s.toggle && !checked) ink = Mix(inks.dim, inks.ink, 0.5);
      if (state == Disabled) ink = Mix(backdrop.pixelColor(backdrop.width() / 2, 0), ink, 0.4);
      PaintGlyph(p, box, glyph, ink);
      break;
    }
    case Look::Disc: {
      const QRectF face = disc.adjusted(2, 2, -2, -2);
      // The hover disc goes under the face and reaches 1.5 pixels further out, since its inset is
      // 0.5 against 2. What stays visible is a thin bright ring.
      if (state == Hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(d.accentLight);
        p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
      }
      const QColor faceColour = state == Pressed ? d.pressedFace : state == Disabled ? d.onBandDim : d.onBand;
      p.setPen(Qt::NoPen);
      p.setBrush(faceColour);
      p.drawEllipse(face);
      const QColor ink = state == Pressed ? d.bandShade : state == Disabled ? Mix(faceColour, d.band, 0.5) : d.band;
      // The play triangle looks centred when nudged to the right.
      PaintGlyph(p, box.translated(checked ? 0 : side * 0.03, 0), glyph, ink);
      break;
    }
    case Look::Badge: {
      p.setPen(Qt::NoPen);
      p.setBrush(d.badgeFace[state]);
      p.drawEllipse(disc.adjusted(1, 1, -1, -1));
      PaintGlyph(p, box, glyph, d.badgeInk[state]);
      break;
    }
    case Look::Swatch: {
      // The order of the tests decides: a disabled swatch gets the dim ring even when checked, and
      // a checked one is white in every other state.
      const QColor ring = state == Disabled ? d.darkDim
                          : checked || state == Hover ? QColor(Qt::white)
                                                      : (s.surface == Surface::Dark ? d.darkRing : d.onBandDim);
      p.setPen(Qt::NoPen);
      p.setBrush(ring);
      p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
      // The gradient spans the whole disc, not the inset sample, so the colours do not shift when
      // the inset changes.
      QLinearGradient fill(0, disc.top(), 0, disc.bottom());
      fill.setColorAt(0, s.swatchTop);
      fill.setColorAt(1, s.swatchBottom);
      // The ring starts at 0.5, so an inset of 2 shows 1.5 pixels of it and an inset of 3 shows
      // 2.5. Checked and pressed samples look alike in size.
      const qreal inset = checked ? 3 : state == Pressed ? 3 : 2;
      p.setBrush(fill);
      p.drawEllipse(disc.adjusted(inset, inset, -inset, -inset));
      break;
    }
    case Look::Pill: {
      const QColor fill = state == Hover ? d.accentPale : state == Pressed ? d.pressedPale : d.field;
      const QColor edge = state == Hover || state == Pressed ? d.accent : d.fieldBorder;
      p.setPen(QPen(edge, 1));
      p.setBrush(fill);
      // Half a pixel of inset centres the 1-pixel pen on the outermost pixels, so the border stays
      // crisp. The radius is half the inset height: at height 28 the rectangle is 27 high and the
      // radius 13.5, giving fully round ends.
      p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2 - 0.5, r.height() / 2 - 0.5);
      const QColor ink = state == Disabled ? d.disabledInk : d.accent;
      const QColor text = state == Disabled ? d.disabledInk : d.text;
      const QRectF icon(12, (r.height() - s.glyphSize) / 2, s.glyphSize, s.glyphSize);
      PaintGlyph(p, icon.translated(press), glyph, ink);
      QFont font(d.face);
      font.setPixelSize(13);
      p.setFont(font);
      p.setPen(text);
      // The label starts 5 pixels after the icon and its box ends 7 before the right edge. With a
      // 14-pixel icon, icon.right() is 26, so on a button 70 wide the text has x 31 to 63.
      p.drawText(QRectF(icon.right() + 5, 0, r.width() - icon.right() - 12, r.height()).translated(press),
                 Qt::AlignLeft | Qt::AlignVCenter, s.label);
      break;
    }
  }
  return frame;
}

// Nine frames mean four unchecked, four checked and the mask. Any other count yields four
// unchecked frames and the mask, five in all, so the image table's frame count has to be 5 or 9 to
// match.
QImage Strip(const QImage& backdrop, const ButtonSpec& s, int frameCount) {
  std::vector<QImage> frames;
  const bool twoState = frameCount == 9;
  for (int checked = 0; checked < (twoState ? 2 : 1); ++checked)
    for (State state : {Normal, Hover, Pressed, Disabled}) frames.push_back(Frame(backdrop, s, state, checked));
  // The mask begins as the normal frame and only its outside turns magenta. Coverage without
  // anti-aliasing is either 0 or 255, so 128 splits it cleanly and no blended edge pixels appear.
  QImage mask = frames.front().copy();
  const QImage shape = Coverage(mask.width(), mask.height(), [&](QPainter& p) { PaintShape(p, s, mask.size()); }, false);
  KeyOutside(mask, shape, kMagenta, 128);
  frames.push_back(mask);
  return JoinFrames(frames);
}

// The splitter's collapse tab: an arrow that points the way the side panel goes.
QImage CollapseTab() {
  const SkinDesign& d = Design();
  // The table must list slider_side.bmp: its width and height size all the frames here.
  const SkinImage& t = *FindSkinImage("slider_side.bmp");
  std::vector<QImage> frames;
  for (int checked = 0; checked < 2; ++checked)
    for (State state : {Normal, Hover, Pressed, Disabled}) {
      const QColor face = state == Hover ? d.accentPale : state == Pressed ? d.pressedPale : d.tabFace;
      QImage f = NewCanvas(t.width, t.height, face);
      QPainter p(&f);
      Prepare(p);
      p.setPen(QPen(d.border, 1));
      p.setBrush(face);
      p.drawRoundedRect(QRectF(0.5, 0.5, t.width - 1, t.height - 1), 3, 3);
      const QColor ink = state == Disabled ? d.disabledInk : d.accent;
      // The box hangs 2 pixels over the left edge to offset the blank margin in the icon's 24-unit
      // grid. At half scale the right chevron, drawn from 9.5 to 15, lands at x 2.75 to 5.5.
      PaintGlyph(p, QRectF(-2, t.height / 2.0 - 6, 12, 12), checked ? glyph::ChevronLeft : glyph::ChevronRight, ink);
      // Painting ends before the image is copied into the list.
      p.end();
      frames.push_back(f);
    }
  QImage mask = frames.front().copy();
  // The visible frames keep to the mask's hard edge.
  const QImage shape = Coverage(t.width, t.height, [&](QPainter& p) { p.fillPath(RoundedRect(QRectF(0, 0, t.width, t.height), 3), Qt::white); }, false);
  // Unlike the frames of Strip, these have no window pixels in their corners, so the corners are
  // keyed out in the visible frames too.
  for (QImage& f : frames) KeyOutside(f, shape, kMagenta, 128);
  KeyOutside(mask, shape, kMagenta, 128);
  frames.push_back(mask);
  return JoinFrames(frames);
}

// Each row gives name, look, surface, icon, checked icon, icon size, toggle, label and the two
// swatch colours. To add a button, add a row here and a button strip of the same name to the image
// table; DrawButtons throws when the second is absent.
std::vector<ButtonSpec> Specs() {
  using namespace glyph;
  const SkinDesign& d = Design();
  // Blue follows the design's accent, while orange and purple are fixed here. The swatches run
  // from a lighter tint at the top to the colour itself.
  const QColor blue = d.accent, orange(0xBB, 0x4F, 0x00), purple(0xA9, 0x33, 0xBE);
  std::vector<ButtonSpec> specs = {
      {"exit.bmp", Look::Badge, Surface::Band, Close, nullptr, 12, false, {}, {}, {}},
      {"minimize.bmp", Look::Badge, Surface::Band, Minimize, nullptr, 12, false, {}, {}, {}},
      {"menu.bmp", Look::Badge, Surface::Band, Menu, nullptr, 12, false, {}, {}, {}},
      {"view_main.bmp", Look::Badge, Surface::Band, MainWindow, nullptr, 13, false, {}, {}, {}},
      {"view_compact.bmp", Look::Badge, Surface::Band, CompactBar, nullptr, 13, false, {}, {}, {}},
      {"theme_blue.bmp", Look::Swatch, Surface::Band, nullptr, nullptr, 0, false, {}, blue.lighter(115), blue},
      {"theme_orange.bmp", Look::Swatch, Surface::Band, nullptr, nullptr, 0, false, {}, orange.lighter(125), orange},
      {"theme_purple.bmp", Look::Swatch, Surface::Band, nullptr, nullptr, 0, false, {}, purple.lighter(120), purple},
      {"play.bmp", Look::Disc, Surface::Band, Play, Pause, 22, false, {}, {}, {}},
      {"prev.bmp", Look::Plate, Surface::Band, Previous, nullptr, 22, false, {}, {}, {}},
      {"next.bmp", Look::Plate, Surface::Band, Next, nullptr, 22, false, {}, {}, {}},
      {"mode_loop.bmp", Look::Plate, Surface::Band, ListLoop, ListLoop, 17, true, {}, {}, {}},
      {"mode_shuffle.bmp", Look::Plate, Surface::Band, Shuffle, Shuffle, 17, true, {}, {}, {}},
      {"mode_single.bmp", Look::Plate, Surface::Band, RepeatOne, RepeatOne, 17, true, {}, {}, {}},
      {"like.bmp", Look::Plate, Surface::Band, HeartOutline, HeartFilled, 16, true, {}, {}, {}},
      {"star.bmp", Look::Plate, Surface::Band, StarOutline, StarFilled, 14, true, {}, {}, {}},
      {"volume_up.bmp", Look::Plate, Surface::Band, VolumeUp, nullptr, 17, false, {}, {}, {}},
      {"volume_down.bmp", Look::Plate, Surface::Band, VolumeDown, nullptr, 17, false, {}, {}, {}},
      {"lyrics_toggle.bmp", Look::Plate, Surface::Band, LyricsOutline, LyricsFilled, 20, true, {}, {}, {}},
      {"picture_mode.bmp", Look::Plate, Surface::Band, Picture, nullptr, 19, false, {}, {}, {}},
      {"search_mode.bmp", Look::Plate, Surface::Light, Globe, Computer, 16, false, {}, {}, {}},
      {"search_kind.bmp", Look::Plate, Surface::Light, DropDown, nullptr, 12, false, {}, {}, {}},
      {"search.bmp", Look::Plate, Surface::Light, Search, nullptr, 16, false, {}, {}, {}},
      {"list_refresh.bmp", Look::Pill, Surface::Light, Refresh, nullptr, 14, false, QStringLiteral("换一批"), {}, {}},
      {"list_add.bmp", Look::Pill, Surface::Light, Plus, nullptr, 14, false, QStringLiteral("添加"), {}, {}},
      {"list_remove.bmp", Look::Pill, Surface::Light, Trash, nullptr, 14, false, QStringLiteral("删除"), {}, {}},
      {"mini_play.bmp", Look::Disc, Surface::Band, Play, Pause, 15, false, {}, {}, {}},
      {"mini_prev.bmp", Look::Plate, Surface::Band, Previous, nullptr, 14, false, {}, {}, {}},
      {"mini_next.bmp", Look::Plate, Surface::Band, Next, nullptr, 14, false, {}, {}, {}},
      {"mini_picture.bmp", Look::Badge, Surface::Band, Picture, nullptr, 11, false, {}, {}, {}},
      {"mini_main.bmp", Look::Badge, Surface::Band, MainWindow, nullptr, 11, false, {}, {}, {}},
      {"mini_minimize.bmp", Look::Badge, Surface::Band, Minimize, nullptr, 11, false, {}, {}, {}},
      {"mini_exit.bmp", Look::Badge, Surface::Band, Close, nullptr, 11, false, {}, {}, {}},
      {"mini_volume_up.bmp", Look::Plate, Surface::Band, VolumeUp, nullptr, 13, false, {}, {}, {}},
      {"mini_volume_down.bmp", Look::Plate, Surface::Band, VolumeDown, nullptr, 13, false, {}, {}, {}},
      {"mini_like.bmp", Look::Plate, Surface::Band, HeartOutline, HeartFilled, 14, true, {}, {}, {}},
      {"mini_mode_loop.bmp", Look::Plate, Surface::Band, ListLoop, ListLoop, 14, true, {}, {}, {}},
      {"mini_mode_shuffle.bmp", Look::Plate, Surface::Band, Shuffle, Shuffle, 14, true, {}, {}, {}},
      {"mini_mode_single.bmp", Look::Plate, Surface::Band, RepeatOne, RepeatOne, 14, true, {}, {}, {}},
      {"lrc_close.bmp", Look::Plate, Surface::Dark, Close, nullptr, 13, false, {}, {}, {}},
  };
  // The desktop-lyrics colour schemes, each shown by its own text gradient.
  static const char* const kSchemeNames[4] = {"lrc_scheme0.bmp", "lrc_scheme1.bmp", "lrc_scheme2.bmp", "lrc_scheme3.bmp"};
  // The index pairs a name with its gradient, so the names must keep the order of the two colour
  // arrays.
  for (int i = 0; i < 4; ++i)
    specs.push_back({kSchemeNames[i], Look::Swatch, Surface::Dark, nullptr, nullptr, 0, false, {},
                     FromArgb(g_clrLyricTop[i]), FromArgb(g_clrLyricBottom[i])});
  return specs;
}

}  // namespace

void DrawButtons(ImageSet& kit, const LayoutPlan& normal, const LayoutPlan& small) {
  for (const ButtonSpec& spec : Specs()) {
    const SkinImage* image = FindSkinImage(spec.name);
    // Stops the run on a name that is unknown or has another layout, before a strip with the wrong
    // frame count can get into the kit.
    if (!image || image->layout != Layout::ButtonStrip) throw std::logic_error(std::string("not a button strip: ") + spec.name);
    // A button shown in both windows takes its backdrop from the normal one; the small plan serves
    // only those the normal plan lacks.
    const LayoutPlan& plan = normal.Shows(spec.name) ? normal : small;
    kit.pictures[spec.name] = Strip(BackdropOf(kit, plan, spec.name), spec, image->frames);
  }
  kit.pictures["slider_side.bmp"] = CollapseTab();
}

}  // namespace skin
