// The calls that change the songs of a cloud list: a local play list uploaded to it, songs
// added to it, a song deleted from it. They fail silently but for a reply that cannot be parsed.

#include "core/Trace.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/NodeInfo.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/CloudCalls.h"
#include "online/service/CloudTasks.h"
#include "online/service/LiveNode.h"
#include "online/service/ReplyFields.h"
#include "online/service/ServiceDocuments.h"
#include "online/service/ServiceErrors.h"
#include "online/service/TaskHost.h"
#include "platform/text/AnsiText.h"

#include <optional>

namespace {

constexpr int kSongCallReplyBytes = 102400;

const QString kListUploaded = QStringLiteral("上传列表成功");
const QString kSongsUploaded = QStringLiteral("上传歌曲成功");
const QString kOne = QStringLiteral("1");

int Call(const char* method, std::unique_ptr<TiXmlDocument> request, ServiceReply& reply) {
  return CallMethod(method, std::move(request), kSongCallReplyBytes, kServiceCallSongs, CallReports::UnreadableOnly,
                    reply);
}

// Tests only that the element exists; its value is not looked at. The root must exist, so call
// this after kServiceHandled.
bool HasResult(const ServiceReply& reply) { return reply.document.RootElement()->FirstChildElement("result"); }

// The upload's "song" element; nothing for a song without record.
void AddUploadedSong(TiXmlElement* songs, IMedia* song) {
  MusicRecord record;
  if (!CVTTaskHost::CopyRecord(song, record)) return;
  TiXmlElement* element = AddField(songs, "song", QString(), false);
  // The two service ids are left out when empty, so a song with neither is described by its
  // address, title and artist alone.
  if (!record.Sysid.isEmpty()) AddField(element, "SongQuKuId", record.Sysid);
  if (!record.CmsID.isEmpty()) AddField(element, "SongId", record.CmsID);
  AddField(element, "SongAddress", record.NSrc, false);
  AddField(element, "SongName", record.Song, false);
  AddField(element, "SingerName", record.Artist, false);
  AddField(element, "SongChannel", kOne, false);
  AddField(element, "SongState", kOne, false);
}

void ShowDone(const QString& text) {
  CVTTaskHost::ShowMessageBox(TaskBoxOwner::Controller, text, QString(), TaskBoxButtons::Ok);
}

}  // namespace

// Uploads the whole list in one request and binds the node to the group the service names. Unlike
// the play-group calls, it turns every failure of the call into 0.
int CVTServiceClient::SyncSongsToGroup(const CloudSongsJob* job) {
  if (!job) return 0;
  const std::optional<CloudListFacts> list = CloudListFactsOf(job->pNode);
  if (!list) return 0;

  TiXmlElement* root = nullptr;
  auto request = NewMethodDocument("synsongs2group", root, "GBK", false);
  TiXmlElement* songs = AddField(root, "songs", QString(), false);
  for (IMedia* song : job->songs) AddUploadedSong(songs, song);
  AddField(root, "GroupId", list->groupId, false);
  AddField(root, "PlayListName", list->name, false);

  ServiceReply reply;
  if (Call("synsongs2group", std::move(request), reply) != kServiceHandled) return 0;
  const TiXmlElement* result = reply.document.RootElement()->FirstChildElement("result");
  if (!result) return 0;
  // Only an "objId" that follows "result" under the same parent is found. A text of "57" sets
  // GroupId to 57 and its text to "57"; without one the node keeps its former id.
  const TiXmlElement* objId = result->NextSiblingElement("objId");
  if (objId && objId->GetText()) {
    const CLiveNode live(job->pNode);
    // The node may have left the library while the request ran. The upload still counts as done:
    // the message is shown and the result is 1.
    if (live.Get()) SetGroupId(*live.Get()->GetGroupInfo(), LeadingNumber(objId->GetText()));
  }
  ShowDone(kListUploaded);
  return 1;
}

// Adds the songs to the group that the node is already bound to; the node itself is only read.
int CVTServiceClient::AddSongsToGroup(const std::vector<IMedia*>* songs, IVTNode* node) {
  if (!songs) return 0;
  const std::optional<CloudListFacts> list = CloudListFactsOf(node);
  if (!list) return 0;

  TiXmlElement* root = nullptr;
  auto request = NewMethodDocument("addqukusong2group", root, "GBK", false);
  for (IMedia* song : *songs) {
    MusicRecord record;
    // A song without a record is skipped before its first field, so no partial set gets into the
    // request.
    if (!CVTTaskHost::CopyRecord(song, record)) continue;
    // The songs have no element of their own: each adds the same four fields directly under the
    // root, so two songs give eight in a row. The id is added even when empty, which keeps every
    // set at four.
    AddField(root, "SongQuKuId", record.Sysid);
    AddField(root, "SongAddress", record.NSrc, false);
    AddField(root, "SongName", record.Song, false);
    AddField(root, "SingerName", record.Artist, false);
  }
  AddField(root, "GroupId", list->groupId);
  AddField(root, "SongChannel", kOne, false);
  AddField(root, "SongState", kOne, false);

  ServiceReply reply;
  const int call = Call("addqukusong2group", std::move(request), reply);
  // Traced before the result is checked, so the text of a reply that cannot be parsed is logged as
  // well. The length test skips calls that brought no data.
  if (reply.nLength > 0) TraceW("%ls", qUtf16Printable(text::FromUtf8(reply.buffer.data(), reply.nLength)));
  if (call != kServiceHandled) return 0;
  ShowDone(kSongsUploaded);
  return HasResult(reply) ? 1 : 0;
}

int CVTServiceClient::DeleteSong(IMedia* song) {
  MusicRecord record;
  if (!CVTTaskHost::CopyRecord(song, record)) return 0;
  TiXmlElement* root = nullptr;
  auto request = NewMethodDocument("deletesong", root, "GBK", false);
  // The service song is identified by its CmsID alone; the local item is not changed here.
  AddField(root, "SongId", record.CmsID);
  ServiceReply reply;
  if (Call("deletesong", std::move(request), reply) != kServiceHandled) return 0;
  return HasResult(reply) ? 1 : 0;
}
