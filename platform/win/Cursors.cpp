/*
 * Keeps cursors and icons as IconObject entries behind handles and puts the current cursor on a Qt
 * widget. System cursors are made once per number and shared, while pictures loaded from files
 * become a new object at each load. SetCursor and ApplyDefaultCursor both record the cursor in
 * g_current and end in Show; SetCursor finds its widget from the capture or the window noted by
 * NoteMouseWindow, and ApplyDefaultCursor uses the window it is given. ShowCursor works apart from
 * these, through Qt's application-wide override cursor.
 */
#include "platform/win/Cursors.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <mutex>
#include <unordered_map>

#include "platform/win/GdiObjects.h"
#include "platform/win/Gdi.h"
#include "platform/win/MouseTracking.h"
#include "platform/win/WinApp.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WndBridge.h"

using namespace win::gdi;

namespace {

Qt::CursorShape ShapeOf(int id) {
  switch (id) {
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32516: return Qt::UpArrowCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32646: return Qt::SizeAllCursor;
    case 32648: return Qt::ForbiddenCursor;
    case 32649: return Qt::PointingHandCursor;
    case 32650: return Qt::BusyCursor;
    case 32651: return Qt::WhatsThisCursor;
    // Takes in 32512 (IDC_ARROW) and any number not listed above.
    default: return Qt::ArrowCursor;
  }
}

HCURSOR SystemCursor(int id) {
  static std::mutex mutex;
  static std::unordered_map<int, HCURSOR> cursors;
  // Held over both the lookup and the creation, so two threads asking for the same number get one
  // handle and not two objects.
  std::lock_guard lock(mutex);
  auto it = cursors.find(id);
  if (it != cursors.end()) return it->second;
  auto icon = std::make_shared<IconObject>();
  icon->cursor = QCursor(ShapeOf(id));
  auto handle = static_cast<HCURSOR>(AddStockObject(icon));
  cursors[id] = handle;
  return handle;
}

// The hot spot of the first image of a .cur file (ICONDIR, then ICONDIRENTRY).
QPoint CurHotSpot(const QByteArray& data) {
  // 22 bytes are the 6-byte ICONDIR and one 16-byte ICONDIRENTRY; anything shorter could not be
  // indexed up to byte 13.
  if (data.size() < 22) return QPoint(0, 0);
  const auto* p = reinterpret_cast<const uchar*>(data.constData());
  if (p[2] != 2) return QPoint(0, 0);  // not a cursor file
  // Both values are 16-bit, low byte first: bytes 16 and 0 give 16, bytes 16 and 1 give 272.
  return QPoint(p[10] | p[11] << 8, p[12] | p[13] << 8);
}

HWND g_mouseWindow = nullptr;
HCURSOR g_current = nullptr;
int g_showCount = 0;

QWidget* CursorTarget() {
  // A window that has captured the mouse takes the cursor even when the mouse is over another one.
  HWND hwnd = ::GetCapture();
  if (!hwnd) hwnd = g_mouseWindow;
  win::detail::WindowRecord* record = win::detail::RecordOf(hwnd);
  return record && record->bridge ? record->bridge->ClientWidget() : nullptr;
}

void Show(QWidget* widget, HCURSOR cursor) {
  if (!widget) return;
  // A null handle, or one that finds no IconObject, shows the arrow.
  auto icon = Find<IconObject>(cursor);
  widget->setCursor(icon ? icon->cursor : QCursor(Qt::ArrowCursor));
}

}  // namespace

HICON win::gdi::MakeIconFromFile(const QString& path, bool cursor, int cx, int cy) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray data = file.readAll();
  // The length 4 is needed because the signature contains zero bytes, which would end a plain C
  // string at once. Data that starts with it is read as ICO; for the rest Qt detects the format.
  QImage image = QImage::fromData(data, data.startsWith(QByteArray("\0\0\2\0", 4)) ? "ICO" : nullptr);
  if (image.isNull()) return nullptr;
  QPoint hotSpot = cursor ? CurHotSpot(data) : QPoint(0, 0);
  if (cx > 0 || cy > 0) {
    const QSize to(cx > 0 ? cx : image.width(), cy > 0 ? cy : image.height());
    // Scaled before image is replaced, since it divides by the old size: a hot spot at 8 in a
    // picture 32 wide moves to 12 when the width becomes 48. A cx or cy of 0 or less keeps that
    // side as it is, so giving only one stretches the picture.
    hotSpot = QPoint(hotSpot.x() * to.width() / image.width(), hotSpot.y() * to.height() / image.height());
    image = image.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  auto icon = std::make_shared<IconObject>();
  icon->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  icon->cursor = QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
  return static_cast<HICON>(AddObject(icon));
}

