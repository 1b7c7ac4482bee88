// The two song-list calls: the songs of a cloud list and random songs. Each song of the reply
// becomes a new service song item, held by the map until the controller takes it over.

#include "core/MD5Checksum.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "media/NodeInfo.h"
#include "online/service/CVTServiceClient.h"
#include "online/service/CloudCalls.h"
#include "online/service/OnlineSongs.h"
#include "online/service/ReplyFields.h"
#include "online/service/ServiceDocuments.h"
#include "online/service/ServiceErrors.h"
#include "platform/text/AnsiText.h"

#include <memory>

namespace {

constexpr int kSongListReplyBytes = 102400;

enum class SongListKind {
  Group,   // getsongofusersgroup: "SongID" is the CmsID
  Random,  // getrandom: "SongID" is the Sysid; the album is read; the address is ANSI
};

QString Utf8Child(const TiXmlElement* parent, const char* name) { return Utf8Text(ChildText(parent, name)); }

// A new service song item (one reference) of a "Song" element and its key in the map; nullptr
// for a song without "SongAdress".
IMedia* ReadSong(const TiXmlElement* element, SongListKind kind, int& key) {
  const TiXmlElement* address = element->FirstChildElement("SongAdress");
  if (!address) return nullptr;
  auto record = std::make_unique<MusicRecord>();
  record->Artist = Utf8Child(element, "SingerName");
  record->Song = Utf8Child(element, "SongName");
  CompactText& serviceId = kind == SongListKind::Group ? record->CmsID : record->Sysid;
  serviceId = Utf8Child(element, "SongID");
  if (kind == SongListKind::Random) {
    record->Album = Utf8Child(element, "AlbumName");
    record->NSrc = text::FromAnsiZ(address->GetText());
  } else {
    record->NSrc = Utf8Text(address->GetText());
  }
  if (!record->NSrc.isEmpty()) record->Gid = SongKey(record->NSrc.Str());
  record->Default2 = LeadingNumber(ChildText(element, "Star"));
  key = LeadingNumber(serviceId);

  IMedia* song = CreateMedia(0);
  song->Attach(record.release(), nullptr);
  song->SetFlags(MEDIA_SERVICE2);
  song->SetFlags(MEDIA_SERVICE);
  return song;
}

// The songs of the root's "SongList": 1, or 0 without one.
int ReadSongList(const TiXmlElement* root, SongListKind kind, OnlineSongMap& out) {
  const TiXmlElement* list = root->FirstChildElement("SongList");
  if (!list) return 0;
  for (const TiXmlElement* element = list->FirstChildElement("Song"); element;
       element = element->NextSiblingElement("Song")) {
    int key = 0;
    if (IMedia* song = ReadSong(element, kind, key)) out.Put(key, song);
  }
  return 1;
}

}  // namespace

int CVTServiceClient::GetGroupSongs(OnlineSongMap& out, const NodeGroupInfo* group) {
  if (!group) return 0;
  TiXmlElement* root = nullptr;
  auto request = NewMethodDocument("getsongofusersgroup", root, "GBK", false);
  AddField(root, "offset", QStringLiteral("1"), false);
  AddField(root, "rows", QStringLiteral("100"), false);
  AddField(root, "GroupId", group->GroupId, false);
  AddField(root, "SongState", QStringLiteral("1"), false);

  ServiceReply reply;
  const int call = CallMethod("getsongofusersgroup", std::move(request), kSongListReplyBytes, kServiceCallSongs,
                              CallReports::All, reply);
  if (call != kServiceHandled) return call;
  const TiXmlElement* replyRoot = reply.document.RootElement();
  if (const TiXmlElement* rs = replyRoot->FirstChildElement("rs"); rs && ChildNumber(rs, "result").value_or(0) < 0) {
    return 0;
  }
  return ReadSongList(replyRoot, SongListKind::Group, out);
}

int CVTServiceClient::GetRandomSongs(OnlineSongMap& out) {
  TiXmlElement* root = nullptr;
  auto request = NewMethodDocument("getrandom", root, "GBK", false);
  AddField(root, "rows", QStringLiteral("30"), false);

  ServiceReply reply;
  const int call =
      CallMethod("getrandom", std::move(request), kSongListReplyBytes, kServiceCallSongs, CallReports::All, reply);
  if (call != kServiceHandled) return call;
  return ReadSongList(reply.document.RootElement(), SongListKind::Random, out);
}
