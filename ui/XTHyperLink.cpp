/*
 * Turns a static control into a link that draws its own text and opens an address when clicked.
 * Mouse messages and clicks set the hover and visited flags and invalidate the control, and the
 * next paint picks the colour from them. The click handler runs by message reflection and lets the
 * notification go on to the parent.
 */
#include "ui/XTHyperLink.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/win/Cursors.h"
#include "platform/win/MouseTracking.h"

BEGIN_MESSAGE_MAP(CXTHyperLink, CStatic)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_SETCURSOR()
  ON_CONTROL_REFLECT_EX(STN_CLICKED, &CXTHyperLink::OnClicked)
END_MESSAGE_MAP()

BOOL CXTHyperLink::PreCreateWindow(CREATESTRUCT& cs) {
  // Clicks reach the link itself.
  cs.style |= SS_NOTIFY;
  return CStatic::PreCreateWindow(cs);
}

void CXTHyperLink::SetUnderline(BOOL bUnderline) {
  m_bUnderline = bUnderline;
  Invalidate();
}

void CXTHyperLink::SetColors(COLORREF link, COLORREF visited, COLORREF hover) {
  m_clrLink = link;
  m_clrVisited = visited;
  m_clrHover = hover;
  Invalidate();
}

COLORREF CXTHyperLink::CurrentColor() const {
  // Hovering wins over visited, so a visited link still reacts to the mouse.
  if (m_bHover) return m_clrHover;
  return m_bVisited ? m_clrVisited : m_clrLink;
}

BOOL CXTHyperLink::OnEraseBkgnd(CDC*) { return TRUE; }

void CXTHyperLink::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CFont* font = CFont::FromHandle(GetFont());
  if (m_bUnderline && font) {
    LOGFONT logFont{};
    font->GetLogFont(&logFont);
    logFont.lfUnderline = 1;
    // The copy is built anew at each paint, so it follows a change of the control's font. If
    // creating it fails, the text is drawn without the underline.
    m_underlineFont.DeleteObject();
    if (m_underlineFont.CreateFontIndirect(&logFont)) font = &m_underlineFont;
  }
  CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(CurrentColor());
  UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER;
  if (GetStyle() & SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
  dc.DrawText(GetWindowText(), &client, format);
  // Deselects the underlined font, which the next paint deletes.
  if (oldFont) dc.SelectObject(oldFont);
}

void CXTHyperLink::OnMouseMove(UINT nFlags, CPoint point) {
  // A leave request is used up by one WM_MOUSELEAVE, so it is made again each time the mouse
  // enters, and not at every move.
  if (!m_bHover) {
    m_bHover = TRUE;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    ::TrackMouseEvent(&track);
    Invalidate();
  }
  CStatic::OnMouseMove(nFlags, point);
}

void CXTHyperLink::OnMouseLeave() {
  m_bHover = FALSE;
  Invalidate();
}

BOOL CXTHyperLink::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
  return TRUE;
}

BOOL CXTHyperLink::OnClicked() {
  m_bVisited = TRUE;
  Invalidate();
  if (m_bShellExecute) {
    // Without an address of its own the link opens its visible text; fromUserInput adds a missing
    // scheme. If both are empty, the click only marks the link visited.
    const QString address = m_strURL.isEmpty() ? GetWindowText() : m_strURL;
    if (!address.isEmpty()) QDesktopServices::openUrl(QUrl::fromUserInput(address));
  }
  return FALSE;  // the parent hears of the click too
}
