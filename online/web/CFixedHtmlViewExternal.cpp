// The methods of window.external: the shown song list, playback, removing and uploading songs,
// the login.

#include "online/web/CFixedHtmlView.h"

#include "core/Trace.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "online/web/IVTWebHost.h"
#include "online/web/ServicePages.h"
#include "online/web/UrlEncodeValue.h"

#include <vector>

namespace {

// The wParam of WM_VT_LOGIN_REQUEST: open the login dialog.
constexpr WPARAM kOpenLoginDialog = 1412;

}  // namespace

IMedia* CFixedHtmlView::ShownSong(long index) {
  const MediaList* shown = m_pHost->GetShowList();
  if (!shown || index < 0 || static_cast<size_t>(index) >= shown->size()) return nullptr;
  return (*shown)[static_cast<size_t>(index)];
}

QString CFixedHtmlView::GetItem(long index) {
  IMedia* song = ShownSong(index);
  const MusicRecord* record = song ? song->GetRecord() : nullptr;
  if (!record) return QString();
  // The page reads the entry as a script literal in single quotes.
  auto plain = [](QString text) { return text.remove(u'\''); };
  return QStringLiteral("{'name':'") + plain(record->Song) + QStringLiteral("','singer':'") + plain(record->Artist) +
         QStringLiteral("','album':'") + plain(record->Album) + QStringLiteral("','GID':'") + record->Gid +
         QStringLiteral("'}");
}

long CFixedHtmlView::GetItemCount(long) {
  const MediaList* shown = m_pHost->GetShowList();
  return shown ? static_cast<long>(shown->size()) : 0;
}

long CFixedHtmlView::AddMusic() {
  m_pHost->OnAddFiles();
  return 1;
}

long CFixedHtmlView::DelMusic(const QString& indexes) {
  if (!UserJustActed()) {
    TraceW("window.external: DelMusic without the user's input refused");
    return 1;
  }
  std::vector<IMedia*> songs;
  QString rest = indexes;
  while (!rest.isEmpty()) {
    const qsizetype bar = rest.indexOf(u'|');
    const QString index = bar < 0 ? rest : rest.left(bar);
    rest = bar < 0 ? QString() : rest.mid(bar + 1);
    IMedia* song = ShownSong(LeadingNumber(index));
    // An index given twice names one song: it is removed once.
    if (!song || std::find(songs.begin(), songs.end(), song) != songs.end()) continue;
    if (const MusicRecord* record = song->GetRecord()) m_uploadManager.Cancel(record->Gid);
    songs.push_back(song);
  }
  for (auto song = songs.rbegin(); song != songs.rend(); ++song) {
    if (*song == m_pHost->GetCurMedia()) m_pHost->StopPlay();
    m_pHost->DeleteSong(*song);
  }
  return 1;
}

long CFixedHtmlView::UploadMusic(long index, const QString& uploadUrl) {
  const CVTConf::SignedInUser user = CVTConf::GetInstance()->GetSignedInUser();
  if (user.strVuid.isEmpty() || user.strUserId.isEmpty()) return -1;
  if (!UserJustActed()) {
    TraceW("window.external: UploadMusic without the user's input refused");
    return -1;
  }
  // The song and the session go to the service only, over HTTP or HTTPS.
  const QUrl target(uploadUrl, QUrl::TolerantMode);
  if (!IsServicePage(target)) {
    TraceW("window.external: upload to %ls refused", qUtf16Printable(uploadUrl));
    return -1;
  }
  IMedia* song = ShownSong(index);
  const MusicRecord* record = song ? song->GetRecord() : nullptr;
  if (!record) return -1;

  m_uploadManager.SetSessionId(user.strVuid);
  auto* task = new UploadTask;
  task->nIndex = static_cast<int>(index);
  task->strLocalPath = record->LSrc;
  task->strAlbum = record->Album;
  task->strGid = record->Gid;
  const QString fileName = record->LSrc.mid(record->LSrc.lastIndexOf(u'/') + 1);
  task->strUploadUrl = uploadUrl + QStringLiteral("?orgin=2&song=") + UrlEncodeValue(record->Song) +
                       QStringLiteral("&singer=") + UrlEncodeValue(record->Artist) + QStringLiteral("&uploadkey=") +
                       UrlEncodeValue(record->Gid) + QStringLiteral("&phone=") + UrlEncodeValue(user.strUserId) +
                       QStringLiteral("&filename=") + UrlEncodeValue(fileName) + QStringLiteral("&vuid=") +
                       UrlEncodeValue(user.strVuid) + QStringLiteral("&album=") + UrlEncodeValue(record->Album);
  m_endedUploads.erase(record->Gid);
  m_uploadManager.Enqueue(task);
  return 0;
}

long CFixedHtmlView::IsLogin() {
  if (IsLoggedIn()) return 0;
  if (HWND main = m_pHost->GetMainWindow()) ::SendMessage(main, WM_VT_LOGIN_REQUEST, kOpenLoginDialog, 0);
  return -1;
}

long CFixedHtmlView::CancelUpload(const QString& gid) {
  m_uploadManager.Cancel(gid);
  return 0;
}

long CFixedHtmlView::PlaySong(long index) {
  IMedia* song = ShownSong(index);
  if (!song) return 0;
  if (m_pHost->GetPlayIndex() >= 0 || m_pHost->GetTempIndex() >= 0) m_pHost->StopPlay();
  m_pHost->SetPlayIndex(static_cast<int>(index));
  m_pHost->PlayFromShowList();
  m_pHost->PlayMedia(song);
  return 0;
}

QString CFixedHtmlView::GetLoginString(long) {
  // One copy, so that the session and the user belong together.
  const CVTConf::SignedInUser user = CVTConf::GetInstance()->GetSignedInUser();
  if (user.strVuid.isEmpty() || user.strUserId.isEmpty()) return QString();
  return QStringLiteral("orgin=2&vuid=") + user.strVuid + QStringLiteral("&phone=") + user.strUserId;
}

long CFixedHtmlView::GetProgress(const QString& gid) { return m_uploadManager.GetProgress(gid); }

QString CFixedHtmlView::GetPlayingMusicID() {
  IMedia* current = m_pHost->GetCurMedia();
  const MusicRecord* record = current ? current->GetRecord() : nullptr;
  return record ? record->Gid : QString();
}
