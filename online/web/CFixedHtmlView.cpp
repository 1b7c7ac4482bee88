#include "online/web/CFixedHtmlView.h"

#include "core/Trace.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "online/web/ExternalChannel.h"
#include "online/web/IVTWebHost.h"
#include "online/web/PageInput.h"
#include "online/web/ServicePages.h"

#include <QTimer>
#include <QWebEngineView>
#include <algorithm>

namespace {

// The longest wait of SleepExT: the page's promise is answered after it, the player goes on.
constexpr int kMaxSleepMs = 10000;
// How recent the user's input in the view must be for a page to upload or remove songs.
constexpr qint64 kUserActionWindowMs = 10000;

const QString kLoginResultMark = QStringLiteral("loginResult.do?Response=");
const QString kResponseKey = QStringLiteral("Response=");

// The host of a view that has none: no list, no song, nothing happens.
class CNoWebHost : public IVTWebHost {
 public:
  const MediaList* GetShowList() override { return nullptr; }
  IMedia* GetCurMedia() override { return nullptr; }
  IMedia* FindMedia(const QString&) override { return nullptr; }
  int GetPlayIndex() override { return -1; }
  void SetPlayIndex(int) override {}
  int GetTempIndex() override { return -1; }
  void SetTempIndex(int) override {}
  bool IsTempListEmpty() override { return true; }
  void ClearTempList() override {}
  void OnAddToTempList(IMedia*, int) override {}
  void QueueInTempList(IMedia*, IMedia*) override {}
  void PlayFromShowList() override {}
  int PlayMedia(IMedia*) override { return -1; }
  void StopPlay() override {}
  void OnAddMedia(IMedia*) override {}
  void DeleteSong(IMedia*) override {}
  void OnAddFiles() override {}
  void ShowAddNetNotice() override {}
  void SelectTreeEntry(const DirectUIPath&) override {}
  void DeselectAllSongs() override {}
  void ScrollSongListToEnd() override {}
  void ShowMessageBox(const QString&) override {}
  HWND GetMainWindow() override { return nullptr; }
  HWND GetLoginDialog() override { return nullptr; }
};

CNoWebHost g_noHost;

// Numbers from the page arrive as JSON numbers; anything else reads as 0.
long ToLong(const QVariant& value) {
  const double number = value.toDouble();
  if (!(number == number)) return 0;
  return static_cast<long>(std::clamp(number, -2147483648.0, 2147483647.0));
}

short ToShort(const QVariant& value) { return static_cast<short>(std::clamp<long>(ToLong(value), -32768, 32767)); }

}  // namespace

BEGIN_MESSAGE_MAP(CFixedHtmlView, CKexHtmlView)
  ON_MESSAGE(WM_VT_UPLOAD_STATE, &CFixedHtmlView::OnUploadState)
  ON_WM_MOUSEWHEEL()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CFixedHtmlView::CFixedHtmlView() : m_pHost(&g_noHost) { m_uploadManager.SetOwner(this); }

CFixedHtmlView::~CFixedHtmlView() {
  // The window goes first, so that no upload waits for it while the queue stops them.
  DestroyWindow();
}

BOOL CFixedHtmlView::Create(const QString&, const QString&, DWORD, const RECT& rect, CWnd* pParentWnd, UINT nID,
                            void*) {
  return CKexHtmlView::Create(rect, pParentWnd, nID);
}

void CFixedHtmlView::SetHost(IVTWebHost* host) {
  m_pHost = host ? host : &g_noHost;
  RefreshExternal();
}

void CFixedHtmlView::OnBrowserCreated() {
  const std::weak_ptr<char> alive = AliveToken();
  m_pExternal = std::make_unique<CExternalChannel>(
      GetPage(), [this, alive](int id, const QString& method, const QVariantList& args) {
        if (!alive.expired()) OnExternalCall(id, method, args);
      });
  m_pInput = new CPageInputFilter(GetBrowser());
}

void CFixedHtmlView::OnDestroy() {
  // The channel lives on the page, which the browser host deletes next.
  m_pExternal.reset();
  m_pInput = nullptr;
  CKexHtmlView::OnDestroy();
}

// ---- Navigation ---------------------------------------------------------------------------

