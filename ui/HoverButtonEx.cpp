#include "ui/HoverButtonEx.h"

#include "ui/ButtonHoverTracking.h"
#include "ui/BitmapPixels.h"
#include "ui/VTSkinEngine.h"
#include "ui/WinDIB.h"

#include <algorithm>

namespace {

constexpr int kOneStateFrames = 5;
constexpr int kTwoStateFrames = 9;

}  // namespace

std::uint32_t BlendPixel(int alpha, std::uint32_t background, std::uint32_t source) {
  if (alpha == 0) return background;
  const auto a = static_cast<std::uint32_t>(alpha);
  const std::uint32_t redBlue = ((a * (source & 0xFF00FF) + (255 - a) * (background & 0xFF00FF)) >> 8) & 0xFF00FF;
  const std::uint32_t green = ((a * (source & 0x00FF00) + (255 - a) * (background & 0x00FF00)) >> 8) & 0x00FF00;
  return (source & 0xFF000000) | redBlue | green;
}

BEGIN_MESSAGE_MAP(CHoverButtonEx, CButton)
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSEHOVER()
  ON_WM_MOUSELEAVE()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_SYSCOLORCHANGE()
  ON_CONTROL_REFLECT(BN_CLICKED, &CHoverButtonEx::OnClicked)
  ON_MESSAGE(BM_GETCHECK, &CHoverButtonEx::OnGetCheck)
  ON_MESSAGE(BM_SETCHECK, &CHoverButtonEx::OnSetCheck)
END_MESSAGE_MAP()

CHoverButtonEx::~CHoverButtonEx() = default;

BOOL CHoverButtonEx::Create(const QString& lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                            UINT nID) {
  m_bTwoState = (dwStyle & BS_AUTOCHECKBOX) == BS_AUTOCHECKBOX;
  m_nID = nID;
  return CButton::Create(lpszCaption, dwStyle, rect, pParentWnd, nID);
}

void CHoverButtonEx::EnsureOwnerDraw() {
  // The check-box type of a two-state button becomes owner-drawn too (0x3 | 0xB): the button
  // keeps its checked state itself.
  if (m_hWnd && (GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW) ModifyStyle(0, BS_OWNERDRAW);
}

BOOL CHoverButtonEx::LoadBitmap(const QString& path) {
  EnsureOwnerDraw();
  m_bmpStrip.DeleteObject();
  m_bmpMask.DeleteObject();
  m_frameSize = CSize(0, 0);
  m_strImagePath = path;
  HBITMAP strip = CVTSkinEngine::GetInstance()->LoadSkinBitmap(nullptr, path, 0, 0, LR_LOADFROMFILE);
  if (!strip) return TRUE;
  m_bmpStrip.Attach(strip);

  const SIZE size = BitmapSize(strip);
  const int frames = m_bTwoState ? kTwoStateFrames : kOneStateFrames;
  m_frameSize = CSize(size.cx / frames, size.cy);
  if (m_frameSize.cx <= 0 || m_frameSize.cy <= 0) {
    m_frameSize = CSize(0, 0);
    return TRUE;
  }

  // The last frame is the mask; a copy of it, one frame in size, shapes the window.
  CDC stripDC;
  CDC maskDC;
  stripDC.CreateCompatibleDC(nullptr);
  maskDC.CreateCompatibleDC(nullptr);
  HDC screen = ::GetDC(nullptr);
  m_bmpMask.Attach(::CreateCompatibleBitmap(screen, m_frameSize.cx, m_frameSize.cy));
  ::ReleaseDC(nullptr, screen);
  CBitmap* oldStrip = stripDC.SelectObject(&m_bmpStrip);
  CBitmap* oldMask = maskDC.SelectObject(&m_bmpMask);
  maskDC.BitBlt(0, 0, m_frameSize.cx, m_frameSize.cy, &stripDC, (frames - 1) * m_frameSize.cx, 0, SRCCOPY);
  maskDC.SelectObject(oldMask);
  stripDC.SelectObject(oldStrip);

  if (m_hWnd) SetWindowPos(&wndTop, 0, 0, m_frameSize.cx, m_frameSize.cy, SWP_NOMOVE);
  return TRUE;
}

HRGN CHoverButtonEx::BitmapToRegion(HBITMAP bitmap, COLORREF key) {
  if (!bitmap) return nullptr;
  const SIZE size = BitmapSize(bitmap);
  const std::vector<std::uint32_t> pixels = ReadBitmapPixels(bitmap, 0, 0, size.cx, size.cy);
  if (pixels.empty()) return nullptr;
  const std::uint32_t keyRgb = (GetRValue(key) << 16) | (GetGValue(key) << 8) | GetBValue(key);

  // One rectangle one pixel high per run of pixels that are not the key, bottom row first.
  std::vector<RECT> runs;
  for (int y = size.cy - 1; y >= 0; --y) {
    const std::uint32_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(size.cx);
    for (int x = 0; x < size.cx;) {
      if (row[x] == keyRgb) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < size.cx && row[x] != keyRgb) ++x;
      runs.push_back(RECT{start, y, x, y + 1});
    }
  }
  std::vector<char> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
  auto* region = reinterpret_cast<RGNDATA*>(data.data());
  region->rdh.dwSize = sizeof(RGNDATAHEADER);
  region->rdh.iType = RDH_RECTANGLES;
  region->rdh.nCount = static_cast<DWORD>(runs.size());
  region->rdh.nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
  region->rdh.rcBound = RECT{0, 0, size.cx, size.cy};
  std::copy(runs.begin(), runs.end(), reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER)));
  return ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), region);
}

