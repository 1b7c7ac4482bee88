// The main window's object, its set-up and the operations the other player windows share.

#include "windows/VelotuneDlg.h"

#include "core/UIText.h"
#include "core/VTLog.h"
#include "core/VTMessages.h"
#include "core/VTConf.h"
#include "controller/MainDlg.h"
#include "media/IMedia.h"
#include "media/MusicRecord.h"
#include "online/web/PageViewPlace.h"
#include "platform/win/Cursors.h"
#include "platform/win/DragDrop.h"
#include "platform/win/Layered.h"
#include "platform/win/Resources.h"
#include "ui/AutoEdit.h"
#include "ui/BitmapSlider.h"
#include "ui/EditList.h"
#include "ui/HoverButtonEx.h"
#include "ui/PicView.h"
#include "ui/PictureEx.h"
#include "ui/SSplitter.h"
#include "ui/SkinPosManage.h"
#include "ui/VTSkinEngine.h"
#include "ui/VTUIRender.h"
#include "ui/WndDirectUI.h"
#include "ui/XTHyperLink.h"
#include "media/Lyrics.h"
#include "windows/LyricDlg.h"
#include "windows/ListInfoWnd.h"
#include "windows/MainWebHost.h"
#include "windows/MainWindowRules.h"
#include "windows/KLrcChildDlg.h"
#include "windows/SettingDlg.h"
#include "windows/VTLyrics.h"
#include "windows/VTOleDropTarget.h"
#include "windows/ViewActions.h"
#include "windows/ViewDlg.h"

#include <QByteArray>
#include <cstring>

namespace {

// The song list's columns: heading, alignment, width (column 9 fills the rest).
struct SongListColumn {
  const char16_t* heading;
  int format;
  int width;
};
constexpr SongListColumn kSongListColumns[] = {
    {u"", LVCFMT_CENTER, 0},          {u"歌曲", LVCFMT_LEFT, 122},    {u"歌手", LVCFMT_LEFT, 110},
    {u"歌手专辑", LVCFMT_LEFT, 110},  {u"歌手试听", LVCFMT_CENTER, 42}, {u"下载", LVCFMT_CENTER, 42},
    {u"彩铃", LVCFMT_CENTER, 42},     {u"振铃", LVCFMT_CENTER, 42},   {u"评分", LVCFMT_CENTER, 100},
    {u"", LVCFMT_CENTER, 0},
};
constexpr int kFillerColumn = 9;

constexpr DWORD kSplitterStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
constexpr int kListInfoHeight = 47;
constexpr int kTreeWidth = 150;
constexpr UINT kTimerListCount = 41;
constexpr UINT kTimerLyricsButton = 51;

// Dialog template 102: 599 x 454 dialog units of "MS Shell Dlg" 8 with the five labels; every
// other child is made at run time.
void RegisterMainTemplate() {
  static const bool registered = [] {
    DialogTemplate t;
    t.id = CVelotuneDlg::IDD;
    t.style = DS_SETFONT | DS_CENTER | WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;
    t.cx = 599, t.cy = 454;
    t.fontFace = QStringLiteral("MS Shell Dlg");
    t.pointSize = 8;
    t.items = {
        dlg::CText(QString(), CVelotuneDlg::kIdCaption, 200, 10, 200, 12, SS_ENDELLIPSIS | WS_GROUP),
        dlg::LText(QString(), CVelotuneDlg::kIdStatus, 200, 30, 200, 10, SS_ENDELLIPSIS | WS_GROUP),
        dlg::LText(QStringLiteral("00:00"), CVelotuneDlg::kIdElapsed, 10, 430, 30, 10, WS_GROUP),
        dlg::LText(QStringLiteral("-00:00"), CVelotuneDlg::kIdRemaining, 50, 430, 30, 10, WS_GROUP),
        dlg::LText(QString(), CVelotuneDlg::kIdPlayStatus, 90, 430, 60, 10, WS_GROUP),
    };
    return RegisterDialogTemplate(t);
  }();
  (void)registered;
}

// An entry's own rectangle (x, y, x + width, y + height); empty without the entry.
CRect EntryRect(UINT id) {
  const SkinPosEntry* entry = CSkinPosManage::GetInstance()->GetEntry(static_cast<int>(id));
  return entry ? CRect(entry->x, entry->y, entry->x + entry->width, entry->y + entry->height) : CRect();
}

QString SkinPath(const QString& name) { return CVTConf::GetInstance()->m_strSkinPath + name; }

QString EntryName(UINT id) {
  const SkinPosEntry* entry = CSkinPosManage::GetInstance()->GetEntry(static_cast<int>(id));
  return entry ? entry->name : QString();
}

// A hover button of the layout with its tooltip (none for an empty text).
void RenderButton(CWnd* parent, CHoverButtonEx* button, UINT id, BOOL twoState, BOOL reload,
                  const QString& tip = QString()) {
  CVTUIRender().RenderHoverButton(parent, button, id, 255, twoState, reload);
  if (!tip.isEmpty()) button->SetToolTipText(tip);
}

}  // namespace

