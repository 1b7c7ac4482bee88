/*
 * Carries a layered window's settings from the Win32 calls to the LayerOverlay on its client
 * widget and to Qt's window opacity. A window shows either what it paints itself, with a key and a
 * constant alpha, or a picture handed over as a whole. The calls that set one drop the other:
 * SetLayeredWindowAttributes clears the picture, and a completed picture update clears the stored
 * attributes. Pictures are cut from the source bitmap, keyed, scaled by the constant alpha and
 * only then given to the overlay.
 */
#include "platform/win/Layered.h"

#include "platform/win/DcState.h"
#include "platform/win/LayerOverlay.h"
#include "platform/win/WndBridge.h"
#include "platform/win/WinUser.h"

#include <array>

using namespace win::gdi;
using win::detail::WindowRecord;

namespace {

// Null for a window without a record, a bridge or WS_EX_LAYERED; the public functions turn that
// into FALSE, so past this check they use `bridge` without testing it.
WindowRecord* LayeredRecord(HWND hwnd) {
  WindowRecord* record = win::detail::RecordOf(hwnd);
  if (!record || !record->bridge || !(record->exStyle & WS_EX_LAYERED)) return nullptr;
  return record;
}

// Scales every channel of premultiplied pixels by alpha / 255.
void ScaleAlpha(QImage& image, int alpha) {
  // One table serves all four channels, so no colour can end up above its alpha, which
  // premultiplied pixels require. The division rounds down: with alpha 128, 255 becomes 128 and
  // 100 becomes 50.
  std::array<uchar, 256> scaled;
  for (int v = 0; v < 256; ++v) scaled[v] = static_cast<uchar>(v * alpha / 255);
  const int width = image.width();
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const QRgb p = row[x];
      if (p == 0) continue;  // most of a layered window is clear
      row[x] = qRgba(scaled[qRed(p)], scaled[qGreen(p)], scaled[qBlue(p)], scaled[qAlpha(p)]);
    }
  }
}

}  // namespace

namespace win::detail {

// Brings the widget in line with the WS_EX_LAYERED bit already stored in the record, so the bit
// has to be changed before the call.
void ApplyLayeredStyle(WindowRecord* record) {
  QWidget* widget = record->widget;
  if (!widget || !record->bridge) return;
  if (record->exStyle & WS_EX_LAYERED) {
    // Only a window that has no native window yet can be given an alpha channel.
    if (!(record->style & WS_CHILD) && !widget->testAttribute(Qt::WA_WState_Created)) {
      widget->setAttribute(Qt::WA_TranslucentBackground);
    }
    return;
  }
  if (LayerOverlay* layer = LayerOverlay::Of(record->bridge->ClientWidget(), false)) {
    layer->attributes.reset();
    // The picture goes before the key: SetColorKey returns early while a picture is held, and
    // would then leave the old mask in place.
    layer->SetPicture(QImage());
    layer->SetColorKey(std::nullopt);
  }
  widget->setWindowOpacity(1.0);
}

}  // namespace win::detail

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  WindowRecord* record = LayeredRecord(hwnd);
  if (!record) return FALSE;
  LayerOverlay* layer = LayerOverlay::Of(record->bridge->ClientWidget(), true);
  layer->attributes = LayerOverlay::Attributes{key & 0x00FFFFFF, alpha, flags};
  layer->SetPicture(QImage());  // the window paints itself again
  // The top byte of a COLORREF is no part of the colour, so it is cut off both here and in the
  // stored attributes. Without LWA_COLORKEY an earlier key is removed.
  layer->SetColorKey((flags & LWA_COLORKEY) ? std::optional<COLORREF>(key & 0x00FFFFFF) : std::nullopt);
  // Without LWA_ALPHA the window goes back to full opacity, whatever an earlier call set; with it,
  // 128 gives about 0.5.
  record->widget->setWindowOpacity((flags & LWA_ALPHA) ? alpha / 255.0 : 1.0);
  return TRUE;
}

// Reads back what was stored and makes no overlay just to ask. Fails when no attributes were ever
// set, and after a picture update has reset them. Each out pointer may be null.
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  WindowRecord* record = LayeredRecord(hwnd);
  LayerOverlay* layer = record ? LayerOverlay::Of(record->bridge->ClientWidget(), false) : nullptr;
  if (!layer || !layer->attributes) return FALSE;
  if (key) *key = layer->attributes->key;
  if (alpha) *alpha = layer->attributes->alpha;
  if (flags) *flags = layer->attributes->flags;
  return TRUE;
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC dest, const POINT* position, const SIZE* size, HDC source,
                         const POINT* sourceAt, COLORREF key, const BLENDFUNCTION* blend, DWORD flags) {
  // The null last field is `prcDirty`, so this form takes the whole source.
  const UPDATELAYEREDWINDOWINFO info{sizeof(UPDATELAYEREDWINDOWINFO), dest, position, size, source, sourceAt, key,
                                     blend, flags, nullptr};
  return UpdateLayeredWindowIndirect(hwnd, &info);
}

