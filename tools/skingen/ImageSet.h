#pragma once
// The drawn kit in memory: pictures (written as BMP) and animations (written as GIF), by file name.

#include <QColor>
#include <QImage>
#include <map>
#include <string>
#include <vector>

namespace skin {

// An animation's frames and the two colours every frame blends between (its palette's ends).
struct Animation {
  std::vector<QImage> frames;
  QColor from, to;
};

struct ImageSet {
  std::map<std::string, QImage> pictures;
  std::map<std::string, Animation> animations;

  // The picture of that name; throws when it has not been drawn yet.
  const QImage& Picture(const std::string& name) const;
};

}  // namespace skin
