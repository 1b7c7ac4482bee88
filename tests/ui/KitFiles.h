#pragma once
// Reading the committed skin kit the way the player reads it: layout files through TinyXML,
// bitmaps with their header (bit depth), pictures as images.

#include <QImage>
#include <QString>
#include <map>
#include <string>
#include <vector>

namespace kit {

// The kit folder of the source tree, with a trailing '/'.
QString SkinFolder();

struct BmpHeader {
  bool valid = false;
  int width = 0, height = 0;  // height positive (bottom-up or top-down alike)
  int bitsPerPixel = 0;
  int compression = -1;
};
BmpHeader ReadBmpHeader(const QString& path);

// A kit picture, opaque 32-bit; null when missing.
QImage LoadPicture(const std::string& name);

struct Ctrl {
  int wndId, id, x, y, width, height, aligntype;
  std::string name;
};

struct LayoutFile {
  bool parsed = false;
  std::vector<Ctrl> ctrls;      // in document order
  std::map<int, Ctrl> byId;     // the last entry of each id, as the layout table keeps it
  std::vector<std::string> missingAttributes;  // "ctrl <id>: <attribute>"
};
LayoutFile LoadLayout(const std::string& fileName);

// The system colours of "sonvia.skin" as 0xRRGGBB, by name, in file order; empty when unreadable.
std::vector<std::pair<std::string, unsigned>> SkinSystemColours();

// Pixel as 0xRRGGBB.
inline unsigned Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

}  // namespace kit
