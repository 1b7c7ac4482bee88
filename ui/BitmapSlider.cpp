/*
 * Turns a position in a range into pixels along one axis and back, and paints a track bar from
 * skin bitmaps. The loaders fill the bitmaps, their sizes and the loaded flags that OnPaint tests;
 * Centre is the geometry shared by painting and mouse input. Mouse and key handlers work out a
 * target, hand it to SetPos, which clamps it and repaints, and then post a message with the
 * resulting position. The geometry uses a cached window size, so ReadClientSize has to run after
 * the size changes.
 */
#include "ui/BitmapSlider.h"

#include <cmath>
#include <cstdlib>

#include "core/VTMessages.h"
#include "platform/win/MouseTracking.h"
#include "ui/BitmapPixels.h"
#include "ui/MemDC.h"
#include "ui/VTSkinEngine.h"

namespace {

constexpr int kThumbFrames = 3;
constexpr int kToolTipDelayMs = 100;
constexpr COLORREF kThumbTransparent = 0x00FFFFFF;
// RGB() leaves the top byte zero, so this value cannot be mistaken for a real colour key.
constexpr COLORREF kKeyFromPixel = 0xFF000000;

HBITMAP LoadSkinFile(const QString& path) {
  return CVTSkinEngine::GetInstance()->LoadSkinBitmap(nullptr, path, 0, 0, LR_LOADFROMFILE);
}

}  // namespace