void CHoverButtonEx::SetTransparentColor(COLORREF key) {
  HRGN shape = BitmapToRegion(static_cast<HBITMAP>(m_bmpMask.m_hObject), key);
  if (!shape) return;
  m_bShaped = TRUE;
  // The window takes the region over; without a window it stays ours.
  if (!::SetWindowRgn(m_hWnd, shape, FALSE)) ::DeleteObject(shape);
}

void CHoverButtonEx::SetCheck(int nCheck) {
  const BOOL checked = nCheck ? TRUE : FALSE;
  if (checked == m_bChecked) return;  // set again each second while playing
  m_bChecked = checked;
  Invalidate(FALSE);
}

LRESULT CHoverButtonEx::OnGetCheck(WPARAM, LPARAM) { return m_bChecked ? BST_CHECKED : BST_UNCHECKED; }

LRESULT CHoverButtonEx::OnSetCheck(WPARAM wParam, LPARAM) {
  SetCheck(static_cast<int>(wParam));
  return 0;
}

void CHoverButtonEx::OnClicked() {
  m_bChecked = !m_bChecked;
  Invalidate(FALSE);
  UpdateWindow();
  CWnd* parent = GetParent();
  if (parent) parent->SendMessage(WM_COMMAND, MAKEWPARAM(m_nID, BN_CLICKED), reinterpret_cast<LPARAM>(parent->m_hWnd));
}

void CHoverButtonEx::DrawItem(LPDRAWITEMSTRUCT item) {
  if (m_frameSize.cx == 0 || m_frameSize.cy == 0) {
    // No strip: the system draws a standard push button until one is loaded.
    ModifyStyle(BS_OWNERDRAW, 0);
    return;
  }
  CDC* itemDC = CDC::FromHandle(item->hDC);
  CDC stripDC;
  stripDC.CreateCompatibleDC(itemDC);

  const size_t framePixels = static_cast<size_t>(m_frameSize.cx) * static_cast<size_t>(m_frameSize.cy);
  if (!m_bBackgroundCaptured || m_background.size() != framePixels) {
    // What lies under the button now (its parent's painting) is the background of every
    // later blend; a strip of another frame size takes it again.
    std::vector<std::uint32_t> under = ReadDCPixels(item->hDC, 0, 0, m_frameSize.cx, m_frameSize.cy);
    if (under.empty()) return;
    for (std::uint32_t& pixel : under) pixel |= 0xFF000000;
    m_background = std::move(under);
    m_bBackgroundCaptured = TRUE;
  }

  CBitmap* oldStrip = stripDC.SelectObject(&m_bmpStrip);
  int frame = 3;
  if (item->itemState & ODS_SELECTED) {
    frame = 2;
  } else if (m_bHover) {
    frame = 1;
  } else if (!(item->itemState & ODS_DISABLED)) {
    frame = 0;
  }
  if (m_bTwoState && m_bChecked) frame += 4;

  if (m_bShaped) {
    DrawBlended(itemDC, &stripDC, frame);
  } else {
    const CRect rect(item->rcItem);
    itemDC->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &stripDC, frame * m_frameSize.cx, 0,
                       m_frameSize.cx, m_frameSize.cy, SRCCOPY);
  }
  stripDC.SelectObject(oldStrip);
}

