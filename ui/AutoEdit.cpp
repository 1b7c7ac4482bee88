/*
 * Handles the search box's keys, its hint and its completion list. A key press starts a one-shot
 * timer; when it fires, the typed text is matched against the known entries and the list box is
 * filled, sized and shown under the edit, or hidden when nothing matches. Focus decides the rest:
 * gaining it switches the hint off, and losing it to anything but the list closes the list.
 */
#include "ui/AutoEdit.h"

#include <algorithm>

#include "core/UIText.h"
#include "core/VTMessages.h"
#include "platform/win/SysColors.h"
#include "ui/VTSkinEngine.h"

BEGIN_MESSAGE_MAP(CAutoEdit, CEdit)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_KEYDOWN()
  ON_WM_TIMER()
END_MESSAGE_MAP()

void CAutoEdit::PrepareDropDown() {
  if (m_listBox.m_hWnd) {
    m_listBox.ResetContent();
  } else {
    m_listBox.CreateFor(this);
  }
  if (CWnd* parent = GetParent()) m_listBox.SetFont(parent->GetFont());
}

// An edit attached to this object after its creation gets no WM_CREATE here, so the list is
// prepared on this path too; when both run, the second only empties it.
void CAutoEdit::PreSubclassWindow() {
  CEdit::PreSubclassWindow();
  PrepareDropDown();
}

int CAutoEdit::OnCreate(LPCREATESTRUCT create) {
  if (CEdit::OnCreate(create) == -1) return -1;
  PrepareDropDown();
  const QString face = g_UIText.DefaultFontFace.IsEmpty() ? QStringLiteral("TAHOMA") : g_UIText.DefaultFontFace.Str();
  m_font.DeleteObject();
  m_font.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
  SetFont(m_font);
  return 0;
}

BOOL CAutoEdit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN) return FALSE;
  if (pMsg->wParam == VK_RETURN) {
    if (CWnd* parent = GetParent()) {
      parent->PostMessage(WM_VT_SEARCH_ENTER, 0, 0);
      parent->SetTimer(kParentSearchTimer, 100);
    }
    return TRUE;
  }
  if (pMsg->wParam == VK_ESCAPE) {
    SetWindowText(QString());
    Invalidate();
    return TRUE;
  }
  return CEdit::PreTranslateMessage(pMsg);
}

void CAutoEdit::OnPaint() {
  if (GetWindowTextLength() > 0 || m_bFocused) {
    // Has to come before any CPaintDC, which would validate the update region and leave the
    // control nothing to draw.
    Default();
    return;
  }
  CPaintDC dc(this);
  CRect rect;
  GetClientRect(&rect);
  // The hint in the theme's placeholder grey on the box's own background: white cells on dark
  // grey would read as selected text.
  const COLORREF back = GetSkinColor(COLOR_WINDOW);
  dc.FillSolidRect(&rect, back);
  rect.top += 1;
  rect.right -= 2;
  CFont hintFont;
  hintFont.CreateFont(-11, 0, 0, 0, FW_LIGHT, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, QStringLiteral("TAHOMA"));
  CFont* old = dc.SelectObject(&hintFont);
  dc.SetTextColor(GetSkinColor(COLOR_3DDKSHADOW));
  dc.SetBkColor(back);
  dc.DrawText(m_strHint, &rect, 0);
  // hintFont is destroyed before dc, so it must not be selected any more by then.
  dc.SelectObject(old);
}

void CAutoEdit::OnSetFocus(CWnd* oldWindow) {
  CEdit::OnSetFocus(oldWindow);
  m_bFocused = TRUE;
  Invalidate();
}

void CAutoEdit::OnKillFocus(CWnd* newWindow) {
  CEdit::OnKillFocus(newWindow);
  m_bFocused = FALSE;
  Invalidate();
  if (CWnd* parent = GetParent()) {
    CRect rect;
    GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    parent->InvalidateRect(&rect);
  }
  if (m_listBox.m_hWnd && m_listBox.IsWindowVisible() && newWindow != &m_listBox) m_listBox.Close();
}

void CAutoEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Each key restarts the timer: keys at 0, 100 and 200 ms give one look-up at 400 ms, when the
  // text already holds them.
  SetTimer(kSuggestTimer, static_cast<UINT>(m_nDelay));
  // Only a shown drop-down takes the focus: a hidden one would swallow the typing.
  if (nChar == VK_DOWN && m_listBox.m_hWnd && m_listBox.IsWindowVisible()) {
    m_listBox.SetFocus();
    return;
  }
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CAutoEdit::HideDropDown() {
  if (m_listBox.m_hWnd && m_listBox.IsWindowVisible()) m_listBox.ShowWindow(SW_HIDE);
}

void CAutoEdit::OnTimer(UINT_PTR id) {
  if (id != kSuggestTimer) {
    CEdit::OnTimer(id);
    return;
  }
  KillTimer(kSuggestTimer);
  const QString typed = GetWindowText();
  int added = 0;
  if (m_listBox.m_hWnd) m_listBox.ResetContent();
  if (!typed.isEmpty() && m_listBox.m_hWnd) {
    for (const auto& [key, entry] : m_entries) {
      // Typed "Ab" offers "Abba" but not "abba"; an entry equal to the text is left out, as it
      // completes nothing.
      if (entry.startsWith(typed, Qt::CaseSensitive) && entry.compare(typed, Qt::CaseInsensitive) != 0) {
        m_listBox.AddString(entry);
        ++added;
      }
    }
  }
  if (added == 0) {
    HideDropDown();
    return;
  }
  CRect rect;
  GetWindowRect(&rect);
  int lineHeight = 0;
  {
    CClientDC dc(this);
    lineHeight = dc.GetTextExtent(QStringLiteral("A")).cy;
  }
  m_listBox.SetWindowPos(nullptr, rect.left, rect.bottom, rect.Width(), lineHeight * std::min(added, m_nMaxRows),
                         SWP_NOZORDER | SWP_NOACTIVATE);
  // Shown without activation, so the typing stays in the edit.
  m_listBox.ShowWindow(SW_SHOWNA);
  CEdit::OnTimer(id);
}
