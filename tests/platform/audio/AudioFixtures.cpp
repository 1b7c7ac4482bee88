#include "AudioFixtures.h"

#include "platform/audio/Decoder.h"
#include "platform/audio/FileSource.h"
#include "platform/audio/OutputFormat.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

namespace testaudio {

namespace {

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

// Makes `name` once with ffmpeg from the lavfi `source` and the encoder arguments.
std::string Generate(const QString& name, const QString& source, const QStringList& encoder) {
  static std::mutex mutex;
  static std::map<QString, std::string> made;
  std::lock_guard lock(mutex);
  if (auto it = made.find(name); it != made.end()) return it->second;
  const QString path = Folder().filePath(name);
  QStringList args{"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source};
  args << encoder << path;
  if (QProcess::execute(QStringLiteral("ffmpeg"), args) != 0) {
    throw std::runtime_error("ffmpeg could not make " + name.toStdString());
  }
  return made[name] = path.toStdString();
}

QString ToneSource() {
  const QString wave = QStringLiteral("%1*sin(2*PI*%2*t)").arg(kToneAmplitude).arg(kToneHz);
  return QStringLiteral("aevalsrc=%1|%1:s=44100:d=%2").arg(wave).arg(kToneSeconds);
}

}  // namespace

std::string ToneMp3() {
  return Generate("tone.mp3", ToneSource(), {"-c:a", "libmp3lame", "-b:a", "192k"});
}

std::string ToneWma() {
  return Generate("tone.wma", ToneSource(), {"-c:a", "wmav2", "-b:a", "192k"});
}

std::string LongMp3() {
  const QString source = QStringLiteral("aevalsrc=0.5*sin(2*PI*if(lt(t\\,%1)\\,440\\,1760)*t):s=44100:d=%2")
                             .arg(kLongSwitchSeconds)
                             .arg(kLongSeconds);
  return Generate("long.mp3", source, {"-ac", "1", "-c:a", "libmp3lame", "-b:a", "64k"});
}

std::string WriteTempFile(const std::string& name, const QByteArray& bytes) {
  const QString path = Folder().filePath(QString::fromStdString(name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write " + name);
  }
  return path.toStdString();
}

QByteArray ReadAll(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Samples DecodeFile(const std::string& path, bool allowWma) {
  int error = 0;
  auto source = audio::FileSource::Open(path, &error);
  if (!source) throw std::runtime_error("cannot read " + path);
  const std::unique_ptr<audio::Decoder> decoder = audio::Decoder::Make(std::move(source));
  if (!decoder) throw std::runtime_error("no decoding module");
  if (decoder->OpenSource(path, allowWma) != 0) {
    throw std::runtime_error("cannot decode " + path);
  }
  Samples all;
  std::int16_t block[4096 * audio::kOutputChannels];
  while (const int frames = decoder->Read(block, 4096)) {
    all.insert(all.end(), block, block + frames * audio::kOutputChannels);
  }
  return all;
}

Samples LoadCapture(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  Samples samples(static_cast<std::size_t>(bytes.size()) / sizeof(std::int16_t));
  if (!samples.empty()) std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(std::int16_t));
  return samples;
}

std::size_t FirstSoundFrame(const Samples& samples) {
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] != 0) return i / audio::kOutputChannels;
  }
  return samples.size() / audio::kOutputChannels;
}

double LeftFrequency(const Samples& samples, std::size_t from, std::size_t frames) {
  int crossings = 0;
  for (std::size_t i = from + 1; i < from + frames; ++i) {
    const std::int16_t a = samples.at((i - 1) * 2);
    const std::int16_t b = samples.at(i * 2);
    if ((a < 0) != (b < 0)) ++crossings;
  }
  return crossings / 2.0 / (static_cast<double>(frames) / audio::kOutputRate);
}

double LeftRms(const Samples& samples, std::size_t from, std::size_t frames) {
  double sum = 0;
  for (std::size_t i = from; i < from + frames; ++i) {
    const double s = samples.at(i * 2);
    sum += s * s;
  }
  return std::sqrt(sum / static_cast<double>(frames));
}

}  // namespace testaudio
