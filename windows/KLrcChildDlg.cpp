#include "windows/KLrcChildDlg.h"

#include "core/UIText.h"
#include "core/VTConf.h"
#include "core/VTMessages.h"
#include "ui/VTUIRender.h"
#include "windows/FloatLrcCtrlBar.h"
#include "media/Lyrics.h"

namespace {

// The hover look, and the fully transparent one after it.
const Gdiplus::Color kHoverBack(155, 156, 206, 223);
const Gdiplus::Color kHoverBorder(155, 155, 155, 155);
const Gdiplus::Color kIdleBack(0, 156, 206, 223);
const Gdiplus::Color kIdleBorder(0, 155, 155, 155);
// Points to pixels when measuring: the "_win7" layout measures text smaller.
constexpr float kScaleWin7 = 0.62f;
constexpr float kScale = 0.75f;
// The text size follows the window's client height less this margin.
constexpr int kFontSizeMargin = 20;

// A popup without controls, 368 x 30 dialog units of "MS Shell Dlg" 8.
void RegisterKLrcTemplate() {
  static const bool registered = [] {
    DialogTemplate t;
    t.id = CKLrcChildDlg::IDD;
    t.style = DS_SETFONT | WS_POPUP;
    t.cx = 368, t.cy = 30;
    t.fontFace = QStringLiteral("MS Shell Dlg");
    t.pointSize = 8;
    return RegisterDialogTemplate(t);
  }();
  (void)registered;
}

}  // namespace

BEGIN_MESSAGE_MAP(CKLrcChildDlg, CDialog)
  ON_WM_TIMER()
  ON_WM_NCHITTEST()
  ON_WM_MOUSEMOVE()
  ON_WM_NCMOUSEMOVE()
  ON_WM_MOVING()
  ON_WM_SIZE()
  ON_MESSAGE(WM_VT_KLRC_START, &CKLrcChildDlg::OnKlrcStart)
  ON_MESSAGE(WM_VT_KLRC_STOP, &CKLrcChildDlg::OnKlrcStop)
  ON_MESSAGE(WM_VT_KLRC_PAUSE, &CKLrcChildDlg::OnKlrcPause)
  ON_MESSAGE(WM_VT_KLRC_LINE, &CKLrcChildDlg::OnKlrcLine)
END_MESSAGE_MAP()

CKLrcChildDlg::CKLrcChildDlg(CWnd* pParent)
    : CDialog(IDD, pParent),
      m_pToolBar(std::make_unique<CFloatLrcCtrlBar>(this)),
      m_strFontFace(g_UIText.DefaultFontFace),
      m_clrBack(kIdleBack),
      m_clrBorder(kIdleBorder) {
  RegisterKLrcTemplate();
}

CKLrcChildDlg::~CKLrcChildDlg() {
  m_pToolBar.reset();  // it reaches back into this window
  DestroyWindow();
}

BOOL CKLrcChildDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, WS_EX_LAYERED);
  CVTConf* conf = CVTConf::GetInstance();
  m_strFontFace = conf->m_strFontName;
  m_nFontSize = conf->m_nFontSize;
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  CVTUIRender().RenderSkinDialog(this, m_pToolBar.get(), CFloatLrcCtrlBar::IDD, 255);
  m_bInited = 1;
  CRect client;
  GetClientRect(&client);
  PlaceToolBar(client);
  m_pToolBar->SetRedraw(TRUE);
  SetTimer(kParentTimer, kParentIntervalMs);
  m_fScale = m_bWin7Layout ? kScaleWin7 : kScale;
  return TRUE;
}

int CKLrcChildDlg::ToolBarCommand(int nCmdShow) {
  // Shown, the toolbar does not take the activation from the lyrics window, which takes the
  // focus with the hover (the window system activates asynchronously, after that).
  return nCmdShow == SW_SHOW ? SW_SHOWNA : nCmdShow;
}

bool CKLrcChildDlg::HasEntries() const { return m_pLyrics && !m_pLyrics->m_arrLines.isEmpty(); }

int CKLrcChildDlg::ClientWidth() const {
  CRect client;
  GetClientRect(&client);
  return client.Width();
}

