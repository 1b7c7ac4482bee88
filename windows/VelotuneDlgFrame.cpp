// The main window's frame: painting the skin, hit tests that drag and size the borderless
// window, its size limits, the reload after a colour-theme change, its timers and the exit.

#include "windows/VelotuneDlg.h"

#include "core/StartupTrace.h"
#include "core/VTLog.h"
#include "core/VTMessages.h"
#include "controller/MainDlg.h"
#include "media/IVTNode.h"
#include "media/LockedLists.h"
#include "ui/BitmapSlider.h"
#include "ui/EditList.h"
#include "ui/HoverButtonEx.h"
#include "ui/MemDC.h"
#include "ui/NineSlice.h"
#include "ui/SSplitter.h"
#include "ui/SkinPosManage.h"
#include "ui/VTSkinEngine.h"
#include "windows/KLrcChildDlg.h"
#include "windows/ListInfoWnd.h"
#include "windows/LyricDlg.h"
#include "windows/MainWindowRules.h"
#include "windows/ProductWebsite.h"
#include "windows/ViewDlg.h"

namespace {

constexpr UINT kTimerSearchBox = 5;

constexpr int kLogClose = 834;
constexpr UINT kCloseControl = 1761;
constexpr int kLogBackgroundPress = 829;
constexpr UINT kBackgroundControl = 1766;

constexpr int kMinTrackWidth = 901;
constexpr int kMinTrackHeight = 809;
constexpr int kMaximisedExtra = 6;

}  // namespace

// ---- Painting ---------------------------------------------------------------------------

BOOL CVelotuneDlg::OnEraseBkgnd(CDC* pDC) {
  if (!m_hBkBitmap) return TRUE;
  CDC memDC;
  memDC.CreateCompatibleDC(pDC);
  HGDIOBJ old = memDC.SelectObject(m_hBkBitmap);
  // Entry 102's x and y give the size of the background copy. At any other window size its
  // quarters stay at their corners and only the bands through its middle stretch; the title
  // band widens the same way, so frame, corners and caption art keep their size.
  const SkinPosEntry* window = CSkinPosManage::GetInstance()->GetEntry(static_cast<int>(IDD));
  CRect client;
  GetClientRect(&client);
  if (window) DrawNineSlice(pDC, client, &memDC, MiddleSlicePieces(CSize(window->x, window->y), client.Size()));
  if (m_hTitleBitmap) {
    BITMAP info{};
    ::GetObject(m_hTitleBitmap, sizeof(info), &info);
    memDC.SelectObject(m_hTitleBitmap);
    if (const SkinPosEntry* title = CSkinPosManage::GetInstance()->GetEntry(static_cast<int>(kIdTitleImage))) {
      const CRect band(title->x, title->y, title->x + title->width + client.Width() - LayoutSize().cx,
                       title->y + title->height);
      DrawNineSlice(pDC, band, &memDC, MiddleSlicePieces(CSize(info.bmWidth, info.bmHeight), band.Size()));
    }
  }
  memDC.SelectObject(old);
  return TRUE;
}

void CVelotuneDlg::OnPaint() {
  // Minimised, the window is not drawn by the desktop here; otherwise the dialog paints.
  if (IsIconic()) return;
  QueueCatchUpOnScreen();
  CDialog::OnPaint();
  TraceStartupPhaseOnce(startup_phase::kFirstPaint);
  m_controller.OnMainWindowPainted();
}

void CVelotuneDlg::OnNcPaint() {}  // no frame is ever drawn

HCURSOR CVelotuneDlg::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }

HBRUSH CVelotuneDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (pWnd && pWnd->GetDlgCtrlID() == static_cast<int>(kIdSearchEdit)) {
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkColor(RGB(255, 255, 255));
    if (!m_fontSearch.m_hObject) CreateUIFont(m_fontSearch, 18, QStringLiteral("微软雅黑"), FALSE);
    pDC->SelectObject(&m_fontSearch);
  }
  if (nCtlColor == CTLCOLOR_STATIC) pDC->SetTextColor(RGB(255, 255, 255));
  if (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_BTN) {
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  return brush;
}

// ---- Frame ---------------------------------------------------------------------------------

LRESULT CVelotuneDlg::OnNcHitTest(CPoint point) {
  ScreenToClient(&point);
  CRect client;
  GetClientRect(&client);
  return FrameHitTest(point, client.Width(), client.Height());
}

void CVelotuneDlg::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  Log(kLogBackgroundPress, kBackgroundControl);
  // The arrow keys then change the volume.
  if (m_sliderVolume->m_hWnd) m_sliderVolume->SetFocus();
  CDialog::OnNcLButtonDown(nHitTest, point);  // returns when the drag or sizing has ended
  CPoint press = point;
  ScreenToClient(&press);
  if (IsProductSiteCorner(press)) OpenProductWebsite(m_hWnd, SW_SHOW);
}

