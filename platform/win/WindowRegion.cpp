// Window shapes given by regions (SetWindowRgn).

#include "platform/win/DcState.h"
#include "platform/win/Gdi.h"
#include "platform/win/LayerOverlay.h"
#include "platform/win/Regions.h"
#include "platform/win/WndBridge.h"
#include "platform/win/WinUser.h"

using namespace win::gdi;

namespace {

// Window coordinates start at the window's top-left corner, its frame included; the widget's
// at its client area.
QPoint WindowToWidget(HWND hwnd) {
  RECT window;
  POINT client{0, 0};
  ::GetWindowRect(hwnd, &window);
  ::ClientToScreen(hwnd, &client);
  return QPoint(window.left - client.x, window.top - client.y);
}

}  // namespace

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  win::detail::WindowRecord* record = win::detail::RecordOf(hwnd);
  if (!record || !record->widget) return 0;
  WindowShape* shape = WindowShape::Of(record->widget, true);
  if (!region) {
    shape->SetRegion(std::nullopt);
  } else {
    auto object = Find<RegionObject>(region);
    if (!object) return 0;
    shape->SetRegion(object->region.translated(WindowToWidget(hwnd)));
    DeleteObject(region);  // the window owns the region now
  }
  if (redraw) record->widget->update();
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
  win::detail::WindowRecord* record = win::detail::RecordOf(hwnd);
  WindowShape* shape = record ? WindowShape::Of(record->widget, false) : nullptr;
  auto target = Find<RegionObject>(region);
  if (!shape || !shape->Region() || !target) return RGN_ERROR;
  target->region = shape->Region()->translated(-WindowToWidget(hwnd));
  if (target->region.isEmpty()) return NULLREGION;
  return target->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