BEGIN_MESSAGE_MAP(CVelotuneDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
  ON_WM_SYSCOLORCHANGE()
  ON_WM_TIMER()
  ON_WM_CLOSE()
  ON_WM_MOUSEWHEEL()
  ON_WM_MOUSEMOVE()
  ON_WM_NCLBUTTONDBLCLK()
  ON_WM_NCPAINT()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_NCHITTEST()
  ON_WM_GETMINMAXINFO()
  ON_WM_RBUTTONUP()
  ON_WM_NCRBUTTONUP()
  ON_COMMAND(kIdPlay, &CVelotuneDlg::OnPlay)
  ON_COMMAND(kIdStop, &CVelotuneDlg::OnStop)
  ON_COMMAND(kIdPrevious, &CVelotuneDlg::OnPrevious)
  ON_COMMAND(kIdNext, &CVelotuneDlg::OnNext)
  ON_COMMAND(kIdExit, &CVelotuneDlg::OnOK)
  ON_COMMAND(kIdTrayExit, &CVelotuneDlg::OnOK)
  ON_COMMAND(kIdMinimize, &CVelotuneDlg::OnMinimize)
  ON_COMMAND(kIdMenu, &CVelotuneDlg::OnMenuButton)
  ON_COMMAND(kIdCancelScan, &CVelotuneDlg::OnCancelScan)
  ON_COMMAND(kIdScrollToPlaying, &CVelotuneDlg::OnScrollToPlaying)
  ON_COMMAND(kIdPictureMode, &CVelotuneDlg::OnPictureMode)
  ON_COMMAND(kIdCompactMode, &CVelotuneDlg::OnCompactMode)
  ON_COMMAND(kIdListLoop, &CVelotuneDlg::OnListLoop)
  ON_COMMAND(kIdShuffle, &CVelotuneDlg::OnShuffle)
  ON_COMMAND(kIdRepeatOne, &CVelotuneDlg::OnRepeatOne)
  ON_COMMAND(kIdSearchKind, &CVelotuneDlg::OnSearchKindMenu)
  ON_COMMAND(kIdSearch, &CVelotuneDlg::OnSearch)
  ON_NOTIFY(LVN_GETDISPINFO, kIdSongList, &CVelotuneDlg::OnSongListGetDispInfo)
  ON_NOTIFY(NM_DBLCLK, kIdSongList, &CVelotuneDlg::OnSongListDblClk)
  ON_NOTIFY(NM_RCLICK, kIdSongList, &CVelotuneDlg::OnSongListRClick)
  ON_MESSAGE(WM_VT_TREE_LOADED, &CVelotuneDlg::OnTreeLoaded)
  ON_MESSAGE(WM_VT_NODE_SELECTED, &CVelotuneDlg::OnNodeSelected)
  ON_MESSAGE(WM_VT_LOGIN_REQUEST, &CVelotuneDlg::OnLoginRequest)
  ON_MESSAGE(WM_VT_NEW_PLAYLIST, &CVelotuneDlg::OnNewPlaylist)
  ON_MESSAGE(WM_VT_SEARCH_ENTER, &CVelotuneDlg::OnSearchEnter)
  ON_MESSAGE(WM_VT_LIST_CELL_ACTION, &CVelotuneDlg::OnListCellAction)
  ON_MESSAGE(WM_VT_LIST_DELETE_KEY, &CVelotuneDlg::OnListDeleteKey)
  ON_MESSAGE(WM_VT_FOLDER_ADDED, &CVelotuneDlg::OnFolderAdded)
  ON_MESSAGE(WM_VT_ADD_DONE_PLAY, &CVelotuneDlg::OnAddDonePlay)
  ON_MESSAGE(WM_VT_ADD_PROGRESS, &CVelotuneDlg::OnAddProgress)
  ON_COMMAND(kIdAddFiles, &CVelotuneDlg::OnAddFiles)
  ON_COMMAND(kIdAddUrl, &CVelotuneDlg::OnAddUrl)
  ON_COMMAND(kIdAddFolder, &CVelotuneDlg::OnAddFolder)
  ON_COMMAND(kIdAddAllDisks, &CVelotuneDlg::OnAddAllDisks)
  ON_MESSAGE(WM_VT_PLAYSTATUS, &CVelotuneDlg::OnPlayStatus)
  ON_MESSAGE(WM_VT_PROGRESS, &CVelotuneDlg::OnProgress)
  ON_MESSAGE(WM_VT_PLAY_PAUSE, &CVelotuneDlg::OnPlayPause)
  ON_MESSAGE(WM_VT_STOPPED, &CVelotuneDlg::OnStopped)
  ON_MESSAGE(WM_VT_DOWNLOAD_PERCENT, &CVelotuneDlg::OnDownloadPercent)
  ON_MESSAGE(WM_VT_LYRICS_READY, &CVelotuneDlg::OnLyricsReady)
  ON_MESSAGE(WM_VT_LYRICS_SEEK, &CVelotuneDlg::OnLyricsSeek)
  ON_MESSAGE(WM_VT_SLIDER_CHANGED, &CVelotuneDlg::OnSliderChanged)
  ON_MESSAGE(WM_VT_SLIDER_MOVING, &CVelotuneDlg::OnSliderMoving)
  ON_MESSAGE(WM_VT_TRAY_ICON, &CVelotuneDlg::OnTrayIcon)
  ON_MESSAGE(WM_VT_DELAYED_SHOW, &CVelotuneDlg::OnDelayedShow)
  ON_COMMAND(kIdTrayRestore, &CVelotuneDlg::OnRestore)
  ON_COMMAND(kIdTrayAbout, &CVelotuneDlg::OnAbout)
  ON_COMMAND(kIdLyricsToggle, &CVelotuneDlg::OnLyricsToggle)
  ON_COMMAND(kIdThemeBlue, &CVelotuneDlg::OnThemeBlue)
  ON_COMMAND(kIdThemeOrange, &CVelotuneDlg::OnThemeOrange)
  ON_COMMAND(kIdThemePurple, &CVelotuneDlg::OnThemePurple)
  ON_COMMAND_RANGE(kIdStar1, kIdStar5, &CVelotuneDlg::OnRate)
  ON_COMMAND(kIdVolumeUp, &CVelotuneDlg::OnVolumeUp)
  ON_COMMAND(kIdVolumeDown, &CVelotuneDlg::OnVolumeDown)
  ON_COMMAND(kIdLike, &CVelotuneDlg::OnLike)
END_MESSAGE_MAP()

CVelotuneDlg::CVelotuneDlg(CMainDlg& controller, CWnd* pParent)
    : CDialog(IDD, pParent), m_controller(controller), m_pWebHost(std::make_unique<CMainWebHost>(controller, *this)) {
  RegisterMainTemplate();
  m_nIDHelp = IDD;  // the dialog id of the operation log
  m_hIcon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(kIconResource));
  m_pMusicInfoWnd = std::make_unique<CMusicInfoWnd>();
  m_pListInfoWnd = std::make_unique<CListInfoWnd>();
  m_pSettingDlg = std::make_unique<CSettingDlg>();
  m_sliderProgress = std::make_unique<CBitmapSlider>();
  m_sliderVolume = std::make_unique<CBitmapSlider>();
  m_pSongList = std::make_unique<CEditList>();
  m_pPageView = std::make_unique<CPageViewPlace>();
  for (auto* button : {&m_btnExit, &m_btnMinimize, &m_btnMenu, &m_btnPlay, &m_btnNext, &m_btnPrev, &m_btnListLoop,
                       &m_btnShuffle, &m_btnRepeatOne, &m_btnSearchKind, &m_btnSearchMode, &m_btnSearch})
    *button = std::make_unique<CHoverButtonEx>();
  m_btnCancelScan = std::make_unique<CButton>();
  m_btnPictureMode = std::make_unique<CHoverButtonEx>();
  m_editSearch = std::make_unique<CAutoEdit>();
  m_linkRegister = std::make_unique<CXTHyperLink>();
  m_linkLogin = std::make_unique<CXTHyperLink>();
  m_viewCover = std::make_unique<CPicView>();
  m_picScanning = std::make_unique<CPictureEx>();
  m_picLoading = std::make_unique<CPictureEx>();
  m_pAdView = std::make_unique<CPageViewPlace>();
  for (auto* button : {&m_btnLyrics, &m_btnThemeBlue, &m_btnThemeOrange, &m_btnThemePurple, &m_btnStar1, &m_btnStar2,
                       &m_btnStar3, &m_btnStar4, &m_btnStar5, &m_btnVolumeUp, &m_btnVolumeDown, &m_btnLike})
    *button = std::make_unique<CHoverButtonEx>();
  m_wndTree = std::make_unique<CWndDirectUI>();
  m_splitMain = std::make_unique<CSSplitter>();
  m_splitRight = std::make_unique<CSSplitter>();
  m_splitList = std::make_unique<CSSplitter>();
  m_dropTarget = std::make_unique<CVTOleDropTarget>();
}

