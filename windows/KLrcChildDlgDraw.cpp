// The desktop-lyrics window's picture: measuring, the outlined gradient text with its sung part,
// the sung part's growth and the scroll of lines wider than the window.

#include "windows/KLrcChildDlg.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/SharedConstants.h"
#include "core/VTConf.h"
#include "platform/win/AfxGdi.h"
#include "platform/win/Layered.h"
#include "platform/win/WindowSystem.h"
#include "windows/FloatLrcCtrlBar.h"
#include "media/Lyrics.h"

using namespace Gdiplus;

namespace {

constexpr REAL kOutlineWidth = 3.5f;
constexpr REAL kBorderWidth = 2.0f;
constexpr REAL kLayoutWidth = 2000.0f;
constexpr REAL kLayoutHeight = 100.0f;
// The text layer is copied this much wider than the window; what lies outside is clipped.
constexpr int kLayerCopyExtra = 1000;

// The colour scheme: its index modulo 4, a non-negative remainder.
int SchemeIndex(int scheme) { return ((scheme % 4) + 4) % 4; }

}  // namespace

float CKLrcChildDlg::Measure() {
  const QString text = ShownText();
  if (text != m_measured.text || m_strFontFace != m_measured.face || m_nFontSize != m_measured.size ||
      m_fScale != m_measured.scale) {
    CClientDC dc(this);
    Graphics graphics(dc.GetSafeHdc());
    const CharacterRange whole(0, static_cast<INT>(text.size()));
    StringFormat format(0, 0);
    format.SetFormatFlags(format.GetFormatFlags() | StringFormatFlagsMeasureTrailingSpaces);
    format.SetMeasurableCharacterRanges(1, &whole);
    const FontFamily family(m_strFontFace);
    const Font font(&family, m_fScale * static_cast<REAL>(m_nFontSize), FontStyleRegular, UnitPoint);
    Region region;
    RectF bounds(0, 0, m_rcText.Width, m_rcText.Height);  // a failed measure keeps the last size
    if (graphics.MeasureCharacterRanges(text, -1, &font, RectF(m_fTextX, m_fTextY, kLayoutWidth, kLayoutHeight),
                                        &format, 1, &region) == Ok) {
      region.GetBounds(&bounds, &graphics);
    }
    m_measured = Measured{text, m_strFontFace, m_nFontSize, m_fScale, bounds.Width, bounds.Height};
  }
  m_rcText = RectF(m_fTextX, m_fTextY, m_measured.width, m_measured.height);
  return m_rcText.Width;
}

qint64 CKLrcChildDlg::RestOfSong(int line) const {
  const qint64 time = m_pLyrics->m_arrLines[line].nTime;
  const qint64 rest = (qint64(m_nSongLength) - 5) * 1000 - time;
  return rest < 0 ? qint64(m_nSongLength) * 1000 - time : rest;
}

void CKLrcChildDlg::GrowSungPart() {
  if (AddSungStep()) Redraw();
}

bool CKLrcChildDlg::AddSungStep() {
  if (!m_pLyrics || m_pLyrics->m_arrLines.size() <= 1) return false;
  const int line = m_pLyrics->m_nCurLine;
  if (line < 0 || line >= m_pLyrics->m_arrLines.size()) return false;
  const int cw = ClientWidth();
  if (cw <= 0) return false;
  const REAL width = m_rcText.Width;
  const int W = static_cast<int>(width) + 1;
  if (line + 1 < m_pLyrics->m_arrLines.size()) {
    // Over the line's time the sung part grows past the whole text.
    const quint32 span = quint32(m_pLyrics->m_arrLines[line + 1].nTime) - quint32(m_pLyrics->m_arrLines[line].nTime);
    const quint32 steps = std::max<quint32>(span / 100, 1);
    m_nSungWidth = static_cast<int>((static_cast<REAL>((W / cw + 1) * 50) + width) / static_cast<REAL>(steps) +
                                    static_cast<REAL>(m_nSungWidth));
  } else {
    // The last entry is sung until the song's last five seconds.
    const qint64 steps = RestOfSong(line) / 100;
    const REAL grown = width + 50;
    m_nSungWidth = static_cast<int>((steps > 0 ? grown / static_cast<REAL>(steps) : grown) + static_cast<REAL>(m_nSungWidth));
  }
  if (W > cw && m_nSungWidth > cw / 2) m_bScrolling = 1;
  return true;
}

