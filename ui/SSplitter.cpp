/*
 * Lays out two panes and the bar between them, and moves the split by dragging, resizing, folding
 * or hiding. LayoutVertical and LayoutHorizontal take the bar's centre line, work out the
 * rectangles and move the panes; the other methods turn their own measure into that centre line
 * first. A drag moves only the bar's rectangle and an inverted line, and the panes follow on
 * release. m_nLeftWidth and m_nBottomHeight remember the wanted sizes between layouts, while the
 * rectangles hold the present ones, from which OnDestroy saves the position that Create reads.
 */
#include "ui/SSplitter.h"

#include <algorithm>

#include "platform/win/AfxGdi.h"
#include "platform/win/Cursors.h"
#include "platform/win/MouseTracking.h"
#include "platform/win/SysColors.h"
#include "platform/win/WinApp.h"
#include "ui/HoverButtonEx.h"
#include "ui/VTSkinEngine.h"

BEGIN_MESSAGE_MAP(CSSplitter, CStatic)
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_DESTROY()
  ON_WM_SYSCOLORCHANGE()
  ON_COMMAND(CSSplitter::kSideButtonId, &CSSplitter::OnSideButton)
END_MESSAGE_MAP()

CSSplitter::CSSplitter() = default;

// The window must go while this class is still whole: in a base destructor the virtual calls no
// longer reach it, and OnDestroy would not save the position.
CSSplitter::~CSSplitter() { DestroyWindow(); }

BOOL CSSplitter::PreCreateWindow(CREATESTRUCT& cs) {
  // SS_NOTIFY lets a static control receive the mouse, which the drag needs; WS_CLIPCHILDREN keeps
  // the bar's painting off the panes.
  cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SS_NOTIFY;
  return CStatic::PreCreateWindow(cs);
}

CRect CSSplitter::Client() const {
  CRect client;
  GetClientRect(&client);
  return client;
}

QString CSSplitter::Section(const char* prefix) const {
  // Control id 42 gives "splt\init_v42", so splitters with the same id and mode share one saved
  // position.
  return QString::fromLatin1(prefix) + QString::number(m_nID);
}

BOOL CSSplitter::Create(DWORD style, CWnd* parent, CWnd* first, CWnd* second, UINT id, const RECT& rect,
                        int firstMinimum, int secondMinimum) {
  m_nID = id;
  // The mode flags are still unset here, so a size message that comes during the creation lays out
  // nothing.
  if (!CStatic::Create(QString(), style, rect, parent, id)) return FALSE;
  // The bar of a splitter made in a theme has the colour a theme change gives it.
  if (CVTSkinEngine::GetInstance()->IsThemeApplied()) m_clrBar = BarColorFor(GetSkinColor(COLOR_BTNFACE));
  for (CWnd* pane : {first, second}) {
    if (!pane) continue;
    pane->SetParent(this);
    pane->SetOwner(parent);
  }
  m_nMinLeft = m_nMinTop = firstMinimum;
  m_nMinRight = m_nMinBottom = secondMinimum;
  const CRect client = Client();
  CWinApp* app = AfxGetApp();
  // With both mode bits set the vertical split wins; with neither, the window is made but nothing
  // is laid out.
  if (style & kVertical) {
    m_bVertical = TRUE;
    m_pLeft = first;
    m_pRight = second;
    // The value is the left pane's right edge, as OnDestroy writes it; without a saved one the
    // left pane starts at twice its minimum.
    const int p = app ? static_cast<int>(app->GetProfileInt(Section("splt\\init_v"), QStringLiteral("VertSplitPos"), 2 * m_nMinLeft))
                      : 2 * m_nMinLeft;
    m_rcLeft = CRect(client.left, client.top, p, client.bottom);
    LayoutVertical(p + m_nBarWidth / 2);
    m_nLeftWidth = m_rcLeft.Width();
  } else if (style & kHorizontal) {
    m_bHorizontal = TRUE;
    m_pTop = first;
    m_pBottom = second;
    m_nBottomHeight = app ? static_cast<int>(app->GetProfileInt(Section("splt\\init_h"), QStringLiteral("HorizSplitPos"),
                                                                2 * m_nMinBottom))
                          : 2 * m_nMinBottom;
    if (!m_bBottomHidden) {
      // With a client height of 300, a bottom height of 100 and a bar of 4, the centre line is 198
      // and the bottom pane starts at 200, so it gets its 100 back.
      LayoutHorizontal(client.bottom - m_nBottomHeight - m_nBarWidth / 2);
    } else if (m_pTop) {
      if (m_pBottom) m_pBottom->ShowWindow(SW_HIDE);
      m_pTop->MoveWindow(&client);
    }
  }
  return TRUE;
}

