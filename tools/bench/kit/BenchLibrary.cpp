#include "BenchLibrary.h"

#include "core/MD5Checksum.h"
#include "core/VTConf.h"
#include "media/DayNumber.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/VTMediaData.h"
#include "media/VTStatement.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <memory>

namespace {

// A library as users have one: ten songs an album, three albums an artist (50,000 songs: 1,667
// artists, 5,000 albums), names of Chinese and Latin words, paths of some 100 characters.
constexpr int kSongsPerAlbum = 10;
constexpr int kAlbumsPerArtist = 3;
const char16_t* const kWords[] = {u"月亮", u"Blue", u"城市", u"Night", u"海边", u"Rain", u"时光", u"River",
                                  u"远方", u"Garden", u"星空", u"Paper", u"故乡", u"Silver", u"风", u"Echo"};
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

QString Words(int n, int count) {
  QString text;
  for (int i = 0; i < count; ++i) {
    if (i) text += u' ';
    text += QString::fromUtf16(kWords[(n / (i == 0 ? 1 : i * kWordCount)) % kWordCount]);
  }
  return text;
}

}  // namespace

IMedia* MakeLibrarySong(const QString& musicFolder, int n) {
  const int album = n / kSongsPerAlbum;
  const int artist = album / kAlbumsPerArtist;
  const int track = n % kSongsPerAlbum + 1;
  const QString artistName = QStringLiteral("%1乐队 %2").arg(Words(artist, 2)).arg(artist);
  const QString albumName = QStringLiteral("%1 (Deluxe Edition) %2").arg(Words(album * 7, 3)).arg(album);
  const QString songName = QStringLiteral("%1 %2").arg(Words(n * 13, 3)).arg(n);
  const QString folder = musicFolder + artistName + u'/' + QString::number(1990 + album % 35) + QStringLiteral(" - ") + albumName + u'/';
  if (track == 1) QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("%1 - %2.mp3").arg(track, 2, 10, QLatin1Char('0')).arg(songName);
  QFile file(path);
  if (!file.exists() && file.open(QIODevice::WriteOnly)) file.close();
  auto* record = new MusicRecord;
  record->Gid = QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0'));
  record->Song = songName;
  record->Artist = artistName;
  record->Album = albumName;
  record->Genre = QStringLiteral("Pop");
  record->Stereo = QStringLiteral("立体声");
  record->LSrc = path;
  record->Frequency = 44100;
  record->TotleTime = 200 + n % 100;
  record->BitRate = 320;
  record->TrackNum = track;
  record->AddTime = AddDateStamp(QDate::currentDate());
  IMedia* song = CreateMedia(0);
  song->Attach(record, nullptr);
  return song;
}

bool MakeLibraryFiles(const QString& dataPath, const QString& musicFolder, int songs) {
  CVTConf* conf = CVTConf::GetInstance();
  conf->CloseDatabases();
  conf->m_strDataPath = dataPath;
  QDir().mkpath(dataPath);
  auto data = std::make_unique<CVTMediaData>();
  for (int n = 0; n < songs; ++n) data->AddMedia(MakeLibrarySong(musicFolder, n));
  const bool saved = data->SaveLibrary() == 0;
  conf->OpenDatabases();
  data->LoadTreeXml(dataPath + QStringLiteral("tree.xml"));
  data->SaveTree();
  conf->CloseDatabases();
  return saved;
}

bool StoreLyrics(const QString& program, const QString& path, const QString& lyrics) {
  CVTConf* conf = CVTConf::GetInstance();
  conf->InitFolders(program);
  conf->OpenLyricDb();
  CVTStatement insert(conf->GetLyricDb(), QStringLiteral("insert or replace into Lyrics (Gid, Lrc) values (?, ?)"));
  const bool stored = insert.Bind(1, SongKey(path)).Bind(2, lyrics).Run() == 0;
  conf->CloseDatabases();
  return stored;
}