BEGIN_MESSAGE_MAP(CBitmapSlider, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_KEYDOWN()
  ON_WM_GETDLGCODE()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

BOOL CBitmapSlider::Create(const QString& lpszClassName, const QString& lpszWindowName, DWORD dwStyle,
                           const RECT& rect, CWnd* pParentWnd, UINT nID, void* pContext) {
  // Stored before the window is created, so a message handled during creation already finds it.
  m_hNotifyWnd = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
  ReadClientSize();
  return TRUE;
}

void CBitmapSlider::SetRange(int nMin, int nMax, BOOL bRedraw) {
  // The minimum is set without a repaint, so a requested redraw comes once, with both ends in
  // place. The position is not touched here; the next SetPos clamps it to the new range.
  SetRangeMin(nMin, FALSE);
  SetRangeMax(nMax, bRedraw);
}

void CBitmapSlider::SetRangeMin(int nMin, BOOL bRedraw) {
  m_nMin = nMin;
  if (bRedraw) Invalidate(FALSE);
}

void CBitmapSlider::SetRangeMax(int nMax, BOOL bRedraw) {
  m_nMax = nMax;
  if (bRedraw) Invalidate(FALSE);
}

void CBitmapSlider::SetMargin(int nLeft, int nTop, int nRight, int nBottom) {
  m_nMarginLeft = nLeft;
  m_nMarginTop = nTop;
  m_nMarginRight = nRight;
  m_nMarginBottom = nBottom;
}

// The thumb centre travels from half a thumb after the leading margin to half a thumb before the
// trailing one. With length 200, no margins, a thumb of 20 and the range 0 to 100, position 50
// gives 10 + 180 * 0.5 = 100, and position 100 gives 190.
int CBitmapSlider::Centre(int length, int nPos) const {
  const int lead = LeadMargin() + ThumbLength() / 2;
  if (m_nMax == m_nMin) return lead;
  const double fraction = static_cast<double>(nPos - m_nMin) / (m_nMax - m_nMin);
  return lead + static_cast<int>(std::trunc((length - LeadMargin() - TrailMargin() - ThumbLength()) * fraction));
}

int CBitmapSlider::PosToPixel(int nPos) const { return Centre(Length(), nPos); }

// Margins and thumb length enter unscaled here too, though the length is that of the bitmap and
// not of the window.
int CBitmapSlider::PosToBitmapPixel(int nPos) const { return Centre(ChannelLength(), nPos); }

// Undoes Centre, but both cut fractions off, so a round trip can lose one. On a track of 180 with
// a thumb of 20 and the range 0 to 100, position 33 lies at pixel 10 + 59 = 69, and pixel 69 gives
// 32.77, cut to 32.
int CBitmapSlider::PixelToPos(int nPixel) const {
  const int track = Length() - LeadMargin() - TrailMargin() - ThumbLength();
  if (track <= 0) return m_nMin;
  const double fraction = static_cast<double>(nPixel - LeadMargin() - ThumbLength() / 2) / track;
  return static_cast<int>(std::trunc(m_nMin + fraction * (m_nMax - m_nMin)));
}

void CBitmapSlider::PrepareMask(CBitmap* bitmap, CBitmap* mask, COLORREF key, int x, int y) {
  const SIZE size = BitmapSize(*bitmap);
  CDC imageDC;
  CDC maskDC;
  imageDC.CreateCompatibleDC(nullptr);
  maskDC.CreateCompatibleDC(nullptr);
  CBitmap* oldImage = imageDC.SelectObject(bitmap);
  // The key has to be read before the last blit below, which turns the key pixels of this bitmap
  // black.
  if (key == kKeyFromPixel) key = imageDC.GetPixel(x, y);

  // Key pixels become 1 in the monochrome mask (colour to monochrome: the background colour
  // gives 1), and black in the bitmap (AND with white where the mask is 0, black where it is 1).
  mask->DeleteObject();
  mask->CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
  CBitmap* oldMask = maskDC.SelectObject(mask);
  // For a blit from colour to monochrome GDI takes the background colour of the source context, so
  // the key is set on imageDC and not on maskDC.
  imageDC.SetBkColor(key);
  maskDC.BitBlt(0, 0, size.cx, size.cy, &imageDC, 0, 0, SRCCOPY);
  imageDC.SetBkColor(RGB(0, 0, 0));
  imageDC.SetTextColor(RGB(255, 255, 255));
  imageDC.BitBlt(0, 0, size.cx, size.cy, &maskDC, 0, 0, SRCAND);
  // Both bitmaps leave their contexts here, because a bitmap can be selected in one context at a
  // time and DrawPart selects them again.
  maskDC.SelectObject(oldMask);
  imageDC.SelectObject(oldImage);
}

// The old bitmap and mask go first, so a failed load leaves the part empty. The returned handle
// tells success and stays owned by `bitmap`; the caller must not delete it. Without `transparent`
// the mask stays empty, which DrawPart checks before using it.
HBITMAP CBitmapSlider::LoadPart(const QString& path, BOOL transparent, COLORREF key, int x, int y, CBitmap* bitmap,
                                CBitmap* mask) {
  bitmap->DeleteObject();
  mask->DeleteObject();
  HBITMAP loaded = LoadSkinFile(path);
  if (!loaded) return nullptr;
  bitmap->Attach(loaded);
  if (transparent) PrepareMask(bitmap, mask, key, x, y);
  return loaded;
}

void CBitmapSlider::UnloadChannel() {
  m_bChannelLoaded = FALSE;
  m_bmpChannel.DeleteObject();
  m_bmpChannelMask.DeleteObject();
  m_bmpChannelActive.DeleteObject();
  m_bmpChannelActiveMask.DeleteObject();
}

BOOL CBitmapSlider::SetBitmapChannel(const QString& back, const QString& active, BOOL transparent, COLORREF key,
                                     int x, int y) {
  // Remembered before loading, so a file that fails now is tried again by OnSysColorChange.
  m_channelFiles = PartFiles{back, active, transparent, key, x, y};
  if (back.isEmpty()) {
    UnloadChannel();
    return TRUE;
  }
  if (!LoadPart(back, transparent, key, x, y, &m_bmpChannel, &m_bmpChannelMask)) {
    UnloadChannel();
    return FALSE;
  }
  m_bmpChannelActive.DeleteObject();
  m_bmpChannelActiveMask.DeleteObject();
  // Both looks load or neither is kept: when the active file fails, the back look already loaded
  // is dropped as well.
  if (!active.isEmpty() && !LoadPart(active, transparent, key, x, y, &m_bmpChannelActive, &m_bmpChannelActiveMask)) {
    UnloadChannel();
    return FALSE;
  }
  m_bChannelActive = !active.isEmpty();

  // The size comes from the back look alone. DrawChannel cuts the active look with the same
  // measures, so both pictures need the same dimensions.
  const SIZE size = BitmapSize(m_bmpChannel);
  m_nChannelWidth = size.cx;
  m_nChannelHeight = size.cy;
  if (m_hWnd) SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
  // Windows sends no WM_SIZE when the size stays the same, so the cached size is read here
  // regardless.
  ReadClientSize();
  m_bChannelTransparent = transparent;
  m_bChannelLoaded = TRUE;
  return TRUE;
}

// `key` masks the image list used by the vertical thumb; the horizontal thumb is drawn from the
// strip itself with white left out.
BOOL CBitmapSlider::SetBitmapThumb(const QString& path, BOOL transparent, COLORREF key) {
  m_thumbFiles = PartFiles{path, QString(), transparent, key};
  m_bmpThumb.DeleteObject();
  m_bThumbLoaded = FALSE;
  HBITMAP strip = LoadSkinFile(path);
  if (!strip) return FALSE;
  m_bmpThumb.Attach(strip);

  const SIZE size = BitmapSize(strip);
  // A strip 36 pixels wide gives frames of 12. The division cuts, so the one or two columns left
  // over from an uneven width are ignored.
  m_nThumbWidth = size.cx / kThumbFrames;
  m_nThumbHeight = size.cy;
  // The frames once more as an image list with a mask, for the vertical thumb.
  m_thumbImages.DeleteImageList();
  // The list is filled from a second load of the file, since the first bitmap now belongs to
  // m_bmpThumb. This copy is released with the local object.
  CBitmap listCopy;
  if (listCopy.Attach(LoadSkinFile(path)) && m_nThumbWidth > 0 &&
      m_thumbImages.Create(m_nThumbWidth, m_nThumbHeight, ILC_COLOR24 | ILC_MASK, kThumbFrames, 0)) {
    m_thumbImages.Add(&listCopy, key);
  }
  if (!m_bChannelLoaded) ReadClientSize();
  m_bThumbLoaded = TRUE;

  // The tooltip needs an existing window, so it is made by the first thumb load after Create;
  // later loads find it and just refresh the text.
  if (m_hWnd && !m_toolTip.m_hWnd) {
    m_toolTip.Create(this, 0);
    m_toolTip.AddTool(this, QString());
    m_toolTip.SetDelayTime(TTDT_AUTOMATIC, kToolTipDelayMs);
  }
  UpdateToolTip();
  return TRUE;
}

BOOL CBitmapSlider::SetBitmapBuffer(const QString& path, BOOL transparent, COLORREF key, int x, int y) {
  m_bufferFiles = PartFiles{path, QString(), transparent, key, x, y};
  // Cleared first, so after a failed load DrawChannel skips the buffer and does not use an empty
  // bitmap.
  m_bBufferLoaded = FALSE;
  if (!LoadPart(path, transparent, key, x, y, &m_bmpBuffer, &m_bmpBufferMask)) return FALSE;
  const SIZE size = BitmapSize(m_bmpBuffer);
  m_nBufferWidth = size.cx;
  m_nBufferHeight = size.cy;
  m_bBufferTransparent = transparent;
  m_bBufferLoaded = TRUE;
  return TRUE;
}

void CBitmapSlider::OnSysColorChange() {
  CWnd::OnSysColorChange();
  if (!CVTSkinEngine::GetInstance()->IsThemeApplied()) return;
  // Copies: the loaders store what they are given.
  const PartFiles channel = m_channelFiles, thumb = m_thumbFiles, buffer = m_bufferFiles;
  // An empty path marks a part never set, or a channel unloaded on purpose, and neither is loaded
  // here.
  if (!channel.path.isEmpty())
    SetBitmapChannel(channel.path, channel.active, channel.transparent, channel.key, channel.x, channel.y);
  if (!thumb.path.isEmpty()) SetBitmapThumb(thumb.path, thumb.transparent, thumb.key);
  if (!buffer.path.isEmpty()) SetBitmapBuffer(buffer.path, buffer.transparent, buffer.key, buffer.x, buffer.y);
  Invalidate(FALSE);
}

void CBitmapSlider::SetDrawFocusRect(BOOL bDraw, BOOL bRedraw) {
  m_bDrawFocusRect = bDraw;
  if (bRedraw) Invalidate(FALSE);
}

void CBitmapSlider::SetPos(int nPos) {
  // The order of the two tests decides for a reversed range: with minimum 10 and maximum 5,
  // position 7 becomes 5 and then 10.
  if (nPos > m_nMax) nPos = m_nMax;
  if (nPos < m_nMin) nPos = m_nMin;
  const bool moved = nPos != m_nPos;
  m_nPos = nPos;
  UpdateToolTip();
  if (moved) Invalidate(FALSE);  // a position set again each second draws nothing new
}

// The level is stored without clamping; DrawChannel decides whether it shows.
void CBitmapSlider::SetBufferPos(int nPos) {
  if (nPos == m_nBufferPos) return;
  m_nBufferPos = nPos;
  Invalidate(FALSE);
}

void CBitmapSlider::Enable(BOOL bEnable) {
  m_bEnable = bEnable;
  // A drag cut short posts no WM_VT_SLIDER_CHANGED, and the button up that follows is ignored
  // while disabled. The capture is released only if this window holds it, so another window's
  // capture survives.
  if (!m_bEnable && m_bDragging) {
    m_bDragging = FALSE;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  }
  Invalidate(FALSE);
}

QString CBitmapSlider::ToolTipText() const { return QString::asprintf("%d%%", m_nPos); }

void CBitmapSlider::UpdateToolTip() {
  if (m_toolTip.m_hWnd) m_toolTip.UpdateTipText(ToolTipText(), this);
}

// Posted and not sent, so the receiver runs after the current handler has returned. The position
// is taken at the time of posting, which is why callers set it first.
void CBitmapSlider::Notify(UINT message) const {
  if (m_hNotifyWnd) ::PostMessage(m_hNotifyWnd, message, reinterpret_cast<WPARAM>(this), m_nPos);
}

void CBitmapSlider::ReadClientSize() {
  // Without a window the previous sizes stay in place, zero at the start.
  if (!m_hWnd) return;
  GetClientRect(&m_rect);
  m_nWidth = m_rect.Width();
  m_nHeight = m_rect.Height();
}

// Draws one piece in one of three ways. Vertical sliders leave out white pixels whatever the key
// was, horizontal parts with a mask are stretched in two passes, and the rest are copied at their
// own size without stretching.
void CBitmapSlider::DrawPart(CDC* dc, CBitmap* bitmap, CBitmap* mask, BOOL transparent, const CRect& dest,
                             const CRect& source) {
  CDC partDC;
  partDC.CreateCompatibleDC(dc);
  CBitmap* oldPart = partDC.SelectObject(bitmap);
  if (m_bVertical) {
    dc->TransparentBlt(dest.left, dest.top, dest.Width(), dest.Height(), &partDC, source.left, source.top,
                       source.Width(), source.Height(), kThumbTransparent);
  } else if (transparent && mask->m_hObject) {
    // The mask clears what the part covers, then the part (black where its key was) is ORed in.
    CDC maskDC;
    maskDC.CreateCompatibleDC(dc);
    CBitmap* oldMask = maskDC.SelectObject(mask);
    // With these colours mask bit 0 becomes black and 1 white. Over a background pixel 0x336699 a
    // key pixel gives 0x336699 AND white, then OR black: unchanged. Elsewhere AND black clears it
    // and OR puts in the part's colour.
    const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    const COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
    dc->StretchBlt(dest.left, dest.top, dest.Width(), dest.Height(), &maskDC, source.left, source.top,
                   source.Width(), source.Height(), SRCAND);
    dc->StretchBlt(dest.left, dest.top, dest.Width(), dest.Height(), &partDC, source.left, source.top,
                   source.Width(), source.Height(), SRCPAINT);
    // The same context goes on to receive further parts, so its colours are put back.
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBk);
    maskDC.SelectObject(oldMask);
  } else {
    dc->BitBlt(dest.left, dest.top, dest.Width(), dest.Height(), &partDC, source.left, source.top, SRCCOPY);
  }
  partDC.SelectObject(oldPart);
}