void CHoverButtonEx::DrawBlended(CDC* itemDC, CDC* stripDC, int frame) {
  if (!m_bBackgroundCaptured) return;
  const int w = m_frameSize.cx;
  const int h = m_frameSize.cy;
  std::vector<std::uint32_t> pixels = ReadDCPixels(*stripDC, frame * w, 0, w, h);
  if (pixels.size() != m_background.size()) return;
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = BlendPixel(m_nAlpha, m_background[i], pixels[i]);
  winDIB dib(itemDC);
  dib.SetBits(pixels.data(), w, h, 32);
  dib.m_rcSource = CRect(0, 0, w, h);
  dib.m_rcDest = CRect(0, 0, w, h);
  dib.CopyToDC();
}

BOOL CHoverButtonEx::OnEraseBkgnd(CDC*) { return TRUE; }

void CHoverButtonEx::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    const CRect band = DraggedRect(point);
    if (!band.EqualRect(&m_rcBand)) {
      ToggleBand(m_rcBand);
      m_rcBand = band;
      ToggleBand(m_rcBand);
    }
    return;
  }
  if (!m_bTracking) m_bTracking = TrackButtonHover(m_hWnd);
  CButton::OnMouseMove(nFlags, point);
}

void CHoverButtonEx::OnMouseHover(UINT, CPoint) {
  m_bHover = TRUE;
  if (CWnd* parent = GetParent()) ::SetActiveWindow(parent->m_hWnd);
  Invalidate(FALSE);
  // A new tooltip control for every visit.
  m_toolTip.Renew(this);
}

void CHoverButtonEx::OnMouseLeave() {
  m_bTracking = FALSE;
  m_bHover = FALSE;
  Invalidate(FALSE);
}

CRect CHoverButtonEx::DraggedRect(CPoint point) const {
  CWnd* parent = GetParent();
  CRect place;
  GetWindowRect(&place);
  if (parent) parent->ScreenToClient(&place);
  place.OffsetRect(point.x - m_ptDragStart.x, point.y - m_ptDragStart.y);
  if (!parent) return place;
  CRect client;
  parent->GetClientRect(&client);
  const int dx = std::clamp(place.left, client.left, std::max(client.left, client.right - place.Width())) - place.left;
  const int dy = std::clamp(place.top, client.top, std::max(client.top, client.bottom - place.Height())) - place.top;
  place.OffsetRect(dx, dy);
  return place;
}

void CHoverButtonEx::ToggleBand(const CRect& band) {
  CWnd* parent = GetParent();
  if (!parent || band.IsRectEmpty()) return;
  CClientDC dc(parent);
  dc.DrawFocusRect(&band);
}

void CHoverButtonEx::OnRButtonDown(UINT nFlags, CPoint point) {
  if (!m_bMovable) return CButton::OnRButtonDown(nFlags, point);
  m_bDragging = TRUE;
  m_ptDragStart = point;
  m_rcBand = DraggedRect(point);
  ToggleBand(m_rcBand);
  ::SetCapture(m_hWnd);
}

void CHoverButtonEx::OnRButtonUp(UINT nFlags, CPoint point) {
  if (!m_bDragging) return CButton::OnRButtonUp(nFlags, point);
  m_bDragging = FALSE;
  ToggleBand(m_rcBand);
  ::ReleaseCapture();
  const CRect place = DraggedRect(point);
  MoveWindow(&place, TRUE);
  m_rcBand.SetRectEmpty();
}

void CHoverButtonEx::OnSysColorChange() {
  if (!CVTSkinEngine::GetInstance()->IsThemeApplied() || !m_bThemeReload) return;
  SetRedraw(FALSE);
  LoadBitmap(m_strImagePath);
  SetRedraw(TRUE);
  Invalidate(FALSE);
}

void CHoverButtonEx::SetToolTipText(const QString& text, BOOL activate) { m_toolTip.Set(this, text, activate); }

BOOL CHoverButtonEx::PreTranslateMessage(MSG* pMsg) {
  m_toolTip.Relay(pMsg);
  const BOOL handled = CButton::PreTranslateMessage(pMsg);
  // Without a strip the button stays the standard push button that DrawItem made it.
  if (m_frameSize.cx > 0) EnsureOwnerDraw();
  return handled;
}
