#pragma once
// The player's web page view: a browser host (CKexHtmlView) whose service pages get
// window.external with the 13 methods below, whose addresses can carry the colour-style
// parameter, which hands the service's login result to the login dialog, turns "selfopt://"
// links into songs, and reports the progress of its own upload queue to the page
// ("OnStateChange").
//
// window.external answers its getters (GetItem, GetItemCount, IsLogin, GetLoginString,
// GetProgress, GetPlayingMusicID) at once from a mirror the view keeps in the page; the other
// methods return promises. RefreshExternal brings the mirror up to date: the view calls it after
// every call of the page, every upload report and before each script call; whoever changes
// the shown list, the current song or the login calls it as well.
//
// Threading: user-interface thread only; the upload threads reach the view through
// WM_VT_UPLOAD_STATE.

#include "online/web/CKexHtmlView.h"
#include "online/web/CVTUploadManager.h"
#include "online/web/PageSongs.h"

#include <QString>
#include <QVariantList>
#include <memory>
#include <set>
#include <vector>

class CExternalChannel;
class CPageInputFilter;
class IMedia;
class IVTWebHost;

class CFixedHtmlView : public CKexHtmlView {
 public:
  CFixedHtmlView();
  ~CFixedHtmlView() override;

  // The class name, window name, style and creation context are ignored: the view is a
  // visible child at `rect`. FALSE when the browser window could not be made.
  BOOL Create(const QString& lpszClassName, const QString& lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;
  using CKexHtmlView::Create;

  // The controller side that the page's calls act on; nullptr (the default) makes them act on
  // nothing (no list, nobody logged in).
  void SetHost(IVTWebHost* host);

  // Loads `url`, with "cssStyle=blue|gold|purple" (by m_nTheme) appended when m_bThemedCss is
  // set; without it an address equal to the last one (in any letter case) is not loaded again.
  void NavigateThemed(const QString& url, DWORD flags = 0, const QString& targetFrame = QString(),
                      const QString& headers = QString(), const QByteArray& postData = QByteArray());
  // Stores the style (0 blue, 1 gold, other purple) and loads the last themed address again.
  void SetTheme(int theme);

  void RefreshExternal();

  // ---- window.external ----
  long MPlay(const QString& action, const QString& song, short index, short count);
  QString GetItem(long index);
  long GetItemCount(long unused);
  long AddMusic();
  long DelMusic(const QString& indexes);
  long UploadMusic(long index, const QString& uploadUrl);
  long IsLogin();
  long CancelUpload(const QString& gid);
  long PlaySong(long index);
  QString GetLoginString(long unused);
  long GetProgress(const QString& gid);
  QString GetPlayingMusicID();

  // Members, in the order of their description.
  CVTUploadManager m_uploadManager;
  QString m_strUrl;        // the address of the last navigation event or link
  QString m_strThemedUrl;  // the last address given to NavigateThemed, without the style
  int m_nTheme = 0;
  BOOL m_bThemedCss = FALSE;

 protected:
  void OnBeforeNavigate2(const QString& url, DWORD flags, const QString& targetFrame, const QByteArray& postData,
                         const QString& headers, BOOL* pbCancel) override;
  void OnNavigateComplete2(const QString& url) override;
  void OnDocumentComplete(const QString& url) override;
  void OnBrowserCreated() override;
  void OnBeforeScriptCall() override { RefreshExternal(); }
  void ShowViewMessage(const QString& text) override;
  bool OnPageNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) override;

  afx_msg LRESULT OnUploadState(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // A call of the page through window.external (ExternalChannel.h).
  void OnExternalCall(int id, const QString& method, const QVariantList& args);
  // What the page's getters answer, by part.
  QVariantMap MirrorOfGetters();
  // The shown list's entries as GetItem gives them, made again only when the list or one of
  // its songs' texts changed (a player playing through a long list asks at every song).
  const QVariantList& MirroredItems();
  bool IsLoggedIn() const;
  // The shown list's entry at `index`, or nullptr outside the list.
  IMedia* ShownSong(long index);
  // The user pressed or clicked on a service page of the view a moment ago.
  bool UserJustActed() const;

  // ---- Songs from pages (CFixedHtmlViewSongs.cpp) ----
  void ProcessPageLink(const QString& address);
  // The song of a page's fields: the library's one (`inLibrary`), else a new service song that
  // the caller releases; nullptr without a usable address.
  IMedia* SongOfFields(const PageSongFields& fields, bool& inLibrary);
  void SendPageLog(const PageSongFields& fields, int kind, IMedia* song);
  // After songs were added: the library's list selected, unselected and scrolled to its end.
  void ShowAddedSongs();

  IVTWebHost* m_pHost;
  std::unique_ptr<CExternalChannel> m_pExternal;
  CPageInputFilter* m_pInput = nullptr;  // owned by the browser
  // Uploads whose end was reported: gone from the page's view although the queue still lists
  // them for a moment.
  std::set<QString> m_endedUploads;
  // What MirroredItems made its entries from: each song with the texts GetItem read.
  struct MirroredSong {
    IMedia* song;
    QString name, singer, album, gid;
  };
  std::vector<MirroredSong> m_mirroredSongs;
  QVariantList m_mirroredItems;
};
