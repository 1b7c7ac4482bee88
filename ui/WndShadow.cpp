/*
 * Draws a window's shadow into a layered popup and keeps it in step by standing in for the
 * window's procedure. RegisterShadowClass must succeed before Create, which enters the window in a
 * map shared by all shadows and then subclasses it. From there ParentProc looks up each message's
 * window in the map and lets the shadow object react, by moving, hiding or rendering, before or
 * after the window's own procedure runs. Rendering turns the window's shape into pixels, clears
 * those that would cover the window and hands the picture to the system. Status bits record
 * whether window and shadow are visible.
 */
#include "ui/WndShadow.h"

#include "platform/win/AfxWin.h"

namespace {

using UpdateLayeredWindowProc = BOOL (*)(HWND, HDC, const POINT*, const SIZE*, HDC, const POINT*, COLORREF,
                                         const BLENDFUNCTION*, DWORD);

// Found once by RegisterShadowClass; without it no shadow can be made.
UpdateLayeredWindowProc g_updateLayeredWindow = nullptr;

// This window layer has no desktop composition that would draw shadows of its own.
bool CompositionOn() { return false; }

// The window's shape in its own coordinates: its window region, else the whole rectangle.
std::vector<std::uint8_t> WindowShape(HWND hwnd, int width, int height) {
  // One byte per pixel, row by row: 1 inside the window, 0 outside. If the region's data can't be
  // read, the shape stays all 0.
  std::vector<std::uint8_t> shape(static_cast<size_t>(width) * height, 0);
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  // RGN_ERROR also is the answer for a window that has no region, which is then a full rectangle.
  if (::GetWindowRgn(hwnd, region) == RGN_ERROR) {
    std::fill(shape.begin(), shape.end(), 1);
  } else if (const DWORD bytes = ::GetRegionData(region, 0, nullptr)) {
    std::vector<char> buffer(bytes);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (::GetRegionData(region, bytes, data)) {
      const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
      for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        // A region may reach past the window, so each rectangle is clipped to the array; right and
        // bottom are exclusive. A rectangle from -2 to 3 sets columns 0, 1 and 2.
        for (int y = std::max<LONG>(0, rects[i].top); y < std::min<LONG>(height, rects[i].bottom); ++y) {
          for (int x = std::max<LONG>(0, rects[i].left); x < std::min<LONG>(width, rects[i].right); ++x) {
            shape[static_cast<size_t>(y) * width + x] = 1;
          }
        }
      }
    }
  }
  ::DeleteObject(region);
  return shape;
}

}  // namespace

std::map<HWND, CWndShadow::Subclass>& CWndShadow::Shadows() {
  static std::map<HWND, Subclass> shadows;
  return shadows;
}

BOOL CWndShadow::RegisterShadowClass(HINSTANCE instance) {
  // The function pointer doubles as the mark of a finished registration. It is set only after
  // RegisterClass succeeds, so a failed attempt leaves Create refusing and can be repeated.
  if (g_updateLayeredWindow) return FALSE;
  WNDCLASS wndClass{};
  wndClass.style = CS_HREDRAW | CS_VREDRAW;
  wndClass.lpfnWndProc = &::DefWindowProc;
  wndClass.hInstance = instance;
  wndClass.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wndClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  wndClass.lpszClassName = QString::fromLatin1(kClassName);
  if (!::RegisterClass(&wndClass)) return FALSE;
  g_updateLayeredWindow = &::UpdateLayeredWindow;
  return TRUE;
}

CWndShadow::~CWndShadow() { Release(); }

void CWndShadow::Release() {
  if (m_hParent) {
    auto it = Shadows().find(m_hParent);
    if (it != Shadows().end() && it->second.shadow == this) {
      // The old procedure may be put back only while ours is the outermost one; otherwise this
      // would cut out whoever subclassed the window later.
      if (::GetWindowLongPtr(m_hParent, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ParentProc)) {
        ::SetWindowLongPtr(m_hParent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.original));
        Shadows().erase(it);
      } else {
        // Another procedure subclassed the window after ours and still calls it: ours stays
        // in the chain and only hands on.
        it->second.shadow = nullptr;
      }
    }
  }
  m_pShadowWnd.reset();  // destroys the shadow window
  m_hWnd = nullptr;
  m_hParent = nullptr;
  m_nStatus = 0;
}