void CBitmapSlider::DrawChannel(CDC* dc, int thumb) {
  const int W = m_nWidth, H = m_nHeight;
  const int Wb = m_nChannelWidth, Hb = m_nChannelHeight;
  // With nothing to tell apart on the two sides of the thumb, the back look is stretched over the
  // whole window.
  if (!m_bEnable || !m_bChannelActive) {
    DrawPart(dc, &m_bmpChannel, &m_bmpChannelMask, m_bChannelTransparent, CRect(0, 0, W, H), CRect(0, 0, Wb, Hb));
    return;
  }
  // The split is needed twice, in window and in bitmap pixels. With a window of 400, a bitmap of
  // 200, a thumb of 20, no margins and position 50 of 0 to 100, the thumb is at 200 and the bitmap
  // split at 100, so bitmap columns 100 to 200 fill window columns 200 to 400.
  const int thumbOnBitmap = PosToBitmapPixel(m_nPos);
  const bool bufferShown = m_bBufferLoaded && m_nBufferPos > 0;
  const int buffer = PosToPixel(m_nBufferPos);
  if (m_bVertical) {
    DrawPart(dc, &m_bmpChannel, &m_bmpChannelMask, m_bChannelTransparent, CRect(0, thumb, W, H),
             CRect(0, thumbOnBitmap, Wb, Hb));
    DrawPart(dc, &m_bmpChannelActive, &m_bmpChannelActiveMask, m_bChannelTransparent, CRect(0, 0, W, thumb),
             CRect(0, 0, Wb, thumbOnBitmap));
    if (bufferShown && buffer > thumb) {
      const int start = thumb + m_nThumbHeight / 2;
      DrawPart(dc, &m_bmpBuffer, &m_bmpBufferMask, m_bBufferTransparent, CRect(0, start, W, start + buffer - thumb),
               CRect(0, start, m_nBufferWidth, start + buffer - thumb));
    }
    return;
  }
  DrawPart(dc, &m_bmpChannel, &m_bmpChannelMask, m_bChannelTransparent, CRect(thumb, 0, W, H),
           CRect(thumbOnBitmap, 0, Wb, Hb));
  DrawPart(dc, &m_bmpChannelActive, &m_bmpChannelActiveMask, m_bChannelTransparent, CRect(0, 0, thumb, H),
           CRect(0, 0, thumbOnBitmap, Hb));
  // The buffered part starts at the thumb's trailing edge; a level behind the thumb shows none.
  // A slider wider than its pictures stretches them, the buffer's part too.
  if (bufferShown && buffer > thumb) {
    // The piece is as long as the distance between the two centres, so it ends where the trailing
    // edge of a thumb at the buffer level would be. Thumb centre 100, buffer centre 150 and a
    // thumb of 20 give 110 to 160.
    const int start = thumb + m_nThumbWidth / 2;
    // Scales window pixels to the buffer picture: with a window of 400 and a picture of 200, 110
    // to 160 becomes 55 to 80. The 64-bit product cannot overflow, and a zero width is never
    // divided by.
    const auto onBitmap = [&](int x) { return W > 0 ? static_cast<int>(static_cast<qint64>(x) * m_nBufferWidth / W) : x; };
    DrawPart(dc, &m_bmpBuffer, &m_bmpBufferMask, m_bBufferTransparent, CRect(start, 0, start + buffer - thumb, H),
             CRect(onBitmap(start), 0, onBitmap(start + buffer - thumb), m_nBufferHeight));
  }
}