CVelotuneDlg::~CVelotuneDlg() {
  // The picture window's desktop lyrics outlive this window.
  if (CKLrcChildDlg* desktop = DesktopLyrics()) desktop->SetShownHandler(nullptr);
  // The children go with the window, before the objects that own them.
  if (m_hWnd) DestroyWindow();
  if (m_hBkBitmap) ::DeleteObject(m_hBkBitmap);
  if (m_hTitleBitmap) ::DeleteObject(m_hTitleBitmap);
  if (m_hIcon) ::DestroyIcon(m_hIcon);
}

void CVelotuneDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, kIdCaption, m_stcCaption);
  DDX_Control(pDX, kIdStatus, m_stcStatus);
  DDX_Control(pDX, kIdElapsed, m_stcElapsed);
  DDX_Control(pDX, kIdRemaining, m_stcRemaining);
  DDX_Control(pDX, kIdPlayStatus, m_stcPlayStatus);
}

BOOL CVelotuneDlg::PreTranslateMessage(MSG* pMsg) {
  // Enter and Escape never end the player's window.
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

BOOL CVelotuneDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CVTConf* conf = CVTConf::GetInstance();
  CVTUIRender render;

  ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0);
  ModifyStyleEx(0, WS_EX_LAYERED);
  ::SetLayeredWindowAttributes(m_hWnd, kColorKey, 0, LWA_COLORKEY);
  m_dropTarget->Register(this);

  SendMessage(WM_SETICON, 1, reinterpret_cast<LPARAM>(m_hIcon));  // big
  SendMessage(WM_SETICON, 0, reinterpret_cast<LPARAM>(m_hIcon));  // small
  SetWindowText(g_UIText.ProductName);

  CreateUIFont(m_fontNormal, 22, g_UIText.DefaultFontFace, FALSE);
  CreateUIFont(m_fontBold, 25, g_UIText.DefaultFontFace, TRUE);
  SetBkBitmap(SkinPath(EntryName(IDD)));
  SetTitleBitmap(SkinPath(EntryName(kIdTitleImage)));

  RenderButton(this, m_btnExit.get(), kIdExit, FALSE, FALSE, QStringLiteral("退出"));
  RenderButton(this, m_btnMinimize.get(), kIdMinimize, FALSE, TRUE, QStringLiteral("最小化"));
  RenderButton(this, m_btnMenu.get(), kIdMenu, FALSE, TRUE, QStringLiteral("菜单"));

  const COLORREF linkHover = CVTSkinEngine::GetInstance()->GetSysColor(16);
  for (auto [link, id, text] : {std::tuple{m_linkRegister.get(), kIdRegister, u"注册"},
                                std::tuple{m_linkLogin.get(), kIdLogin, u"登录"}}) {
    render.RenderLink(this, link, id, TRUE);
    link->SetWindowText(QString::fromUtf16(text));
    link->EnableShellExecute(FALSE);
    link->SetUnderline(FALSE);
    link->SetColors(0xC9C9C9, 0xC9C9C9, linkHover);
  }

  render.RenderPicView(this, m_viewCover.get(), kIdCoverView);
  m_viewCover->SetImage(SkinPath(QStringLiteral("logo.bmp")));

  LayoutControls(TRUE);
  LayoutSearchRow(TRUE);

  const CRect treeRect = EntryRect(kIdTree);
  m_wndTree->SetHost(this);
  m_wndTree->SetDropTarget(std::make_unique<CVTOleDropTarget>());
  render.RenderDirectUI(this, m_wndTree.get(), treeRect, kIdTree);
  m_wndTree->MoveWindow(&treeRect);
  ::DragAcceptFiles(m_wndTree->m_hWnd, FALSE);

  render.RenderDialog(this, m_pListInfoWnd.get(), kIdListInfo);
  CreateSongList();

  m_pPageView->SetHost(WebHost());
  render.RenderWindow(this, m_pPageView.get(), kIdPageView);
  m_pPageView->SetThemedCss(TRUE);
  // Pages come in the theme's style from the first one on, as after a switch to that theme.
  m_pPageView->SetThemeIndex(CVTConf::GetInstance()->m_nSkin);
  ::DragAcceptFiles(m_pPageView->m_hWnd, FALSE);
  const CRect pageRect = render.LayoutRect(this, kIdPageView);
  if (m_pSongList->m_hWnd) m_pSongList->MoveWindow(&pageRect);

  render.RenderDialog(this, m_pSettingDlg.get(), kIdSettings);
  if (m_pSettingDlg->m_hWnd) m_pSettingDlg->ShowWindow(SW_HIDE);
  // The lyrics page applies to the desktop lyrics' toolbar and follows what is picked on it.
  if (CKLrcChildDlg* lyrics = DesktopLyrics()) m_pSettingDlg->SetLyricsToolBar(lyrics->GetToolBar());

  render.RenderWindowAt(this, m_pMusicInfoWnd.get(), CRect(0, 0, 100, 100), kIdMusicInfo, WS_CLIPCHILDREN);

  m_pAdView->SetHost(WebHost());
  render.RenderWindow(this, m_pAdView.get(), kIdAdView);
  m_pAdView->NavigateThemed(
      CVTConf::GetInstance()->GetServerUrl(QStringLiteral("serviceurl")) + AdvertisementPath(::GetSystemMetrics(SM_CYSCREEN)), 0);
  m_pAdView->ShowWindow(SW_SHOW);

  render.RenderButton(this, m_btnCancelScan.get(), kIdCancelScan, FALSE);
  m_btnCancelScan->SetWindowText(QStringLiteral("取消"));
  m_btnCancelScan->SetFont(static_cast<HFONT>(m_fontNormal.m_hObject));
  m_btnCancelScan->ShowWindow(SW_HIDE);

  render.RenderPicture(this, m_picScanning.get(), kIdScanning);
  render.RenderPicture(this, m_picLoading.get(), kIdLoading);

  const CRect splitRect = render.LayoutRect(this, kIdSplitMain);
  const CRect none(0, 0, 0, 0);
  m_splitList->Create(kSplitterStyle | CSSplitter::kHorizontal, this, m_pSongList.get(), m_pListInfoWnd.get(),
                      kIdSplitList, none, splitRect.Height() - kListInfoHeight, kListInfoHeight);
  m_splitList->AddTopPane(kIdSongList, m_pSongList.get(), this);
  m_splitList->AddTopPane(kIdPageView, m_pPageView.get(), this);
  m_splitRight->Create(kSplitterStyle | CSSplitter::kVertical, this, m_splitList.get(), m_pMusicInfoWnd.get(),
                       kIdSplitRight, none, 362, 218);
  m_splitRight->SetBarWidth(4);
  // The song list, not the lyrics panel beside it, takes what a wider window gains.
  m_splitRight->SetKeepRightWidth(TRUE);
  m_splitRight->CreateSideButton(conf->m_strSkinPath);
  m_splitMain->Create(kSplitterStyle | CSSplitter::kVertical, this, m_wndTree.get(), m_splitRight.get(),
                      kIdSplitMain, splitRect, kTreeWidth, splitRect.Width() - kTreeWidth);
  m_splitMain->SetSplitPos(kTreeWidth);
  m_splitList->SetSplitPos(splitRect.Height() - kListInfoHeight);
  m_splitList->HideBottomPane();
  m_splitList->ShowTopPane(kIdPageView);

  if (CVTLyrics* view = LyricView()) {
    view->SetLyrics(m_controller.m_pLyrics.get());
    view->SetMainWindow(m_hWnd);
    view->SetPaintedHandler([this] { QueueCatchUpOnScreen(); });
    view->Invalidate();
  }
  if (CKLrcChildDlg* desktop = DesktopLyrics()) desktop->SetShownHandler([this] { QueueCatchUpOnScreen(); });

  SetTimer(kTimerListCount, kListCountMs);
  m_bInitDone = TRUE;

  const CRect windowRect = EntryRect(IDD);
  SetWindowPos(nullptr, 0, 0, windowRect.Width(), windowRect.Height(), SWP_NOMOVE | SWP_NOZORDER);
  PlaceLayout();  // the controls were placed in the template's client area
  m_stcStatus.ShowWindow(SW_HIDE);

  SetLyricsCollapsed(TRUE);
  if (!m_pMusicInfoWnd->IsWindowVisible()) m_btnLyrics->SetCheck(0);
  SetTimer(kTimerLyricsButton, kLyricsButtonMs);

  CRect splitWindow;
  m_splitMain->GetWindowRect(&splitWindow);
  m_splitMain->SetMinPaneWidths(kTreeWidth, splitWindow.Width() - kTreeWidth);
  m_splitMain->SetVertSplitPos(CPoint(0, 10000));
  const CRect splitPlace = ContentRect();
  m_splitMain->MoveWindow(&splitPlace);

  CRect client;
  GetClientRect(&client);
  SetWindowPos(&CWnd::wndNoTopMost, (::GetSystemMetrics(SM_CXSCREEN) - client.Width()) / 2,
               (::GetSystemMetrics(SM_CYSCREEN) - client.Height()) / 2, 0, 0, SWP_NOSIZE);

  if (conf->m_nAppearanceStyle == 1) PostMessage(WM_COMMAND, kIdPictureMode, 0);
  else if (conf->m_nAppearanceStyle == 2) PostMessage(WM_COMMAND, kIdCompactMode, 0);

  CVTSkinEngine::GetInstance()->ApplyTheme(conf->m_nSkin);
  return TRUE;
}

