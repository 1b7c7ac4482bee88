/*
 * Turns files of the skin folder into plain values that tests can compare. Each call builds its
 * path from SkinFolder and reads the file afresh, so no state is shared and the order of calls
 * does not matter. Failures are not thrown or logged here: an unreadable file gives a default,
 * null or empty result, so callers check `valid`, `parsed`, `isNull` or emptiness before trusting
 * the rest.
 */
#include "KitFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <tinyxml.h>

namespace kit {

// An unset variable reads as an empty string, which leaves the absolute path "/assets/skin/".
QString SkinFolder() { return qEnvironmentVariable("SONVIA_SOURCE_DIR") + QStringLiteral("/assets/skin/"); }

BmpHeader ReadBmpHeader(const QString& path) {
  QFile file(path);
  BmpHeader h;
  if (!file.open(QIODevice::ReadOnly)) return h;
  // 54 bytes are the 14-byte file header plus the 40-byte info header; a shorter file stays
  // invalid.
  const QByteArray b = file.read(54);
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return h;
  // The uchar casts prevent sign extension: with a signed char, a byte such as 0x97 would set all
  // the higher bits of the result.
  auto u16 = [&](int at) { return int(uchar(b[at])) | int(uchar(b[at + 1])) << 8; };
  auto s32 = [&](int at) { return static_cast<int>(static_cast<unsigned>(u16(at)) | static_cast<unsigned>(u16(at + 2)) << 16); };
  h.valid = true;
  h.width = s32(18);
  // A top-down BMP stores its height as a negative number, so -30 is reported as 30.
  h.height = std::abs(s32(22));
  h.bitsPerPixel = u16(28);
  h.compression = s32(30);
  return h;
}

QImage LoadPicture(const std::string& name) {
  QImage image(SkinFolder() + QString::fromStdString(name));
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

std::vector<std::pair<std::string, unsigned>> SkinSystemColours() {
  std::vector<std::pair<std::string, unsigned>> colours;
  QFile file(SkinFolder() + QStringLiteral("sonvia.skin"));
  if (!file.open(QIODevice::ReadOnly)) return colours;
  QString text = QString::fromUtf8(file.readAll());
  // Comments go first, so that a commented-out entry is not collected and a '}' inside a comment
  // does not end the block early.
  text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
  const qsizetype start = text.indexOf(QStringLiteral("@syscolors {"));
  if (start < 0) return colours;
  const QString block = text.mid(start, text.indexOf(u'}', start) - start);
  // An entry must fill its own line with six upper-case hex digits; anything else, lower-case
  // digits included, is skipped silently.
  const QRegularExpression entry(QStringLiteral("^\\s*(\\w+):\\s*#([0-9A-F]{6});\\s*$"), QRegularExpression::MultilineOption);
  for (auto it = entry.globalMatch(block); it.hasNext();) {
    const auto m = it.next();
    colours.emplace_back(m.captured(1).toStdString(), m.captured(2).toUInt(nullptr, 16));
  }
  return colours;
}

LayoutFile LoadLayout(const std::string& fileName) {
  LayoutFile layout;
  TiXmlDocument doc;
  const QByteArray path = QFile::encodeName(SkinFolder() + QString::fromStdString(fileName));
  if (!doc.LoadFile(path.constData()) || !doc.RootElement()) return layout;
  layout.parsed = true;
  for (TiXmlElement* wnd = doc.RootElement()->FirstChildElement("wnd"); wnd; wnd = wnd->NextSiblingElement("wnd")) {
    int wndId = 0;
    // A window without an id is reported, but its controls are still read, with window id 0.
    if (wnd->QueryIntAttribute("id", &wndId) != TIXML_SUCCESS) layout.missingAttributes.push_back("wnd: id");
    for (TiXmlElement* c = wnd->FirstChildElement("ctrl"); c; c = c->NextSiblingElement("ctrl")) {
      Ctrl ctrl{wndId, 0, 0, 0, 0, 0, 0, {}};
      const std::pair<const char*, int*> numbers[] = {{"id", &ctrl.id},       {"x", &ctrl.x},         {"y", &ctrl.y},
                                                      {"width", &ctrl.width}, {"height", &ctrl.height}, {"aligntype", &ctrl.aligntype}};
      // The id comes first because the messages quote it: a missing width on control 100 gives
      // "ctrl 100: width", a missing id "ctrl 0: id". A value that is not a number counts as
      // missing too.
      for (auto [attribute, value] : numbers)
        if (c->QueryIntAttribute(attribute, value) != TIXML_SUCCESS)
          layout.missingAttributes.push_back("ctrl " + std::to_string(ctrl.id) + ": " + attribute);
      if (const char* name = c->Attribute("name")) ctrl.name = name;
      layout.ctrls.push_back(ctrl);
      // The map spans all windows, so an id used in two of them keeps both entries in `ctrls` but
      // only the later one here.
      layout.byId[ctrl.id] = ctrl;
    }
  }
  return layout;
}

}  // namespace kit
