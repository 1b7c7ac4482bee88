#pragma once
// The song's record: one field per column of the song tables, plus a few kept only in
// memory. A plain record without lock; it belongs to the song item it is attached to.
//
// A library holds tens of thousands of records, and most of their fields are empty or at
// their default for a local file, or are only stored and loaded: those live in a block of
// their own (MusicRecordExtra), made at the first write, so that a record without any of them
// takes a pointer for them all; the service's keys and the network address, empty for a local
// file but read everywhere, take a pointer each while empty, and the genre and channel text,
// of a few values among all songs, a pointer each into a pool (CompactText.h).

#include "media/CompactText.h"

#include <QString>
#include <memory>

struct MusicRecordExtra {
  QString Spare3;           // no operation reads or writes it
  QString Spare5;
  QString Spare6;
  QString ReleaseTimeText;  // display form of ReleaseTime; not stored
  QString Spare8;
  QString Spare9 = QStringLiteral("0");
  QString ReleaseTime;
  QString DownloadID;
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
  QString LrcFile;          // path of the lyrics file; "deletelrc": lyrics not to be loaded
  QString AlbumID;
  int Spare36 = 0;
  int Spare37 = 0;
  int ArtistSex = -1;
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

struct MusicRecord {
  QString Song;             // title
  QString Artist;
  QString Album;
  QString Gid;              // the song key: MD5 of the UTF-16LE path or address
  CompactText Sysid;        // the service's song id
  CompactText CmsID;        // the service's content id
  QString LSrc;             // full path of the local file
  CompactText NSrc;         // network address ("http://", "https://", "mms://"); empty for local files
  PooledText Genre;
  PooledText Stereo;        // channel text of the file
  int AddTime = 0;          // add date as a day number (DayNumber.h)
  int Frequency = 0;        // sample rate, Hz
  int TotleTime = 0;        // length, seconds
  int BitRate = 0;          // kbit/s
  int TrackNum = 0;
  int PlayCount = 0;
  int Lrc = 0;              // lyrics stored in the lyrics table
  int Pic = 0;              // cover picture saved
  int Default1 = 0;         // favourite mark
  int Default2 = 0;         // rating, 0 to 5 stars

  // The other fields: the record's own block, or one of defaults shared by every record that has
  // none.
  const MusicRecordExtra& Extra() const;
  // The record's own block, made from the defaults at the first call.
  MusicRecordExtra& EditExtra();

 private:
  // Owns the block; a copy of the record copies it.
  class ExtraBlock {
   public:
    ExtraBlock() = default;
    ExtraBlock(const ExtraBlock& other)
        : block(other.block ? std::make_unique<MusicRecordExtra>(*other.block) : nullptr) {}
    ExtraBlock& operator=(const ExtraBlock& other) {
      if (this != &other) block = other.block ? std::make_unique<MusicRecordExtra>(*other.block) : nullptr;
      return *this;
    }
    ExtraBlock(ExtraBlock&&) noexcept = default;
    ExtraBlock& operator=(ExtraBlock&&) noexcept = default;
    std::unique_ptr<MusicRecordExtra> block;
  };
  ExtraBlock m_extra;
};

// Destroys and frees a record made with new (nothing for NULL).
void DeleteMusicRecord(MusicRecord* record);

// The service key a list deduplicates by: Sysid when it is not empty, else CmsID.
const QString& ServiceKeyOf(const MusicRecord& record);
