#include "windows/ViewDlg.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "platform/win/Layered.h"
#include "platform/win/Regions.h"
#include "ui/BitmapSlider.h"
#include "ui/HRollText.h"
#include "ui/HoverButtonEx.h"
#include "ui/OffScreen.h"
#include "ui/PicView.h"
#include "ui/SkinPosManage.h"
#include "ui/VTSkinEngine.h"
#include "ui/VTUIRender.h"
#include "windows/ElapsedTime.h"
#include "windows/KLrcChildDlg.h"
#include "windows/ProductWebsite.h"
#include "windows/ViewActions.h"
#include "windows/ViewHost.h"
#include "windows/ViewMiniDlg.h"

namespace {

constexpr UINT kTimeStaticId = 1261;
constexpr UINT kTimeLayoutId = 2188;
constexpr UINT kPicViewId = 1166;
constexpr UINT kRollTextId = 2189;
constexpr UINT kProgressId = 2447;
constexpr UINT kVolumeId = 2448;
constexpr int kOpaque = 255;
// A press here, in client coordinates, opens the product web site.
constexpr int kLogoWidth = 75;
constexpr int kLogoHeight = 25;
// The window's rounded corners.
constexpr int kCornerEllipse = 12;
// Where the owned windows go, from this window's edges.
constexpr int kMiniLeft = 10;
constexpr int kMiniAboveBottom = 50;
constexpr int kLyricsInset = 10;
constexpr int kLyricsAboveBottom = 90;

void RegisterViewTemplate() {
  static const bool registered = [] {
    DialogTemplate t;
    t.id = CViewDlg::IDD;
    t.style = DS_SETFONT | DS_CENTER | WS_POPUP | WS_SYSMENU;
    t.cx = 396, t.cy = 306;
    t.fontFace = QStringLiteral("MS Shell Dlg");
    t.pointSize = 8;
    // Centred in both directions: the time sits in the middle of the pill the skin draws under it.
    // The time reads as the main window's does before the first progress.
    t.items = {dlg::CText(ElapsedTimeText(0), kTimeStaticId, 67, 202, 16, 8, SS_CENTERIMAGE)};
    return RegisterDialogTemplate(t);
  }();
  (void)registered;
}

}  // namespace

BEGIN_MESSAGE_MAP(CViewDlg, CDialog)
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
  ON_WM_SIZE()
  ON_WM_SYSCOLORCHANGE()
  ON_WM_NCHITTEST()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_MOVE()
  ON_WM_MOVING()
  ON_WM_NCMOUSEMOVE()
  ON_WM_NCRBUTTONUP()
  ON_MESSAGE(WM_VT_PICVIEW_RBUTTONUP, &CViewDlg::OnPicViewRButtonUp)
  ON_MESSAGE(WM_VT_PICVIEW_MOUSEHOVER, &CViewDlg::OnPicViewMouseHover)
  ON_MESSAGE(WM_VT_PROGRESS, &CViewDlg::OnProgress)
  ON_MESSAGE(WM_VT_PLAY_PAUSE, &CViewDlg::OnPlayPause)
  ON_MESSAGE(WM_VT_STOPPED, &CViewDlg::OnStopped)
  ON_MESSAGE(WM_VT_PLAYSTATUS, &CViewDlg::OnPlayStatus)
  ON_MESSAGE(WM_VT_SLIDER_CHANGED, &CViewDlg::OnSliderChanged)
  ON_BN_CLICKED(2190, &CViewDlg::OnPlay)
  ON_BN_CLICKED(2191, &CViewDlg::OnPrevious)
  ON_BN_CLICKED(2192, &CViewDlg::OnNext)
  ON_BN_CLICKED(2196, &CViewDlg::OnCompactMode)
  ON_BN_CLICKED(2194, &CViewDlg::OnMainView)
  ON_BN_CLICKED(2195, &CViewDlg::OnExit)
  ON_BN_CLICKED(2256, &CViewDlg::OnMinimize)
  ON_BN_CLICKED(2445, &CViewDlg::OnVolumeUp)
  ON_BN_CLICKED(2446, &CViewDlg::OnVolumeDown)
  ON_BN_CLICKED(2449, &CViewDlg::OnLike)
  ON_BN_CLICKED(2450, &CViewDlg::OnListLoop)
  ON_BN_CLICKED(2451, &CViewDlg::OnShuffle)
  ON_BN_CLICKED(2452, &CViewDlg::OnRepeatOne)
END_MESSAGE_MAP()

