#pragma once
// The tables of the five library databases, exactly as the player has always created them
// (declared types "interger" and "nvchar" included; SQLite derives the affinities from them).

#include <QString>
#include <QStringList>
#include <vector>

namespace schema {

// File names in the data folder.
inline const QString kMusicOptFile = QStringLiteral("MusicOperate2.db");
inline const QString kAllMusicFile = QStringLiteral("AllMusic2.db");
inline const QString kTempMusicFile = QStringLiteral("TempMusic2.db");
inline const QString kTreeFile = QStringLiteral("Tree2.db");
inline const QString kLyricFile = QStringLiteral("Lyric2.db");

// The creation statements of each file, in the order they run.
QStringList MusicOptTables();
QStringList AllMusicTables();
QStringList TempMusicTables();
QStringList TreeTables();
QStringList LyricTables();

// A database file of the data folder: its name, the statements that make its tables, and the
// tables a file of it must hold as they make them (a file may hold more).
struct DataFile {
  QString name;
  QStringList (*creation)();
  QStringList tables;
};
// The five, in the order CVTConf::OpenDatabases opens them.
const std::vector<DataFile>& DataFiles();
// The one of that file name, or nullptr.
const DataFile* DataFileNamed(const QString& name);

// AllMusic2.db's record of the songs that a group of additions saved before its list rows were
// committed (CLibraryBatch): rowid ranges of AllMusic, First to Last. A start gives those
// songs their list rows (CVTMediaData::RestorePendingListRows).
inline const QString kPendingListRows = QStringLiteral("PendingListRows");

// The 49 columns of AllMusic and TempMusic in table order; readers address them by position.
const QStringList& SongColumns();

// Positions of the song-table columns.
enum SongColumn {
  colGid = 0, colAddTime, colArtistSex, colFrequency, colTotleTime, colBitRate, colTrackNum,
  colPlayCount, colState, colLrc, colPic, colDefault1, colDefault10 = colDefault1 + 9,
  colAlbumID, colSong, colArtist, colSysid, colCmsID, colLSrc, colNSrc, colAlbum, colGenre,
  colReleaseTime, colDownloadID, colStereo, colArtistSpell, colArtistZone, colAlbumType,
  colAlbumSpell, colSongZone, colSongType, colSongSort, colSongNation, colSongSpell, colSongShort,
  colAlbumShort, colArtistShort, colTagInfo, colTopic, colPicFile, colLrcFile,
  kSongColumnCount
};
static_assert(kSongColumnCount == 49);

}  // namespace schema
