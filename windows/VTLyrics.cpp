#include "windows/VTLyrics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QStringList>

#include "core/UIText.h"
#include "core/VTMessages.h"
#include "platform/text/AnsiText.h"
#include "ui/UIFont.h"
#include "ui/VTSkinEngine.h"
#include "media/Lyrics.h"

namespace {

constexpr int kFontHeight = 18;
constexpr int kCursorResource = 192;
constexpr int kDragCursorResource = 1777;
// The closing entry's text as a dots line; such lines are left out of a copy.
constexpr QStringView kDotsLine = u".  .  .  .  .  .";
// Lines are drawn with two blanks after them, in a rectangle 12 pixels wider than the view.
QString WithTail(const QString& line) { return line + QStringLiteral("  "); }
constexpr int kLineRectExtra = 12;
// The idle text keeps this far from the view's sides.
constexpr int kIdleMargin = 4;
constexpr int kFadeSteps = 4;
// The drag guide: skin colour 14, ticks 5 pixels above and below the middle.
constexpr int kGuideColorIndex = 14;
constexpr int kGuideTick = 5;

int AnsiAtoi(const QString& text) { return std::atoi(text::ToAnsi(text).constData()); }

// `text` in lines no wider than `width` in the device context's font: each line ends at its
// last blank that fits, else at the last character that fits (a Chinese text has no blanks).
QStringList WrapToWidth(const CDC& dc, const QString& text, int width) {
  QStringList lines;
  QString rest = text;
  while (!rest.isEmpty()) {
    int fits = 1;
    while (fits < rest.size() && dc.GetTextExtent(rest.left(fits + 1)).cx <= width) ++fits;
    if (fits < rest.size()) {
      const int blank = rest.lastIndexOf(u' ', fits);
      if (blank > 0) fits = blank + 1;
    }
    lines << rest.left(fits).trimmed();
    rest = rest.mid(fits);
  }
  return lines;
}

}  // namespace

BEGIN_MESSAGE_MAP(CVTLyrics, CWnd)
  ON_WM_TIMER()
  ON_MESSAGE(WM_VT_LYRICS_START, &CVTLyrics::OnLyricsStart)
  ON_MESSAGE(WM_VT_LYRICS_STOP, &CVTLyrics::OnLyricsStop)
  ON_MESSAGE(WM_VT_LYRICS_PAUSE, &CVTLyrics::OnLyricsPause)
  ON_MESSAGE(WM_VT_LYRICS_LINE, &CVTLyrics::OnLyricsLine)
  ON_WM_MOUSEWHEEL()
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_MOUSELEAVE()
  ON_WM_ERASEBKGND()
  ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CVTLyrics::CVTLyrics() {
  CreateUIFont(m_font, kFontHeight, g_UIText.DefaultFontFace, FALSE);
  m_font.GetLogFont(&m_lfFont);
  m_strIdleText = g_UIText.WelcomeClientText;
  m_hCursor = ::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(kCursorResource));
  m_hDragCursor = ::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(kDragCursorResource));
}

CVTLyrics::~CVTLyrics() {
  DestroyWindow();
  if (m_hCursor) ::DestroyCursor(m_hCursor);
  if (m_hDragCursor) ::DestroyCursor(m_hDragCursor);
}