CViewDlg::CViewDlg(IViewHost& host, CWnd* pParent) : CDialog(IDD, pParent), ViewTransport(host, IDD) {
  RegisterViewTemplate();
  m_pLrcDlg = std::make_unique<CKLrcChildDlg>();
  m_pPicView = std::make_unique<CPicView>();
  m_pMiniDlg = std::make_unique<CViewMiniDlg>(*this, host);
  m_pBtnCompact = std::make_unique<CHoverButtonEx>();
}

CViewDlg::~CViewDlg() {
  // The owned top-level windows go before this one, as Win32 destroys owned windows first.
  m_pMiniDlg.reset();
  m_pLrcDlg.reset();
  if (m_hBkBitmap) ::DeleteObject(m_hBkBitmap);
}

void CViewDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kTimeStaticId, m_stTime);
}

BOOL CViewDlg::PreTranslateMessage(MSG* pMsg) {
  // Returned unhandled, the key is dispatched normally instead of closing the dialog.
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return FALSE;
  return CDialog::PreTranslateMessage(pMsg);
}

BOOL CViewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ApplyColorKey();
  if (const SkinPosEntry* entry = CSkinPosManage::GetInstance()->GetEntry(IDD)) {
    SetBackground(CVTConf::GetInstance()->m_strSkinPath + entry->name);
    // The background picture's size, whatever the template's font measures here; centred
    // again, as the template asks.
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - entry->width) / 2;
    const int y = (::GetSystemMetrics(SM_CYSCREEN) - entry->height) / 2;
    SetWindowPos(nullptr, x, y, entry->width, entry->height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  CreateControls();
  PlaceMiniDlg();
  PlaceLrcDlg();
  return TRUE;
}

void CViewDlg::CreateControls() {
  m_pLrcDlg->SetLyrics(m_host.GetLyrics());
  m_pLrcDlg->SetSongLengthSource([this](int& seconds) { return m_host.GetSongLength(seconds); });
  m_pLrcDlg->SetPositionSource([this](qint64& milliseconds) { return m_host.GetPlayPosition(milliseconds); });
  m_pLrcDlg->SetWin7Layout(m_host.IsWin7Layout());

  CVTUIRender render;
  render.RenderDialog(this, m_pLrcDlg.get(), CKLrcChildDlg::IDD);
  render.RenderPicView(this, m_pPicView.get(), kPicViewId);
  render.RenderSkinDialog(this, m_pMiniDlg.get(), CViewMiniDlg::IDD, kOpaque);

  RenderViewButton(this, m_pBtnPlay.get(), 2190, TRUE, QString());
  RenderViewButton(this, m_pBtnPrev.get(), 2191, FALSE, g_UIText.PreviousTrack);
  RenderViewButton(this, m_pBtnNext.get(), 2192, FALSE, g_UIText.NextTrack);
  RenderViewButton(this, m_pBtnCompact.get(), 2196, FALSE, g_UIText.CompactMode);
  RenderViewButton(this, m_pBtnMain.get(), 2194, FALSE, g_UIText.MainView);
  RenderViewButton(this, m_pBtnExit.get(), 2195, FALSE, g_UIText.Exit);
  render.RenderRollText(this, m_pRollText.get(), kRollTextId);
  m_pRollText->SetText(g_UIText.WelcomeText);
  m_pRollText->SetTransparent(1);
  RenderViewButton(this, m_pBtnMinimize.get(), 2256, FALSE, g_UIText.MinimizeButton);
  RenderViewButton(this, m_pBtnVolumeUp.get(), 2445, FALSE, QStringLiteral("增加音量"));
  RenderViewButton(this, m_pBtnVolumeDown.get(), 2446, FALSE, QStringLiteral("减少音量"));
  RenderViewButton(this, m_pBtnLike.get(), 2449, TRUE, QStringLiteral("喜欢"));
  RenderViewButton(this, m_pBtnListLoop.get(), 2450, TRUE, g_UIText.ListLoop);
  RenderViewButton(this, m_pBtnShuffle.get(), 2451, TRUE, g_UIText.Shuffle);
  RenderViewButton(this, m_pBtnRepeatOne.get(), 2452, TRUE, g_UIText.RepeatOne);

  render.RenderSlider(this, m_pProgress.get(), kProgressId, CVTUIRender::EntryImage(kProgressId), FALSE, TRUE);
  render.RenderSlider(this, m_pVolume.get(), kVolumeId, CVTUIRender::EntryImage(kVolumeId), FALSE, FALSE);
  m_pProgress->MoveWindow(CVTUIRender::LayoutRect(this, kProgressId));
  m_pVolume->MoveWindow(CVTUIRender::LayoutRect(this, kVolumeId));
  m_stTime.MoveWindow(CVTUIRender::LayoutRect(this, kTimeLayoutId));
}

