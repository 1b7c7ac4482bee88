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

bool MakeSongTemplate(const QString& path) {
  // Half a second of a tone at 8 kbit/s: under a kilobyte, so that 50,000 of them stay small.
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=0.5"),
                QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("8000"),
                QStringLiteral("-b:a"), QStringLiteral("8k"), QStringLiteral("-map_metadata"), QStringLiteral("-1"),
                QStringLiteral("-id3v2_version"), QStringLiteral("0"), QStringLiteral("-write_xing"), QStringLiteral("0"),
                path});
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
  tag->setTrack(static_cast<unsigned>(tags.track));
  return file.save(TagLib::MPEG::File::ID3v2);
}

bool MakeLibraryMusic(const QString& musicFolder, int songs) {
  const QString templatePath = musicFolder + QStringLiteral(".template.mp3");
  if (!MakeSongTemplate(templatePath)) return false;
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
