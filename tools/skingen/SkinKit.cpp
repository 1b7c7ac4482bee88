/*
 * Drives the whole run in three steps that share one ImageSet: DrawKit fills it, CheckKit compares
 * it with the image table and both layouts, and WriteKit saves it together with the layout and
 * skin texts. WriteKit does not repeat the check, so callers run CheckKit first and write only
 * when its list is empty. Problems and failed files are collected rather than ending the work at
 * the first one, so a single run reports them together.
 */
#include "SkinKit.h"

#include "ButtonArt.h"
#include "Canvas.h"
#include "IconArt.h"
#include "LayoutPlan.h"
#include "PictureArt.h"
#include "SkinFile.h"
#include "SkinImageTable.h"
#include "SliderArt.h"
#include "WindowArt.h"

#include <QDir>
#include <QFile>
#include <set>

namespace skin {
namespace {

// The length is passed on because a string_view need not end in a zero byte.
QString Name(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

bool WriteText(const QString& path, const std::string& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // A short write counts as a failure, just like a refused open.
  return file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
}

// The image files a layout entry asks for: its picture, or a slider's channel, thumb and buffer.
std::vector<std::string> FilesOf(const LayoutEntry& e) {
  if (e.name.empty()) return {};
  // A dot marks a complete file name. A name without one is a slider's base name, so "vol" stands
  // for vol_back.bmp, vol_active.bmp and vol_thumb.bmp.
  if (e.name.find('.') != std::string::npos) return {e.name};
  std::vector<std::string> files = {e.name + "_back.bmp", e.name + "_active.bmp", e.name + "_thumb.bmp"};
  // These three ids also demand a buffer picture. DrawSliders decides by the image table instead,
  // so the ids here and the table have to agree.
  if (e.id == 1017 || e.id == 2447 || e.id == 1447) files.push_back(e.name + "_buffer.bmp");
  return files;
}

}  // namespace

ImageSet DrawKit() {
  const LayoutPlan normal = NormalLayout(), small = SmallLayout();
  ImageSet kit;
  // Window backgrounds come first because the marquees and sliders cut their backdrops out of
  // pictures already in the kit.
  DrawWindowBackgrounds(kit, normal, small);
  DrawMarqueeBackgrounds(kit, normal);
  DrawButtons(kit, normal, small);
  DrawSliders(kit, normal, small);
  DrawSongListIcons(kit);
  DrawTreeIcons(kit);
  DrawPictures(kit);
  DrawAnimations(kit, normal);
  return kit;
}

QStringList CheckKit(const ImageSet& kit) {
  QStringList problems;
  std::set<std::string> expected;
  for (const SkinImage& image : kSkinImages) {
    const std::string name(image.name);
    // Recorded before any `continue` below, so the later search for unexpected pictures knows the
    // full table.
    expected.insert(name);
    if (image.format == Format::Gif) {
      auto it = kit.animations.find(name);
      if (it == kit.animations.end()) { problems << Name(name) + ": not drawn"; continue; }
      if (static_cast<int>(it->second.frames.size()) != image.frames) problems << Name(name) + ": wrong frame count";
      for (const QImage& frame : it->second.frames)
        if (frame.size() != QSize(image.width, image.height)) problems << Name(name) + ": wrong frame size";
      continue;
    }
    auto it = kit.pictures.find(name);
    if (it == kit.pictures.end()) { problems << Name(name) + ": not drawn"; continue; }
    // The frames of a picture lie side by side in one strip: three frames of 20 x 18 must arrive
    // as 60 x 18.
    const QSize want(image.width * image.frames, image.height);
    if (it->second.size() != want)
      problems << QStringLiteral("%1: %2 x %3 drawn, %4 x %5 in the table")
                      .arg(Name(name)).arg(it->second.width()).arg(it->second.height()).arg(want.width()).arg(want.height());
  }
  for (const auto& [name, picture] : kit.pictures)
    if (!expected.count(name)) problems << Name(name) + ": drawn but not in the table";
  // Layout names are checked against the table only; the loops above already tie the table to what
  // was drawn.
  for (const LayoutPlan& plan : {NormalLayout(), SmallLayout()})
    for (const LayoutWindow& window : plan.windows)
      for (const LayoutEntry& e : window.entries)
        for (const std::string& file : FilesOf(e))
          if (!FindSkinImage(file)) problems << QStringLiteral("entry %1 names %2, which the table lacks").arg(e.id).arg(Name(file));
  return problems;
}

// A file that fails is noted and the rest are still attempted, so a non-empty result can go with a
// partly filled folder.
QStringList WriteKit(const ImageSet& kit, const QString& folder) {
  QStringList failed;
  QDir().mkpath(folder);
  const QString base = QDir(folder).absolutePath() + u'/';
  for (const auto& [name, picture] : kit.pictures)
    if (!SaveBmp24(picture, base + Name(name))) failed << Name(name);
  for (const auto& [name, animation] : kit.animations)
    if (!SaveGif(animation.frames, 10, animation.from, animation.to, base + Name(name))) failed << Name(name);
  const std::string normal = LayoutXml(NormalLayout(), "Control positions of the skinned windows for screens taller than 733 pixels.");
  const std::string small = LayoutXml(SmallLayout(), "Control positions of the skinned windows for screens at most 733 pixels high.");
  // Each pair points at one of the two strings, so pos.xml and pos_win7.xml get identical text, as
  // do the two small files.
  for (auto [file, text] : {std::pair{"pos.xml", &normal}, std::pair{"pos_win7.xml", &normal},
                            std::pair{"pos_small.xml", &small}, std::pair{"pos_win7_small.xml", &small}})
    if (!WriteText(base + QLatin1String(file), *text)) failed << QLatin1String(file);
  if (!WriteText(base + QStringLiteral("sonvia.skin"), SkinFileText())) failed << QStringLiteral("sonvia.skin");
  return failed;
}

}  // namespace skin