void CViewDlg::ApplyColorKey() {
  ModifyStyleEx(0, WS_EX_LAYERED);
  ::SetLayeredWindowAttributes(m_hWnd, kColorKey, 0, LWA_COLORKEY);
}

BOOL CViewDlg::ShowView(int nCmdShow) {
  if (!m_hWnd) return FALSE;
  const BOOL result = ShowWindow(nCmdShow);
  if (!m_pLrcDlg->IsWindowVisible()) m_pLrcDlg->ShowLyrics(nCmdShow);
  if (nCmdShow == SW_SHOW) {
    PlaceMiniDlg();
    PlaceLrcDlg();
    m_pLrcDlg->ShowLyrics(SW_SHOW);
    CatchUpTimes();
  }
  if (nCmdShow == SW_HIDE) m_pMiniDlg->ShowMini(SW_HIDE);
  m_pMiniDlg->m_pBtnPicture->SetCheck(0);
  return result;
}

void CViewDlg::PlaceMiniDlg() {
  if (!m_hWnd || !m_pMiniDlg->m_hWnd) return;
  CRect window;
  GetWindowRect(&window);
  CRect mini;
  m_pMiniDlg->GetClientRect(&mini);
  m_pMiniDlg->MoveWindow(window.left + kMiniLeft, window.bottom - kMiniAboveBottom, mini.Width(), mini.Height(), TRUE);
}

void CViewDlg::PlaceLrcDlg() {
  if (!m_hWnd || !m_pLrcDlg->m_hWnd) return;
  CRect window;
  GetWindowRect(&window);
  CRect lyrics;
  m_pLrcDlg->GetClientRect(&lyrics);
  const int height = lyrics.Height();
  CRect place;
  place.left = window.left + kLyricsInset;
  place.right = place.left + window.Width() - 2 * kLyricsInset;
  place.top = window.bottom - height - kLyricsAboveBottom;
  place.bottom = place.top + height;
  m_pLrcDlg->MoveWindow(&place);
  m_pLrcDlg->PlaceToolBar(place);
}

int CViewDlg::SetBackground(const QString& path) {
  m_strBkPath = path;
  if (m_hBkBitmap) {
    ::DeleteObject(m_hBkBitmap);
    m_hBkBitmap = nullptr;
  }
  m_hBkBitmap = static_cast<HBITMAP>(::LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (m_hWnd) Invalidate();
  return 1;
}

BOOL CViewDlg::OnEraseBkgnd(CDC* pDC) {
  if (!m_hBkBitmap) return TRUE;
  CSize size;
  if (const SkinPosEntry* entry = CSkinPosManage::GetInstance()->GetEntry(IDD)) {
    size = CSize(entry->width, entry->height);
  } else {
    BITMAP bm{};
    ::GetObject(m_hBkBitmap, sizeof bm, &bm);
    size = CSize(bm.bmWidth, bm.bmHeight);
  }
  CDC picture;
  picture.CreateCompatibleDC(pDC);
  const HGDIOBJ previous = picture.SelectObject(m_hBkBitmap);
  pDC->BitBlt(0, 0, size.cx, size.cy, &picture, 0, 0, SRCCOPY);
  picture.SelectObject(previous);
  return TRUE;
}

HBRUSH CViewDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CViewDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  ::SetWindowRgn(m_hWnd, ::CreateRoundRectRgn(0, 0, cx + 1, cy, kCornerEllipse, kCornerEllipse), TRUE);
}

void CViewDlg::OnSysColorChange() {
  CDialog::OnSysColorChange();
  if (!CVTSkinEngine::GetInstance()->IsThemeApplied() || !m_hBkBitmap) return;
  ::DeleteObject(m_hBkBitmap);
  m_hBkBitmap = static_cast<HBITMAP>(::LoadImageW(nullptr, m_strBkPath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (m_hBkBitmap) CVTSkinEngine::GetInstance()->RecolorBitmap(m_hBkBitmap);
  Invalidate();
}

LRESULT CViewDlg::OnNcHitTest(CPoint point) {
  const LRESULT hit = CDialog::OnNcHitTest(point);
  return hit == HTCLIENT ? HTCAPTION : hit;
}

void CViewDlg::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  CDialog::OnNcLButtonDown(nHitTest, point);
  ScreenToClient(&point);
  if (point.x < kLogoWidth && point.y < kLogoHeight) OpenProductWebsite(m_hWnd, SW_SHOWNORMAL);
}

void CViewDlg::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  PlaceMiniDlg();
  PlaceLrcDlg();
}

