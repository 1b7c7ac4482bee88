#include "SongFiles.h"

#include "BenchLibrary.h"

#include "media/IMedia.h"
#include "media/MusicRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tstring.h>

namespace {

TagLib::String Wide(const QString& text) { return TagLib::String(text.toStdWString()); }

}  // namespace

bool MakeSongTemplate(const QString& path, const ToneFormat& format) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=%1").arg(format.seconds),
                QStringLiteral("-ac"), QString::number(format.channels), QStringLiteral("-ar"), QString::number(format.rate),
                QStringLiteral("-b:a"), QString::fromLatin1(format.bitrate), path});
  if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
    QTextStream(stderr) << "ffmpeg failed: " << ffmpeg.readAllStandardError() << '\n';
    return false;
  }
  return true;
}

bool WriteTaggedSong(const QString& templatePath, const QString& path, const SongTags& tags) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile::remove(path);
  if (!QFile::copy(templatePath, path)) return false;
  TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
  if (!file.isValid()) return false;
  TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
  tag->setTitle(Wide(tags.title));
  tag->setArtist(Wide(tags.artist));
  tag->setAlbum(Wide(tags.album));
  tag->setGenre(Wide(tags.genre));
  if (tags.year) tag->setYear(static_cast<unsigned>(tags.year));
  tag->setTrack(static_cast<unsigned>(tags.track));
  return file.save(TagLib::MPEG::File::ID3v2);
}

bool MakeLibraryMusic(const QString& musicFolder, int songs) {
  const QString templatePath = musicFolder + QStringLiteral(".template.mp3");
  // Half a second at 8 kbit/s: about a kilobyte, so that 50,000 of them stay small.
  if (!MakeSongTemplate(templatePath, {0.5, 1, 8000, "8k"})) return false;
  bool written = true;
  for (int n = 0; written && n < songs; ++n) {
    IMedia* song = MakeLibrarySong(musicFolder, n);
    const MusicRecord& record = *song->GetRecord();
    written = WriteTaggedSong(templatePath, record.LSrc,
                              {record.Song, record.Artist, record.Album, record.Genre, record.TrackNum});
    if (!written) QTextStream(stderr) << "could not write " << record.LSrc << '\n';
    song->Release();
  }
  QFile::remove(templatePath);
  return written;
}

bool MakeMusicLikeSong(const QString& path, int seconds, const QString& title, int silentTail) {
  QProcess ffmpeg;
  const QString d = QString::number(seconds);
  const QString silence =
      silentTail > 0 ? QStringLiteral(",volume=volume=0:enable='gte(t,%1)'").arg(seconds - silentTail) : QString();
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("anoisesrc=color=pink:amplitude=0.25:duration=") + d,
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=220:duration=") + d,
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=277:duration=") + d,
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=330:duration=") + d,
                QStringLiteral("-filter_complex"), QStringLiteral("[0][1][2][3]amix=inputs=4,aecho=0.8:0.7:60:0.4") + silence,
                QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-ar"), QStringLiteral("44100"),
                QStringLiteral("-b:a"), QStringLiteral("320k"), QStringLiteral("-metadata"), QStringLiteral("title=") + title,
                QStringLiteral("-metadata"), QStringLiteral("artist=Bench Ensemble"), QStringLiteral("-metadata"),
                QStringLiteral("album=Desktop Session"), path});
  if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0) {
    QTextStream(stderr) << "ffmpeg failed: " << ffmpeg.readAllStandardError() << '\n';
    return false;
  }
  return true;
}