BOOL CVTLyrics::CreateView(CWnd* parent, const CRect& rect, UINT id) {
  m_rcClient = rect;
  m_rcDraw = CRect(0, 0, rect.Width(), rect.Height());
  if (!CreateEx(0, QString(), QString(), WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  KillTimer(kScrollTimer);
  return TRUE;
}

bool CVTLyrics::HasLines() const { return m_pLyrics && !m_pLyrics->m_arrLines.isEmpty(); }

int CVTLyrics::LastIndex() const {
  // The model keeps its last index in step with its lines; the bound keeps a stale one harmless.
  return std::min(m_pLyrics->m_nLastIndex, static_cast<int>(m_pLyrics->m_arrLines.size()) - 1);
}

int CVTLyrics::CurrentLineTop() const { return HalfHeight() + 4 - (m_pLyrics ? Pitch() * m_pLyrics->m_nCurLine : 0); }

void CVTLyrics::Reposition() {
  m_nTop = CurrentLineTop();
  Invalidate();
}

void CVTLyrics::SetSpeedFor(int index) {
  const quint32 span = quint32(m_pLyrics->m_arrLines[index + 1].nTime) - quint32(m_pLyrics->m_arrLines[index].nTime);
  if (span == 0) {
    m_fSpeed = 1;
    return;
  }
  const float ticks = static_cast<float>(span / 200.0);
  m_fSpeed = static_cast<float>(Pitch()) / ticks;
}

int CVTLyrics::TakeWholePixels() {
  m_fScrollRest += m_fSpeed;
  const int whole = static_cast<int>(m_fScrollRest);
  m_fScrollRest -= static_cast<float>(whole);
  return whole;
}

HWND CVTLyrics::MainWindow() const { return m_hMainWnd ? m_hMainWnd : ::GetAncestor(m_hWnd, GA_ROOT); }

void CVTLyrics::ReadElapsedTime() {
  const QString label = ::GetWindowText(::GetDlgItem(MainWindow(), kElapsedLabelId));
  m_nLabelTime = AnsiAtoi(label.right(2)) * 1000 + AnsiAtoi(label.left(2)) * 60000;
}

void CVTLyrics::Step(int amount) {
  // Without lines there is nothing to move, and an adjustment kept now would be stored later
  // with the next song's lyrics, which never moved by it.
  if (!HasLines()) return;
  ReadElapsedTime();
  m_nAdjustment += amount;
  m_pLyrics->ShiftTimes(amount);
  for (int i = 0; i < 2; ++i) {
    const int whole = TakeWholePixels();
    m_nTop += amount > 0 ? -whole : whole;
  }
  const int line = m_pLyrics->FindLine(static_cast<unsigned int>(m_nLabelTime));
  if (line != -1) m_pLyrics->m_nCurLine = line;
  Invalidate();
}

int CVTLyrics::SeekToTime(unsigned int time) {
  if (!HasLines()) return -1;
  const int last = LastIndex();
  if (time <= quint32(m_pLyrics->m_arrLines[0].nTime) || time > quint32(m_pLyrics->m_arrLines[last].nTime)) {
    m_pLyrics->m_nCurLine = time <= quint32(m_pLyrics->m_arrLines[0].nTime) ? 0 : last;
    Reposition();
    m_fSpeed = 0;
    return 0;
  }
  const int line = m_pLyrics->FindLine(time);
  if (line < 0 || line >= last) {
    Invalidate();
    return -1;
  }
  m_pLyrics->m_nCurLine = line;
  Reposition();
  SetSpeedFor(line);
  return 1;
}

COLORREF CVTLyrics::FadeColor(COLORREF highlight, COLORREF text, int step) {
  COLORREF out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int high = static_cast<int>((highlight >> shift) & 0xFF);
    const int low = static_cast<int>((text >> shift) & 0xFF);
    const int byte = (high - step * ((high - low) / kFadeSteps)) & 0xFF;
    out |= static_cast<COLORREF>(byte) << shift;
  }
  return out;
}

void CVTLyrics::CopyLyrics() {
  QString text;
  if (HasLines()) {
    for (int i = 0; i <= LastIndex(); ++i) {
      const QString& line = m_pLyrics->m_arrLines[i].strText;
      if (line == kDotsLine) continue;
      text += line;
      text += u"\r\n";
    }
  }
  const QByteArray ansi = text::ToAnsi(text);
  if (!::OpenClipboard(m_hWnd)) return;
  ::EmptyClipboard();
  if (HGLOBAL block = ::GlobalAlloc(GMEM_DDESHARE, static_cast<SIZE_T>(ansi.size()) + 1)) {
    std::memcpy(::GlobalLock(block), ansi.constData(), static_cast<size_t>(ansi.size()) + 1);
    ::GlobalUnlock(block);
    if (!::SetClipboardData(CF_TEXT, block)) ::GlobalFree(block);
  }
  ::CloseClipboard();
}

void CVTLyrics::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kScrollTimer) {
    if (m_offScreen.Hold(*this, kScrollTimer, IsOnScreen(m_hWnd))) return;
    if (!m_bHalted) m_nTop -= TakeWholePixels();
    Invalidate();
  }
  CWnd::OnTimer(nIDEvent);
}

LRESULT CVTLyrics::OnLyricsStart(WPARAM, LPARAM) {
  if (!HasLines()) {
    Invalidate();
    return 0;
  }
  // Set once the model's lines are loaded with their offset applied; the start that comes with
  // every resume and stall must not move them again.
  if (!m_pLyrics->m_bReady) return 0;
  const int current = m_pLyrics->m_nCurLine;
  if (current < 0 || current >= LastIndex()) {
    // No following line to move towards (the single no-lyrics entry, the end): the lines stand.
    m_fSpeed = 0;
    Reposition();
    return 0;
  }
  SetSpeedFor(current);
  if (m_bHalted) SetTimer(kScrollTimer, kScrollIntervalMs);
  m_bHalted = 0;
  m_bPaused = 0;
  Reposition();
  return 0;
}