// ---- Layout -------------------------------------------------------------------------------

void CSSplitter::LayoutVertical(int x) {
  // x is the bar's centre. The bar's rectangle is twice the bar's width, to be easier to grab:
  // with a bar of 4 and x = 102 it spans 98 to 106, while the left pane ends at 100 and the right
  // one starts at 104.
  const CRect client = Client();
  const int bar = m_nBarWidth;
  m_rcVertBar = CRect(x - bar, client.top, x + bar, client.bottom);
  m_rcLeft = CRect(client.left, client.top, x - bar / 2, client.bottom);
  if (m_pLeft && ::IsWindow(m_pLeft->m_hWnd)) m_pLeft->MoveWindow(&m_rcLeft);
  m_rcRight = CRect(m_rcLeft.right + bar, client.top, client.right, client.bottom);
  if (m_pRight && ::IsWindow(m_pRight->m_hWnd)) m_pRight->MoveWindow(&m_rcRight);
  if (m_pSideButton && ::IsWindow(m_pSideButton->m_hWnd)) {
    m_pSideButton->MoveWindow(m_rcVertBar.left + 1, (m_rcVertBar.Height() - 70) / 2, 8, 70);
    m_pSideButton->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
}

void CSSplitter::LayoutHorizontal(int y) {
  const CRect client = Client();
  const int bar = m_nBarWidth;
  // As in the vertical layout the rectangle to grab is twice the bar's width: a bar of 4 at y = 98
  // gives 94 to 102, with the bottom pane starting at 100.
  m_rcHorzBar = CRect(0, y - bar, client.right, y + bar);
  m_rcBottom = CRect(client.left, y + bar / 2, client.right, client.bottom);
  m_rcTop = CRect(client.left, client.top, client.right, m_rcBottom.top - bar / 2);
  if (m_pTop && ::IsWindow(m_pTop->m_hWnd)) m_pTop->MoveWindow(&m_rcTop);
  if (m_pBottom && ::IsWindow(m_pBottom->m_hWnd)) m_pBottom->MoveWindow(&m_rcBottom);
}

int CSSplitter::ClampVertical(int x) const {
  const CRect client = Client();
  // The left minimum is applied last and wins when both do not fit: 100 pixels with minimums of 80
  // and 60 turn x = 50 into 40 and then 80. The limits apply to the bar's centre.
  if (x > client.right - m_nMinRight) x = client.right - m_nMinRight;
  if (x < client.left + m_nMinLeft) x = client.left + m_nMinLeft;
  return x;
}

int CSSplitter::ClampHorizontal(int y) const {
  const CRect client = Client();
  // The top minimum is applied last, so it wins over the bottom one in a window too low for both.
  if (y > client.bottom - m_nMinBottom) y = client.bottom - m_nMinBottom;
  if (y < client.top + m_nMinTop) y = client.top + m_nMinTop;
  return y;
}

void CSSplitter::SetSplitPos(int position) {
  const CRect client = Client();
  if (m_bVertical) {
    m_rcLeft = CRect(client.left, client.top, position, client.bottom);
    // Half a bar turns the pane's edge into the centre line: position 100 with a bar of 4 gives
    // 102, and the layout ends the left pane at 100 again.
    LayoutVertical(position + m_nBarWidth / 2);
    m_nLeftWidth = m_rcLeft.Width();
  } else if (m_bHorizontal) {
    m_rcBottom = CRect(client.left, position, client.right, client.bottom);
    // A position below the client area would give a negative height, so it counts as 0. While the
    // bottom pane is hidden the height is only remembered for ShowBottomPane.
    m_nBottomHeight = std::max<int>(0, m_rcBottom.Height());
    if (!m_bBottomHidden) {
      LayoutHorizontal(position - m_nBarWidth / 2);
    } else if (m_pTop) {
      m_pTop->MoveWindow(&client);
    }
  }
}

void CSSplitter::SetVertSplitPos(CPoint point) {
  if (!m_bVertical) return;
  // Here x is the bar's centre, not the pane's edge as in SetSplitPos: x = 100 with a bar of 4
  // ends the left pane at 98.
  LayoutVertical(ClampVertical(point.x));
  m_nLeftWidth = m_rcLeft.Width();
}

// ---- Top and bottom panes -----------------------------------------------------------------

void CSSplitter::AddTopPane(int key, CWnd* window, CWnd* owner) {
  if (!window) return;
  // The pane is only registered, not shown or laid out; that waits for ShowTopPane. A second
  // window under the same key replaces the first in the map.
  m_topPanes[key] = window;
  window->SetParent(this);
  window->SetOwner(owner);
}

void CSSplitter::RemoveTopPane(int key) {
  const auto found = m_topPanes.find(key);
  if (found == m_topPanes.end()) return;
  // Its owner may destroy it next: the layout must not move it any more.
  if (m_pTop == found->second) m_pTop = nullptr;
  m_topPanes.erase(found);
}

void CSSplitter::ShowTopPane(int key) {
  const auto found = m_topPanes.find(key);
  if (!m_bHorizontal || found == m_topPanes.end()) return;
  CWnd* pane = found->second;
  if (pane == m_pTop && pane->IsWindowVisible()) return;
  for (const auto& [otherKey, window] : m_topPanes) {
    // Only panes in the map are hidden; a first pane given to Create alone is not among them.
    if (otherKey != key && ::IsWindow(window->m_hWnd)) window->ShowWindow(SW_HIDE);
  }
  m_pTop = pane;
  const int bar = m_nBarWidth;
  LayoutHorizontal(m_bBottomHidden ? Client().bottom + bar / 2 : m_rcTop.bottom + bar / 2);
  pane->ShowWindow(SW_SHOW);
  pane->Invalidate();
}

void CSSplitter::HideBottomPane() {
  if (!m_pBottom || m_bBottomHidden) return;
  m_bBottomHidden = TRUE;
  // An empty rectangle can be neither hit nor painted. m_rcBottom is left as it is, since
  // ShowBottomPane takes the height from it.
  m_rcHorzBar.SetRectEmpty();
  m_pBottom->ShowWindow(SW_HIDE);
  m_rcTop = Client();
  if (m_pTop) m_pTop->MoveWindow(&m_rcTop);
}

void CSSplitter::ShowBottomPane() {
  if (!m_pBottom || m_pBottom->IsWindowVisible()) return;
  m_bBottomHidden = FALSE;
  // A ShowTopPane during the hiding lays the bottom pane out past the lower edge and leaves its
  // rectangle empty; the height remembered earlier is then used.
  if (!m_rcBottom.IsRectEmpty()) m_nBottomHeight = m_rcBottom.Height();
  LayoutHorizontal(Client().bottom - m_nBottomHeight - m_nBarWidth / 2);
  m_pBottom->ShowWindow(SW_SHOW);
  m_pBottom->Invalidate();
}

// ---- The fold button ----------------------------------------------------------------------

void CSSplitter::CreateSideButton(const QString& skinFolder) {
  if (m_pSideButton) return;
  m_pSideButton = std::make_unique<CHoverButtonEx>();
  // The button is a check box: its check state, flipped by the click, is what OnSideButton reads
  // as folded. It is made at the corner and reaches the bar with the next vertical layout.
  if (!m_pSideButton->Create(QString(), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 8, 70), this, kSideButtonId)) {
    m_pSideButton.reset();
    return;
  }
  m_pSideButton->LoadBitmap(skinFolder + QStringLiteral("slider_side.bmp"));
  m_pSideButton->SetTransparentColor(0x00FF00FF);
  m_pSideButton->SetAlpha(255);
  m_pSideButton->Invalidate();
  m_pSideButton->UpdateWindow();
}