void CViewDlg::OnMoving(UINT nSide, LPRECT lpRect) {
  CDialog::OnMoving(nSide, lpRect);
  PlaceMiniDlg();
  PlaceLrcDlg();
}

void CViewDlg::OnNcMouseMove(UINT nHitTest, CPoint point) {
  CDialog::OnNcMouseMove(nHitTest, point);
  if (!m_pLrcDlg->IsWindowVisible()) return;
  CPoint inLyrics = point;
  m_pLrcDlg->ScreenToClient(&inLyrics);
  CRect client;
  m_pLrcDlg->GetClientRect(&client);
  if (!client.PtInRect(inLyrics)) return;
  // The lyrics pass their transparent pixels' mouse to this window; their hover look follows.
  m_pLrcDlg->OnNcMouseMove(nHitTest, inLyrics);
  m_pLrcDlg->Redraw();
}

void CViewDlg::OnNcRButtonUp(UINT nHitTest, CPoint point) {
  ShowContextMenu();
  CDialog::OnNcRButtonUp(nHitTest, point);
}

LRESULT CViewDlg::OnPicViewRButtonUp(WPARAM, LPARAM) {
  ShowContextMenu();
  return 0;
}

LRESULT CViewDlg::OnPicViewMouseHover(WPARAM, LPARAM) {
  if (CWnd::GetFocus() != this) SetFocus();
  const QString tip = m_pPicView->GetToolTipText();
  m_pPicView->DestroyToolTip();
  m_pPicView->SetToolTipText(tip, TRUE);
  if (CToolTipCtrl* toolTip = m_pPicView->GetToolTip(); toolTip && toolTip->m_hWnd) toolTip->Update();
  return 0;
}

// ---- The relayed playback messages ----

void CViewDlg::SetPlayButtons(int checked) {
  m_pMiniDlg->m_pBtnPlay->SetCheck(checked);
  m_pBtnPlay->SetCheck(checked);
}

LRESULT CViewDlg::OnProgress(WPARAM, LPARAM) {
  SetPlayButtons(1);
  // Nobody sees the time: it waits for one of the two windows to show.
  m_bTimesHeld = !IsOnScreen(m_hWnd) && !IsOnScreen(m_pMiniDlg->m_hWnd);
  if (m_bTimesHeld) return 0;
  qint64 position = 0;
  m_host.GetPlayPosition(position);
  const QString text = ElapsedTimeText(position);
  m_pMiniDlg->SetControlText(&m_pMiniDlg->m_stTime, text);
  SetTextOverParent(*this, &m_stTime, text);
  return 0;
}

void CViewDlg::CatchUpTimes() {
  if (m_bTimesHeld) OnProgress(0, 0);
}

LRESULT CViewDlg::OnPlayPause(WPARAM wParam, LPARAM) {
  SetPlayButtons(wParam != 0 ? 1 : 0);
  m_bPaused = wParam == 0 ? 1 : 0;
  return 0;
}

LRESULT CViewDlg::OnStopped(WPARAM, LPARAM) {
  m_bTimesHeld = false;
  m_pPicView->SetImage(QString());
  return 0;
}

LRESULT CViewDlg::OnPlayStatus(WPARAM wParam, LPARAM) {
  if (wParam == 2) m_pMiniDlg->m_pBtnPlay->SetCheck(1);
  return 0;
}

LRESULT CViewDlg::OnSliderChanged(WPARAM wParam, LPARAM) {
  // Only compared: the slider is one of this window's own.
  const auto* slider = reinterpret_cast<const CBitmapSlider*>(wParam);
  if (slider == m_pProgress.get()) {
    const int percent = m_pProgress->GetPos();
    m_host.SetProgressSliderPos(percent);
    m_pMiniDlg->m_pProgress->SetPos(percent);
    m_host.SeekToPercent(percent);
  } else if (slider == m_pVolume.get()) {
    const int volume = m_pVolume->GetPos();
    m_host.SetVolumeSliderPos(volume);
    m_pMiniDlg->m_pVolume->SetPos(volume);
    m_host.ApplyVolume(volume);
  }
  return 0;
}
