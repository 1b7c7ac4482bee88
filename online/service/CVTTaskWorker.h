#pragma once
// The worker of song tasks: each task's thread builds one on its stack for one call. It has
// no state; every operation runs on the calling worker thread.

#include <QByteArray>
#include <QString>
#include <memory>

class IMedia;
struct PlayBufferLog;

class CVTTaskWorker {
 public:
  // Sends the song's rating (its record's Default2) as "addsongscore" with the service ids it
  // has, and hands the rating the service answers to CVTTaskHost::PostSongRating. The result
  // codes of a service call (ServiceErrors.h; failures are reported with kServiceCallGeneral);
  // -1 also when the song has neither service id (nothing is sent) or no record.
  int AddSongScore(IMedia* song);

  // The song's cover picture into CoverImagePath: 1 when the file was there already (and the
  // song lacks MEDIA_REFRESH; nothing is asked) or was fetched ("getpic", then a download of
  // the address the service names); 0 for no song, while the application exits, and for every
  // failure, none of which is reported. Once the service has answered, the record's Pic is the
  // result.
  int GetPicture(IMedia* song, int picType);

  // The song's lyrics. When the song can load its own (CVTMusic::LoadLyrics) and lacks
  // MEDIA_REFRESH: 1, nothing is asked. Else asks "lrc"; non-empty lyrics are set on the item
  // (lyrics loaded 1) and, for a library song that is not temporary, inserted into the Lyrics
  // table (a stored row keeps its text) with its record's Lrc set to 1 and the song saved.
  // With `notify`, CVTTaskHost::PostLyricsReady follows whenever the item has its lyrics.
  // A reply whose "music" has no content makes the lyric view show kLyricsNotFoundText. 1 also
  // when the service cannot be reached or the request fails (nothing posted); 0 for no song
  // and for a reply that does not parse or has no root; when the service has no lyrics, the
  // record's Lrc := 0 and the result is `notify`. No failure is reported.
  int GetLyrics(IMedia* song, int notify);

  // The lyrics text of a reply's content (UTF-8): "[[" becomes "[", then every "[" starts a
  // line.
  static QString LyricsFromReply(const QByteArray& content);

  // Posts the record as "m=bufferlog&r=<line>" to the log address. The line's fields are
  // separated by tabs and each value is percent-encoded (ANSI code page), so a title holding
  // "&" or "=" stays one value: the service decodes each field. 1 when a reply came; 0 for no
  // record, no log address, no connection, a failed post or while the application exits.
  int SendBufferLog(const PlayBufferLog* log);

  // The "bufferlog" line of a record, as SendBufferLog sends it.
  static QByteArray FormatBufferLogLine(const PlayBufferLog& log);
};

// What the lyric view shows when the service has no lyrics for a song.
inline constexpr char16_t kLyricsNotFoundText[] = u"抱歉，找不到歌词！";

// The thread of one play-buffer log: sends it and frees it. Returns 0.
int BufferLogThreadProc(std::unique_ptr<PlayBufferLog> log);
// Hands a copy of `log` to BufferLogThreadProc on a tracked service thread without waiting.
// False when no thread could be started (the record is dropped).
bool StartBufferLogThread(const PlayBufferLog& log);
