#pragma once
// The song's record: one field per column of the song tables, plus a few kept only in
// memory. A plain record without lock; it belongs to the song item it is attached to.

#include <QString>

struct MusicRecord {
  QString Song;             // title
  QString Artist;
  QString Spare3;           // no operation reads or writes it
  QString Album;
  QString Spare5;
  QString Spare6;
  QString ReleaseTimeText;  // display form of ReleaseTime; not stored
  QString Spare8;
  QString Spare9 = QStringLiteral("0");
  QString Gid;              // the song key: MD5 of the UTF-16LE path or address
  QString Sysid;            // the service's song id
  QString CmsID;            // the service's content id
  QString LSrc;             // full path of the local file
  QString NSrc;             // network address ("http://", "mms://"); empty for local files
  QString Genre;
  QString ReleaseTime;
  QString DownloadID;
  QString Stereo;           // channel text of the file
  QString ArtistSpell;
  QString ArtistZone;
  QString AlbumType;
  QString AlbumSpell;
  QString SongZone;
  QString SongType;
  QString SongSort;
  QString SongNation;
  QString SongSpell;
  QString SongShort;
  QString AlbumShort;
  QString ArtistShort;
  QString TagInfo;
  QString Topic;
  QString PicFile;          // path of the cover picture file
  int AddTime = 0;          // add date as a day number (DayNumber.h)
  QString LrcFile;          // path of the lyrics file; "deletelrc": lyrics not to be loaded
  int Spare36 = 0;
  int Spare37 = 0;
  QString AlbumID;
  int ArtistSex = -1;
  int Frequency = 0;        // sample rate, Hz
  int TotleTime = 0;        // length, seconds
  int BitRate = 0;          // kbit/s
  int TrackNum = 0;
  int PlayCount = 0;
  int Lrc = 0;              // lyrics stored in the lyrics table
  int Pic = 0;              // cover picture saved
  int Default1 = 0;         // favourite mark
  int Default2 = 0;         // rating, 0 to 5 stars
  int Default3 = 0;         // Default3 to Default10 are stored and loaded only
  int Default4 = 0;
  int Default5 = 0;
  int Default6 = 0;
  int Default7 = 0;
  int Default8 = 0;
  int Default9 = 0;
  int Default10 = 0;
  int Spare57 = 0;
};

// Destroys and frees a record made with new (nothing for NULL).
void DeleteMusicRecord(MusicRecord* record);

// The service key a list deduplicates by: Sysid when it is not empty, else CmsID.
const QString& ServiceKeyOf(const MusicRecord& record);
