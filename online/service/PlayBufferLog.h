#pragma once
// The play-buffer record of one played song: when it was opened and began to sound, how far
// it played and where it came from. Built on the user-interface thread when the song stops
// and sent by a worker thread (CVTTaskWorker::SendBufferLog).

#include <QString>
#include <QtGlobal>

struct MusicRecord;

struct PlayBufferLog {
  int dwOpenTick = 0;   // tick count (ms) when the song was opened
  int dwStartTick = 0;  // tick count when it began to sound
  QString strPosition;  // how far it played, "%02d:%02d" minutes and seconds
  QString strLength;    // the song's length, "%02d:%02d"
  int nBufferTime = 0;  // dwStartTick - dwOpenTick, ms
  int nEndKind = 0;     // 0 nothing played, 1 stopped before the end, 2 played to the end
  QString strArtist;
  QString strTitle;
  QString strSysId;
  QString strCmsId;
  QString strSource;    // the local path, or the network address when there is none
  int bNetwork = 0;     // 1 when strSource is the network address

  // The record of `song` stopped at `positionMs` of `lengthMs`. `startTick` is the tick it
  // began to sound (the caller gives the time of stopping when it never did). A position past
  // 100 minutes counts as nothing played: both texts are then "00:00". Played to the end means
  // in the length's last minute and at most one second short of it.
  static PlayBufferLog FromSong(const MusicRecord& song, int openTick, int startTick, qint64 positionMs,
                                qint64 lengthMs);
};