void CSSplitter::OnSideButton() {
  if (!m_pSideButton || !m_bVertical) return;
  const int width = Client().Width();
  if (m_pSideButton->GetCheck()) {
    // The width is noted before the split moves, as the move reduces the right pane to nothing.
    // With 500 pixels, a bar of 4 and a right pane of 120, the left pane goes from 376 to 496, and
    // unfolding gives 500 - 120 - 4 = 376.
    m_nRightWidthAtCollapse = m_rcRight.Width();
    SetSplitPos(width - m_nBarWidth);
    if (m_pRight) m_pRight->ShowWindow(SW_HIDE);
    m_bRightCollapsed = TRUE;
  } else {
    if (m_pRight) m_pRight->ShowWindow(SW_SHOW);
    SetSplitPos(width - m_nRightWidthAtCollapse - m_nBarWidth);
    m_bRightCollapsed = FALSE;
  }
}

// ---- Dragging the bar ---------------------------------------------------------------------

void CSSplitter::DrawTrackLine() {
  CWnd* parent = GetParent();
  if (!parent) return;
  CRect parentRect;
  parent->GetWindowRect(&parentRect);
  // The window DC counts from the parent's outer corner, so the splitter's screen position is made
  // relative to that corner.
  const int left = m_rcDragWindow.left - parentRect.left;
  const int top = m_rcDragWindow.top - parentRect.top;
  CWindowDC dc(parent);
  CBrush brush(m_clrBar);
  CBrush* old = dc.SelectObject(&brush);
  if (m_bVertical) {
    dc.PatBlt(left + m_rcVertBar.left + m_nBarWidth, top, m_nBarWidth, m_rcDragWindow.Height(), PATINVERT);
  } else {
    dc.PatBlt(left, top + m_rcHorzBar.top + m_nBarWidth / 2, m_rcDragWindow.Width(), m_nBarWidth, PATINVERT);
  }
  dc.SelectObject(old);
}

