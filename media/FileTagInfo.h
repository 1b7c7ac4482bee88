#pragma once
// The values the tag functions exchange with a song item; lives on the caller's stack for
// one call. Preset texts (title, artist, album, genre) are kept by the tag reading.

#include <QString>

struct FileTagInfo {
  int SampleRate = 0;  // Hz
  int Length = 0;      // seconds
  int BitRate = 0;     // kbit/s
  int TrackNum = 0;
  QString Channels;    // channel text of the UI text table
  QString Title;
  QString Artist;
  QString Album;
  QString Year;
  QString Genre;
};
