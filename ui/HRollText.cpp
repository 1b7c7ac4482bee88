#include "ui/HRollText.h"

#include <cstdlib>

#include "ui/VTSkinEngine.h"

BEGIN_MESSAGE_MAP(CHRollText, CWnd)
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CHRollText::SetParams(const RollTextParams* params) {
  if (!params) return FALSE;
  m_nWidth = params->nWidth;
  m_nHeight = params->nHeight;
  m_clrText = params->clrText;
  m_clrBack = params->clrBack;
  m_nOffset = 0;
  m_font.DeleteObject();
  m_font.CreateFont(params->nFontHeight, 0, 0, 0, params->bBold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, params->strFontFace);
  return TRUE;
}

void CHRollText::SetSpeed(int nIntervalMs, int nStep) {
  m_nInterval = nIntervalMs;
  m_nStep = nStep;
}

void CHRollText::SetBackImage(const QString& path) {
  m_bmpBack.DeleteObject();
  m_strBackPath = path;
  if (path.isEmpty()) return;
  if (!m_bmpBack.Attach(CVTSkinEngine::GetInstance()->LoadSkinBitmap(nullptr, path, 0, 0, LR_LOADFROMFILE))) return;
  if (CWnd* parent = GetParent()) parent->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CHRollText::StopTimers() {
  for (UINT_PTR timer : {kStepTimer, kStartPauseTimer, kEndPauseTimer}) {
    KillTimer(timer);
    m_offScreen.Forget(timer);
  }
}

BOOL CHRollText::SetText(const QString& text) {
  ShowWindow(SW_HIDE);
  m_strText = text.trimmed();
  StopTimers();
  if (m_strText.isEmpty()) return TRUE;
  ShowWindow(SW_SHOW);
  StartScroll();
  Invalidate();
  return TRUE;
}

void CHRollText::MeasureText() {
  HDC screen = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(screen, m_font.m_hObject);
  SIZE extent{0, 0};
  ::GetTextExtentPoint32(screen, m_strText, -1, &extent);
  ::SelectObject(screen, old);
  ::ReleaseDC(nullptr, screen);
  m_nTextWidth = extent.cx;
  m_nTextHeight = extent.cy;
}

void CHRollText::StartScroll() {
  if (m_nInterval <= 0) return;
  KillTimer(kStepTimer);
  m_nOffset = 0;
  MeasureText();
  if (m_nTextWidth > m_nWidth) {
    m_bScrolling = TRUE;
    m_nScrollRange = m_nTextWidth - m_nWidth;
    m_bDirectionLeft = TRUE;
    SetTimer(kStartPauseTimer, kPauseMs);
  } else {
    m_bScrolling = FALSE;
    m_nOffset = (m_nWidth - m_nTextWidth) / 2;
    Invalidate();
  }
}

void CHRollText::OnTimer(UINT_PTR nIDEvent) {
  const bool mine = nIDEvent == kStartPauseTimer || nIDEvent == kEndPauseTimer || nIDEvent == kStepTimer;
  if (mine && m_offScreen.Hold(*this, nIDEvent, IsOnScreen(m_hWnd))) return;
  switch (nIDEvent) {
    case kStartPauseTimer:
      KillTimer(kStartPauseTimer);
      SetTimer(kStepTimer, static_cast<UINT>(m_nInterval));
      return;
    case kEndPauseTimer:
      KillTimer(kEndPauseTimer);
      SetText(m_strText);
      return;
    case kStepTimer:
      break;
    default:
      CWnd::OnTimer(nIDEvent);
      return;
  }
  // A step that does not divide the range passes the far end, turns and scrolls back.
  if (std::abs(m_nOffset) >= std::abs(m_nScrollRange)) {
    m_bDirectionLeft = FALSE;
  } else if (m_nOffset == 0 && !m_bDirectionLeft) {
    m_bDirectionLeft = TRUE;
  }
  m_nOffset += m_bDirectionLeft ? -m_nStep : m_nStep;
  Invalidate();
  if (m_nOffset == 0) {
    KillTimer(kStepTimer);
    SetTimer(kStartPauseTimer, kPauseMs);
  } else if (m_nOffset == m_nWidth - m_nTextWidth) {
    KillTimer(kStepTimer);
    SetTimer(kEndPauseTimer, kPauseMs);
  }
}

void CHRollText::DrawBackground(CDC* dc, const CRect& client) {
  CDC source;
  source.CreateCompatibleDC(dc);
  if (m_bTransparent && m_bSnapshotTaken && m_bmpSnapshot.m_hObject) {
    CBitmap* old = source.SelectObject(&m_bmpSnapshot);
    dc->BitBlt(0, 0, client.Width(), client.Height(), &source, 0, 0, SRCCOPY);
    source.SelectObject(old);
  } else if (m_bmpBack.m_hObject) {
    BITMAP info{};
    m_bmpBack.GetBitmap(&info);
    CBitmap* old = source.SelectObject(&m_bmpBack);
    dc->StretchBlt(0, 0, client.Width(), client.Height(), &source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    source.SelectObject(old);
  } else {
    dc->FillSolidRect(&client, m_clrBack);
  }
}

BOOL CHRollText::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  if (m_bTransparent && !m_bSnapshotTaken) {
    // What the parent painted beneath the control so far in this paint.
    m_bmpSnapshot.DeleteObject();
    m_bmpSnapshot.CreateCompatibleBitmap(pDC, client.Width(), client.Height());
    CDC snapshot;
    snapshot.CreateCompatibleDC(pDC);
    CBitmap* old = snapshot.SelectObject(&m_bmpSnapshot);
    snapshot.BitBlt(0, 0, client.Width(), client.Height(), pDC, 0, 0, SRCCOPY);
    snapshot.SelectObject(old);
    m_bSnapshotTaken = TRUE;
  }
  // Outside the text's box the control shows its background.
  DrawBackground(pDC, client);
  return TRUE;
}

void CHRollText::OnPaint() {
  // Back on screen after a held timer: the text starts its cycle again.
  bool held = false;
  for (UINT_PTR timer : {kStepTimer, kStartPauseTimer, kEndPauseTimer}) held = m_offScreen.Release(timer) || held;
  if (held) StartScroll();
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  if (client.IsRectEmpty()) return;
  CDC memory;
  memory.CreateCompatibleDC(&paint);
  CBitmap image;
  image.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
  CBitmap* oldImage = memory.SelectObject(&image);
  CFont* oldFont = memory.SelectObject(&m_font);
  memory.SetTextColor(m_clrText);
  memory.SetBkColor(m_clrBack);
  DrawBackground(&memory, client);
  memory.SetBkMode(TRANSPARENT);
  memory.TextOut(m_nOffset, 0, m_strText);
  // Only the text's box goes to the screen, so a step does not flicker.
  paint.BitBlt(m_nOffset, client.top, m_nTextWidth, m_nTextHeight, &memory, m_nOffset, client.top, SRCCOPY);
  if (oldFont) memory.SelectObject(oldFont);
  memory.SelectObject(oldImage);
}

void CHRollText::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  m_nWidth = cx;
  m_nHeight = cy;
  SetText(m_strText);
}