HCURSOR LoadCursor(HINSTANCE instance, const QString& name) {
  if (!instance) {
    // A name that gives no resource number yields NULL here; files are not searched for a null
    // instance.
    const int id = ResourceNumber(name);
    return id >= 0 ? SystemCursor(id) : nullptr;
  }
  const QString path = win::FindResourceFile(name, {".cur", ".png", ".ico"});
  return path.isEmpty() ? nullptr : MakeIconFromFile(path, true, 0, 0);
}

HCURSOR LoadCursorFromFile(const QString& path) { return MakeIconFromFile(path, true, 0, 0); }

HICON LoadIcon(HINSTANCE instance, const QString& name) {
  // Makes a new object at each call, unlike the shared system cursors. Other names go to the file
  // search even with a null instance.
  if (!instance && name == IDI_APPLICATION) {
    auto icon = std::make_shared<IconObject>();
    icon->image = QApplication::windowIcon().pixmap(32, 32).toImage();
    return static_cast<HICON>(AddObject(icon));
  }
  const QString path = win::FindResourceFile(name, {".ico", ".png"});
  return path.isEmpty() ? nullptr : MakeIconFromFile(path, false, 0, 0);
}

// DeleteObject is reached only when the handle is found as an IconObject. Cursors are IconObjects
// too, so DestroyCursor can use the same path.
BOOL DestroyIcon(HICON icon) { return Find<IconObject>(icon) && DeleteObject(icon); }
BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR previous = g_current;
  g_current = cursor;
  // g_current has changed by now even if there is no widget to show the cursor on, so GetCursor
  // still returns the new one.
  Show(CursorTarget(), cursor);
  return previous;
}

HCURSOR GetCursor() { return g_current; }

int ShowCursor(BOOL show) {
  const int before = g_showCount;
  g_showCount += show ? 1 : -1;
  // Qt stacks override cursors, so one is pushed only on the step from 0 to -1 and popped only on
  // the step from -1 to 0. Going on to -2 and back to -1 changes just the count.
  if (before >= 0 && g_showCount < 0) QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  if (before < 0 && g_showCount >= 0) QGuiApplication::restoreOverrideCursor();
  return g_showCount;
}

BOOL SetCursorPos(int x, int y) {
  QCursor::setPos(x, y);
  return TRUE;
}

HCURSOR CWinApp::LoadCursor(UINT id) const { return ::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(static_cast<int>(id))); }
HCURSOR CWinApp::LoadStandardCursor(const QString& name) const { return ::LoadCursor(nullptr, name); }
HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(static_cast<int>(id))); }

namespace win::detail {

void NoteMouseWindow(WindowRecord* record) { g_mouseWindow = record ? record->hwnd : nullptr; }
// The noted window may have been destroyed since, so the handle is checked at each call.
HWND MouseWindow() { return ::IsWindow(g_mouseWindow) ? g_mouseWindow : nullptr; }

void ApplyDefaultCursor(WindowRecord* record, LRESULT hitTest) {
  if (!record || !record->bridge) return;
  HCURSOR cursor = nullptr;
  switch (hitTest) {
    case HTCLIENT:
      // A class registered without a cursor gets the arrow in its client area.
      cursor = record->wndClass && record->wndClass->info.hCursor ? record->wndClass->info.hCursor
                                                                  : ::LoadCursor(nullptr, IDC_ARROW);
      break;
    case HTLEFT: case HTRIGHT: cursor = ::LoadCursor(nullptr, IDC_SIZEWE); break;
    case HTTOP: case HTBOTTOM: cursor = ::LoadCursor(nullptr, IDC_SIZENS); break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: cursor = ::LoadCursor(nullptr, IDC_SIZENWSE); break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: cursor = ::LoadCursor(nullptr, IDC_SIZENESW); break;
    default: cursor = ::LoadCursor(nullptr, IDC_ARROW); break;
  }
  // Recorded like a SetCursor call, so GetCursor and the next SetCursor's return value report this
  // default cursor.
  g_current = cursor;
  Show(record->bridge->ClientWidget(), cursor);
}

}  // namespace win::detail
