/*
 * Encodes one template song and writes every corpus file from it with tags and a path worked out
 * from the file's index. A marker file, created last, tells later runs that the corpus is complete
 * and can be kept. The other two functions set the state of the page cache before a run: one drops
 * the files' pages, the other reads them in.
 */
#include "Corpus.h"

#include "SongFiles.h"

#include "media/ScanFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <fcntl.h>
#include <unistd.h>

namespace {

// With these two, an artist has 100 songs.
constexpr int kFilesPerAlbum = 20;
constexpr int kAlbumsPerArtist = 5;

// The count is part of the name, so a corpus made for another count is not taken for this one.
QString MarkerOf(const QString& folder, int count) {
  return folder + QStringLiteral("/.complete-%1").arg(count);
}

// One CBR file of 34 seconds (about 544 KB): just above the scans' minimum size.
bool MakeTemplate(const QString& path) {
  if (!MakeSongTemplate(path, {34, 2, 44100, "128k"})) return false;
  const qint64 size = QFileInfo(path).size();
  return size >= static_cast<qint64>(kScanMinFileSize) && size <= static_cast<qint64>(kScanMaxFileSize);
}

// Index 123 gives album 6 (123 / 20), artist 1 (6 / 5), track 4 (123 % 20 + 1) and 2003 as the
// last field.
bool MakeSong(const QString& templatePath, const QString& path, int index) {
  const int album = index / kFilesPerAlbum;
  return WriteTaggedSong(templatePath, path,
                         {QStringLiteral("歌曲 %1").arg(index), QStringLiteral("歌手 %1").arg(album / kAlbumsPerArtist),
                          QStringLiteral("专辑 %1").arg(album), QStringLiteral("Pop"), index % kFilesPerAlbum + 1,
                          2000 + index % 20});
}

}  // namespace

bool EnsureCorpus(const QString& folder, int count) {
  if (QFile::exists(MarkerOf(folder, count))) return true;
  // No matching marker means a missing, unfinished or differently sized corpus: everything below
  // the folder is deleted, so it must hold nothing but the corpus.
  QDir(folder).removeRecursively();
  if (!QDir().mkpath(folder)) return false;
  const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  // The parent folder is closed to other users as well, so it too should belong to the benchmark.
  QFile::setPermissions(QFileInfo(folder).absolutePath(), ownerOnly);
  QFile::setPermissions(folder, ownerOnly);
  const QString templatePath = folder + QStringLiteral("/.template.mp3");
  if (!MakeTemplate(templatePath)) return false;
  QTextStream out(stdout);
  out << "making " << count << " tagged MP3 files in " << folder << " ..." << Qt::endl;
  for (int i = 0; i < count; ++i) {
    const int album = i / kFilesPerAlbum;
    // Index 123 becomes "Artist 001/Album 0006/04 Track.mp3"; the padding keeps names in numeric
    // order.
    const QString path = folder + QStringLiteral("/Artist %1/Album %2/%3 Track.mp3")
                                      .arg(album / kAlbumsPerArtist, 3, 10, QLatin1Char('0'))
                                      .arg(album, 4, 10, QLatin1Char('0'))
                                      .arg(i % kFilesPerAlbum + 1, 2, 10, QLatin1Char('0'));
    if (!MakeSong(templatePath, path, i)) {
      QTextStream(stderr) << "could not write " << path << '\n';
      return false;
    }
  }
  QFile::remove(templatePath);
  // Written only after every song succeeded. A run that stops earlier leaves no marker, and the
  // next one starts from an empty folder.
  QFile marker(MarkerOf(folder, count));
  return marker.open(QIODevice::WriteOnly);
}

int EvictCorpus(const QString& folder) {
  int files = 0;
  QDirIterator it(folder, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const int fd = ::open(QFile::encodeName(it.next()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ::fdatasync(fd);
    // Offset 0 with length 0 means the whole file. The kernel drops only clean pages, which is why
    // the data is synced first. The call returns its error number directly, 0 for success.
    if (::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0) ++files;
    ::close(fd);
  }
  return files;
}

qint64 WarmCorpus(const QString& folder) {
  qint64 total = 0;
  QDirIterator it(folder, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (file.open(QIODevice::ReadOnly)) total += file.readAll().size();
  }
  return total;
}