void CBitmapSlider::DrawThumb(CDC* dc, int thumb) {
  const int frame = (m_bDragging && m_bPressedThumb) ? 2 : m_bThumbHot ? 1 : 0;
  if (m_bVertical) {
    if (m_thumbImages) m_thumbImages.Draw(dc, frame, CPoint(m_nMarginLeft, thumb - m_nThumbHeight / 2), ILD_TRANSPARENT);
    return;
  }
  CDC thumbDC;
  thumbDC.CreateCompatibleDC(dc);
  CBitmap* old = thumbDC.SelectObject(&m_bmpThumb);
  // The frame number selects the source column: with frames of 12, the hot frame starts at x = 12.
  dc->TransparentBlt(thumb - m_nThumbWidth / 2, m_nMarginTop, m_nThumbWidth, m_nThumbHeight, &thumbDC,
                     frame * m_nThumbWidth, 0, m_nThumbWidth, m_nThumbHeight, kThumbTransparent);
  thumbDC.SelectObject(old);
}

void CBitmapSlider::OnPaint() {
  // Constructed before the early return, because it validates the window's update region;
  // otherwise WM_PAINT would keep coming.
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  if (client.IsRectEmpty()) return;
  // A transparent channel is drawn over what the parent painted there.
  CMemDC dc(&paint, &client, m_bChannelTransparent);
  // One value serves both channel and thumb, so the seam between the two looks lies under the
  // thumb's centre.
  const int thumb = PosToPixel(m_nPos);
  if (m_bChannelLoaded) DrawChannel(dc, thumb);
  if (m_bThumbLoaded && m_bEnable) DrawThumb(dc, thumb);
  if (m_bDrawFocusRect && m_bFocus && m_bEnable) dc->DrawFocusRect(&client);
}

