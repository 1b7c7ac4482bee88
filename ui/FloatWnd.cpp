#include "ui/FloatWnd.h"

#include "ui/SSplitter.h"

BEGIN_MESSAGE_MAP(CFloatWnd, CMiniFrameWnd)
  ON_WM_TIMER()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CFloatWnd::~CFloatWnd() { DestroyWindow(); }

BOOL CFloatWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  cs.dwExStyle |= WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  return CMiniFrameWnd::PreCreateWindow(cs);
}

BOOL CFloatWnd::CreatePanel(const RECT& fullRect, CWnd* owner, int direction, int steps, const QString& title) {
  if (direction < kGrowRight || direction > kGrowUp || steps < 1) return FALSE;
  m_rcFull = fullRect;
  m_nDirection = direction;
  m_nSteps = steps;
  m_nStep = 0;
  return Create(QString(), title, WS_POPUP, RectAtStep(0), owner);
}

CRect CFloatWnd::RectAtStep(int step) const {
  const bool vertical = m_nDirection == kGrowDown || m_nDirection == kGrowUp;
  const int extent = vertical ? m_rcFull.Height() : m_rcFull.Width();
  const int cut = step * (extent / m_nSteps);
  CRect rect = m_rcFull;
  switch (m_nDirection) {
    case kGrowRight: rect.right = rect.left + cut; break;
    case kGrowDown: rect.bottom = rect.top + cut; break;
    case kSlideFromRight: rect.left = rect.right - cut; break;
    default: rect.top = rect.bottom - cut; break;
  }
  return rect;
}

void CFloatWnd::Open() {
  if (!m_hWnd) return;
  m_bOpening = true;
  ShowWindow(SW_SHOWNOACTIVATE);
  SetTimer(kAnimateTimer, kAnimatePeriodMs);
}

void CFloatWnd::Close() {
  if (!m_hWnd) return;
  m_bOpening = false;
  SetTimer(kAnimateTimer, kAnimatePeriodMs);
}

void CFloatWnd::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kAnimateTimer) return CMiniFrameWnd::OnTimer(nIDEvent);
  const CRect rect = RectAtStep(m_nStep);
  SetWindowPos(&wndTopMost, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE);
  if (m_bOpening) {
    if (m_nStep >= m_nSteps) {
      FullyOpen();
    } else {
      ++m_nStep;
    }
  } else if (m_nStep <= 0) {
    FullyClosed();
  } else {
    --m_nStep;
  }
}

void CFloatWnd::FullyOpen() {
  KillTimer(kAnimateTimer);
  if (!m_pSplitter || !::IsWindow(m_pSplitter->m_hWnd)) return;
  const int rightWidth = m_pSplitter->GetRightPaneWidth();
  const int panelWidth = m_rcFull.Width();
  if (rightWidth >= panelWidth) return;
  CRect client;
  m_pSplitter->GetClientRect(&client);
  if (m_nRestoreRightWidth < 0) m_nRestoreRightWidth = rightWidth;
  m_pSplitter->SetSplitPos(client.right - panelWidth - m_pSplitter->GetBarWidth());
}

void CFloatWnd::FullyClosed() {
  KillTimer(kAnimateTimer);
  ShowWindow(SW_HIDE);
  if (m_nRestoreRightWidth < 0) return;
  const int width = m_nRestoreRightWidth;
  m_nRestoreRightWidth = -1;
  if (!m_pSplitter || !::IsWindow(m_pSplitter->m_hWnd)) return;
  CRect client;
  m_pSplitter->GetClientRect(&client);
  m_pSplitter->SetSplitPos(client.right - width - m_pSplitter->GetBarWidth());
}

void CFloatWnd::OnSize(UINT nType, int cx, int cy) {
  CMiniFrameWnd::OnSize(nType, cx, cy);
  Invalidate(FALSE);
}
