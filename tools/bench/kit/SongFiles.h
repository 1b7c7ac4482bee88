#pragma once
// Real MP3 files for a generated library: a short tone made once (ffmpeg), copied to each song's
// path with the song's tags written into it (TagLib), so that a reference program that reads the
// files (mpd) finds the same music as the player's library.

#include <QString>

struct SongTags {
  QString title, artist, album, genre;
  int track = 0;
  int year = 0;  // 0: none
};

// A CBR tone of `seconds` at `path` (ffmpeg); false with a message on stderr when ffmpeg fails.
struct ToneFormat {
  double seconds;
  int channels;
  int rate;
  const char* bitrate;  // "128k"
};
bool MakeSongTemplate(const QString& path, const ToneFormat& format);
// `templatePath` copied to `path` (its folder made) with `tags` as an ID3v2 tag.
bool WriteTaggedSong(const QString& templatePath, const QString& path, const SongTags& tags);
// Every file of the library of `songs` songs that MakeLibraryFiles made below `musicFolder`
// written again as a tagged MP3 with the song's tags. False with a message when one cannot be.
bool MakeLibraryMusic(const QString& musicFolder, int songs);
// A song of `seconds` seconds at 320 kbit/s, which costs to decode what a real song does: pink
// noise under a chord, tagged with `title` by "Bench Ensemble" on "Desktop Session". False with
// a message on stderr when ffmpeg fails. Its last `silentTail` seconds are silence (a place for
// a seek that the sound shows).
bool MakeMusicLikeSong(const QString& path, int seconds, const QString& title, int silentTail = 0);