void CKLrcChildDlg::ScrollText(int cw) {
  if (!HasEntries()) return;
  const int line = m_pLyrics->m_nCurLine;
  if (line < 0 || line >= m_pLyrics->m_arrLines.size()) return;
  const int W = static_cast<int>(m_rcText.Width) + 1;
  const int end = cw - W;  // the origin at which the text's end meets the right edge
  if (m_fTextX < static_cast<REAL>(end)) return;
  if (line + 1 < m_pLyrics->m_arrLines.size()) {
    const quint32 span = quint32(m_pLyrics->m_arrLines[line + 1].nTime) - quint32(m_pLyrics->m_arrLines[line].nTime);
    const qint64 ticks = qint64(span / 100) * (1 - cw / W);
    const qint64 d = ticks > 0 ? ticks : 1;
    if (m_fTextX <= static_cast<REAL>(end + (W - cw + 100) / d))
      m_fTextX = static_cast<REAL>(end);
    else
      m_fTextX -= static_cast<REAL>(((W / cw + 1) * 200 + W - cw) / d);
  } else {
    const qint64 steps = RestOfSong(line) / 100;
    const qint64 amount = static_cast<int>(m_rcText.Width) + 330 - cw;
    m_fTextX -= static_cast<REAL>(steps > 0 ? amount / steps : amount);
  }
}

bool CKLrcChildDlg::TextLayers::SameKey(const TextLayers& o) const {
  return text == o.text && face == o.face && size == o.size && scheme == o.scheme && width == o.width &&
         height == o.height && x == o.x && y == o.y && left == o.left && top == o.top && textWidth == o.textWidth &&
         textHeight == o.textHeight && idle == o.idle;
}

const CKLrcChildDlg::TextLayers& CKLrcChildDlg::CurrentTextLayers(const QString& shown, bool idle, int scheme,
                                                                 int cw, int ch) {
  TextLayers wanted{shown,      m_strFontFace, m_nFontSize,    scheme,          cw,   ch, m_fTextX, m_fTextY,
                    m_rcText.X, m_rcText.Y,    m_rcText.Width, m_rcText.Height, idle, {}, {}, 0};
  if (m_textLayers.unsung && m_textLayers.SameKey(wanted)) return m_textLayers;

  const FontFamily family(m_strFontFace);
  const StringFormat format(StringFormatFlagsNoWrap | StringFormatFlagsNoFontFallback, 0);
  const REAL em = static_cast<REAL>(m_nFontSize);
  wanted.unsung = std::make_unique<Bitmap>(cw, ch, PixelFormat32bppARGB);
  GraphicsPath fill;
  fill.AddString(shown, -1, &family, FontStyleBold, em, PointF(m_fTextX, m_fTextY), &format);
  {
    Graphics text(wanted.unsung.get());
    GraphicsPath outline;
    outline.AddString(shown, -1, &family, FontStyleBold, em, PointF(m_fTextX - 1, m_fTextY - 1), &format);
    text.SetSmoothingMode(SmoothingModeAntiAlias);
    const Pen outlinePen(Color(g_clrLyricOutline), kOutlineWidth);
    text.DrawPath(&outlinePen, &outline);
    text.SetSmoothingMode(SmoothingModeHighQuality);
    const LinearGradientBrush unsung(m_rcText, Color(g_clrLyricTop[scheme]), Color(g_clrLyricBottom[scheme]),
                                     LinearGradientModeVertical);
    text.FillPath(&unsung, &fill);
  }
  if (!idle) {
    wanted.sung = std::make_unique<Bitmap>(cw, ch, PixelFormat32bppARGB);
    Graphics sung(wanted.sung.get());
    sung.SetSmoothingMode(SmoothingModeAntiAlias);
    const LinearGradientBrush sungBrush(m_rcText, Color(g_clrLyricSungTop[scheme]),
                                        Color(g_clrLyricSungBottom[scheme]), LinearGradientModeVertical);
    sung.FillPath(&sungBrush, &fill);
  }
  wanted.generation = m_textLayers.generation + 1;
  m_textLayers = std::move(wanted);
  return m_textLayers;
}