void CVelotuneDlg::OnNcLButtonDblClk(UINT, CPoint) {}  // a double click does not maximise

void CVelotuneDlg::OnMouseMove(UINT, CPoint) {}

void CVelotuneDlg::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  // Never smaller than the size the layout is drawn for: below it the controls anchored to the
  // right edge would meet those anchored to the left.
  const SkinPosEntry* window = CSkinPosManage::GetInstance()->GetEntry(static_cast<int>(IDD));
  const int minWidth = window && window->width > 0 ? window->width : kMinTrackWidth;
  const int minHeight = window && window->height > 0 ? window->height : kMinTrackHeight;
  lpMMI->ptMinTrackSize = POINT{minWidth, minHeight};
  RECT work{};
  if (::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0))
    lpMMI->ptMaxSize = POINT{work.right - work.left + kMaximisedExtra, work.bottom - work.top + kMaximisedExtra};
  CDialog::OnGetMinMaxInfo(lpMMI);
}

void CVelotuneDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  CDialog::OnSysCommand(nID, lParam);
  const UINT command = nID & 0xFFF0;
  if (command == SC_MAXIMIZE || command == SC_RESTORE)
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CVelotuneDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (nType != SIZE_MINIMIZED) PlaceLayout();
}

LRESULT CVelotuneDlg::OnSliderMoving(WPARAM, LPARAM) { return 0; }

// ---- Colour-theme reload -------------------------------------------------------------------

void CVelotuneDlg::OnSysColorChange() {
  if (!CVTSkinEngine::GetInstance()->IsThemeApplied() || !m_bInitDone) return;
  if (m_hTitleBitmap) {
    ::DeleteObject(m_hTitleBitmap);
    m_hTitleBitmap =
        CVTSkinEngine::GetInstance()->LoadSkinBitmap(nullptr, m_strTitleBitmapPath, 0, 0, LR_LOADFROMFILE);
  }
  LayoutControls(FALSE);
  LayoutSearchRow(FALSE);
  Invalidate();
  // The skin layer sends one change message per theme change: a list that a theme command
  // removed comes back at the first one, a list that stayed takes the theme's pictures, so the
  // list looks as a start in the theme shows it.
  m_nListRebuild = 2;
  if (m_pSongList) return LoadSongListPictures();
  m_pSongList = std::make_unique<CEditList>();
  CreateSongList();
  m_splitList->AddTopPane(kIdSongList, m_pSongList.get(), this);
  m_pSongList->ShowWindow(SW_HIDE);
  m_splitList->ShowTopPane(kIdSongList);
  // The rows and columns of the list shown before.
  IVTNode* node = m_controller.GetCurNode();
  SetNodeColumns(node ? node->GetType() : 0);
  if (const MediaList* shown = m_controller.m_pShowList)
    m_pSongList->SetItemCountEx(LockedCount(m_controller.m_mediaData, shown), LVSICF_NOSCROLL);
  SyncPlayingRow();
}

// ---- Timers --------------------------------------------------------------------------------

void CVelotuneDlg::OnTimer(UINT_PTR nIDEvent) {
  if (!HeldOffScreen(nIDEvent)) {
    switch (nIDEvent) {
      case kTimerLyricLine: StepLyricLine(); break;
      case kTimerSearchBox: KillTimer(kTimerSearchBox); break;
      case kTimerCaption: RotateCaption(); break;
      case kTimerListCount: SyncListCount(); break;
      case kTimerLyricsButton: SyncLyricsButton(); break;
      default: break;
    }
  }
  CDialog::OnTimer(nIDEvent);
}

// ---- Exit ----------------------------------------------------------------------------------

void CVelotuneDlg::OnClose() {
  Log(kLogClose, kCloseControl);
  OnOK();
}

void CVelotuneDlg::OnOK() {
  if (IsWindowVisible()) ShowWindow(SW_HIDE);
  if (m_pPictureView && m_pPictureView->m_hWnd && m_pPictureView->IsWindowVisible()) m_pPictureView->ShowView(SW_HIDE);
  if (CKLrcChildDlg* desktop = DesktopLyrics(); desktop && desktop->IsWindowVisible()) desktop->ShowLyrics(SW_HIDE);
  // The controller logs the exit, sets the exiting flag, stops playback, saves the state for the
  // next start, removes the tray icon and ends its loop once the start-up work has finished;
  // the databases close and the log is flushed after the worker threads have stopped.
  m_controller.ExitPlayer();
}
