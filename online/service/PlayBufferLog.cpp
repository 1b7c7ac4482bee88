/*
 * Splits the play position and the length into whole minutes and seconds, derives both texts and
 * the end kind from those parts, and copies the song's identity and source.
 */
#include "online/service/PlayBufferLog.h"

#include "media/MusicRecord.h"

namespace {

struct MinutesSeconds {
  qint64 minutes = 0;
  qint64 seconds = 0;
};

MinutesSeconds Split(qint64 milliseconds) {
  // Negative times count as zero and fractions of a second are dropped: 125900 ms gives 125 whole
  // seconds, hence 2 and 5.
  const qint64 whole = qMax<qint64>(0, milliseconds) / 1000;
  return {whole / 60, whole % 60};
}

QString Text(const MinutesSeconds& time) {
  return QString::asprintf("%02lld:%02lld", static_cast<long long>(time.minutes), static_cast<long long>(time.seconds));
}

}  // namespace

PlayBufferLog PlayBufferLog::FromSong(const MusicRecord& song, int openTick, int startTick, qint64 positionMs,
                                      qint64 lengthMs) {
  MinutesSeconds position = Split(positionMs);
  MinutesSeconds length = Split(lengthMs);
  // Minute 100 still passes; from 101 on both times are zeroed, which also makes the end kind
  // below 0.
  if (position.minutes > 100) position = length = MinutesSeconds();

  PlayBufferLog log;
  log.dwOpenTick = openTick;
  log.dwStartTick = startTick;
  log.nBufferTime = startTick - openTick;
  log.strPosition = Text(position);
  log.strLength = Text(length);
  // With a length of 4:10, position 4:09 gives 2 and 4:08 gives 1. With a length of 4:00, position
  // 3:59 gives 1, because the minutes differ.
  if (position.minutes == 0 && position.seconds == 0) log.nEndKind = 0;
  else if (position.minutes == length.minutes && length.seconds - position.seconds < 2) log.nEndKind = 2;
  else log.nEndKind = 1;
  log.strArtist = song.Artist;
  log.strTitle = song.Song;
  log.strSysId = song.Sysid;
  log.strCmsId = song.CmsID;
  log.bNetwork = song.LSrc.isEmpty() ? 1 : 0;
  log.strSource = log.bNetwork ? song.NSrc : song.LSrc;
  return log;
}