void CSSplitter::OnLButtonDown(UINT flags, CPoint point) {
  // A folded split cannot be dragged; only the fold button opens it again.
  if (m_bRightCollapsed) return;
  const bool onBar = (m_bVertical && m_rcVertBar.PtInRect(point)) || (m_bHorizontal && m_rcHorzBar.PtInRect(point));
  if (onBar) {
    GetWindowRect(&m_rcDragWindow);
    m_rcBarAtDragStart = m_bVertical ? m_rcVertBar : m_rcHorzBar;
    m_bDragging = TRUE;
    m_ptDrag = m_bVertical ? CPoint(point.x, 0) : CPoint(0, point.y);
    DrawTrackLine();
    SetCapture(m_hWnd);
    // The focus comes to the splitter so that Escape reaches its PreTranslateMessage; the window
    // that had it is kept for EndDrag.
    m_hPrevFocus = ::SetFocus(m_hWnd);
    ::SetCursor(::LoadCursor(nullptr, m_bVertical ? IDC_SIZEWE : IDC_SIZENS));
    m_bCaptured = TRUE;
  }
  CStatic::OnLButtonDown(flags, point);
}

void CSSplitter::OnMouseMove(UINT flags, CPoint point) {
  if (m_bRightCollapsed) return;
  if (m_bVertical && m_rcVertBar.PtInRect(point)) ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
  if (m_bHorizontal && m_rcHorzBar.PtInRect(point)) ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
  if (m_bDragging) {
    // The inverted line vanishes only when drawn again at the same place, so it is removed before
    // the bar's rectangle moves and drawn anew after.
    DrawTrackLine();
    if (m_bVertical) {
      const int x = ClampVertical(point.x);
      m_rcVertBar.OffsetRect(x - m_ptDrag.x, 0);
      // The clamped x is kept, not the pointer's, so the bar stands still while the pointer is
      // beyond a limit and the next offset counts from where the bar really is.
      m_ptDrag = CPoint(x, 0);
    } else {
      const int y = ClampHorizontal(point.y);
      m_rcHorzBar.OffsetRect(0, y - m_ptDrag.y);
      m_ptDrag = CPoint(0, y);
    }
    DrawTrackLine();
  }
  CStatic::OnMouseMove(flags, point);
}

void CSSplitter::OnLButtonUp(UINT flags, CPoint point) {
  if (m_bRightCollapsed) return;
  if (m_bDragging && m_bCaptured) {
    // The line must go while the rectangle still says where it was drawn; the layout below changes
    // it.
    DrawTrackLine();
    m_bDragging = FALSE;
    if (m_bVertical) {
      LayoutVertical(ClampVertical(point.x));
      m_nLeftWidth = m_rcLeft.Width();
    } else {
      LayoutHorizontal(ClampHorizontal(point.y));
      m_nBottomHeight = m_rcBottom.Height();
    }
    m_bCaptured = FALSE;
    ::ReleaseCapture();
  }
  Invalidate();
  CStatic::OnLButtonUp(flags, point);
}

