#include "media/SongRow.h"

#include "media/ApostropheEscape.h"
#include "media/DayNumber.h"
#include "media/IMedia.h"
#include "media/LibrarySchema.h"
#include "media/MusicRecord.h"
#include "media/VTStatement.h"

#include <QDate>
#include <iterator>

namespace songrow {
namespace {

using namespace schema;

// Columns 2 to 48 in table order, as the statements bind them.
QStringList ValueColumns() { return SongColumns().mid(colArtistSex); }

// Binds columns 2 to 48 from parameter `first` on.
void BindValues(CVTStatement& st, IMedia* song, int first) {
  const MusicRecord& r = *song->GetRecord();
  auto at = [first](SongColumn column) { return first + (column - colArtistSex); };
  st.Bind(at(colArtistSex), r.ArtistSex).Bind(at(colFrequency), r.Frequency)
      .Bind(at(colTotleTime), r.TotleTime).Bind(at(colBitRate), r.BitRate)
      .Bind(at(colTrackNum), r.TrackNum).Bind(at(colPlayCount), r.PlayCount)
      .Bind(at(colState), song->GetFlags()).Bind(at(colLrc), r.Lrc).Bind(at(colPic), r.Pic);
  const int defaults[10] = {r.Default1, r.Default2, r.Default3, r.Default4, r.Default5,
                            r.Default6, r.Default7, r.Default8, r.Default9, r.Default10};
  for (int i = 0; i < 10; ++i) st.Bind(at(SongColumn(colDefault1 + i)), defaults[i]);
  st.Bind(at(colAlbumID), r.AlbumID).Bind(at(colSong), EscapeApostrophes(r.Song))
      .Bind(at(colArtist), EscapeApostrophes(r.Artist)).Bind(at(colSysid), r.Sysid)
      .Bind(at(colCmsID), r.CmsID).Bind(at(colLSrc), EscapeApostrophes(r.LSrc))
      .Bind(at(colNSrc), EscapeApostrophes(r.NSrc)).Bind(at(colAlbum), EscapeApostrophes(r.Album))
      .Bind(at(colGenre), r.Genre).Bind(at(colReleaseTime), r.ReleaseTime)
      .Bind(at(colDownloadID), r.DownloadID).Bind(at(colStereo), r.Stereo)
      .Bind(at(colArtistSpell), r.ArtistSpell).Bind(at(colArtistZone), r.ArtistZone)
      .Bind(at(colAlbumType), r.AlbumType).Bind(at(colAlbumSpell), r.AlbumSpell)
      .Bind(at(colSongZone), r.SongZone).Bind(at(colSongType), r.SongType)
      .Bind(at(colSongSort), r.SongSort).Bind(at(colSongNation), r.SongNation)
      .Bind(at(colSongSpell), r.SongSpell).Bind(at(colSongShort), r.SongShort)
      .Bind(at(colAlbumShort), r.AlbumShort).Bind(at(colArtistShort), r.ArtistShort)
      .Bind(at(colTagInfo), r.TagInfo).Bind(at(colTopic), r.Topic)
      .Bind(at(colPicFile), r.PicFile).Bind(at(colLrcFile), r.LrcFile);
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
  r.ArtistSex = st.Int(colArtistSex);
  r.Frequency = st.Int(colFrequency);
  r.TotleTime = st.Int(colTotleTime);
  r.BitRate = st.Int(colBitRate);
  r.TrackNum = st.Int(colTrackNum);
  r.PlayCount = st.Int(colPlayCount);
  state = st.Int(colState);
  r.Lrc = st.Int(colLrc);
  r.Pic = st.Int(colPic);
  int* defaults[10] = {&r.Default1, &r.Default2, &r.Default3, &r.Default4, &r.Default5,
                       &r.Default6, &r.Default7, &r.Default8, &r.Default9, &r.Default10};
  for (int i = 0; i < 10; ++i) *defaults[i] = st.Int(colDefault1 + i);
  r.AlbumID = text(colAlbumID);
  r.Song = UnescapeApostrophes(st.Text(colSong));
  r.Artist = UnescapeApostrophes(text(colArtist));
  r.Sysid = st.Text(colSysid);
  r.CmsID = st.Text(colCmsID);
  r.LSrc = UnescapeApostrophes(st.Text(colLSrc));
  r.NSrc = UnescapeApostrophes(st.Text(colNSrc));
  r.Album = UnescapeApostrophes(text(colAlbum));
  r.Genre = text(colGenre);
  r.ReleaseTime = text(colReleaseTime);
  r.ReleaseTimeText = r.ReleaseTime;  // the store has no display form for any release time
  r.DownloadID = st.Text(colDownloadID);
  r.Stereo = text(colStereo);
  r.ArtistSpell = text(colArtistSpell);
  r.ArtistZone = text(colArtistZone);
  r.AlbumType = text(colAlbumType);
  r.AlbumSpell = text(colAlbumSpell);
  r.SongZone = text(colSongZone);
  r.SongType = text(colSongType);
  r.SongSort = text(colSongSort);
  r.SongNation = text(colSongNation);
  r.SongSpell = st.Text(colSongSpell);
  r.SongShort = st.Text(colSongShort);
  r.AlbumShort = text(colAlbumShort);
  r.ArtistShort = text(colArtistShort);
  r.TagInfo = text(colTagInfo);
  r.Topic = text(colTopic);
  r.PicFile = st.Text(colPicFile);
  r.LrcFile = st.Text(colLrcFile);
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
