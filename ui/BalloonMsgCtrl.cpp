/*
 * Shows a message balloon as a layered window whose picture is drawn once and then only blended at
 * a changing alpha. Create lays out texts, box and stem, makes the window, cuts it to the shape,
 * paints the picture and presents it, in that order, since the later steps use what the earlier
 * ones set. Three timers then drive it: one follows the anchor window, one waits out the delay and
 * one steps the fade. Mouse movement over the balloon stops the fade and restores the alpha; the
 * leave messages start it again.
 */
#include "ui/BalloonMsgCtrl.h"

#include <QStringList>
#include <algorithm>

#include "ui/VTSkinEngine.h"

namespace {

constexpr UINT kFollowPeriodMs = 100;
constexpr UINT kFadePeriodMs = 300;
constexpr int kMargin = 8;
constexpr int kCloseBoxSize = 14;
constexpr int kTitleGap = 4;
constexpr Gdiplus::REAL kFontPoints = 9.0f;
// The CJK family every machine of the program has.
const QString kFontFamily = QStringLiteral("WenQuanYi Micro Hei");

// Goes channel by channel, as the two types order their bytes differently; the result is opaque.
Gdiplus::Color ColorOf(COLORREF c) { return Gdiplus::Color(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The width and height of a text of one or more lines.
CSize MeasureLines(const Gdiplus::Graphics& graphics, const QString& text, const Gdiplus::Font& font) {
  CSize size(0, 0);
  const Gdiplus::RectF layout(0, 0, 10000, 10000);
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    Gdiplus::RectF bounds;
    // An empty line is measured as a space so that it keeps its height; adding 0.999 before the
    // cut rounds up, 12.3 to 13.
    graphics.MeasureString(line.isEmpty() ? QStringLiteral(" ") : line, -1, &font, layout, nullptr, &bounds);
    size.cx = std::max<LONG>(size.cx, static_cast<LONG>(bounds.Width + 0.999f));
    size.cy += static_cast<LONG>(bounds.Height + 0.999f);
  }
  return size;
}

// Draws the text line under line from `topLeft`, as MeasureLines measures it.
void DrawLines(Gdiplus::Graphics& graphics, const QString& text, const Gdiplus::Font& font, const Gdiplus::Brush& brush,
               CPoint topLeft) {
  auto y = static_cast<Gdiplus::REAL>(topLeft.y);
  const Gdiplus::RectF layout(0, 0, 10000, 10000);
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString shown = line.isEmpty() ? QStringLiteral(" ") : line;
    graphics.DrawString(shown, -1, &font, Gdiplus::PointF(static_cast<Gdiplus::REAL>(topLeft.x), y), &brush);
    Gdiplus::RectF bounds;
    graphics.MeasureString(shown, -1, &font, layout, nullptr, &bounds);
    // The same rounding as in MeasureLines, so the lines fill exactly the measured height.
    y += static_cast<Gdiplus::REAL>(static_cast<LONG>(bounds.Height + 0.999f));
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CBalloonMsgCtrl, CWnd)
  ON_WM_TIMER()
  ON_WM_NCHITTEST()
  ON_WM_LBUTTONDOWN()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_NCMOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_MESSAGE(WM_NCMOUSELEAVE, &CBalloonMsgCtrl::OnNcMouseLeave)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CBalloonMsgCtrl::CBalloonMsgCtrl() = default;

CBalloonMsgCtrl::~CBalloonMsgCtrl() { DestroyWindow(); }

// The picture is painted once, in Create, so colours set later show only with the next Create.
void CBalloonMsgCtrl::SetColors(COLORREF border, COLORREF background, COLORREF title, COLORREF body) {
  m_clrBorder = border;
  m_clrBackground = background;
  m_clrTitle = title;
  m_clrBody = body;
}

void CBalloonMsgCtrl::SetShadow(BYTE darkness, BYTE sharpness, int size, int offsetX, int offsetY) {
  m_nShadowDarkness = darkness;
  m_nShadowSharpness = sharpness;
  m_nShadowSize = size;
  m_nShadowX = offsetX;
  m_nShadowY = offsetY;
}

// The cut is in whole numbers and at least 1: from 255, step 1 gives 255 - 25 = 230 and step 10
// gives 0; from 5, step 1 would cut 0 and so gives 4. A start of 0 is held at 0 by the clamp.
BYTE CBalloonMsgCtrl::FadeAlpha(BYTE start, int step) {
  const int cut = start * step / kFadeSteps;
  const int alpha = start - (cut == 0 ? 1 : cut);
  return static_cast<BYTE>(std::clamp(alpha, 0, 255));
}

BOOL CBalloonMsgCtrl::Create(const QString& title, const QString& body, POINT anchor, CWnd* anchorWnd,
                             UINT fadeDelayMs, DWORD options) {
  // A balloon that has faded out is hidden but still has its window, so it needs Close before it
  // can be created again.
  if (m_hWnd) return FALSE;
  m_strTitle = title;
  m_strBody = body;
  m_ptAnchor = anchor;
  m_hAnchorWnd = anchorWnd ? anchorWnd->m_hWnd : nullptr;
  m_dwOptions = options;
  m_nFadeDelay = fadeDelayMs;
  m_nAlpha = m_nStartAlpha;
  m_nFadeStep = 0;
  m_bFading = false;
  m_pTitleFont = std::make_unique<Gdiplus::Font>(kFontFamily, kFontPoints, Gdiplus::FontStyleBold);
  m_pBodyFont = std::make_unique<Gdiplus::Font>(kFontFamily, kFontPoints);

  const CRect window = Layout();
  if (!CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, QString(), QString(), WS_POPUP, window,
                anchorWnd ? anchorWnd->GetTopLevelParent() : nullptr, 0)) {
    return FALSE;
  }
  if (CVTSkinEngine* engine = CVTSkinEngine::GetInstance()) engine->RemoveWindow(m_hWnd);
  ::SetWindowRgn(m_hWnd, MakeShape(), FALSE);
  // Painted and presented while still hidden, so the window appears with its picture complete.
  Paint();
  Present();
  if (!m_strCloseTip.isEmpty() && !m_rcCloseBox.IsRectEmpty() && m_tooltip.Create(this)) {
    m_tooltip.AddTool(this, m_strCloseTip, &m_rcCloseBox, 1);
  }
  ShowWindow(SW_SHOWNOACTIVATE);
  m_shadow.SetDarkness(m_nShadowDarkness);
  m_shadow.SetSharpness(m_nShadowSharpness);
  m_shadow.SetSize(m_nShadowSize);
  m_shadow.SetPosition(m_nShadowX, m_nShadowY);
  m_shadow.Create(m_hWnd);
  if (m_hAnchorWnd) {
    ::GetWindowRect(m_hAnchorWnd, &m_rcAnchorWnd);
    SetTimer(kFollowTimer, kFollowPeriodMs);
  }
  if (m_nFadeDelay) SetTimer(kDelayTimer, m_nFadeDelay);
  return TRUE;
}

void CBalloonMsgCtrl::Close() { DestroyWindow(); }

BOOL CBalloonMsgCtrl::PreTranslateMessage(MSG* pMsg) {
  // Only client mouse messages are passed on; the close box is the only client area, see
  // OnNcHitTest.
  if (m_tooltip.m_hWnd && pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST) m_tooltip.RelayEvent(pMsg);
  return CWnd::PreTranslateMessage(pMsg);
}

CRect CBalloonMsgCtrl::Layout() {
  // There is no window yet; a one-pixel bitmap is enough to measure text with.
  Gdiplus::Bitmap scratch(1, 1);
  Gdiplus::Graphics graphics(&scratch);
  const CSize titleSize = MeasureLines(graphics, m_strTitle, *m_pTitleFont);
  const CSize bodySize = MeasureLines(graphics, m_strBody, *m_pBodyFont);
  const bool closeBox = m_dwOptions & kShowCloseBox;
  const int titleRow = std::max<int>(titleSize.cy, closeBox ? kCloseBoxSize : 0);
  const int closeWidth = closeBox ? kTitleGap + kCloseBoxSize : 0;
  const int width = std::max<int>({titleSize.cx + closeWidth, bodySize.cx, m_nStemWidth + 2 * m_nCornerRadius}) +
                    2 * kMargin;
  // A title of 60 by 15, a body of 100 by 30 and a close box give a width of max(60 + 18, 100, 30)
  // + 16 = 116 and a height of 16 + 15 + 4 + 30 = 65; an empty body adds nothing.
  const int height = 2 * kMargin + titleRow + (m_strBody.isEmpty() ? 0 : kTitleGap + bodySize.cy);

  // Above the anchor when the whole balloon fits there, else below it with the stem on top.
  const bool above = m_ptAnchor.y - (height + m_nStemHeight) >= 0;
  // With that height of 65 and the stem's 12, an anchor at y = 77 still has the balloon above it;
  // at 76 it goes below and the box moves down 12 to leave room for the stem.
  const int boxTop = above ? 0 : m_nStemHeight;
  m_rcBox.SetRect(0, boxTop, width, boxTop + height);
  m_rcTitle.SetRect(kMargin, boxTop + kMargin, kMargin + titleSize.cx, boxTop + kMargin + titleRow);
  m_rcBody.SetRect(kMargin, m_rcTitle.bottom + kTitleGap, kMargin + bodySize.cx, m_rcTitle.bottom + kTitleGap + bodySize.cy);
  if (closeBox) {
    m_rcCloseBox.SetRect(width - kMargin - kCloseBoxSize, boxTop + kMargin, width - kMargin, boxTop + kMargin + kCloseBoxSize);
  } else {
    m_rcCloseBox.SetRectEmpty();
  }
  // The stem's tip stands straight above or below the left end of its base.
  const int stemLeft = m_nCornerRadius + kMargin;
  if (above) {
    // The base lies one pixel inside the box, so box and stem join without a gap.
    m_ptStem[0] = CPoint(stemLeft, height - 1);
    m_ptStem[1] = CPoint(stemLeft + m_nStemWidth, height - 1);
    m_ptStem[2] = CPoint(stemLeft, height + m_nStemHeight);
  } else {
    m_ptStem[0] = CPoint(stemLeft, m_nStemHeight + 1);
    m_ptStem[1] = CPoint(stemLeft + m_nStemWidth, m_nStemHeight + 1);
    m_ptStem[2] = CPoint(stemLeft, 0);
  }
  // Above the anchor, the window's last row, 76 in the example, falls on the anchor: an anchor at
  // y = 200 puts the window's top at 124.
  const CPoint tip(stemLeft, above ? height + m_nStemHeight - 1 : 0);
  const CPoint origin(m_ptAnchor.x - tip.x, m_ptAnchor.y - tip.y);
  return CRect(origin, CSize(width, height + m_nStemHeight));
}

// Needs the rectangles and points Layout sets. The caller owns the region: Paint deletes it, while
// Create hands it to SetWindowRgn, after which it belongs to the system.
HRGN CBalloonMsgCtrl::MakeShape() const {
  HRGN shape = ::CreateRoundRectRgn(m_rcBox.left, m_rcBox.top, m_rcBox.right + 1, m_rcBox.bottom + 1,
                                    2 * m_nCornerRadius, 2 * m_nCornerRadius);
  HRGN stem = ::CreatePolygonRgn(m_ptStem, 3, WINDING);
  ::CombineRgn(shape, shape, stem, RGN_OR);
  ::DeleteObject(stem);
  return shape;
}

void CBalloonMsgCtrl::Paint() {
  CRect client;
  GetClientRect(&client);
  Gdiplus::Bitmap picture(client.Width(), client.Height());
  // Inside the shape the background, on its edge the border; outside transparent.
  HRGN shape = MakeShape();
  const Gdiplus::Color background = ColorOf(m_clrBackground);
  const Gdiplus::Color border = ColorOf(m_clrBorder);
  auto inside = [&](int x, int y) { return ::PtInRegion(shape, x, y) != FALSE; };
  for (int y = 0; y < client.Height(); ++y) {
    for (int x = 0; x < client.Width(); ++x) {
      if (!inside(x, y)) continue;
      // A pixel of the shape with one of its four neighbours outside is edge, which gives a border
      // one pixel thick and no line where box and stem join.
      const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      picture.SetPixel(x, y, edge ? border : background);
    }
  }
  ::DeleteObject(shape);

  Gdiplus::Graphics graphics(&picture);
  graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  Gdiplus::SolidBrush titleBrush(ColorOf(m_clrTitle));
  Gdiplus::SolidBrush bodyBrush(ColorOf(m_clrBody));
  DrawLines(graphics, m_strTitle, *m_pTitleFont, titleBrush, m_rcTitle.TopLeft());
  DrawLines(graphics, m_strBody, *m_pBodyFont, bodyBrush, m_rcBody.TopLeft());
  if (!m_rcCloseBox.IsRectEmpty()) {
    Gdiplus::SolidBrush boxBrush(ColorOf(kCloseBoxColor));
    graphics.FillRectangle(&boxBrush, m_rcCloseBox.left, m_rcCloseBox.top, m_rcCloseBox.Width(), m_rcCloseBox.Height());
    Gdiplus::Pen cross(ColorOf(kCloseCrossColor), 2.0f);
    const auto l = static_cast<Gdiplus::REAL>(m_rcCloseBox.left + 3);
    const auto t = static_cast<Gdiplus::REAL>(m_rcCloseBox.top + 3);
    const auto r = static_cast<Gdiplus::REAL>(m_rcCloseBox.right - 3);
    const auto b = static_cast<Gdiplus::REAL>(m_rcCloseBox.bottom - 3);
    graphics.DrawLine(&cross, l, t, r, b);
    graphics.DrawLine(&cross, l, b, r, t);
  }
  HBITMAP bitmap = nullptr;
  if (picture.GetHBITMAP(Gdiplus::Color(0, 0, 0, 0), &bitmap) != Gdiplus::Ok) return;
  m_bmpPicture.DeleteObject();
  m_bmpPicture.Attach(bitmap);
}

void CBalloonMsgCtrl::Present() {
  if (!m_bmpPicture.m_hObject) return;
  CRect window;
  GetWindowRect(&window);
  HDC memory = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(memory, m_bmpPicture.m_hObject);
  const SIZE size{window.Width(), window.Height()};
  const POINT source{0, 0};
  // The picture's own alpha is multiplied by m_nAlpha, so a fade step needs no repainting.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, m_nAlpha, AC_SRC_ALPHA};
  ::UpdateLayeredWindow(m_hWnd, nullptr, nullptr, &size, memory, &source, 0, &blend, ULW_ALPHA);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}

void CBalloonMsgCtrl::StartFade() {
  // A balloon made to stay also passes here when the mouse leaves it, and must not begin to fade.
  if (!m_nFadeDelay) return;
  m_bFading = true;
  SetTimer(kFadeTimer, kFadePeriodMs);
}

void CBalloonMsgCtrl::StopFade() {
  KillTimer(kDelayTimer);
  KillTimer(kFadeTimer);
  // Runs on every mouse move, so the picture is presented again only when the fade had changed it.
  if (m_nFadeStep != 0 || m_nAlpha != m_nStartAlpha) {
    m_nFadeStep = 0;
    m_nAlpha = m_nStartAlpha;
    Present();
  }
  m_bFading = false;
}

void CBalloonMsgCtrl::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    case kFollowTimer: {
      CRect now;
      if (!::GetWindowRect(m_hAnchorWnd, &now)) {
        KillTimer(kFollowTimer);  // the anchor window is gone
        return;
      }
      // Only the difference is applied, so a balloon dragged elsewhere keeps its offset: an anchor
      // window going from (100, 100) to (130, 90) moves it by 30 and -10.
      const CPoint moved(now.left - m_rcAnchorWnd.left, now.top - m_rcAnchorWnd.top);
      m_rcAnchorWnd = now;
      if (moved.x || moved.y) {
        CRect window;
        GetWindowRect(&window);
        m_ptAnchor += moved;
        SetWindowPos(nullptr, window.left + moved.x, window.top + moved.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return;
    }
    case kDelayTimer:
      // A window timer repeats until killed; the delay is wanted once.
      KillTimer(kDelayTimer);
      StartFade();
      return;
    case kFadeTimer:
      ++m_nFadeStep;
      m_nAlpha = FadeAlpha(m_nStartAlpha, m_nFadeStep);
      Present();
      if (m_nFadeStep >= kFadeSteps) {
        KillTimer(kFadeTimer);
        m_bFading = false;
        ShowWindow(SW_HIDE);
      }
      return;
    default:
      CWnd::OnTimer(nIDEvent);
  }
}

LRESULT CBalloonMsgCtrl::OnNcHitTest(CPoint point) {
  ScreenToClient(&point);
  // HTCAPTION lets the system drag the balloon by any point but the close box, and makes the mouse
  // messages there non-client ones, which is why those are handled in pairs.
  return m_rcCloseBox.PtInRect(point) ? HTCLIENT : HTCAPTION;
}

void CBalloonMsgCtrl::OnLButtonDown(UINT, CPoint point) {
  if (m_rcCloseBox.PtInRect(point) || (m_dwOptions & kCloseOnAnyClick)) Close();
}

void CBalloonMsgCtrl::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  if (m_dwOptions & kCloseOnAnyClick) {
    Close();
    // The base handler would start a drag on a window that is gone.
    return;
  }
  CWnd::OnNcLButtonDown(nHitTest, point);
}

void CBalloonMsgCtrl::TrackLeave(bool nonClient) {
  StopFade();
  // One request yields one leave message, so it is renewed only after OnMouseLeave has cleared the
  // flag.
  if (m_bTracking) return;
  TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE | (nonClient ? TME_NONCLIENT : 0u), m_hWnd, 0};
  m_bTracking = ::TrackMouseEvent(&request) != FALSE;
}

void CBalloonMsgCtrl::OnMouseMove(UINT, CPoint) { TrackLeave(false); }

void CBalloonMsgCtrl::OnNcMouseMove(UINT, CPoint) { TrackLeave(true); }

void CBalloonMsgCtrl::OnMouseLeave() {
  m_bTracking = false;
  StartFade();
}

LRESULT CBalloonMsgCtrl::OnNcMouseLeave(WPARAM, LPARAM) {
  OnMouseLeave();
  return 0;
}

void CBalloonMsgCtrl::OnDestroy() {
  KillTimer(kFollowTimer);
  KillTimer(kDelayTimer);
  KillTimer(kFadeTimer);
  CWnd::OnDestroy();
}
