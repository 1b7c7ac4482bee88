// skinprobe colors SKINFILE THEME
//     prints the 31 system colours of a skin file as the custom controls get them in a theme.
// skinprobe recolor THEME IN OUT [DEPTH]
//     recolours a picture into a theme as the player does at load, in a bitmap of DEPTH bits per
//     pixel (16, 24 or 32; 24 by default), and writes it to OUT.

#include "ui/SkinManager.h"
#include "ui/VTSkinEngine.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>

namespace {

int Usage() {
  std::fprintf(stderr, "usage: skinprobe colors SKINFILE THEME\n       skinprobe recolor THEME IN OUT [16|24|32]\n");
  return 2;
}

int PrintColors(const QString& skinFile, int theme) {
  CSkinManager manager;
  if (!manager.LoadSkin(skinFile)) {
    std::fprintf(stderr, "skinprobe: %s is not a usable skin file (the trace says why)\n", qUtf8Printable(skinFile));
    return 1;
  }
  CVTSkinEngine engine(&manager);
  engine.SaveSystemColors();
  engine.ApplyTheme(theme);
  for (int i = 0; i < kSysColorCount; ++i) {
    const COLORREF skin = manager.GetSysColor(i), themed = engine.GetSysColor(i);
    std::printf("%2d %-30.*s skin #%06X  theme %d #%06X\n", i, static_cast<int>(kSysColorNames[i].size()),
                kSysColorNames[i].data(), ToQColor(skin).rgb() & 0xFFFFFF, theme, ToQColor(themed).rgb() & 0xFFFFFF);
  }
  return 0;
}

int Recolor(int theme, const QString& in, const QString& out, int depth) {
  // These formats hold their pixels exactly as the bitmap layouts of the recolouring do.
  const QImage::Format format = depth == 16 ? QImage::Format_RGB16 : depth == 32 ? QImage::Format_ARGB32 : QImage::Format_BGR888;
  if (depth != 16 && depth != 24 && depth != 32) return Usage();
  QImage image(in);
  if (image.isNull()) {
    std::fprintf(stderr, "skinprobe: cannot read %s\n", qUtf8Printable(in));
    return 1;
  }
  image.convertTo(format);
  CSkinManager manager;
  CVTSkinEngine engine(&manager);
  engine.ApplyTheme(theme);
  if (!engine.RecolorPixelBuffer(image.bits(), static_cast<std::size_t>(image.sizeInBytes()), image.width(),
                                 image.height(), static_cast<int>(image.bytesPerLine()), depth)) {
    std::fprintf(stderr, "skinprobe: the picture was not recoloured\n");
    return 1;
  }
  if (!image.save(out)) {
    std::fprintf(stderr, "skinprobe: cannot write %s\n", qUtf8Printable(out));
    return 1;
  }
  std::printf("%s: %dx%d at %d bits per pixel, theme %d\n", qUtf8Printable(out), image.width(), image.height(), depth, theme);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 4 && args[1] == QStringLiteral("colors")) return PrintColors(args[2], args[3].toInt());
  if ((args.size() == 5 || args.size() == 6) && args[1] == QStringLiteral("recolor"))
    return Recolor(args[2].toInt(), args[3], args[4], args.size() == 6 ? args[5].toInt() : 24);
  return Usage();
}