void CKLrcChildDlg::ComposeFrame(CDC& windowDC, CDC& canvasDC, const Rect& area, const TextLayers& layers,
                                 bool opaqueStrip, int cw, int ch) {
  Bitmap& layer = *m_frame.layer;
  {
    Graphics text(&layer);
    text.SetClip(area);
    text.SetCompositingMode(CompositingModeSourceCopy);
    text.DrawImage(layers.unsung.get(), 0, 0);
    if (layers.sung) {
      text.SetCompositingMode(CompositingModeSourceOver);
      text.SetSmoothingMode(SmoothingModeHighQuality);
      text.DrawImage(layers.sung.get(), m_fTextX, m_fTextY, m_rcText.X, m_rcText.Y, static_cast<REAL>(m_nSungWidth),
                     m_rcText.Height, UnitPixel);
    }
  }
  {
    Graphics canvas(canvasDC.GetSafeHdc());
    canvas.SetClip(area);
    canvas.Clear(Color(0, 0, 0, 0));
    if (opaqueStrip) {
      // The toolbar's art, stretched under the lyric as it is under the toolbar's buttons.
      CDC stripDC;
      stripDC.CreateCompatibleDC(&windowDC);
      CBitmap stripBitmap;
      stripBitmap.CreateCompatibleBitmap(&windowDC, cw, ch);
      CBitmap* previous = stripDC.SelectObject(&stripBitmap);
      m_pToolBar->PaintBackground(&stripDC, CRect(0, 0, cw, ch));
      stripDC.SelectObject(previous);
      Bitmap strip(static_cast<HBITMAP>(stripBitmap.m_hObject), nullptr);  // read as opaque
      canvas.DrawImage(&strip, 0, 0);
    } else {
      const SolidBrush back(m_clrBack);
      canvas.FillRectangle(&back, 0, 0, cw, ch);
      const Pen border(m_clrBorder, kBorderWidth);
      canvas.DrawRectangle(&border, 0, 0, cw, ch);
    }
    canvas.DrawImage(&layer, m_fTextX, m_fTextY, m_rcText.X, m_rcText.Y, static_cast<REAL>(cw + kLayerCopyExtra),
                     static_cast<REAL>(ch), UnitPixel);
  }
}

