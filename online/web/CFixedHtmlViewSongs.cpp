// Songs from pages: "selfopt://" links and window.external.MPlay play a song through the
// temporary list or add it to the library, logging each action.

#include "online/web/CFixedHtmlView.h"

#include "core/MD5Checksum.h"
#include "core/Trace.h"
#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "online/service/PageLogs.h"
#include "online/web/IVTWebHost.h"

namespace {

// Drops the caller's reference to a song made for the page once its holders have theirs.
class CPageSongHold {
 public:
  CPageSongHold(IMedia* song, bool inLibrary) : m_pSong(inLibrary ? nullptr : song) {}
  ~CPageSongHold() {
    if (m_pSong) m_pSong->Release();
  }
  CPageSongHold(const CPageSongHold&) = delete;
  CPageSongHold& operator=(const CPageSongHold&) = delete;

 private:
  IMedia* m_pSong;
};

}  // namespace

IMedia* CFixedHtmlView::SongOfFields(const PageSongFields& fields, bool& inLibrary) {
  inLibrary = false;
  if (fields.url.isEmpty()) return nullptr;
  if (!IsPageSongAddress(fields.url)) {
    TraceW("page song refused: %ls", qUtf16Printable(fields.url));
    return nullptr;
  }
  const QString gid = SongKey(fields.url);
  if (IMedia* known = m_pHost->FindMedia(gid)) {
    inLibrary = true;
    return known;
  }
  auto* record = new MusicRecord;
  record->Gid = gid;
  record->NSrc = fields.url;
  record->Song = fields.title;
  record->Artist = fields.artist;
  record->Album = fields.album;
  record->CmsID = fields.id;
  record->Default2 = fields.star;
  IMedia* song = CreateMedia(0);
  if (!song) {
    DeleteMusicRecord(record);
    return nullptr;
  }
  song->Attach(record, nullptr);
  song->SetFlags(MEDIA_SERVICE2);
  song->SetFlags(MEDIA_SERVICE);
  return song;
}

void CFixedHtmlView::SendPageLog(const PageSongFields& fields, int kind, IMedia* song) {
  ::SendPageLog(fields.method, kind, fields.pageNo, fields.pageSize, fields.order, song, fields.total, fields.keyword,
                m_pHost->GetCurMedia());
}

void CFixedHtmlView::ShowAddedSongs() {
  m_pHost->SelectTreeEntry(DirectUIPath {2, 0, -1, QString()});
  m_pHost->DeselectAllSongs();
  m_pHost->ScrollSongListToEnd();
}

void CFixedHtmlView::ProcessPageLink(const QString& address) {
  const std::weak_ptr<char> alive = AliveToken();
  const PageLink link = ParsePageLink(address);
  if (link.startsWithPlay) {
    m_pHost->ClearTempList();
    m_pHost->SetTempIndex(0);
  }
  bool noticeShown = false;
  IMedia* previousPlayed = nullptr;  // the link's song of the play group before; compared only
  for (const PageLinkGroup& group : link.groups) {
    bool inLibrary = false;
    IMedia* song = SongOfFields(group.fields, inLibrary);
    if (!song) continue;
    const CPageSongHold hold(song, inLibrary);
    if (group.kind == kPageActionPlay) {
      // The first song of a link plays at once when the list was empty, or waits at its front;
      // later ones follow it in the page's order.
      const bool listWasEmpty = m_pHost->IsTempListEmpty();
      SendPageLog(group.fields, group.kind, song);
      if (previousPlayed && !listWasEmpty) m_pHost->QueueInTempList(song, previousPlayed);
      else m_pHost->OnAddToTempList(song, listWasEmpty ? 1 : 0);
      previousPlayed = song;
    } else if (group.kind == kPageActionAdd) {
      SendPageLog(group.fields, group.kind, song);
      if (!inLibrary) m_pHost->OnAddMedia(song);
      if (CVTConf::GetInstance()->m_nShowAddNetMsg && !noticeShown) {
        m_pHost->ShowAddNetNotice();
        noticeShown = true;
        if (alive.expired()) return;
      }
      ShowAddedSongs();
    }
  }
}

long CFixedHtmlView::MPlay(const QString& action, const QString& songText, short index, short count) {
  int kind = kPageActionNone;
  bool noticeAllowed = false;
  if (action == QLatin1String("play")) {
    if (index == count) {
      m_pHost->SetTempIndex(0);
      kind = kPageActionPlay;
    } else {
      kind = kPageActionAdd;
    }
  } else if (action == QLatin1String("add")) {
    kind = kPageActionAdd;
    noticeAllowed = index == count;
  }
  m_strUrl = songText;
  if (songText.size() <= 5) return 0;
  const PageSongFields fields = ParsePageSongText(songText);
  bool inLibrary = false;
  IMedia* song = SongOfFields(fields, inLibrary);
  if (!song) return 0;
  const CPageSongHold hold(song, inLibrary);
  if (kind == kPageActionPlay) {
    SendPageLog(fields, kind, song);
    if (!inLibrary) m_pHost->OnAddMedia(song);
    // Played as the first entry of the shown list.
    m_pHost->StopPlay();
    m_pHost->SetPlayIndex(0);
    m_pHost->PlayFromShowList();
    m_pHost->PlayMedia(song);
  } else if (kind == kPageActionAdd) {
    SendPageLog(fields, kind, song);
    if (!inLibrary) m_pHost->OnAddMedia(song);
    if (CVTConf::GetInstance()->m_nShowAddNetMsg && noticeAllowed) {
      const std::weak_ptr<char> alive = AliveToken();
      m_pHost->ShowAddNetNotice();
      if (alive.expired()) return 0;
    }
    ShowAddedSongs();
  }
  return 0;
}