// TRUE reports the background as erased, which avoids a flash before OnPaint draws.
BOOL CBitmapSlider::OnEraseBkgnd(CDC*) { return TRUE; }

void CBitmapSlider::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  ReadClientSize();
}

void CBitmapSlider::OnDestroy() {
  UnloadChannel();
  m_bmpBuffer.DeleteObject();
  m_bmpBufferMask.DeleteObject();
  CWnd::OnDestroy();
}

void CBitmapSlider::OnLButtonDown(UINT nFlags, CPoint point) {
  if (!m_bEnable) return;
  ::SetCapture(m_hWnd);
  SetFocus();
  m_bDragging = TRUE;
  const int thumb = PosToPixel(m_nPos);
  // With the thumb at 100 and 20 long, a press at 104 keeps an offset of 4, so the target is 100
  // and nothing moves. A press at 150 has offset 0 and moves the thumb to 150.
  const int offset = Along(point) - thumb;
  // Taken by the thumb, the grab point stays under the pointer; elsewhere the thumb jumps there.
  m_nGrabOffset = std::abs(offset) <= ThumbLength() / 2 ? offset : 0;
  // Handled as a move, so a press beside the thumb also posts WM_VT_SLIDER_MOVING.
  OnMouseMove(nFlags, point);
  Invalidate(FALSE);
}