LRESULT CVTLyrics::OnLyricsStop(WPARAM, LPARAM) {
  if (m_nAdjustment != 0) {
    if (m_pLyrics) m_pLyrics->SaveAdjusted(m_nAdjustment);
    m_nAdjustment = 0;
  }
  KillTimer(kScrollTimer);
  m_offScreen.Forget(kScrollTimer);
  m_bHalted = 1;
  m_strCurText.clear();
  m_nFadeStep = 0;
  m_fSpeed = 0;
  m_fScrollRest = 0;
  if (m_pLyrics) m_pLyrics->Clear();
  m_nTop = HalfHeight() + 4;
  m_nCurTop = 0;
  m_strIdleText = g_UIText.WelcomeClientText;
  Invalidate();
  return 0;
}

LRESULT CVTLyrics::OnLyricsPause(WPARAM, LPARAM) {
  if (m_bHalted) return 0;
  m_offScreen.Forget(kScrollTimer);
  if (!m_bPaused) {
    m_bHalted = 1;
    m_bPaused = 1;
    KillTimer(kScrollTimer);
  } else {
    m_bPaused = 0;
    SetTimer(kScrollTimer, kScrollIntervalMs);
  }
  return 0;
}

LRESULT CVTLyrics::OnLyricsLine(WPARAM, LPARAM) {
  // The main window has advanced the model's current line already.
  if (!HasLines()) return 0;
  m_nFadeStep = 0;
  const int current = m_pLyrics->m_nCurLine;
  const int last = LastIndex();
  if (current >= 0 && current < last) SetSpeedFor(current);
  if (current > 0 && current == last) m_fSpeed = 0;
  Reposition();
  return 1;
}

BOOL CVTLyrics::OnMouseWheel(UINT, short zDelta, CPoint) {
  // A notch up moves the lines later, a notch down earlier, as the menu's steps do.
  if (zDelta > 0) StepBack();
  else if (zDelta < 0) StepForward();
  return TRUE;
}

void CVTLyrics::OnPaint() {
  if (m_offScreen.Release(kScrollTimer)) {
    // Back on screen: the scroll goes on from the current line, as after a seek.
    m_nTop = CurrentLineTop();
    m_fScrollRest = 0;
    SetTimer(kScrollTimer, kScrollIntervalMs);
  }
  if (m_painted) m_painted();
  CPaintDC dc(this);
  m_dcMem.CreateCompatibleDC(&dc);
  if (m_pLyrics) DrawPicture(dc);
  m_dcMem.DeleteDC();
}

void CVTLyrics::DrawPicture(CDC& target) {
  const int w = m_rcDraw.Width(), h = m_rcDraw.Height();
  const int lh = m_lfFont.lfHeight;
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&target, w, h);
  CBitmap* oldBitmap = m_dcMem.SelectObject(&bitmap);
  m_dcMem.FillSolidRect(0, 0, w, h, m_crBack);
  CFont* oldFont = m_dcMem.SelectObject(&m_font);
  m_dcMem.SetBkColor(m_crBack);
  m_dcMem.SetTextColor(m_crText);

  if (!HasLines() || m_pLyrics->m_nCurLine > LastIndex()) {
    m_dcMem.SetTextColor(FadeColor(m_crHighlight, m_crText, m_nFadeStep));
    // The lyrics panel is narrow: the text is wrapped, its lines centred around the middle.
    const QStringList lines = WrapToWidth(m_dcMem, m_strIdleText, w - 2 * kIdleMargin);
    int top = h / 2 - lh / 2 - Pitch() * (static_cast<int>(lines.size()) - 1) / 2;
    for (const QString& text : lines) {
      CRect idle(0, top, w, h);
      m_dcMem.DrawText(text, &idle, DT_CENTER);
      top += Pitch();
    }
  } else {
    const int last = LastIndex();
    for (int i = 0; i <= last; ++i) {
      const int top = m_nTop + Pitch() * i;
      if (top >= h) break;             // below the view: clipped away
      if (top + Pitch() <= 0) continue;  // above it
      CRect line(0, top, w + kLineRectExtra, h);
      m_dcMem.DrawText(WithTail(m_pLyrics->m_arrLines[i].strText), &line, DT_CENTER);
    }
    const int current = m_pLyrics->m_nCurLine;
    if (current >= 0) {
      m_strCurText = m_pLyrics->m_arrLines[current].strText;
      m_nCurTop = m_nTop + Pitch() * current;
      ++m_nFadeStep;
      m_dcMem.SetTextColor(m_nFadeStep < kFadeSteps && current > 0 ? FadeColor(m_crHighlight, m_crText, m_nFadeStep)
                                                                    : m_crHighlight);
      CRect line(0, m_nCurTop, w + kLineRectExtra, h);
      m_dcMem.DrawText(WithTail(m_strCurText), &line, DT_CENTER);
    }
  }
  target.BitBlt(0, 0, w, h, &m_dcMem, 0, 0, SRCCOPY);
  m_dcMem.SelectObject(oldFont);
  m_dcMem.SelectObject(oldBitmap);

  if (m_bDragging) {
    CPen pen(PS_SOLID, 1, GetSkinColor(kGuideColorIndex));
    CPen* oldPen = target.SelectObject(&pen);
    const int middle = h / 2;
    target.MoveTo(0, middle);
    target.LineTo(w, middle);
    for (const int x : {0, w - 1}) {
      target.MoveTo(x, middle - kGuideTick);
      target.LineTo(x, middle + kGuideTick);
    }
    target.SelectObject(oldPen);
  }
}

