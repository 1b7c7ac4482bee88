// webview: shows a service page in the player's web view, in a window of its own, and prints
// what the page asks the player for (plays, songs added, removals, the login).
//   webview [--host HOST:PORT] [--login VUID PHONE] [--theme N] URL [SONG_FILE...]
// HOST:PORT is the service host whose pages get window.external (default 127.0.0.1:8090, the
// stand-in's); the song files make the shown list, which the pages read and can upload from.
// --login signs a user in (the session id and the phone number); --theme adds the page style
// parameter (0 blue, 1 gold, 2 purple).

#include "core/MD5Checksum.h"
#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "online/service/CVTServiceHost.h"
#include "online/service/ServiceThreads.h"
#include "online/web/CFixedHtmlView.h"
#include "online/web/IVTWebHost.h"
#include "online/web/WebPage.h"
#include "online/web/WebEngineEnvironment.h"
#include "platform/win/AfxWin.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

QString GidOf(IMedia* song) { return song && song->GetRecord() ? song->GetRecord()->Gid : QString(); }

// The player's side, printed.
class CPrintingHost : public IVTWebHost {
 public:
  ~CPrintingHost() override {
    for (IMedia* song : m_held) song->Release();
  }
  void AddFile(const QString& path) {
    IMedia* song = CreateMedia(0);
    auto* record = new MusicRecord;
    record->LSrc = QFileInfo(path).absoluteFilePath();
    record->Gid = SongKey(record->LSrc);
    record->Song = QFileInfo(path).completeBaseName();
    song->Attach(record, nullptr);
    m_held.push_back(song);
    m_shown.push_back(song);
  }
  void SetMainWindow(HWND window) { m_mainWindow = window; }

  const MediaList* GetShowList() override { return &m_shown; }
  IMedia* GetCurMedia() override { return m_current; }
  IMedia* FindMedia(const QString& gid) override {
    for (IMedia* song : m_held)
      if (GidOf(song) == gid) return song;
    return nullptr;
  }
  int GetPlayIndex() override { return m_playIndex; }
  void SetPlayIndex(int index) override { m_playIndex = index; }
  int GetTempIndex() override { return m_tempIndex; }
  void SetTempIndex(int index) override { m_tempIndex = index; }
  bool IsTempListEmpty() override { return m_temp.empty(); }
  void ClearTempList() override {
    m_temp.clear();
    Print("temporary list emptied");
  }
  void OnAddToTempList(IMedia* song, int playNow) override {
    Keep(song);
    m_temp.insert(m_temp.begin(), song);
    Print(QStringLiteral("temporary list: %1 %2").arg(Describe(song), playNow ? QStringLiteral("(plays now)") : QString()));
    if (playNow) PlayMedia(song);
  }
  void QueueInTempList(IMedia* song, IMedia* after) override {
    Keep(song);
    const auto found = std::find(m_temp.begin(), m_temp.end(), after);
    m_temp.insert(found == m_temp.end() ? m_temp.begin() : found + 1, song);
    Print(QStringLiteral("temporary list: %1 after %2").arg(Describe(song), Describe(after)));
  }
  void PlayFromShowList() override { Print("the shown list plays"); }
  int PlayMedia(IMedia* song) override {
    m_current = song;
    Print(QStringLiteral("play ") + Describe(song));
    return 0;
  }
  void StopPlay() override {
    m_current = nullptr;
    Print("stop");
  }
  void OnAddMedia(IMedia* song) override {
    Keep(song);
    Print(QStringLiteral("library: ") + Describe(song));
  }
  void DeleteSong(IMedia* song) override {
    Print(QStringLiteral("removed: ") + Describe(song));
    std::erase(m_shown, song);
  }
  void OnAddFiles() override { Print("add-files command"); }
  void ShowAddNetNotice() override { Print("notice: songs added from the page"); }
  void SelectTreeEntry(const DirectUIPath& path) override {
    Print(QStringLiteral("tree entry %1 %2 %3").arg(path.nGroup).arg(path.nItem).arg(path.nSubItem));
  }
  void DeselectAllSongs() override {}
  void ScrollSongListToEnd() override {}
  void ShowMessageBox(const QString& text) override { Print(QStringLiteral("[提示] ") + text); }
  HWND GetMainWindow() override { return m_mainWindow; }
  HWND GetLoginDialog() override { return m_mainWindow; }