void CBitmapSlider::OnMouseMove(UINT, CPoint point) {
  const int thumb = PosToPixel(m_nPos);
  const BOOL hot = std::abs(Along(point) - thumb) <= ThumbLength() / 2;
  if (hot != m_bThumbHot) {
    m_bThumbHot = hot;
    Invalidate(FALSE);
  }
  if (!m_bDragging || !m_bEnable) return;
  int target = Along(point) - m_nGrabOffset;
  // The same limits that Centre gives for the minimum and the maximum, so a pointer dragged past
  // the end holds the thumb there.
  const int lowest = LeadMargin() + ThumbLength() / 2;
  const int highest = Length() - TrailMargin() - ThumbLength() / 2;
  if (target > highest) target = highest;
  if (target < lowest) target = lowest;
  // Compares pixels, not positions: on a coarse range a small move can post the same position
  // again.
  if (target == thumb) return;
  // SetPos must come first, since Notify reads the stored position.
  SetPos(PixelToPos(target));
  Notify(WM_VT_SLIDER_MOVING);
}

void CBitmapSlider::OnLButtonUp(UINT, CPoint) {
  if (!m_bEnable) return;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  m_bDragging = FALSE;
  Invalidate(FALSE);
  Notify(WM_VT_SLIDER_CHANGED);
}

void CBitmapSlider::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!m_bEnable) return;
  int target = m_nPos;
  bool navigation = true;
  switch (nChar) {
    case VK_PRIOR: target = m_nPos - m_nPage; break;
    case VK_NEXT: target = m_nPos + m_nPage; break;
    case VK_END: target = m_nMax; break;
    case VK_HOME: target = m_nMin; break;
    case VK_LEFT:
    case VK_UP: target = m_nPos - 1; break;
    case VK_RIGHT:
    case VK_DOWN: target = m_nPos + 1; break;
    default: navigation = false; break;
  }
  // A navigation key is reported even when clamping leaves the position where it was. Other keys
  // just go on to the base class.
  if (navigation) {
    SetPos(target);
    Notify(WM_VT_SLIDER_CHANGED);
  }
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

UINT CBitmapSlider::OnGetDlgCode() {
  // Tab still leaves the control.
  if (::GetKeyState(VK_TAB) < 0) return CWnd::OnGetDlgCode();
  return DLGC_WANTARROWS;
}

void CBitmapSlider::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  m_bFocus = TRUE;
  Invalidate(FALSE);
}

void CBitmapSlider::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  m_bFocus = FALSE;
  Invalidate(FALSE);
  Notify(WM_VT_SLIDER_KILLFOCUS);
}

BOOL CBitmapSlider::PreTranslateMessage(MSG* pMsg) {
  // The tooltip learns of mouse movement through these relayed messages.
  if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(pMsg);
  return CWnd::PreTranslateMessage(pMsg);
}
