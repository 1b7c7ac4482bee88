#include "media/LibrarySchema.h"

#include <iterator>

namespace schema {
namespace {

struct ColumnDef {
  const char* name;
  const char* type;
};

// AllMusic and TempMusic share these columns.
constexpr ColumnDef kSongColumns[] = {
    {"Gid", "nvchar(40) primary key not NULL"},
    {"AddTime", "timestamp"},
    {"ArtistSex", "interger"}, {"Frequency", "interger"}, {"TotleTime", "interger"},
    {"BitRate", "interger"}, {"TrackNum", "interger"}, {"PlayCount", "interger"},
    {"State", "interger"}, {"Lrc", "interger"}, {"Pic", "interger"},
    {"Default1", "interger"}, {"Default2", "interger"}, {"Default3", "interger"},
    {"Default4", "interger"}, {"Default5", "interger"}, {"Default6", "interger"},
    {"Default7", "interger"}, {"Default8", "interger"}, {"Default9", "interger"},
    {"Default10", "interger"},
    {"AlbumID", "nvchar(128)"}, {"Song", "nvchar(128)"}, {"Artist", "nvchar(64)"},
    {"Sysid", "nvchar(40)"}, {"CmsID", "nvchar(40)"}, {"LSrc", "nvchar(260)"},
    {"NSrc", "nvchar(260)"}, {"Album", "nvchar(50)"}, {"Genre", "nvchar(50)"},
    {"ReleaseTime", "nvchar(30)"}, {"DownloadID", "nvchar(40)"}, {"Stereo", "nvchar(20)"},
    {"ArtistSpell", "nvchar(64)"}, {"ArtistZone", "nvchar(30)"}, {"AlbumType", "nvchar(30)"},
    {"AlbumSpell", "nvchar(30)"}, {"SongZone", "nvchar(30)"}, {"SongType", "nvchar(30)"},
    {"SongSort", "nvchar(30)"}, {"SongNation", "nvchar(30)"}, {"SongSpell", "nvchar(64)"},
    {"SongShort", "nvchar(30)"}, {"AlbumShort", "nvchar(30)"}, {"ArtistShort", "nvchar(30)"},
    {"TagInfo", "nvchar(64)"}, {"Topic", "nvchar(64)"}, {"PicFile", "nvchar(260)"},
    {"LrcFile", "nvchar(260)"},
};
static_assert(std::size(kSongColumns) == kSongColumnCount);

QString SongTable(const char* name) {
  QStringList columns;
  for (const ColumnDef& c : kSongColumns)
    columns << QLatin1String(c.name) + u' ' + QLatin1String(c.type);
  return QStringLiteral("create table IF NOT EXISTS %1 (%2)").arg(QLatin1String(name), columns.join(u", "));
}

}  // namespace

QStringList MusicOptTables() {
  return {QStringLiteral(
      "create table IF NOT EXISTS MusicOpt (Gid nvchar(40) primary key not NULL, Rank interger, "
      "Totle interger, Year interger, Month interger, Day interger, Hour interger, Minute interger)")};
}

QStringList AllMusicTables() {
  return {SongTable("AllMusic"),
          QStringLiteral("create table IF NOT EXISTS %1 (First interger, Last interger)").arg(kPendingListRows)};
}
QStringList TempMusicTables() { return {SongTable("TempMusic")}; }

QStringList TreeTables() {
  return {QStringLiteral(
              "create table IF NOT EXISTS TreeNode (Key nvchar(128) not NULL, Id nvchar(64), "
              "Name nvchar(128), Condition nvchar(128), Edit interger, Type interger, IconId interger)"),
          QStringLiteral("create table IF NOT EXISTS TreeList (Key nvchar(40) not NULL, Gid nvchar(128))"),
          // A song stands in a list once. A tree saved before the index came may hold a pair
          // twice (an addition written again after a crash): the copies go, once, before it is
          // made.
          QStringLiteral("delete from TreeList where not exists (select 1 from sqlite_master where type = 'index' "
                         "and name = 'TreeListEntry') and rowid not in (select min(rowid) from TreeList group by Key, Gid)"),
          QStringLiteral("create unique index IF NOT EXISTS TreeListEntry on TreeList (Key, Gid)")};
}

QStringList LyricTables() {
  return {QStringLiteral("create table IF NOT EXISTS Lyrics(Gid nvchar(40) primary key not NULL, Lrc nvchar(8192))")};
}

const std::vector<DataFile>& DataFiles() {
  static const std::vector<DataFile> files{
      {kMusicOptFile, &MusicOptTables, {QStringLiteral("MusicOpt")}},
      {kAllMusicFile, &AllMusicTables, {QStringLiteral("AllMusic")}},
      {kTempMusicFile, &TempMusicTables, {QStringLiteral("TempMusic")}},
      {kTreeFile, &TreeTables, {QStringLiteral("TreeNode"), QStringLiteral("TreeList")}},
      {kLyricFile, &LyricTables, {QStringLiteral("Lyrics")}},
  };
  return files;
}

const DataFile* DataFileNamed(const QString& name) {
  for (const DataFile& file : DataFiles())
    if (file.name == name) return &file;
  return nullptr;
}

const QStringList& SongColumns() {
  static const QStringList names = [] {
    QStringList out;
    for (const ColumnDef& c : kSongColumns) out << QLatin1String(c.name);
    return out;
  }();
  return names;
}

}  // namespace schema