void CSSplitter::EndDrag() {
  // The line is removed before the rectangle is set back, as it was drawn at the dragged place.
  DrawTrackLine();
  // The bar goes back over the panes, which have not moved, so it can be grabbed there again.
  (m_bVertical ? m_rcVertBar : m_rcHorzBar) = m_rcBarAtDragStart;
  m_bCaptured = FALSE;
  ::ReleaseCapture();
  if (::IsWindow(m_hPrevFocus)) ::SetFocus(m_hPrevFocus);
  m_bDragging = FALSE;
}

BOOL CSSplitter::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && m_bDragging) EndDrag();
  return CStatic::PreTranslateMessage(pMsg);
}

// ---- Size, paint, colours, saving ---------------------------------------------------------

void CSSplitter::OnSize(UINT type, int cx, int cy) {
  CStatic::OnSize(type, cx, cy);
  // The folded case comes first, as the clamping further down would open room for the right pane
  // again.
  if (m_bVertical && m_bRightCollapsed) {
    SetSplitPos(cx - m_nBarWidth);
  } else if (m_bHorizontal && m_bBottomHidden && m_pTop) {
    const CRect client = Client();
    m_pTop->MoveWindow(&client);
  } else if (m_bHorizontal) {
    CRect top = m_rcTop;
    if (m_pTop && ::IsWindow(m_pTop->m_hWnd)) m_pTop->GetWindowRect(&top);
    LayoutHorizontal(ClampHorizontal(top.Height() + m_nBarWidth / 2));
  } else if (m_bVertical && m_bKeepRightWidth && m_nSizedWidth > 0 && m_rcRight.Width() > 0) {
    // A resize of a splitter laid out before: the right pane keeps the width it had.
    const int bar = m_nBarWidth;
    // With 500 pixels, a right pane of 120 and a bar of 4 the centre is 378, so the right pane
    // starts at 380 and keeps 120. The bar and its half stay separate terms so that an odd width
    // comes out exactly too.
    LayoutVertical(ClampVertical(Client().right - m_rcRight.Width() - bar + bar / 2));
    m_nLeftWidth = m_rcLeft.Width();
  } else if (m_bVertical) {
    // m_nLeftWidth is not updated here: a left pane squeezed by a narrow window returns to its
    // wanted width when there is room again.
    LayoutVertical(ClampVertical(m_nLeftWidth + m_nBarWidth / 2));
  }
  m_nSizedWidth = cx;
  Invalidate();
}

BOOL CSSplitter::OnEraseBkgnd(CDC* dc) {
  CBrush brush(m_clrBar);
  // Only the bar is filled; the panes cover the rest and paint themselves.
  dc->FillRect(m_bVertical ? &m_rcVertBar : &m_rcHorzBar, &brush);
  return TRUE;
}

COLORREF CSSplitter::BarColorFor(COLORREF buttonFace) {
  // A grey 0xF0F0F0 gives 0xBEBEBE. The subtraction runs over the whole number, so a channel below
  // 0x32 borrows from the next one.
  return buttonFace > 0x00323232 ? buttonFace - 0x00323232 : 0x00323232;
}

void CSSplitter::OnSysColorChange() {
  CStatic::OnSysColorChange();
  m_clrBar = BarColorFor(GetSkinColor(COLOR_BTNFACE));
}

void CSSplitter::OnDestroy() {
  CStatic::OnDestroy();
  CWinApp* app = AfxGetApp();
  if (!app) return;
  // The rectangles of the other mode are empty, so a splitter writes only its own entry, and one
  // that was never laid out leaves the saved value alone.
  if (!m_rcLeft.IsRectEmpty()) {
    app->WriteProfileInt(Section("splt\\init_v"), QStringLiteral("VertSplitPos"), m_rcLeft.right);
  }
  if (!m_rcBottom.IsRectEmpty()) {
    app->WriteProfileInt(Section("splt\\init_h"), QStringLiteral("HorizSplitPos"), m_rcBottom.Height());
  }
}