void CVelotuneDlg::LayoutControls(BOOL create) {
  CVTConf* conf = CVTConf::GetInstance();
  CVTUIRender render;
  CRect progressRect;
  CRect volumeRect;
  if (create) {
    RenderButton(this, m_btnPlay.get(), kIdPlay, TRUE, TRUE);
    RenderButton(this, m_btnNext.get(), kIdNext, FALSE, TRUE, g_UIText.NextTrack);
    RenderButton(this, m_btnPrev.get(), kIdPrevious, FALSE, TRUE, g_UIText.PreviousTrack);
    const UINT checkedMode = PlayModeButtonId(conf->m_nRollType);
    RenderButton(this, m_btnListLoop.get(), kIdListLoop, TRUE, TRUE, g_UIText.ListLoop);
    RenderButton(this, m_btnShuffle.get(), kIdShuffle, TRUE, TRUE, g_UIText.Shuffle);
    RenderButton(this, m_btnRepeatOne.get(), kIdRepeatOne, TRUE, TRUE, g_UIText.RepeatOne);
    m_btnListLoop->SetCheck(checkedMode == kIdListLoop);
    m_btnShuffle->SetCheck(checkedMode == kIdShuffle);
    m_btnRepeatOne->SetCheck(checkedMode == kIdRepeatOne);

    volumeRect = EntryRect(kIdVolume);
    render.RenderSlider(this, m_sliderVolume.get(), kIdVolume, SkinPath(EntryName(kIdVolume)), FALSE, FALSE);
    m_sliderVolume->MoveWindow(&volumeRect);
    SetVolumeSliders(conf->m_nVolume);

    RenderButton(this, m_btnPictureMode.get(), kIdPictureMode, FALSE, TRUE, g_UIText.PictureMode);
    for (CStatic* label : {&m_stcStatus, &m_stcCaption}) {
      const CRect rect = render.LayoutRect(this, static_cast<UINT>(label->GetDlgCtrlID()));
      label->MoveWindow(&rect);
    }
    m_stcCaption.SetFont(static_cast<HFONT>(m_fontBold.m_hObject));
    SetControlText(&m_stcCaption, g_UIText.WelcomeText);
    for (CStatic* label : {&m_stcElapsed, &m_stcRemaining, &m_stcPlayStatus}) {
      const CRect rect = render.LayoutRect(this, static_cast<UINT>(label->GetDlgCtrlID()));
      label->MoveWindow(&rect);
    }
    RenderButton(this, m_btnLyrics.get(), kIdLyricsToggle, TRUE, TRUE);
    const QString themeTip = QStringLiteral("换色");
    RenderButton(this, m_btnThemeBlue.get(), kIdThemeBlue, FALSE, FALSE, themeTip);
    RenderButton(this, m_btnThemeOrange.get(), kIdThemeOrange, FALSE, FALSE, themeTip);
    RenderButton(this, m_btnThemePurple.get(), kIdThemePurple, FALSE, FALSE, themeTip);
    const char16_t* starTips[] = {u"一星", u"二星", u"三星", u"四星", u"五星"};
    CHoverButtonEx* stars[] = {m_btnStar1.get(), m_btnStar2.get(), m_btnStar3.get(), m_btnStar4.get(),
                               m_btnStar5.get()};
    for (int i = 0; i < 5; ++i)
      RenderButton(this, stars[i], kIdStar1 + static_cast<UINT>(i), TRUE, TRUE, QString::fromUtf16(starTips[i]));
    RenderButton(this, m_btnVolumeUp.get(), kIdVolumeUp, FALSE, TRUE, QStringLiteral("增加音量"));
    RenderButton(this, m_btnVolumeDown.get(), kIdVolumeDown, FALSE, TRUE, QStringLiteral("减小音量"));
    RenderButton(this, m_btnLike.get(), kIdLike, TRUE, TRUE, QStringLiteral("喜欢"));
    render.RenderEdit(this, m_editSearch.get(), kIdSearchEdit, ES_AUTOHSCROLL);
    RenderButton(this, m_btnSearchKind.get(), kIdSearchKind, FALSE, TRUE);
    RenderButton(this, m_btnSearchMode.get(), kIdSearchMode, TRUE, TRUE);
    RenderButton(this, m_btnSearch.get(), kIdSearch, FALSE, TRUE, QStringLiteral("搜索"));
    progressRect = render.LayoutRect(this, kIdProgress);
  } else {
    if (m_sliderProgress->m_hWnd) {
      m_sliderProgress->GetWindowRect(&progressRect);
      ScreenToClient(&progressRect);
    }
    if (m_sliderVolume->m_hWnd) {
      m_sliderVolume->GetWindowRect(&volumeRect);
      ScreenToClient(&volumeRect);
    }
  }
  render.RenderSlider(this, m_sliderProgress.get(), kIdProgress, SkinPath(EntryName(kIdProgress)), FALSE, TRUE);
  render.RenderSlider(this, m_sliderVolume.get(), kIdVolume, SkinPath(EntryName(kIdVolume)), FALSE, FALSE);
  m_sliderProgress->MoveWindow(&progressRect);
  m_sliderVolume->MoveWindow(&volumeRect);
}