std::optional<Rect> CKLrcChildDlg::FrameArea(CDC& windowDC, const TextLayers& layers, bool composited,
                                             bool opaqueStrip, int cw, int ch) {
  Frame& frame = m_frame;
  // Only the sung part moved: the strip between its old and new ends, with a pixel or two
  // either side for the edge's smoothing. The toolbar's art may change with the skin: that
  // panel is always drawn whole.
  if (frame.drawn && frame.width == cw && frame.height == ch && frame.layers == layers.generation &&
      frame.back == m_clrBack.GetValue() && frame.border == m_clrBorder.GetValue() &&
      frame.composited == composited && !opaqueStrip && !frame.opaqueStrip) {
    const REAL from = m_fTextX + static_cast<REAL>(std::min(frame.sungWidth, m_nSungWidth));
    const REAL to = m_fTextX + static_cast<REAL>(std::max(frame.sungWidth, m_nSungWidth));
    const int left = std::clamp(static_cast<int>(std::floor(from)) - 2, 0, cw);
    const int right = std::clamp(static_cast<int>(std::ceil(to)) + 2, 0, cw);
    if (frame.sungWidth == m_nSungWidth || left >= right) return Rect();
    return Rect(left, 0, right - left, ch);
  }
  if (frame.width != cw || frame.height != ch || !frame.layer) {
    frame.canvas.DeleteObject();
    frame.layer.reset();
    frame.drawn = false;
    if (!frame.canvas.CreateCompatibleBitmap(&windowDC, cw, ch)) return std::nullopt;
    frame.layer = std::make_unique<Bitmap>(cw, ch, PixelFormat32bppARGB);
    frame.width = cw;
    frame.height = ch;
  }
  frame.drawn = true;
  frame.layers = layers.generation;
  frame.back = m_clrBack.GetValue();
  frame.border = m_clrBorder.GetValue();
  frame.composited = composited;
  frame.opaqueStrip = opaqueStrip;
  return Rect(0, 0, cw, ch);
}

void CKLrcChildDlg::Redraw() {
  if (!m_hWnd || !IsWindowVisible()) return;
  CRect client;
  GetClientRect(&client);
  const int cw = client.Width(), ch = client.Height();
  if (cw <= 0 || ch <= 0) return;
  if (m_bScrolling && !m_bStopped) ScrollText(cw);
  // Without a compositor nothing is blended: partly transparent pixels would show at full
  // strength over black (the hover panel a grey slab). Then the hover panel is an opaque strip
  // of the toolbar's skin and the picture keeps its full alpha.
  const bool composited = win::TranslucencyComposited();
  const bool opaqueStrip = !composited && m_clrBack.GetA() != 0 && m_pToolBar->m_hWnd;

  bool idle = false, dots = false;
  const QString shown = ShownText(&idle, &dots);
  const float measured = Measure();
  if (idle || dots) {
    const int w = static_cast<int>(measured);
    m_fTextX = w < cw ? static_cast<REAL>((cw - w) / 2) : 0;
    m_rcText.X = m_fTextX;  // the layer is copied from the text's own origin
  }
  const int scheme = SchemeIndex(CVTConf::GetInstance()->m_nColorScheme);
  const TextLayers& layers = CurrentTextLayers(shown, idle, scheme, cw, ch);
  CClientDC windowDC(this);
  const std::optional<Rect> area = FrameArea(windowDC, layers, composited, opaqueStrip, cw, ch);
  if (!area || area->Width <= 0) return;
  CDC canvasDC;
  canvasDC.CreateCompatibleDC(&windowDC);
  CBitmap* oldBitmap = canvasDC.SelectObject(&m_frame.canvas);
  ComposeFrame(windowDC, canvasDC, *area, layers, opaqueStrip, cw, ch);
  m_frame.sungWidth = m_nSungWidth;

  const bool whole = area->Width == cw && area->Height == ch;
  CRect window;
  GetWindowRect(&window);
  POINT at{window.left, window.top};
  SIZE size{cw, ch};
  POINT origin{0, 0};
  const RECT dirty{area->X, area->Y, area->X + area->Width, area->Y + area->Height};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, composited ? kWindowAlpha : BYTE{255}, AC_SRC_ALPHA};
  // A strip leaves the window where and as large as it is.
  const UPDATELAYEREDWINDOWINFO info{sizeof(UPDATELAYEREDWINDOWINFO), windowDC.GetSafeHdc(), whole ? &at : nullptr,
                                     whole ? &size : nullptr, canvasDC.GetSafeHdc(), &origin, 0, &blend, ULW_ALPHA,
                                     whole ? nullptr : &dirty};
  ::UpdateLayeredWindowIndirect(m_hWnd, &info);
  canvasDC.SelectObject(oldBitmap);
}
