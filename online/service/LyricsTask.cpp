// The lyrics task: the song's own lyrics when it has them, else those of the service ("lrc"),
// kept in the item and in the Lyrics table.

#include "online/service/CVTTaskWorker.h"

#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/VTMediaData.h"
#include "media/VTStatement.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/ServiceDocuments.h"
#include "online/service/ServiceErrors.h"
#include "online/service/TaskHost.h"
#include "platform/text/AnsiText.h"

namespace {

constexpr int kLyricsReplyBytes = 10240;

// The file's name without folder and extension: empty when it has no extension. Both
// separators count, since paths of either system reach the service.
QString BareFileName(const QString& path) {
  const QString name = path.mid(qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
  const qsizetype point = name.lastIndexOf(u'.');
  return point < 0 ? QString() : name.left(point);
}

std::unique_ptr<TiXmlDocument> LyricsRequest(const MusicRecord& record) {
  TiXmlElement* info = nullptr;
  auto request = NewParamDocument("lrc", info);
  AddParam(info, "musicid", record.NSrc.isEmpty() ? record.Sysid : QString());
  AddParam(info, "id", record.Gid);
  AddParam(info, "artist", record.Artist);
  AddParam(info, "album", record.Album);
  AddParam(info, "songname", record.Song);
  AddParam(info, "filename", BareFileName(record.LSrc));
  AddParam(info, "fullpath", record.LSrc);
  AddParam(info, "type", QStringLiteral("lrc"));
  AddParam(info, "source", QStringLiteral("3"));
  return request;
}

// The lyrics of a parsed reply; a "music" without content has the lyric view say so.
QString ReplyLyrics(const TiXmlDocument& reply) {
  const TiXmlElement* music = reply.RootElement()->FirstChildElement("music");
  if (!music) return QString();
  const TiXmlElement* content = music->FirstChildElement("content");
  const char* text = content ? content->GetText() : nullptr;
  if (!text || !*text) {
    CVTTaskHost::PostLyricsNotFound(QString::fromUtf16(kLyricsNotFoundText));
    return QString();
  }
  return CVTTaskWorker::LyricsFromReply(QByteArray(text));
}

// Stores the lyrics of a library song that is not temporary; a row of its Gid keeps its text.
void StoreLyrics(const QString& gid, const QString& lyrics) {
  CTaskLibraryLock hold;
  CVTMediaData* library = hold.Library();
  IMedia* item = library ? library->FindMedia(gid, 0) : nullptr;
  if (!item || (item->GetFlags() & MEDIA_TEMPORARY)) return;
  CVTStatement insert(CVTConf::GetInstance()->GetLyricDb(),
                      QStringLiteral("insert into Lyrics(Gid, Lrc) values(?, ?)"));
  insert.Bind(1, gid).Bind(2, lyrics).Run();
  if (MusicRecord* record = item->GetRecord()) record->Lrc = 1;
  library->SaveMedia(item);
}

}  // namespace

QString CVTTaskWorker::LyricsFromReply(const QByteArray& content) {
  QString lyrics = text::FromUtf8(content);
  lyrics.replace(QStringLiteral("[["), QStringLiteral("["));
  lyrics.replace(QStringLiteral("["), QStringLiteral("\n["));
  return lyrics;
}

int CVTTaskWorker::GetLyrics(IMedia* song, int notify) {
  MusicRecord record;
  if (!song || !CVTTaskHost::CopyRecord(song, record)) return 0;
  int ownLyrics = 0;
  {
    // The lyrics table is read under the library lock, like every database.
    CTaskLibraryLock hold;
    ownLyrics = song->LoadLyrics();
  }
  if (ownLyrics == 1 && !(song->GetFlags() & MEDIA_REFRESH)) {
    if (notify) CVTTaskHost::PostLyricsReady(song);
    return 1;
  }

  ServiceReply reply;
  const int call = CVTServiceClient::CallService(CVTServiceHost::ServiceUrl(kMethodEndpointPath), LyricsRequest(record),
                                                 QStringLiteral("m=lrc&value="), kLyricsReplyBytes,
                                                 kServiceCallGeneral, reply, false);
  if (call == kServiceUnreachable || call == kServiceFailed) return 1;
  if (call != kServiceHandled) return 0;

  const QString lyrics = ReplyLyrics(reply.document);
  if (lyrics.isEmpty()) {
    CTaskLibraryLock hold;
    if (MusicRecord* stored = song->GetRecord()) stored->Lrc = 0;
    return notify ? 1 : 0;
  }
  song->SetLyrics(lyrics);
  song->SetLyricsLoaded(1);
  StoreLyrics(record.Gid, lyrics);
  if (notify) CVTTaskHost::PostLyricsReady(song);
  return 1;
}
