/*
 * Synthesises test audio by running ffmpeg as a child process, builds a raw tag block in memory
 * and copies files. The tests chain these: one untagged source is made, each case copies it, and a
 * block may be appended to the copy's bytes.
 */
#include "AudioFixtures.h"

#include <QFile>
#include <QProcess>

bool MakeAudioFile(const QString& path, int channels, const QStringList& extraArgs, int seconds) {
  const bool wma = path.endsWith(QStringLiteral(".wma"));
  QStringList args = {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds),
                      QStringLiteral("-ac"), QString::number(channels), QStringLiteral("-b:a"), QStringLiteral("128k"),
                      QStringLiteral("-map_metadata"), QStringLiteral("-1"), QStringLiteral("-fflags"), QStringLiteral("+bitexact")};
  // Any path not ending in lowercase ".wma" takes the MP3 branch, which switches off both ID3
  // versions.
  if (wma) {
    args << QStringLiteral("-c:a") << QStringLiteral("wmav2");
  } else {
    args << QStringLiteral("-c:a") << QStringLiteral("libmp3lame") << QStringLiteral("-id3v2_version") << QStringLiteral("0")
         << QStringLiteral("-write_id3v1") << QStringLiteral("0");
  }
  // Placed after the defaults, so a "-metadata" here still lands although "-map_metadata -1"
  // dropped the input's tags.
  args << extraArgs << path;
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), args);
  // Also false when ffmpeg could not be started.
  if (!ffmpeg.waitForFinished(60000)) {
    ffmpeg.kill();
    ffmpeg.waitForFinished(5000);
    return false;
  }
  return ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0 && QFile::exists(path);
}

QByteArray Id3v1Block(const QByteArray& title, const QByteArray& artist, const QByteArray& album,
                      const QByteArray& year) {
  auto field = [](const QByteArray& bytes, int size) {
    QByteArray f = bytes.left(size);
    f.append(QByteArray(size - f.size(), '\0'));
    return f;
  };
  QByteArray block("TAG");
  // 3 + 4 * 30 + 4 = 127 bytes; the genre byte makes 128.
  block += field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) + field(QByteArray(), 30);
  block += char(255);  // no genre
  return block;
}

bool CopyFile(const QString& from, const QString& to) {
  // QFile::copy refuses an existing target.
  QFile::remove(to);
  return QFile::copy(from, to);
}
