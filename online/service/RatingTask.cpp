// The rating call: the user's stars go to the service, which answers with the rating it keeps.

#include "online/service/CVTTaskWorker.h"

#include "media/MusicRecord.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/ReplyFields.h"
#include "online/service/ServiceDocuments.h"
#include "online/service/ServiceErrors.h"
#include "online/service/TaskHost.h"

namespace {

constexpr int kRatingReplyBytes = 1024;

}  // namespace

// Works on a copy of the record, so the network call does not run under the library lock that
// CopyRecord takes. Without a record or without both ids it returns -1 and sends nothing.
int CVTTaskWorker::AddSongScore(IMedia* song) {
  MusicRecord record;
  if (!CVTTaskHost::CopyRecord(song, record)) return kServiceNoRoot;
  if (record.Sysid.isEmpty() && record.CmsID.isEmpty()) return kServiceNoRoot;

  TiXmlElement* root = nullptr;
  auto request = NewMethodDocument("addsongscore", root);
  // Only the ids that are present are sent; the check above ensures that there is at least one.
  if (!record.Sysid.isEmpty()) AddField(root, "SongQuKuId", record.Sysid);
  if (!record.CmsID.isEmpty()) AddField(root, "SongId", record.CmsID);
  AddField(root, "Star", record.Default2);

  ServiceReply reply;
  const int call = CVTServiceClient::CallService(CVTServiceHost::ServiceUrl(kMethodEndpointPath), std::move(request),
                                                 QStringLiteral("m=addsongscore&value="), kRatingReplyBytes,
                                                 kServiceCallGeneral, reply);
  // On any other result the reply is not read and no rating is posted.
  if (call != kServiceHandled) return call;
  // Posts the number from the reply, not the one that was sent. A reply without a Star text posts
  // 0, since ChildText then gives nullptr and LeadingNumber turns that into 0.
  CVTTaskHost::PostSongRating(song, LeadingNumber(ChildText(reply.document.RootElement(), "Star")));
  return kServiceHandled;
}