void CFixedHtmlView::NavigateThemed(const QString& url, DWORD flags, const QString& targetFrame,
                                    const QString& headers, const QByteArray& postData) {
  if (!m_bThemedCss && url.compare(m_strThemedUrl, Qt::CaseInsensitive) == 0) return;
  m_strThemedUrl = url;
  if (!m_bThemedCss) {
    Navigate2(url, flags, targetFrame, headers, postData);
    return;
  }
  const QString style = m_nTheme == 0   ? QStringLiteral("cssStyle=blue")
                        : m_nTheme == 1 ? QStringLiteral("cssStyle=gold")
                                        : QStringLiteral("cssStyle=purple");
  Navigate2(url + (url.contains(u'?') ? u'&' : u'?') + style, flags, targetFrame, headers, postData);
}

void CFixedHtmlView::SetTheme(int theme) {
  m_nTheme = theme;
  NavigateThemed(m_strThemedUrl);
}

bool CFixedHtmlView::OnPageNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) {
  const bool goOn = CKexHtmlView::OnPageNavigation(url, type, isMainFrame);
  if (goOn && isMainFrame && m_pExternal) m_pExternal->PrepareDocument(url, MirrorOfGetters());
  return goOn;
}

void CFixedHtmlView::OnBeforeNavigate2(const QString& url, DWORD, const QString&, const QByteArray&,
                                       const QString&, BOOL* pbCancel) {
  m_strUrl = url;
  if (url.startsWith(QStringView(kPageLinkScheme))) {
    ProcessPageLink(url);
    *pbCancel = TRUE;
  } else if (url.startsWith(QLatin1String("res://"))) {
    *pbCancel = TRUE;
  }
}

void CFixedHtmlView::OnNavigateComplete2(const QString& url) { m_strUrl = url; }

void CFixedHtmlView::OnDocumentComplete(const QString& url) {
  m_strUrl = url;
  // Only the service's own login page may hand the player a session: not the browser's page for
  // a navigation to it that a frame of another origin started.
  if (url.indexOf(kLoginResultMark) > 0 && IsServicePage(QUrl(url)) && !GetPage()->ShowsBlockedNavigation()) {
    QString response = url.mid(url.indexOf(kResponseKey) + kResponseKey.size());
    if (HWND dialog = m_pHost->GetLoginDialog()) {
      ::SendMessage(dialog, WM_VT_WEB_LOGIN_RESPONSE, reinterpret_cast<WPARAM>(&response), 0);
    }
  }
  CKexHtmlView::OnDocumentComplete(url);
}

void CFixedHtmlView::ShowViewMessage(const QString& text) { m_pHost->ShowMessageBox(text); }

BOOL CFixedHtmlView::OnMouseWheel(UINT, short, CPoint) { return TRUE; }

// ---- Uploads and the mirror ---------------------------------------------------------------

LRESULT CFixedHtmlView::OnUploadState(WPARAM wParam, LPARAM lParam) {
  const auto* task = reinterpret_cast<const UploadTask*>(wParam);
  if (!task || task->strGid.isEmpty() || (lParam != 0 && lParam != 1)) return 0;
  if (lParam == 0) m_endedUploads.insert(task->strGid);
  CallScript3(QStringLiteral("OnStateChange"), task->strGid, lParam == 1 ? QStringLiteral("1") : QStringLiteral("0"),
              QString::number(task->nProgress.load()));
  return 0;
}

bool CFixedHtmlView::IsLoggedIn() const {
  const CVTConf::SignedInUser user = CVTConf::GetInstance()->GetSignedInUser();
  return !user.strVuid.isEmpty() && !user.strUserId.isEmpty();
}

