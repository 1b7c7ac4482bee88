/*
 * Opens arbitrary bytes as a song and reads its tag and audio properties, whether or not opening
 * succeeded.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "media/AudioTag.h"

int FuzzTags(const uint8_t* data, size_t size) {
  // The first byte only picks the extension; a one-byte input gives an empty song.
  if (size < 1) return 0;
  // The two kinds of file the scan takes.
  const QString name = data[0] % 2 ? QStringLiteral("song.wma") : QStringLiteral("song.mp3");
  const QString path = fuzz::WriteInput(name, data + 1, size - 1);
  CAudioTag tag;
  tag.Open(path);
  tag.GetTitle();
  tag.GetArtist();
  tag.GetAlbum();
  tag.GetContentType();
  tag.GetReleasetime();
  tag.GetTrack();
  tag.GetFrequency();
  tag.GetTotalTime();
  tag.GetBitrate();
  tag.GetChannels();
  tag.Close();
  return 0;
}
