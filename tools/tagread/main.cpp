// tagread FILE...: reads each file as the player does when it adds a local song and prints
// the song record's fields. Exit status 1 when a file could not be read.

#include "core/MD5Checksum.h"
#include "core/UIText.h"
#include "media/FileTagInfo.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

// Runs each named file through the player's own media object and prints what that filled in. For
// every file a fresh song and record are made, the record gets its key and absolute path, and it
// is attached before the tags are read. A file that cannot be read is still printed, marked as
// such, and the loop goes on.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  SelectUIText(936);
  QTextStream out(stdout);
  const QStringList files = app.arguments().mid(1);
  if (files.isEmpty()) {
    QTextStream(stderr) << "usage: tagread FILE...\n";
    return 2;
  }
  int status = 0;
  for (const QString& file : files) {
    const QString path = QFileInfo(file).absoluteFilePath();
    IMedia* song = CreateMedia(0);
    auto* record = new MusicRecord;
    record->Gid = SongKey(path);
    record->LSrc = path;
    song->Attach(record, nullptr);
    // The year is printed from this structure, the other fields from the record.
    FileTagInfo tags;
    const int read = song->ReadFileTags(tags);
    // Never reset, so one unreadable file among several still gives exit status 1.
    if (!read) status = 1;
    out << path << (read ? "" : "  (not read)") << '\n'
        << "  Gid        " << record->Gid << '\n'
        << "  Song       " << record->Song << '\n'
        << "  Artist     " << record->Artist << '\n'
        << "  Album      " << record->Album << '\n'
        << "  Genre      " << record->Genre.Str() << '\n'
        << "  Year       " << tags.Year << '\n'
        << "  TrackNum   " << record->TrackNum << '\n'
        << "  Frequency  " << record->Frequency << '\n'
        << "  TotleTime  " << record->TotleTime << '\n'
        << "  BitRate    " << record->BitRate << '\n'
        << "  Stereo     " << record->Stereo.Str() << '\n';
    // Comes after the printing, which still uses the attached record.
    song->Release();
  }
  return status;
}