void CVelotuneDlg::LayoutSearchRow(BOOL initial) {
  if (initial) return;
  CVTUIRender render;
  for (CWnd* control : std::initializer_list<CWnd*>{m_editSearch.get(), m_btnSearchKind.get(), m_btnSearchMode.get(),
                                                    m_btnSearch.get()}) {
    if (!control->m_hWnd) continue;
    const CRect rect = render.LayoutRect(this, static_cast<UINT>(control->GetDlgCtrlID()));
    control->MoveWindow(&rect);
  }
}

void CVelotuneDlg::CreateSongList() {
  if (!m_pSongList) return;
  const CRect rect = EntryRect(kIdSongList);
  m_pSongList->SetHost(this);
  m_pSongList->SetDropTarget(std::make_unique<CVTOleDropTarget>());
  m_pSongList->SetDropTargetSwitch(TRUE);
  CVTUIRender().RenderListAt(this, m_pSongList.get(), rect, kIdSongList, TRUE);

  LoadSongListPictures();

  int fixedWidth = 0;
  for (int column = 0; column < kFillerColumn; ++column) {
    const SongListColumn& c = kSongListColumns[column];
    m_pSongList->InsertColumn(column, QString::fromUtf16(c.heading), c.format, c.width, -1);
    fixedWidth += c.width;
  }
  m_pSongList->InsertColumn(kFillerColumn, QString(), LVCFMT_CENTER, rect.Width() - fixedWidth - 1, -1);
  m_pSongList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
  m_pSongList->MoveWindow(&rect);
}