QString CKLrcChildDlg::ShownText(bool* idle, bool* dots) const {
  const bool hasLine = HasEntries() && m_pLyrics->m_nCurLine >= 0 && m_pLyrics->m_nCurLine < m_pLyrics->m_arrLines.size();
  const QString text = hasLine ? m_pLyrics->m_arrLines[m_pLyrics->m_nCurLine].strText : QString();
  if (idle) *idle = !hasLine;
  if (dots) *dots = hasLine && text.isEmpty();
  if (!hasLine) return g_UIText.WelcomeText;
  return text.isEmpty() ? kDotsText.toString() : text;
}

void CKLrcChildDlg::ShowLyrics(int nCmdShow) {
  if (m_pToolBar->m_hWnd) m_pToolBar->ShowWindow(ToolBarCommand(nCmdShow));
  if (nCmdShow != SW_SHOW) {
    ShowWindow(nCmdShow);
    return;
  }
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  if (m_offScreen.Release(kParentTimer)) {
    FollowParent();
    SetTimer(kParentTimer, kParentIntervalMs);
  }
  if (m_offScreen.Release(kSungTimer)) {
    qint64 position = 0;
    if (m_position && m_position(position)) FollowPosition(position);
    SetTimer(kSungTimer, kSungIntervalMs);
  }
  OnNcMouseMove(0, CPoint(0, 0));
  Redraw();
  if (m_shown) m_shown();
}

void CKLrcChildDlg::FollowPosition(qint64 positionMs) {
  if (m_bStopped || !HasEntries()) return;
  const int line = m_pLyrics->m_nCurLine;
  if (line < 0 || line >= m_pLyrics->m_arrLines.size()) return;
  StartLine();
  // The steps the timer takes from the line's start on, each with the scroll of its redraw (the
  // last one's is this redraw's).
  const qint64 steps = (positionMs - m_pLyrics->m_arrLines[line].nTime) / kSungIntervalMs;
  const int cw = ClientWidth();
  for (qint64 step = 1; step <= steps && AddSungStep(); ++step)
    if (step < steps && m_bScrolling) ScrollText(cw);
  Redraw();
}

void CKLrcChildDlg::PlaceToolBar(const CRect& rect) {
  if (!m_pToolBar->m_hWnd) return;
  CRect bar;
  m_pToolBar->GetWindowRect(&bar);
  m_pToolBar->MoveWindow(rect.left + (rect.Width() - bar.Width()) / 2, rect.top - bar.Height(), bar.Width(),
                         bar.Height(), TRUE);
  if (!IsWindowVisible()) m_pToolBar->ShowWindow(SW_HIDE);
}

void CKLrcChildDlg::SetTextSize(int size) {
  m_nFontSize = size;
  if (!m_hWnd || size <= 0) return;
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  const int height = size + kFontSizeMargin + window.Height() - client.Height();
  if (height == window.Height()) return;
  window.top = window.bottom - height;
  MoveWindow(&window);
  PlaceToolBar(window);
}

void CKLrcChildDlg::Hover(bool redraw) {
  m_clrBack = kHoverBack;
  m_clrBorder = kHoverBorder;
  if (redraw) Redraw();
  if (m_pToolBar->m_hWnd) m_pToolBar->ShowWindow(ToolBarCommand(SW_SHOW));
  SetFocus();
  SetTimer(kHoverTimer, kHoverIntervalMs);
}

void CKLrcChildDlg::EndHover() {
  CPoint cursor;
  ::GetCursorPos(&cursor);
  CRect mine, bar(0, 0, 0, 0);
  GetWindowRect(&mine);
  if (m_pToolBar->m_hWnd) m_pToolBar->GetWindowRect(&bar);
  // The face list of the toolbar reaches beyond both windows: the hover stays while it is open.
  // The toolbar being the active window does not keep it: it stays active after a click on one
  // of its buttons, also when the mouse then goes to the bare desktop, which takes no activation.
  const bool choosingFace = m_pToolBar->m_hWnd && m_pToolBar->m_pFaceCombo->GetDroppedState();
  if (mine.PtInRect(cursor) || bar.PtInRect(cursor) || choosingFace) return;
  if (m_pToolBar->m_hWnd) m_pToolBar->ShowWindow(SW_HIDE);
  KillTimer(kHoverTimer);
  m_clrBack = kIdleBack;
  m_clrBorder = kIdleBorder;
  Redraw();
}

void CKLrcChildDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kHoverTimer) {
    EndHover();
  } else if (nIDEvent == kParentTimer || nIDEvent == kSungTimer) {
    if (m_offScreen.Hold(*this, nIDEvent, IsOnScreen(m_hWnd))) return;
    if (nIDEvent == kParentTimer) FollowParent();
    else GrowSungPart();
  }
  CDialog::OnTimer(nIDEvent);
}

void CKLrcChildDlg::FollowParent() {
  // While the picture window is hidden, the lyrics window is moved by dragging it; while it
  // shows, it places the lyrics window itself.
  CWnd* parent = GetParent();
  m_bDragOnHit = !parent || !parent->IsWindowVisible();
}

LRESULT CKLrcChildDlg::OnNcHitTest(CPoint point) {
  if (m_bDragOnHit) {
    CRect window;
    GetWindowRect(&window);
    PlaceToolBar(window);
    if (window.PtInRect(point)) return HTCAPTION;
  }
  return CDialog::OnNcHitTest(point);
}

void CKLrcChildDlg::OnMouseMove(UINT nFlags, CPoint point) {
  CDialog::OnMouseMove(nFlags, point);
  Hover(true);
}

void CKLrcChildDlg::OnNcMouseMove(UINT nHitTest, CPoint point) {
  CDialog::OnNcMouseMove(nHitTest, point);
  Hover(nHitTest == HTCAPTION);
}

void CKLrcChildDlg::OnMoving(UINT nSide, LPRECT lpRect) {
  CDialog::OnMoving(nSide, lpRect);
  PlaceToolBar(CRect(*lpRect));
}

void CKLrcChildDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (!m_bInited) return;
  m_nFontSize = cy - kFontSizeMargin;
  CVTConf::GetInstance()->m_nFontSize = m_nFontSize;
}

LRESULT CKLrcChildDlg::OnKlrcStart(WPARAM, LPARAM) {
  if (!HasEntries()) return 0;
  int seconds = 0;
  if (m_songLength) m_songLength(seconds);
  m_nSongLength = seconds;
  // Set once the model's lines are loaded with their offset applied.
  if (!m_pLyrics->m_bReady) return 0;
  if (m_bStopped) {
    const float width = Measure();
    const int cw = ClientWidth();
    m_fTextX = cw >= static_cast<int>(width) + 1 ? (static_cast<float>(cw) - width) / 2 : 0;
    Redraw();
    SetTimer(kSungTimer, kSungIntervalMs);
  }
  m_bStopped = 0;
  m_bPaused = 0;
  return 0;
}

LRESULT CKLrcChildDlg::OnKlrcStop(WPARAM, LPARAM) {
  m_bStopped = 1;
  KillTimer(kSungTimer);
  m_offScreen.Forget(kSungTimer);
  Redraw();
  m_fTextX = 0;
  m_nSungWidth = 0;
  return 0;
}

LRESULT CKLrcChildDlg::OnKlrcPause(WPARAM, LPARAM) {
  if (m_bStopped) return 0;
  m_offScreen.Forget(kSungTimer);
  if (!m_bPaused) {
    m_bStopped = 1;
    m_bPaused = 1;
    KillTimer(kSungTimer);
  } else {
    m_bPaused = 0;
    SetTimer(kSungTimer, kSungIntervalMs);
  }
  return 0;
}

LRESULT CKLrcChildDlg::OnKlrcLine(WPARAM wParam, LPARAM) {
  if (m_pLyrics && wParam <= static_cast<WPARAM>(static_cast<unsigned>(m_pLyrics->m_nLastIndex)))
    m_pLyrics->m_nCurLine = static_cast<int>(wParam);
  StartLine();
  Redraw();
  return 0;
}

void CKLrcChildDlg::StartLine() {
  m_nSungWidth = 0;
  m_bScrolling = 0;
  const float width = Measure();
  const int cw = ClientWidth();
  m_fTextX = static_cast<int>(width) + 1 > cw ? 0 : (static_cast<float>(cw) - width) / 2;
}
