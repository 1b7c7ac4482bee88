#include "windows/LyricPreviewEdit.h"

#include "core/SharedConstants.h"
#include "core/UIText.h"
#include "platform/win/GdiPlus.h"

#include <algorithm>
#include <cmath>

using namespace Gdiplus;

namespace {

constexpr REAL kOutlineWidth = 3.0f;
constexpr int kEdgeMargin = 2;
constexpr COLORREF kWhite = 0x00FFFFFF;

}  // namespace

BEGIN_MESSAGE_MAP(CLyricPreviewEdit, CEdit)
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR_REFLECT()
  ON_CONTROL_REFLECT(EN_CHANGE, &CLyricPreviewEdit::OnChange)
  ON_WM_LBUTTONUP()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CLyricPreviewEdit::CLyricPreviewEdit()
    : m_strFace(QStringLiteral("宋体")),
      m_clrTop(g_clrLyricTop[0]),
      m_clrBottom(g_clrLyricBottom[0]),
      m_clrPlayedTop(g_clrLyricSungTop[0]),
      m_clrPlayedBottom(g_clrLyricSungBottom[0]) {}

CLyricPreviewEdit::~CLyricPreviewEdit() = default;

void CLyricPreviewEdit::SetScheme(int scheme) {
  const int s = LyricSchemeIndex(scheme);
  SetColors(g_clrLyricTop[s], g_clrLyricBottom[s]);
  SetPlayedColors(g_clrLyricSungTop[s], g_clrLyricSungBottom[s]);
}

BOOL CLyricPreviewEdit::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, kWhite);
  return FALSE;
}

HBRUSH CLyricPreviewEdit::CtlColor(CDC*, UINT) { return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)); }

void CLyricPreviewEdit::OnChange() { Invalidate(); }

void CLyricPreviewEdit::OnLButtonUp(UINT nFlags, CPoint point) {
  Invalidate();
  CEdit::OnLButtonUp(nFlags, point);
}

void CLyricPreviewEdit::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kWhite);

  const QString text = g_UIText.WelcomeText;
  const FontFamily family(m_strFace);
  const StringFormat format(StringFormatFlagsNoWrap | StringFormatFlagsNoFontFallback);
  const REAL emSize = static_cast<REAL>(m_nSize);
  GraphicsPath textPath;     // filled
  GraphicsPath outlinePath;  // stroked, one pixel up and left
  textPath.AddString(text, -1, &family, FontStyleBold, emSize, PointF(0, 0), &format);
  outlinePath.AddString(text, -1, &family, FontStyleBold, emSize, PointF(-1, -1), &format);

  Graphics graphics(dc.GetSafeHdc());
  const Font measureFont(m_strFace, emSize * 3 / 4, FontStyleRegular, UnitPoint);
  RectF bounds;
  graphics.MeasureString(text, -1, &measureFont, RectF(0, 0, 0, 0), &format, &bounds);
  if (bounds.Width <= 0 || bounds.Height <= 0) return;

  // The sample is drawn at its true size from the top left. Where that is wider or taller than
  // the box (the large size in most faces), it is drawn at true size apart and shown scaled
  // down to fit, keeping its shape, so that the whole sample stays visible.
  RectF ink, outlineInk;
  textPath.GetBounds(&ink);
  outlinePath.GetBounds(&outlineInk);
  const REAL right = std::max(ink.GetRight(), outlineInk.GetRight() + kOutlineWidth / 2);
  const REAL bottom = std::max(ink.GetBottom(), outlineInk.GetBottom() + kOutlineWidth / 2);
  // White pixels beyond the anti-aliased edge, which scaling spreads.
  const int needWidth = static_cast<int>(std::ceil(right)) + kEdgeMargin;
  const int needHeight = static_cast<int>(std::ceil(bottom)) + kEdgeMargin;
  if (needWidth <= client.Width() && needHeight <= client.Height()) {
    DrawSample(graphics, textPath, outlinePath, bounds, client.Width());
    return;
  }
  Bitmap sample(needWidth, needHeight, PixelFormat32bppARGB);
  {
    Graphics sampleGraphics(&sample);
    DrawSample(sampleGraphics, textPath, outlinePath, bounds, needWidth);
  }
  const REAL scale = std::min(static_cast<REAL>(client.Width()) / static_cast<REAL>(needWidth),
                              static_cast<REAL>(client.Height()) / static_cast<REAL>(needHeight));
  graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
  graphics.DrawImage(&sample, RectF(0, 0, needWidth * scale, needHeight * scale));
}

void CLyricPreviewEdit::DrawSample(Graphics& graphics, const GraphicsPath& textPath, const GraphicsPath& outlinePath,
                                   const RectF& bounds, int areaWidth) const {
  const Pen outline(Color(g_clrLyricOutline), kOutlineWidth);
  graphics.DrawPath(&outline, &outlinePath);
  graphics.SetSmoothingMode(SmoothingModeHighQuality);
  const LinearGradientBrush unsung(bounds, Color(m_clrTop), Color(m_clrBottom), LinearGradientModeVertical);
  graphics.FillPath(&unsung, &textPath);

  // The sung half: the text filled in the sung gradient on a transparent bitmap, laid over it.
  const int half = (bounds.Width < areaWidth ? static_cast<int>(bounds.Width) : areaWidth) / 2;
  const int height = static_cast<int>(bounds.Height);
  if (half <= 0 || height <= 0) return;
  Bitmap sung(half, height, PixelFormat32bppARGB);
  Graphics sungGraphics(&sung);
  sungGraphics.SetSmoothingMode(SmoothingModeAntiAlias);
  const LinearGradientBrush played(bounds, Color(m_clrPlayedTop), Color(m_clrPlayedBottom),
                                   LinearGradientModeVertical);
  sungGraphics.FillPath(&played, &textPath);
  const int x = static_cast<int>(bounds.X);
  const int y = static_cast<int>(bounds.Y);
  graphics.DrawImage(&sung, Rect(x, y, half, height), x, y, half, height, UnitPixel);
}