void CVelotuneDlg::LoadSongListPictures() {
  if (!m_pSongList || !m_pSongList->m_hWnd) return;
  m_imgList.DeleteImageList();
  m_imgList.Create(20, 20, ILC_COLOR24 | ILC_MASK, 0, 0);
  // Each theme has pictures of its own: they pass unchanged.
  const auto [orderFile, starFile] = SongListPictures(CVTSkinEngine::GetInstance()->GetThemeIndex());
  const QString skin = CVTConf::GetInstance()->m_strSkinPath;
  // The list draws with the icon strips, so they live as long as the window does.
  m_bmpOrder.DeleteObject();
  m_bmpStars.DeleteObject();
  m_bmpOrder.Attach(::LoadImage(nullptr, skin + orderFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  m_bmpStars.Attach(::LoadImage(nullptr, skin + starFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (m_bmpOrder.m_hObject) m_imgList.Add(&m_bmpOrder, 0xFF00FF);
  m_pSongList->SetImageList(&m_imgList, LVSIL_SMALL);
  m_pSongList->SetIconBitmaps(static_cast<HBITMAP>(m_bmpOrder.m_hObject), static_cast<HBITMAP>(m_bmpStars.m_hObject));
  m_pSongList->Invalidate();
}

void CVelotuneDlg::SetControlText(CWnd* control, const QString& text) {
  // The label's own visibility: the window is still hidden while it sets up its labels.
  if (!control || !control->m_hWnd || !(control->GetStyle() & WS_VISIBLE)) return;
  SetTextOverParent(*this, control, text);
}

BOOL CVelotuneDlg::SetBkBitmap(const QString& path) {
  if (m_hBkBitmap) ::DeleteObject(m_hBkBitmap);
  m_hBkBitmap = CVTSkinEngine::GetInstance()->LoadSkinBitmap(nullptr, path, 0, 0, LR_LOADFROMFILE);
  if (m_hWnd) Invalidate();
  return TRUE;
}

BOOL CVelotuneDlg::SetTitleBitmap(const QString& path) {
  if (m_hTitleBitmap) ::DeleteObject(m_hTitleBitmap);
  m_hTitleBitmap = CVTSkinEngine::GetInstance()->LoadSkinBitmap(nullptr, path, 0, 0, LR_LOADFROMFILE);
  m_strTitleBitmapPath = path;
  if (m_hWnd) Invalidate();
  return TRUE;
}

BOOL CVelotuneDlg::SplitMinutesSeconds(qint64 time, int& minutes, int& seconds) {
  return ::SplitMinutesSeconds(time, minutes, seconds);
}

char* WideToUtf8(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // The length with its terminator, and one zero byte more.
  const qsizetype length = utf8.size() + 1;
  char* result = new char[static_cast<size_t>(length) + 1]();
  std::memcpy(result, utf8.constData(), static_cast<size_t>(utf8.size()));
  return result;
}

void CVelotuneDlg::SendToViews(UINT message, WPARAM wParam, LPARAM lParam) {
  // Straight to the two views: the tree's first selections come while the controller is still
  // starting up, before it relays to its views.
  if (m_hWnd) SendMessage(message, wParam, lParam);
  if (m_pPictureView && m_pPictureView->m_hWnd) m_pPictureView->SendMessage(message, wParam, lParam);
}

void CVelotuneDlg::Log(int code, UINT controlId, int kind) {
  CVTLog::GetInstance()->AddLog(static_cast<int>(IDD), code, kind, m_controller.m_pCurMedia,
                                static_cast<int>(controlId));
}

IVTWebHost* CVelotuneDlg::WebHost() const { return m_pWebHost.get(); }

CVTLyrics* CVelotuneDlg::LyricView() const {
  if (!m_pMusicInfoWnd || !m_pMusicInfoWnd->m_pLyricDlg) return nullptr;
  CVTLyrics* view = m_pMusicInfoWnd->m_pLyricDlg->m_pView.get();
  return view && view->m_hWnd ? view : nullptr;
}