BOOL CWndShadow::Create(HWND parent) {
  if (!g_updateLayeredWindow || m_hParent || !::IsWindow(parent) || Shadows().count(parent)) return FALSE;
  auto wnd = std::make_unique<CWnd>();
  // The popup starts empty, as Render gives it its size and place. WS_EX_TRANSPARENT lets clicks
  // through, and passing the shadowed window as parent makes it the owner.
  if (!wnd->CreateEx(WS_EX_LAYERED | WS_EX_TRANSPARENT, QString::fromLatin1(kClassName), QString(), WS_POPUP, 0, 0,
                     0, 0, parent, 0)) {
    return FALSE;
  }
  m_pShadowWnd = std::move(wnd);
  m_hWnd = m_pShadowWnd->m_hWnd;
  m_hParent = parent;
  Shadows()[parent] = Subclass{this, nullptr};
  m_nStatus = kEnabled | (CompositionOn() ? kComposition : 0);
  RECT client{};
  ::GetClientRect(parent, &client);
  // Packed like the lParam of WM_SIZE, so that the first size message has a size to compare with.
  m_lastSize = MAKELPARAM(client.right, client.bottom);
  // Shown before the subclassing below, while messages still go straight to the window's own
  // procedure and the map entry has no original to call.
  Show(::IsWindowVisible(parent));
  Shadows()[parent].original =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtr(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ParentProc)));
  return TRUE;
}

// With the window's left edge at 100, an offset of 5 and a size of 10, the shadow starts at 95; a
// size of -10 moves the start inwards to 115.
POINT CWndShadow::ShadowOrigin(const RECT& parentRect) const {
  return POINT{parentRect.left + m_nOffsetX - m_look.size, parentRect.top + m_nOffsetY - m_look.size};
}

void CWndShadow::Hide() {
  ::ShowWindow(m_hWnd, SW_HIDE);
  m_nStatus &= ~kVisible;
}

void CWndShadow::Show(bool parentVisible) {
  // The bit is recorded even if the shadow stays hidden, as for a minimised window: WM_SIZE relies
  // on it to bring the shadow back on restoring.
  if (parentVisible) {
    m_nStatus |= kParentVisible;
  } else {
    m_nStatus &= ~kParentVisible;
  }
  if (!Active() || !parentVisible || ::IsIconic(m_hParent) || ::IsZoomed(m_hParent)) {
    Hide();
    return;
  }
  // Rendered before it is shown, so that the popup doesn't appear with an old picture or none.
  Render();
  ::ShowWindow(m_hWnd, SW_SHOWNA);
  m_nStatus |= kVisible;
}

void CWndShadow::Render() {
  RECT rc{};
  if (!::GetWindowRect(m_hParent, &rc)) return;
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  if (width <= 0 || height <= 0) return;
  const std::vector<std::uint8_t> shape = WindowShape(m_hParent, width, height);
  ShadowPixels pixels = MakeShadowPixels(shape, width, height, m_look);
  if (pixels.argb.empty()) return;
  // The window covers its own shadow: where it stands the shadow shows nothing, as the shadow
  // window is stacked above the window that owns it.
  const POINT at = ShadowOrigin(rc);
  // From a shadow pixel to the window pixel beneath it: with an offset of 5 and a size of 10, dx
  // is -5, so shadow column 5 lies over window column 0.
  const int dx = at.x - rc.left;
  const int dy = at.y - rc.top;
  for (int y = 0; y < pixels.height; ++y) {
    const int wy = y + dy;
    if (wy < 0 || wy >= height) continue;
    for (int x = 0; x < pixels.width; ++x) {
      const int wx = x + dx;
      // Only pixels inside the shape are cleared, so the shadow still shows through the cut-off
      // corners or holes of a window region.
      if (wx >= 0 && wx < width && shape[static_cast<size_t>(wy) * width + wx]) {
        pixels.argb[static_cast<size_t>(y) * pixels.width + x] = 0;
      }
    }
  }
  HBITMAP bitmap = ::CreateBitmap(pixels.width, pixels.height, 1, 32, pixels.argb.data());
  HDC memory = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  const SIZE size{pixels.width, pixels.height};
  const POINT source{0, 0};
  // The constant alpha of 255 leaves the picture's own alpha unchanged, so each pixel alone
  // decides how strongly it shows.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // Sets position, size and picture in one step, so the shadow never stands at a new place with
  // its old picture.
  g_updateLayeredWindow(m_hWnd, nullptr, &at, &size, memory, &source, 0, &blend, ULW_ALPHA);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::DeleteObject(bitmap);
}

BOOL CWndShadow::SetDarkness(unsigned darkness) {
  // Checked before the value is narrowed to a byte, where 256 would turn into 0.
  if (darkness > 255) return FALSE;
  m_look.darkness = static_cast<BYTE>(darkness);
  if (m_nStatus & kVisible) Render();
  return TRUE;
}

BOOL CWndShadow::SetSharpness(unsigned sharpness) {
  if (sharpness > 20) return FALSE;
  m_look.sharpness = static_cast<BYTE>(sharpness);
  if (m_nStatus & kVisible) Render();
  return TRUE;
}

