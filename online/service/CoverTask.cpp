// The cover task: "getpic" names the picture's address, the picture is downloaded into the
// song's cover file.

#include "online/service/CVTTaskWorker.h"

#include "core/XmlAnsi.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "online/http/CVTCINet.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/CoverImage.h"
#include "online/service/ServiceDocuments.h"
#include "online/service/ServiceErrors.h"
#include "online/service/TaskHost.h"
#include "platform/os/Folders.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kPictureReplyBytes = 2048;

// Only '/' and NUL are replaced, one character for one, so "AC/DC" becomes "AC_DC". Other
// characters reach the file name unchanged.
QString CoverNamePart(QString text) {
  text.replace(u'/', u'_').replace(QChar(u'\0'), u'_');
  return text;
}

std::unique_ptr<TiXmlDocument> PictureRequest(const MusicRecord& record, int picType) {
  TiXmlElement* info = nullptr;
  auto request = NewParamDocument("getpic", info);
  AddParam(info, "typeid", record.CmsID);
  AddParam(info, "pictype", QString::number(picType));
  AddParam(info, "artist", record.Artist);
  AddParam(info, "album", record.Album);
  AddParam(info, "songname", record.Song);
  AddParam(info, "filename", QString());
  AddParam(info, "fullpath", record.LSrc);
  AddParam(info, "offset", QStringLiteral("1"));
  AddParam(info, "rows", QStringLiteral("1"));
  AddParam(info, "width", QStringLiteral("300"));
  AddParam(info, "height", QStringLiteral("300"));
  return request;
}

// Downloads the picture into `path`; true only when the file holds it afterwards: a transfer
// that succeeds but cannot be written, or is too short to be written, is no cover.
bool DownloadCover(const QString& address, const QString& path) {
  // The folder may not exist before the first cover. A failure here is not tested, since the size
  // check below then finds no complete file.
  QDir().mkpath(QFileInfo(path).path());
  CVTCINet net;
  int byteCount = 0;
  // The byte count of the transfer is checked against the file on disk: 5000 bytes received with
  // 3000 stored gives false, and so does a reply of 9 bytes.
  return net.DownLoad(address, path, byteCount) == 1 && byteCount >= 10 &&
         QFileInfo(path).size() == byteCount;
}

}  // namespace

QString CoverImagePath(const MusicRecord& record) {
  return os::ProgramFolder() + QStringLiteral("coverimage/") + CoverNamePart(record.Artist) + u'-' +
         CoverNamePart(record.Song) + QStringLiteral(".bmp");
}

// Works on a copy of the song's record, so the library lock is not held during the two network
// calls. Returns 1 when the cover file is there and 0 otherwise.
int CVTTaskWorker::GetPicture(IMedia* song, int picType) {
  MusicRecord record;
  if (!song || CVTServiceHost::IsExiting() || !CVTTaskHost::CopyRecord(song, record)) return 0;
  const QString path = CoverImagePath(record);
  // An existing file saves both calls, unless MEDIA_REFRESH asks for a new download.
  if (!(song->GetFlags() & MEDIA_REFRESH) && QFileInfo(path).isFile()) return 1;

  ServiceReply reply;
  if (CVTServiceClient::CallService(CVTServiceHost::ServiceUrl(kMethodEndpointPath), PictureRequest(record, picType),
                                    QStringLiteral("m=getpic&value="), kPictureReplyBytes, kServiceCallGeneral, reply,
                                    false) != kServiceHandled) {
    return 0;
  }
  // A reply without a "url" element or value is expected to end as an empty address, which counts
  // as not fetched.
  const QString address = GetXmlAttributeW(reply.document.RootElement()->FirstChildElement("url"), "value");
  const int fetched = !address.isEmpty() && DownloadCover(address, path) ? 1 : 0;
  // Locked only now that the download is over. The record is asked for again because `record` is
  // just a copy, and the result has to reach the song's own one.
  CTaskLibraryLock hold;
  if (MusicRecord* stored = song->GetRecord()) stored->Pic = fetched;
  return fetched;
}