 private:
  static QString Describe(IMedia* song) {
    const MusicRecord* record = song->GetRecord();
    return record->Song + QStringLiteral(" (") + (record->NSrc.isEmpty() ? record->LSrc : record->NSrc) + u')';
  }
  static void Print(const QString& line) {
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
  }
  void Keep(IMedia* song) {
    song->AddRef();
    m_held.push_back(song);
  }

  MediaList m_held;
  MediaList m_shown;
  MediaList m_temp;
  IMedia* m_current = nullptr;
  int m_playIndex = -1;
  int m_tempIndex = -1;
  HWND m_mainWindow = nullptr;
};

// The window around the view; it prints the login messages the view sends to the player.
class CWebViewFrame : public CWnd {
 public:
  CFixedHtmlView m_view;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (m_view.GetSafeHwnd()) m_view.MoveWindow(0, 0, cx, cy);
  }
  afx_msg void OnClose() { ::PostQuitMessage(0); }
  afx_msg LRESULT OnLoginRequest(WPARAM, LPARAM) {
    std::printf("login requested\n");
    std::fflush(stdout);
    return 0;
  }
  afx_msg LRESULT OnLoginResponse(WPARAM wParam, LPARAM) {
    std::printf("login response: %s\n", qUtf8Printable(*reinterpret_cast<const QString*>(wParam)));
    std::fflush(stdout);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CWebViewFrame, CWnd)
  ON_WM_SIZE()
  ON_WM_CLOSE()
  ON_MESSAGE(WM_VT_LOGIN_REQUEST, &CWebViewFrame::OnLoginRequest)
  ON_MESSAGE(WM_VT_WEB_LOGIN_RESPONSE, &CWebViewFrame::OnLoginResponse)
END_MESSAGE_MAP()

class CWebViewApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    SelectUIText(936);
    CVTConf* conf = CVTConf::GetInstance();
    QString host = QStringLiteral("127.0.0.1:8090");
    QString url;
    int theme = -1;
    QStringList files;
    for (int i = 0; i < m_arguments.size(); ++i) {
      const QString& arg = m_arguments[i];
      const bool hasValue = i + 1 < m_arguments.size();
      if (arg == QLatin1String("--host") && hasValue) host = m_arguments[++i];
      else if (arg == QLatin1String("--theme") && hasValue) theme = m_arguments[++i].toInt();
      else if (arg == QLatin1String("--login") && i + 2 < m_arguments.size()) {
        conf->m_strVuid = m_arguments[++i];
        conf->m_strUserId = m_arguments[++i];
      } else if (url.isEmpty() && !arg.startsWith(QLatin1String("--"))) url = arg;
      else if (!arg.startsWith(QLatin1String("--"))) files << arg;
      else return Usage();
    }
    if (url.isEmpty()) return Usage();
    conf->m_arrDefaultUrls[5] = QStringList {host};
    for (const QString& file : files) m_host.AddFile(file);

    m_frame = std::make_unique<CWebViewFrame>();
    if (!m_frame->CreateEx(0, QString(), QStringLiteral("webview"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 900, 640,
                           nullptr, 0)) {
      return FALSE;
    }
    m_host.SetMainWindow(m_frame->GetSafeHwnd());
    CFixedHtmlView& view = m_frame->m_view;
    view.SetHost(&m_host);
    RECT client {};
    m_frame->GetClientRect(&client);
    if (!view.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, client, m_frame.get(), 1260)) return FALSE;
    if (theme >= 0) {
      view.m_bThemedCss = TRUE;
      view.m_nTheme = theme;
    }
    view.NavigateThemed(url);
    m_pMainWnd = m_frame.get();
    return TRUE;
  }

  int ExitInstance() override {
    // Uploads end first, then the threads of the page logs.
    m_frame.reset();
    CVTServiceHost::SetExiting(true);
    CVTServiceThreads::JoinAll();
    return CWinApp::ExitInstance();
  }

 private:
  static BOOL Usage() {
    std::fprintf(stderr, "usage: webview [--host HOST:PORT] [--login VUID PHONE] [--theme N] URL [SONG_FILE...]\n");
    return FALSE;
  }

  CPrintingHost m_host;
  std::unique_ptr<CWebViewFrame> m_frame;
};

CWebViewApp theApp;

}  // namespace

int main(int argc, char** argv) {
  PrepareWebEngineEnvironment();
  RegisterPageLinkScheme();
  return AfxWinMain(argc, argv);
}
