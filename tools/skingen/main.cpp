// skingen: draws the skin kit (pictures, animations, layout files and "sonvia.skin") from the
// design parameters, and composes a preview of the skinned windows from a kit folder.
//
//   skingen OUTPUT_FOLDER            draw the kit into the folder (assets/skin is the committed one)
//   skingen --preview FILE KIT       compose the windows from the kit folder KIT into FILE (PNG)

#include "Preview.h"
#include "SkinKit.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
  // The generator draws offscreen; it needs no display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() == 3 && args[0] == QStringLiteral("--preview")) {
    QString error;
    const QImage preview = skin::ComposePreview(args[2], &error);
    if (preview.isNull() || !preview.save(args[1], "PNG")) {
      std::fprintf(stderr, "skingen: no preview: %s\n", qPrintable(error.isEmpty() ? args[1] : error));
      return 1;
    }
    return 0;
  }
  if (args.size() != 1 || args[0].startsWith(u'-')) {
    std::fprintf(stderr, "usage: skingen OUTPUT_FOLDER | skingen --preview FILE.png KIT_FOLDER\n");
    return 2;
  }
  try {
    const skin::ImageSet kit = skin::DrawKit();
    const QStringList problems = skin::CheckKit(kit);
    for (const QString& problem : problems) std::fprintf(stderr, "skingen: %s\n", qPrintable(problem));
    if (!problems.isEmpty()) return 1;
    const QStringList failed = skin::WriteKit(kit, args[0]);
    for (const QString& file : failed) std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(file));
    return failed.isEmpty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skingen: %s\n", e.what());
    return 1;
  }
}
