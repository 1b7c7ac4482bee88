#include "ui/WndShadow.h"

#include "platform/win/Cursors.h"
#include "platform/win/SysColors.h"
#include "platform/win/WinStyles.h"
#include "platform/win/WindowClass.h"

namespace {

HINSTANCE g_shadowInstance = nullptr;

}  // namespace

BOOL CWndShadow::RegisterShadowClass(HINSTANCE instance) {
  if (g_shadowInstance) return FALSE;
  WNDCLASS wndClass{};
  wndClass.style = CS_HREDRAW | CS_VREDRAW;
  wndClass.hInstance = instance;
  wndClass.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wndClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  wndClass.lpszClassName = QString::fromLatin1(kClassName);
  if (!::RegisterClass(&wndClass)) return FALSE;
  g_shadowInstance = instance;
  return TRUE;
}