const QVariantList& CFixedHtmlView::MirroredItems() {
  const long count = GetItemCount(0);
  auto unchanged = [&] {
    if (m_mirroredSongs.size() != static_cast<size_t>(count)) return false;
    for (long i = 0; i < count; ++i) {
      const MirroredSong& seen = m_mirroredSongs[static_cast<size_t>(i)];
      IMedia* song = ShownSong(i);
      const MusicRecord* record = song ? song->GetRecord() : nullptr;
      if (seen.song != song) return false;
      if (record && (seen.name != record->Song || seen.singer != record->Artist || seen.album != record->Album ||
                     seen.gid != record->Gid))
        return false;
    }
    return true;
  };
  if (unchanged()) return m_mirroredItems;
  m_mirroredSongs.clear();
  m_mirroredItems.clear();
  m_mirroredSongs.reserve(static_cast<size_t>(count));
  m_mirroredItems.reserve(count);
  for (long i = 0; i < count; ++i) {
    IMedia* song = ShownSong(i);
    const MusicRecord* record = song ? song->GetRecord() : nullptr;
    m_mirroredSongs.push_back(record ? MirroredSong{song, record->Song, record->Artist, record->Album, record->Gid}
                                     : MirroredSong{song, {}, {}, {}, {}});
    m_mirroredItems << GetItem(i);
  }
  return m_mirroredItems;
}

QVariantMap CFixedHtmlView::MirrorOfGetters() {
  const QVariantList& items = MirroredItems();
  QVariantMap progress;
  const std::map<QString, int> uploads = m_uploadManager.ProgressSnapshot();
  // An ended upload the queue still lists is gone for the page; one it lists no more is forgotten.
  std::erase_if(m_endedUploads, [&uploads](const QString& gid) { return !uploads.contains(gid); });
  for (const auto& [gid, value] : uploads)
    if (!m_endedUploads.contains(gid)) progress.insert(gid, value);
  return QVariantMap {
      {QStringLiteral("items"), items},
      {QStringLiteral("loggedIn"), IsLoggedIn()},
      {QStringLiteral("loginString"), GetLoginString(0)},
      {QStringLiteral("playingId"), GetPlayingMusicID()},
      {QStringLiteral("progress"), progress},
  };
}

void CFixedHtmlView::RefreshExternal() {
  if (m_pExternal) m_pExternal->PushMirror(MirrorOfGetters());
}

bool CFixedHtmlView::UserJustActed() const {
  // Input in the view that landed on a service page of it: a frame of another origin in the
  // page is not the page.
  return m_pInput && m_pInput->UserActedWithin(kUserActionWindowMs) && GetPage() &&
         GetPage()->Trust().ServiceInputWithin(kUserActionWindowMs);
}

void CFixedHtmlView::OnExternalCall(int id, const QString& method, const QVariantList& args) {
  const std::weak_ptr<char> alive = AliveToken();
  QVariant result;
  if (method == QLatin1String("Ready")) {
    m_pExternal->ForgetSent();
  } else if (method == QLatin1String("SleepExT")) {
    const int wait = static_cast<int>(std::clamp<long>(ToLong(args.value(0)), 0, kMaxSleepMs));
    QTimer::singleShot(wait, GetPage(), [this, alive, id] {
      if (alive.expired() || !m_pExternal) return;
      RefreshExternal();
      m_pExternal->Resolve(id, 0);
    });
    return;
  } else if (method == QLatin1String("OpenLink")) {
    const QString address = args.value(0).toString();
    BOOL cancel = FALSE;
    OnBeforeNavigate2(address, 0, QString(), QByteArray(), QString(), &cancel);
  } else if (method == QLatin1String("MPlay")) {
    result = static_cast<int>(MPlay(args.value(0).toString(), args.value(1).toString(), ToShort(args.value(2)),
                                    ToShort(args.value(3))));
  } else if (method == QLatin1String("AddMusic")) {
    result = static_cast<int>(AddMusic());
  } else if (method == QLatin1String("DelMusic")) {
    result = static_cast<int>(DelMusic(args.value(0).toString()));
  } else if (method == QLatin1String("UploadMusic")) {
    result = static_cast<int>(UploadMusic(ToLong(args.value(0)), args.value(1).toString()));
  } else if (method == QLatin1String("IsLogin")) {
    result = static_cast<int>(IsLogin());
  } else if (method == QLatin1String("CancelUpload")) {
    result = static_cast<int>(CancelUpload(args.value(0).toString()));
  } else if (method == QLatin1String("PlaySong")) {
    result = static_cast<int>(PlaySong(ToLong(args.value(0))));
  } else {
    TraceW("window.external: no method %ls", qUtf16Printable(method));
  }
  // A call may have run a dialog, during which the view can have gone.
  if (alive.expired() || !m_pExternal) return;
  RefreshExternal();
  m_pExternal->Resolve(id, result);
}
