#include "Fixtures.h"

#include "platform/text/AnsiText.h"

#include <QDirIterator>
#include <QFile>

namespace standin {

std::string LoadFixture(const std::string& folder, const std::string& name) {
  const QString path = folder.empty() ? QStringLiteral(":/standin/") + QString::fromStdString(name)
                                      : QString::fromStdString(folder + '/' + name);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = file.readAll();
  if (name.find(".gbk.") != std::string::npos) bytes = text::ToAnsi(text::FromUtf8(bytes));
  return bytes.toStdString();
}

std::string FillBase(std::string text, const std::string& baseUrl) {
  static const std::string kMark = "{base}";
  for (size_t at = text.find(kMark); at != std::string::npos; at = text.find(kMark, at + baseUrl.size())) {
    text.replace(at, kMark.size(), baseUrl);
  }
  return text;
}

std::string MakeBitmap(int width, int height) {
  const int rowBytes = (width * 3 + 3) & ~3;
  const int pixelBytes = rowBytes * height;
  std::string bmp(54 + static_cast<size_t>(pixelBytes), '\0');
  auto put32 = [&bmp](size_t at, unsigned value) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, static_cast<unsigned>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<unsigned>(width));
  put32(22, static_cast<unsigned>(height));
  bmp[26] = 1;   // planes
  bmp[28] = 24;  // bits per pixel
  put32(34, static_cast<unsigned>(pixelBytes));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t at = 54 + static_cast<size_t>(y * rowBytes + x * 3);
      bmp[at] = static_cast<char>(160 + (95 * x) / width);  // blue
      bmp[at + 1] = static_cast<char>((200 * y) / height);  // green
      bmp[at + 2] = static_cast<char>(60);                  // red
    }
  }
  return bmp;
}

std::vector<std::pair<std::string, std::string>> Songs() {
  static const QString kFolder = QStringLiteral(":/standin-songs");
  std::vector<std::pair<std::string, std::string>> songs;
  QDirIterator it(kFolder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (file.open(QIODevice::ReadOnly)) songs.emplace_back(file.fileName().mid(kFolder.size()).toStdString(), file.readAll().toStdString());
  }
  return songs;
}

}  // namespace standin