void CVTLyrics::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  GetClientRect(&m_rcClient);
  m_rcDraw = CRect(0, 0, m_rcClient.Width(), m_rcClient.Height());
  InvalidateRect(&m_rcDraw, TRUE);
  if (m_pLyrics) OnLyricsLine(0, 0);
}

int CVTLyrics::DraggedTop() const {
  return HalfHeight() + (m_nDragY - m_nDragStartY) + 4 - Pitch() * m_pLyrics->m_nCurLine;
}

void CVTLyrics::OnLButtonDown(UINT nFlags, CPoint point) {
  ::SetCursor(m_hDragCursor);
  m_bDragging = 1;
  Invalidate();
  CWnd::OnLButtonDown(nFlags, point);
  m_nDragStartY = m_nDragY = point.y;
  m_bHalted = 1;
}

void CVTLyrics::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bTracking) {
    TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
    ::TrackMouseEvent(&request);
    m_bTracking = 1;
  }
  if (!HasLines()) {
    ::ReleaseCapture();
    return;
  }
  if (::GetFocus() != m_hWnd) SetFocus();  // so that the wheel reaches the view
  if (m_bDragging) {
    ::SetCursor(m_hDragCursor);
    ::SetCapture(m_hWnd);
    m_nDragY = point.y;
    m_nTop = DraggedTop();
    Invalidate();
  } else {
    ::SetCursor(m_hCursor);
  }
  CWnd::OnMouseMove(nFlags, point);
}

void CVTLyrics::OnLButtonUp(UINT nFlags, CPoint point) {
  ::SetCursor(m_hCursor);
  m_bDragging = 0;
  if (!HasLines()) {
    ::ReleaseCapture();
    return;
  }
  m_nTop = DraggedTop();
  Invalidate();
  CWnd::OnLButtonUp(nFlags, point);
  m_bHalted = 0;
  // The line now at the middle.
  const int middle = (HalfHeight() + 4 - m_nTop) / Pitch();
  const int last = LastIndex();
  if (middle != m_pLyrics->m_nCurLine) {
    int time = kSeekPastEnd;
    if (middle < -1) time = 0;
    else if (middle < last) time = m_pLyrics->m_arrLines[middle + 1].nTime;
    ::PostMessage(MainWindow(), WM_VT_LYRICS_SEEK, 0, time);
  }
  ::ReleaseCapture();
}

void CVTLyrics::OnRButtonDown(UINT nFlags, CPoint point) {
  ::SetCursor(m_hDragCursor);
  CWnd::OnRButtonDown(nFlags, point);
}

void CVTLyrics::OnRButtonUp(UINT nFlags, CPoint point) {
  ::SetCursor(m_hCursor);
  CMenu menu;
  menu.CreatePopupMenu();
  if (HasLines()) {
    menu.AppendMenu(MF_STRING, kCmdCopy, g_UIText.CopyLyrics);
    CMenu adjust;
    adjust.CreatePopupMenu();
    adjust.AppendMenu(MF_STRING, kCmdForward, g_UIText.LyricsForward);
    adjust.AppendMenu(MF_STRING, kCmdBack, g_UIText.LyricsBack);
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(adjust.Detach()), g_UIText.LyricsAdjust);
  }
  CPoint at;
  ::GetCursorPos(&at);
  const UINT command = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, this));
  if (command == kCmdCopy) CopyLyrics();
  else if (command == kCmdForward) StepForward();
  else if (command == kCmdBack) StepBack();
  menu.DestroyMenu();
  CWnd::OnRButtonUp(nFlags, point);
}

void CVTLyrics::OnMouseLeave() {
  m_bTracking = 0;
  if (CWnd* parent = GetParent()) parent->SetFocus();
}

BOOL CVTLyrics::OnEraseBkgnd(CDC*) { return FALSE; }

void CVTLyrics::OnSysColorChange() {}
