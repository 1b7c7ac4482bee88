#include "media/SongRow.h"

#include "media/ApostropheEscape.h"
#include "media/DayNumber.h"
#include "media/IMedia.h"
#include "media/LibrarySchema.h"
#include "media/MusicRecord.h"
#include "media/VTStatement.h"

#include <QDate>
#include <iterator>
#include <utility>

namespace songrow {
namespace {

using namespace schema;

// The text columns whose fields live in the record's extra block, in table order; `repeats`:
// a column whose values repeat from row to row, read shared with the row before.
struct ExtraText {
  SongColumn column;
  QString MusicRecordExtra::*field;
  bool repeats;
};
constexpr ExtraText kExtraTexts[] = {
    {colAlbumID, &MusicRecordExtra::AlbumID, true},         {colReleaseTime, &MusicRecordExtra::ReleaseTime, true},
    {colDownloadID, &MusicRecordExtra::DownloadID, false},  {colArtistSpell, &MusicRecordExtra::ArtistSpell, true},
    {colArtistZone, &MusicRecordExtra::ArtistZone, true},   {colAlbumType, &MusicRecordExtra::AlbumType, true},
    {colAlbumSpell, &MusicRecordExtra::AlbumSpell, true},   {colSongZone, &MusicRecordExtra::SongZone, true},
    {colSongType, &MusicRecordExtra::SongType, true},       {colSongSort, &MusicRecordExtra::SongSort, true},
    {colSongNation, &MusicRecordExtra::SongNation, true},   {colSongSpell, &MusicRecordExtra::SongSpell, false},
    {colSongShort, &MusicRecordExtra::SongShort, false},    {colAlbumShort, &MusicRecordExtra::AlbumShort, true},
    {colArtistShort, &MusicRecordExtra::ArtistShort, true}, {colTagInfo, &MusicRecordExtra::TagInfo, true},
    {colTopic, &MusicRecordExtra::Topic, true},             {colPicFile, &MusicRecordExtra::PicFile, false},
    {colLrcFile, &MusicRecordExtra::LrcFile, false},
};

// The number columns whose fields live there.
constexpr std::pair<SongColumn, int MusicRecordExtra::*> kExtraNumbers[] = {
    {colArtistSex, &MusicRecordExtra::ArtistSex},
    {SongColumn(colDefault1 + 2), &MusicRecordExtra::Default3},
    {SongColumn(colDefault1 + 3), &MusicRecordExtra::Default4},
    {SongColumn(colDefault1 + 4), &MusicRecordExtra::Default5},
    {SongColumn(colDefault1 + 5), &MusicRecordExtra::Default6},
    {SongColumn(colDefault1 + 6), &MusicRecordExtra::Default7},
    {SongColumn(colDefault1 + 7), &MusicRecordExtra::Default8},
    {SongColumn(colDefault1 + 8), &MusicRecordExtra::Default9},
    {SongColumn(colDefault1 + 9), &MusicRecordExtra::Default10},
};

// Columns 2 to 48 in table order, as the statements bind them.
QStringList ValueColumns() { return SongColumns().mid(colArtistSex); }

// Binds columns 2 to 48 from parameter `first` on.
void BindValues(CVTStatement& st, IMedia* song, int first) {
  const MusicRecord& r = *song->GetRecord();
  const MusicRecordExtra& x = r.Extra();
  auto at = [first](SongColumn column) { return first + (column - colArtistSex); };
  st.Bind(at(colArtistSex), x.ArtistSex).Bind(at(colFrequency), r.Frequency)
      .Bind(at(colTotleTime), r.TotleTime).Bind(at(colBitRate), r.BitRate)
      .Bind(at(colTrackNum), r.TrackNum).Bind(at(colPlayCount), r.PlayCount)
      .Bind(at(colState), song->GetFlags()).Bind(at(colLrc), r.Lrc).Bind(at(colPic), r.Pic);
  const int defaults[10] = {r.Default1, r.Default2, x.Default3, x.Default4, x.Default5,
                            x.Default6, x.Default7, x.Default8, x.Default9, x.Default10};
  for (int i = 0; i < 10; ++i) st.Bind(at(SongColumn(colDefault1 + i)), defaults[i]);
  st.Bind(at(colSong), EscapeApostrophes(r.Song)).Bind(at(colArtist), EscapeApostrophes(r.Artist))
      .Bind(at(colSysid), r.Sysid).Bind(at(colCmsID), r.CmsID).Bind(at(colLSrc), EscapeApostrophes(r.LSrc))
      .Bind(at(colNSrc), EscapeApostrophes(r.NSrc)).Bind(at(colAlbum), EscapeApostrophes(r.Album))
      .Bind(at(colGenre), r.Genre).Bind(at(colStereo), r.Stereo);
  for (const ExtraText& extra : kExtraTexts) st.Bind(at(extra.column), x.*extra.field);
}

}  // namespace

QString InsertStatement(const QString& table) {
  QStringList params;
  const qsizetype count = ValueColumns().size();
  for (qsizetype i = 0; i < count; ++i) params << u'?' + QString::number(i + 2);
  return QStringLiteral("insert into %1 (%2) values (?1, datetime('now','localtime'), %3)")
      .arg(table, SongColumns().join(u", "), params.join(u", "));
}

QString UpdateStatement(const QString& table) {
  const QStringList columns = ValueColumns();
  QStringList sets;
  for (qsizetype i = 0; i < columns.size(); ++i) sets << columns[i] + QStringLiteral(" = ?") + QString::number(i + 1);
  return QStringLiteral("update %1 set %2 where Gid = ?%3").arg(table, sets.join(u", ")).arg(columns.size() + 1);
}

QString SelectStatement(const QString& table) {
  return QStringLiteral("select %1, rowid from %2").arg(SongColumns().join(u", "), table);
}

QString SelectRangeStatement(const QString& table) {
  return QStringLiteral("select %1, rowid from %2 where rowid between ?1 and ?2 order by rowid desc")
      .arg(SongColumns().join(u", "), table);
}

QString NewestFirstStatement(const QString& table) {
  return QStringLiteral("select rowid from %1 order by AddTime desc, rowid desc").arg(table);
}

void BindInsert(CVTStatement& statement, IMedia* song) {
  statement.Bind(1, song->GetRecord()->Gid);
  BindValues(statement, song, 2);
}

void BindUpdate(CVTStatement& statement, IMedia* song) {
  BindValues(statement, song, 1);
  statement.Bind(kSongColumnCount - 1, song->GetRecord()->Gid);
}

qint64 ReadRow(const CVTStatement& st, MusicRecord& r, int& state, SharedRowTexts* shared) {
  // Texts of their own in every row (keys, titles, paths) are read plainly.
  auto text = [&st, shared](SongColumn column) {
    return shared ? st.Text(column, shared->column[column]) : st.Text(column);
  };
  r.Gid = st.Text(colGid);
  const QString stored = st.Text(colAddTime);
  r.AddTime = AddDateFromStoredTime(stored);
  r.Frequency = st.Int(colFrequency);
  r.TotleTime = st.Int(colTotleTime);
  r.BitRate = st.Int(colBitRate);
  r.TrackNum = st.Int(colTrackNum);
  r.PlayCount = st.Int(colPlayCount);
  state = st.Int(colState);
  r.Lrc = st.Int(colLrc);
  r.Pic = st.Int(colPic);
  r.Default1 = st.Int(colDefault1);
  r.Default2 = st.Int(colDefault1 + 1);
  r.Song = UnescapeApostrophes(st.Text(colSong));
  r.Artist = UnescapeApostrophes(text(colArtist));
  r.Sysid = st.Text(colSysid);
  r.CmsID = st.Text(colCmsID);
  r.LSrc = UnescapeApostrophes(st.Text(colLSrc));
  r.NSrc = UnescapeApostrophes(st.Text(colNSrc));
  r.Album = UnescapeApostrophes(text(colAlbum));
  r.Genre = text(colGenre);
  r.Stereo = text(colStereo);
  // The extra block only for a row that has a value in one of its columns.
  const MusicRecordExtra defaults;
  for (const auto& [column, field] : kExtraNumbers) {
    const int value = st.Int(column);
    if (value != defaults.*field) r.EditExtra().*field = value;
  }
  for (const ExtraText& extra : kExtraTexts) {
    QString value = extra.repeats ? text(extra.column) : st.Text(extra.column);
    if (!value.isEmpty()) r.EditExtra().*extra.field = std::move(value);
  }
  // The store has no display form for any release time.
  if (!r.Extra().ReleaseTime.isEmpty()) r.EditExtra().ReleaseTimeText = r.Extra().ReleaseTime;
  return AddTimeKey(stored);
}

int AddDateFromStoredTime(const QString& stored) {
  // "YYYY-MM-DD", read by hand: a date parser with a format costs more than the rest of a row.
  if (stored.size() < 10 || stored[4] != u'-' || stored[7] != u'-') return 0;
  auto number = [&stored](int from, int length) {
    int value = 0;
    for (int i = from; i < from + length; ++i) {
      if (!stored[i].isDigit()) return -1;
      value = value * 10 + stored[i].digitValue();
    }
    return value;
  };
  const QDate date(number(0, 4), number(5, 2), number(8, 2));
  return date.isValid() ? AddDateStamp(date) : 0;
}

qint64 AddTimeKey(QStringView stored) {
  static constexpr char16_t kForm[] = u"0000-00-00 00:00:00";
  constexpr qsizetype kLength = std::size(kForm) - 1;
  if (stored.size() != kLength) return -1;
  qint64 key = 0;
  for (qsizetype i = 0; i < kLength; ++i) {
    const char16_t c = stored[i].unicode();
    if (kForm[i] != u'0') {
      if (c != kForm[i]) return -1;
    } else if (c < u'0' || c > u'9') {
      return -1;
    } else {
      key = key * 10 + (c - u'0');
    }
  }
  return key;
}

}  // namespace songrow
