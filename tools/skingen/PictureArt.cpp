/*
 * Paints the cover placeholders, the welcome banner and the loading spinners, and writes frame
 * lists as GIF files. Still pictures take their size from the image table and go into the kit by
 * file name. A spinner is painted over its backdrop, and its Animation keeps a backdrop colour and
 * the ink. SaveGif builds its palette from two such end colours, so the frames must be blends of
 * the pair passed with them.
 */
#include "PictureArt.h"

#include "Canvas.h"
#include "Glyphs.h"
#include "SkinDesign.h"
#include "SkinImageTable.h"
#include "WindowArt.h"
#include "WindowSurface.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QtMath>
#include <climits>
#include <gif_lib.h>

namespace skin {
namespace {

void CoverGradient(QPainter& p, const QRectF& r) {
  const SkinDesign& d = Design();
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, d.accentLight);
  g.setColorAt(1, d.accentDeep);
  p.fillRect(r, g);
}

// A record with its label and a note, the placeholder for a song without cover.
void PaintRecord(QPainter& p, const QRectF& r) {
  const SkinDesign& d = Design();
  const QPointF c = r.center();
  // Every measure follows the width of `r`; the height only moves the centre. A box 240 wide gives
  // a disc of radius 86.4, a label of radius 32.8 and grooves 1.5 thick.
  const qreal radius = r.width() * 0.36;
  QColor vinyl = d.accentDeep.darker(125);
  p.setPen(Qt::NoPen);
  p.setBrush(vinyl);
  p.drawEllipse(c, radius, radius);
  QColor groove = d.accentLight;
  groove.setAlphaF(0.35);
  p.setBrush(Qt::NoBrush);
  for (qreal k : {0.86, 0.72, 0.58}) {
    // Boxes narrower than 160 would get grooves thinner than one unit, so the pen width stops at
    // 1.
    p.setPen(QPen(groove, std::max<qreal>(1, r.width() / 160)));
    p.drawEllipse(c, radius * k, radius * k);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(d.onBand);
  p.drawEllipse(c, radius * 0.38, radius * 0.38);
  const qreal box = radius * 0.56;
  PaintGlyph(p, QRectF(c.x() - box / 2, c.y() - box / 2, box, box), glyph::Note, d.accent);
}

QImage Logo() {
  const SkinImage& t = *FindSkinImage("logo.bmp");
  QImage image = NewCanvas(t.width, t.height, Qt::black);
  QPainter p(&image);
  Prepare(p);
  CoverGradient(p, QRectF(0, 0, t.width, t.height));
  PaintRecord(p, QRectF(0, 0, t.width, t.height));
  return image;
}

QImage PictureModeCover() {
  const SkinDesign& d = Design();
  const SkinImage& t = *FindSkinImage("viewmodepic.bmp");
  QImage image = NewCanvas(t.width, t.height, Qt::black);
  QPainter p(&image);
  Prepare(p);
  const QRectF r(0, 0, t.width, t.height);
  CoverGradient(p, r);
  // Moves the box up without resizing it, to clear the caption: at 240 x 240 the disc ends at 102
  // + 86.4 = 188.4, above the caption's top at 192.
  PaintRecord(p, r.adjusted(0, -18, 0, -18));
  QFont font(d.face);
  font.setPixelSize(18);
  font.setBold(true);
  p.setFont(font);
  p.setPen(d.onBand);
  p.drawText(QRectF(0, t.height - 48, t.width, 26), Qt::AlignCenter, QStringLiteral("Sonvia"));
  return image;
}

QImage WelcomeBanner() {
  const SkinDesign& d = Design();
  const SkinImage& t = *FindSkinImage("Welcome.bmp");
  QImage image = NewCanvas(t.width, t.height, d.band);
  QPainter p(&image);
  Prepare(p);
  QLinearGradient g(0, 0, t.width, t.height);
  g.setColorAt(0, d.bandHighlight);
  g.setColorAt(1, d.bandShade);
  p.fillRect(image.rect(), g);
  // Records drifting on the right.
  p.setOpacity(0.9);
  PaintRecord(p, QRectF(t.width - 150, 28, 150, 150));
  // Painter opacity multiplies into the alpha of later drawing, so it returns to 1 before the
  // notes and the text.
  p.setOpacity(1);
  QColor faint = d.onBand;
  faint.setAlphaF(0.25);
  PaintGlyph(p, QRectF(182, 18, 30, 30), glyph::Note, faint);
  PaintGlyph(p, QRectF(150, 140, 24, 24), glyph::Note, faint);
  PaintWordmark(p, QPointF(22, 26), 22, d.onBand);
  QFont title(d.face);
  title.setPixelSize(22);
  title.setBold(true);
  p.setFont(title);
  p.setPen(d.onBand);
  p.drawText(QRectF(22, 82, 200, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("欢迎使用Sonvia"));
  QFont line(d.face);
  line.setPixelSize(13);
  p.setFont(line);
  p.setPen(d.onBandDim);
  p.drawText(QRectF(22, 118, 190, 44), Qt::AlignLeft | Qt::TextWordWrap,
             QStringLiteral("把电脑里的音乐添加进来，\n马上开始聆听。"));
  return image;
}

std::vector<QImage> Spinner(const QImage& backdrop, const QColor& ink) {
  std::vector<QImage> frames;
  const int side = backdrop.width();
  for (int frame = 0; frame < 8; ++frame) {
    // Each frame starts from a fresh copy; painting on the previous one would pile up its dots.
    QImage image = backdrop.copy();
    QPainter p(&image);
    Prepare(p);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 8; ++i) {
      // Adding 8 keeps the remainder from going negative. In frame 2, dot 2 has age 0 and is
      // opaque, dot 1 has alpha 0.89, and dot 3 has age 7 and alpha 0.23.
      const int age = (frame - i + 8) % 8;  // 0 = the leading dot
      QColor dot = ink;
      dot.setAlphaF(1.0 - age * 0.11);
      p.setBrush(dot);
      // Minus 90 puts dot 0 at the top; since y grows downwards, higher indices run clockwise.
      const qreal a = qDegreesToRadians(i * 45.0 - 90);
      const qreal r = side * 0.34;
      p.drawEllipse(QPointF(side / 2.0 + r * qCos(a), side / 2.0 + r * qSin(a)), side * 0.1, side * 0.1);
    }
    frames.push_back(image);
  }
  return frames;
}

}  // namespace

void DrawPictures(ImageSet& kit) {
  kit.pictures["logo.bmp"] = Logo();
  kit.pictures["viewmodepic.bmp"] = PictureModeCover();
  kit.pictures["Welcome.bmp"] = WelcomeBanner();
}

void DrawAnimations(ImageSet& kit, const LayoutPlan& normal) {
  const SkinDesign& d = Design();
  for (auto [name, ink] : {std::pair{"scanning.gif", d.onBand}, std::pair{"loading.gif", d.accent}}) {
    const QImage backdrop = BackdropOf(kit, normal, name);
    // The corner pixel stands for the whole backdrop as the start of the palette ramp, so a
    // backdrop of several colours would be flattened onto that ramp.
    kit.animations[name] = Animation{Spinner(backdrop, ink), backdrop.pixelColor(0, 0), ink};
  }
}

// `delayCs` is the time per frame in hundredths of a second. `frames` must not be empty, and the
// first one sets the width and height used for all.
bool SaveGif(const std::vector<QImage>& frames, int delayCs, QColor from, QColor to, const QString& path) {
  // The frames are blends of two colours: a 64-step ramp between them is an exact enough palette.
  constexpr int kSteps = 64;
  GifColorType ramp[kSteps];
  for (int i = 0; i < kSteps; ++i) {
    // Dividing by 63 makes the last step reach `to` exactly.
    const double t = i / double(kSteps - 1);
    ramp[i].Red = static_cast<GifByteType>(qRound(from.red() + (to.red() - from.red()) * t));
    ramp[i].Green = static_cast<GifByteType>(qRound(from.green() + (to.green() - from.green()) * t));
    ramp[i].Blue = static_cast<GifByteType>(qRound(from.blue() + (to.blue() - from.blue()) * t));
  }
  auto nearest = [&](QRgb px) {
    int best = 0, bestDist = INT_MAX;
    for (int i = 0; i < kSteps; ++i) {
      const int dr = qRed(px) - ramp[i].Red, dg = qGreen(px) - ramp[i].Green, db = qBlue(px) - ramp[i].Blue;
      const int dist = dr * dr + dg * dg + db * db;
      // The strict comparison keeps the lower index when two steps are equally near.
      if (dist < bestDist) { bestDist = dist; best = i; }
    }
    return static_cast<GifPixelType>(best);
  };

  int error = 0;
  GifFileType* gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
  if (!gif) return false;
  const int w = frames.front().width(), h = frames.front().height();
  ColorMapObject* map = GifMakeMapObject(kSteps, ramp);
  bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK;
  EGifSetGifVersion(gif, true);
  // Loop for ever (the application extension readers of animated GIFs look for).
  const GifByteType loop[3] = {1, 0, 0};
  // The three bytes are the sub-block number 1 and a little-endian repeat count, where 0 means
  // endless.
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
       EGifPutExtensionTrailer(gif) == GIF_OK;
  std::vector<GifPixelType> line(static_cast<size_t>(w));
  for (const QImage& frame : frames) {
    if (!ok) break;
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.DelayTime = delayCs;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    const size_t extLen = EGifGCBToExtension(&gcb, ext);
    // Without a colour map of its own, the frame uses the global ramp that `nearest` indexes.
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extLen), ext) == GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    // Reading a scan line as QRgb needs 32-bit pixels, whatever format the frame came in.
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < h && ok; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
      for (int x = 0; x < w; ++x) line[static_cast<size_t>(x)] = nearest(row[x]);
      ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
    }
  }
  GifFreeMapObject(map);
  // The close comes before `ok` in the expression, so the file is closed even after a failed
  // write.
  return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

}  // namespace skin
