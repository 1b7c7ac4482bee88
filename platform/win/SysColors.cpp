/*
 * Answers system-colour requests from an installed provider or, without one, from a fixed table,
 * and turns the colours into cached brushes. A brush request first asks for the current colour and
 * makes a new brush only when that differs from the cached one, so a new provider takes effect at
 * the next request. One mutex guards both the provider and the brush cache. Installing a provider
 * sends no notice: the broadcast is a separate call.
 */
#include "platform/win/SysColors.h"

#include <array>
#include <mutex>
#include <vector>

#include "platform/win/GdiObjects.h"
#include "platform/win/WinUser.h"

namespace {

// Win32's standard scheme.
constexpr std::array<COLORREF, 31> kStandard = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219),
    RGB(240, 240, 240), RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(180, 180, 180), RGB(244, 247, 252),
    RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255), RGB(240, 240, 240),
    RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234),
    RGB(215, 228, 242), RGB(0, 120, 215),   RGB(240, 240, 240),
};

std::mutex g_mutex;
std::function<COLORREF(int)> g_provider;
struct CachedBrush {
  // CLR_INVALID equals no RGB value, so the first request for an index makes its brush.
  COLORREF color = CLR_INVALID;
  HBRUSH brush = nullptr;
};
std::array<CachedBrush, 31> g_brushes;

BOOL Collect(HWND hwnd, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
  return TRUE;
}

}  // namespace

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index > 30) return nullptr;
  // Asked before the lock is taken: SystemColor locks the same mutex, which is not recursive.
  const COLORREF color = win::SystemColor(index);
  std::lock_guard lock(g_mutex);
  CachedBrush& cached = g_brushes[static_cast<size_t>(index)];
  if (cached.color != color) {
    auto brush = std::make_shared<win::gdi::BrushObject>();
    brush->logBrush = LOGBRUSH{BS_SOLID, color, 0};
    // An older brush of this index stays valid for whoever still holds it.
    cached.brush = static_cast<HBRUSH>(win::gdi::AddStockObject(brush));
    cached.color = color;
  }
  return cached.brush;
}

namespace win {

COLORREF SystemColor(int index) {
  // The provider is copied under the lock and called outside it, so it may itself use these
  // functions without a deadlock.
  std::function<COLORREF(int)> provider;
  {
    std::lock_guard lock(g_mutex);
    provider = g_provider;
  }
  if (index < 0 || index > 30) return 0;
  return provider ? provider(index) : kStandard[static_cast<size_t>(index)];
}

void SetSystemColorProvider(std::function<COLORREF(int index)> provider) {
  std::lock_guard lock(g_mutex);
  g_provider = std::move(provider);
}

HBRUSH SysColorBrushOfValue(HBRUSH value) {
  const auto number = reinterpret_cast<UINT_PTR>(value);
  // COLOR_WINDOW + 1 is 6 and gives index 5; the highest value, 31, gives index 30.
  if (number == 0 || number > 31) return nullptr;
  return GetSysColorBrush(static_cast<int>(number) - 1);
}

void BroadcastSysColorChange() {
  // Handles first, messages after: a handler may create or destroy windows.
  std::vector<HWND> topLevel;
  EnumWindows(&Collect, reinterpret_cast<LPARAM>(&topLevel));
  for (HWND window : topLevel) {
    if (!IsWindow(window)) continue;
    ::SendMessage(window, WM_SYSCOLORCHANGE, 0, 0);
    // Collected after the window has handled its own message, so children it made while doing so
    // are told too.
    std::vector<HWND> descendants;
    EnumChildWindows(window, &Collect, reinterpret_cast<LPARAM>(&descendants));
    for (HWND child : descendants) {
      if (IsWindow(child)) ::SendMessage(child, WM_SYSCOLORCHANGE, 0, 0);
    }
  }
}

}  // namespace win