BOOL UpdateLayeredWindowIndirect(HWND hwnd, const UPDATELAYEREDWINDOWINFO* info) {
  WindowRecord* record = info ? LayeredRecord(hwnd) : nullptr;
  if (!record) return FALSE;
  const POINT* position = info->pptDst;
  const SIZE* size = info->psize;
  if (position || size) {
    RECT now;
    ::GetWindowRect(hwnd, &now);
    // What the caller left out is filled with a placeholder and flagged to be ignored, so a move
    // keeps the size and a resize keeps the place.
    const UINT move = (position ? 0 : SWP_NOMOVE) | (size ? 0 : SWP_NOSIZE);
    ::SetWindowPos(hwnd, nullptr, position ? position->x : now.left, position ? position->y : now.top,
                   size ? size->cx : 0, size ? size->cy : 0, move | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const HDC source = info->hdcSrc;
  // Without a source the call was only a move or resize, and the picture stays as it is.
  if (!source) return TRUE;
  DcState& state = StateOf(source);
  if (state.kind != DcKind::Memory || !state.attributes.bitmapObject) return FALSE;
  const std::shared_ptr<BitmapObject>& bitmap = state.attributes.bitmapObject;
  QWidget* client = record->bridge->ClientWidget();
  const QSize extent = size ? QSize(size->cx, size->cy) : client->size();
  const QPoint from = ToDevice(source, info->pptSrc ? info->pptSrc->x : 0, info->pptSrc ? info->pptSrc->y : 0);
  // The full extent must lie inside the bitmap, even when only a dirty part of it will be read.
  if (!bitmap->image.rect().contains(QRect(from, extent))) return FALSE;
  LayerOverlay* layer = LayerOverlay::Of(client, true);
  // Only a picture of this size can be updated in part.
  QRect area(QPoint(0, 0), extent);
  const bool inPart = info->prcDirty && layer->PictureSize() == extent;
  if (inPart) {
    const RECT& dirty = *info->prcDirty;
    // RECT's right and bottom lie outside the area, while QRect's corner points lie inside, hence
    // the - 1: a dirty rectangle of 10, 20, 30, 25 becomes columns 10 to 29 and rows 20 to 24.
    area &= QRect(QPoint(dirty.left, dirty.top), QPoint(dirty.right - 1, dirty.bottom - 1));
    if (area.isEmpty()) return TRUE;
  }
  const DWORD flags = info->dwFlags;
  const BLENDFUNCTION* blend = info->pblend;
  const bool perPixel = (flags & ULW_ALPHA) && blend && (blend->AlphaFormat & AC_SRC_ALPHA) &&
                        bitmap->bitsPerPixel == 32;
  // The same area in bitmap coordinates: with the source starting at (100, 0), picture pixel (10,
  // 20) is read from (110, 20).
  const QRect wanted = area.translated(from);
  // The whole bitmap is shared, not copied: a later drawing into it copies it then.
  const bool whole = wanted == bitmap->image.rect();
  QImage picture = perPixel ? (whole ? bitmap->image : bitmap->image.copy(wanted))
                            : OpaqueImage(*bitmap).copy(wanted).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (flags & ULW_COLORKEY) {
    const COLORREF key = info->crKey;
    const QRgb rgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0xFFFFFF;
    for (int y = 0; y < picture.height(); ++y) {
      // The non-const scanLine detaches a picture that still shares the bitmap's pixels, so
      // clearing the key here leaves the source bitmap unchanged.
      auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) {
        // Alpha is left out of the comparison. A match becomes 0 in all channels, since a
        // premultiplied pixel without alpha must have no colour either.
        if ((row[x] & 0xFFFFFF) == rgb) row[x] = 0;
      }
    }
  }
  if ((flags & ULW_ALPHA) && blend && blend->SourceConstantAlpha < 255) ScaleAlpha(picture, blend->SourceConstantAlpha);
  layer->attributes.reset();
  if (inPart)
    layer->SetPicturePart(picture, area.topLeft());
  else
    layer->SetPicture(std::move(picture));
  return TRUE;
}