BOOL CWndShadow::SetSize(int size) {
  // A negative size is allowed; it moves the shadow's origin inwards.
  if (size < -20 || size > 20) return FALSE;
  m_look.size = size;
  if (m_nStatus & kVisible) Render();
  return TRUE;
}

BOOL CWndShadow::SetPosition(int x, int y) {
  // Both offsets are checked before either is stored, so a refused call leaves the pair as it was.
  if (x < -20 || x > 20 || y < -20 || y > 20) return FALSE;
  m_nOffsetX = x;
  m_nOffsetY = y;
  // Moving the popup would not do: a new offset changes which shadow pixels lie over the window
  // and have to be cleared.
  if (m_nStatus & kVisible) Render();
  return TRUE;
}

BOOL CWndShadow::SetColor(COLORREF colour) {
  m_look.colour = colour;
  if (m_nStatus & kVisible) Render();
  return TRUE;
}

LRESULT CWndShadow::ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = Shadows().find(hwnd);
  if (it == Shadows().end()) return ::DefWindowProc(hwnd, message, wParam, lParam);
  // A copy, because handling WM_NCDESTROY erases the map entry while the message is still being
  // worked on.
  const Subclass entry = it->second;
  if (!entry.shadow) {
    const LRESULT result = ::CallWindowProc(entry.original, hwnd, message, wParam, lParam);
    // WM_NCDESTROY is the last message a window gets. The entry has to last until then, as it
    // holds the procedure to call, and must go then, as the system may reuse the handle.
    if (message == WM_NCDESTROY) Shadows().erase(hwnd);
    return result;
  }
  LRESULT result = 0;
  if (entry.shadow->OnParentMessage(hwnd, message, wParam, lParam, entry.original, &result)) return result;
  return ::CallWindowProc(entry.original, hwnd, message, wParam, lParam);
}

BOOL CWndShadow::OnParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC original,
                                 LRESULT* result) {
  switch (message) {
    case WM_MOVE:
      if (m_nStatus & kVisible) {
        RECT rc{};
        ::GetWindowRect(hwnd, &rc);
        // Window and shadow move together, so the cleared pixels stay right and the picture needs
        // no rendering.
        const POINT at = ShadowOrigin(rc);
        ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return FALSE;
    case WM_SIZE:
      if (Active()) {
        if (wParam == SIZE_MAXIMIZED || wParam == SIZE_MINIMIZED) {
          Hide();
        } else if (m_nStatus & kParentVisible) {
          // A window that grew paints its new area first; its shape is final then.
          if (LOWORD(lParam) > LOWORD(m_lastSize) || HIWORD(lParam) > HIWORD(m_lastSize)) {
            m_bUpdate = true;
          } else {
            Render();
          }
          // Reached after a restore: hiding cleared kVisible but left kParentVisible set.
          if (!(m_nStatus & kVisible)) {
            ::ShowWindow(m_hWnd, SW_SHOWNA);
            m_nStatus |= kVisible;
          }
        }
        m_lastSize = lParam;
      }
      return FALSE;
    case WM_PAINT:
      if (m_bUpdate) {
        m_bUpdate = false;
        Render();
      }
      return FALSE;
    case WM_EXITSIZEMOVE:
      // Moving or sizing by mouse has ended, so the shadow is brought in line with the final
      // shape.
      if (m_nStatus & kVisible) Render();
      return FALSE;
    case WM_SHOWWINDOW:
      if (!Active()) return FALSE;
      *result = ::CallWindowProc(original, hwnd, message, wParam, lParam);
      if (wParam) {
        Show(true);
      } else {
        Hide();
        m_nStatus &= ~kParentVisible;
      }
      // The window's own procedure has run already; TRUE keeps ParentProc from calling it a second
      // time.
      return TRUE;
    case WM_DESTROY:
      m_pShadowWnd.reset();
      m_hWnd = nullptr;
      // Without status bits, later moves, sizes and shows leave the shadow alone. The parent
      // handle stays until WM_NCDESTROY, so that an object deleted in between still finds its map
      // entry.
      m_nStatus = 0;
      return FALSE;
    case WM_NCDESTROY: {
      *result = ::CallWindowProc(original, hwnd, message, wParam, lParam);
      Shadows().erase(hwnd);
      // With the handle cleared, Release has nothing to undo and the object can shadow another
      // window.
      m_hParent = nullptr;
      return TRUE;
    }
    case WM_DWMCOMPOSITIONCHANGED:
      if (CompositionOn()) {
        m_nStatus |= kComposition;
        Hide();
      } else {
        m_nStatus &= ~kComposition;
        Show(::IsWindowVisible(hwnd));
      }
      return FALSE;
    default:
      return FALSE;
  }
}
