#include "media/TagFunctions.h"

#include "core/UIText.h"
#include "media/AudioTag.h"
#include "media/FileTagInfo.h"

#include <QFileInfo>

namespace {

QString ChannelText(int channels) {
  switch (channels) {
    case 1: return g_UIText.ChannelMono.Str();
    case 2: return g_UIText.ChannelStereo.Str();
    default: return g_UIText.ChannelUnknown.Str();
  }
}

void ReadAudio(CAudioTag& tag, FileTagInfo& tags) {
  tags.SampleRate = tag.GetFrequency();
  tags.Length = tag.GetTotalTime();
  tags.BitRate = tag.GetBitrate();
  tags.Channels = ChannelText(tag.GetChannels());
}

}  // namespace

QString StripQuoteChars(QString& text) {
  text.remove(u'\'').remove(u'"').remove(u'&');
  return text;
}

int TagReadFile(const QString& path, FileTagInfo& tags) {
  if (path.isEmpty()) return 0;
  try {
    CAudioTag tag;
    if (!tag.Open(path)) return 0;
    if (tags.Artist.isEmpty()) tags.Artist = tag.GetArtist();
    if (tags.Title.isEmpty()) tags.Title = tag.GetTitle();
    if (tags.Album.isEmpty()) tags.Album = tag.GetAlbum();
    if (tags.Genre.isEmpty()) tags.Genre = tag.GetContentType();
    tags.Year = QString::number(tag.GetReleasetime());
    tags.TrackNum = tag.GetTrack();
    if (tags.Genre.isEmpty()) tags.Genre = QStringLiteral("UnKnown");
    ReadAudio(tag, tags);
    tag.Close();
    return 1;
  } catch (...) {
    return 0;
  }
}

int TagReadAudio(const QString& path, FileTagInfo& tags) {
  try {
    CAudioTag tag;
    tag.Open(path);
    ReadAudio(tag, tags);
  } catch (...) {
  }
  return 1;
}

QString StripBracketTags(const QString& lyrics) {
  QString result;
  result.reserve(lyrics.size());
  qsizetype from = 0;
  for (;;) {
    const qsizetype open = lyrics.indexOf(u'[', from);
    if (open < 0) break;
    const qsizetype close = lyrics.indexOf(u']', open + 1);
    if (close < 0) break;
    result += QStringView(lyrics).mid(from, open - from);
    from = close + 1;
  }
  result += QStringView(lyrics).mid(from);
  return result;
}

void TagWriteFile(const QString& path, const FileTagInfo* tags, const QString* lyrics, const QString* picturePath) {
  try {
    CAudioTag tag;
    tag.Open(path, CAudioTag::Access::Write);
    if (tags) {
      tag.SetArtist(tags->Artist);
      tag.SetTitle(tags->Title);
      tag.SetAlbum(tags->Album);
    }
    if (lyrics && !lyrics->isEmpty()) tag.SetLyrics(StripBracketTags(*lyrics));
    if (picturePath && !picturePath->isEmpty()) tag.SetCover(*picturePath);
    tag.Save();
    tag.Close();
  } catch (...) {
  }
}

void TagWriteCover(const QString& audioPath, const QString& picturePath) {
  if (picturePath.isEmpty() || !QFileInfo(picturePath).isFile()) return;
  try {
    CAudioTag tag;
    tag.Open(audioPath, CAudioTag::Access::Write);
    tag.SetCover(picturePath);
    tag.Save();
    tag.Close();
  } catch (...) {
  }
}
