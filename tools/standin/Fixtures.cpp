#include "Fixtures.h"

#include "platform/text/AnsiText.h"

#include <QFile>
#include <cmath>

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

std::string MakeToneWav(int seconds, int hertz) {
  const int rate = 22050;
  const unsigned samples = static_cast<unsigned>(rate * seconds);
  std::string wav(44 + static_cast<size_t>(samples) * 2, '\0');
  auto put = [&wav](size_t at, unsigned value, int bytes) {
    for (int i = 0; i < bytes; ++i) wav[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  wav.replace(0, 4, "RIFF");
  put(4, static_cast<unsigned>(wav.size() - 8), 4);
  wav.replace(8, 8, "WAVEfmt ");
  put(16, 16, 4);        // format block size
  put(20, 1, 2);         // PCM
  put(22, 1, 2);         // mono
  put(24, rate, 4);
  put(28, rate * 2, 4);  // bytes a second
  put(32, 2, 2);         // block alignment
  put(34, 16, 2);        // bits a sample
  wav.replace(36, 4, "data");
  put(40, samples * 2, 4);
  for (unsigned i = 0; i < samples; ++i) {
    const double value = 8000.0 * std::sin(2.0 * M_PI * hertz * i / rate);
    put(44 + static_cast<size_t>(i) * 2, static_cast<unsigned>(static_cast<int>(value)) & 0xFFFF, 2);
  }
  return wav;
}

}  // namespace standin
