#include "ui/PicView.h"

#include <QFileInfo>
#include <cmath>

#include "core/UIText.h"
#include "core/VTMessages.h"
#include "platform/win/Cursors.h"
#include "platform/win/MouseTracking.h"
#include "ui/VTSkinEngine.h"

namespace {

constexpr UINT kToolId = 1;
constexpr int kBackgroundColor = 5;

struct TransitionTiming {
  int type;
  int interval;
  float step;
};
constexpr TransitionTiming kTimings[] = {
    {CPicView::kTransitionNone, 0, 1.0f},
    {CPicView::kTransitionFade, 50, 0.05f},
    {CPicView::kTransitionZoom, 100, 0.1f},
    {CPicView::kTransitionVerticalSlide, 50, 0.05f},
    {CPicView::kTransitionHorizontalSlide, 75, 0.05f},
};

int Truncated(double value) { return static_cast<int>(std::trunc(value)); }

}  // namespace

CPicView::Picture::Picture() : matrix{} {
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
  SetOpacity(0.05f);
}

BEGIN_MESSAGE_MAP(CPicView, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSEHOVER()
  ON_WM_MOUSELEAVE()
  ON_WM_SETCURSOR()
  ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CPicView::CPicView() : m_strToolTip(g_UIText.PicViewTip) {}

CPicView::~CPicView() {
  DestroyToolTip();
  if (m_hDefaultBitmap) ::DeleteObject(m_hDefaultBitmap);
}

BOOL CPicView::Create(const QString& lpszClassName, const QString& lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, void* pContext) {
  if (!CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext)) return FALSE;
  CClientDC window(this);
  m_memDC.CreateCompatibleDC(&window);
  return TRUE;
}

void CPicView::SetDefaultImage(const QString& path) {
  m_strDefaultImage = path;
  SetImage(path);
}

void CPicView::SetTransition(int type) {
  if (type == m_nTransition) return;
  m_nTransition = type;
  for (const TransitionTiming& timing : kTimings) {
    if (timing.type != type) continue;
    m_incoming.interval = m_outgoing.interval = timing.interval;
    m_incoming.step = m_outgoing.step = timing.step;
  }
}

void CPicView::ReadSize(Picture& picture) const {
  std::unique_ptr<Gdiplus::Bitmap> bitmap = OpenPicture(picture);
  const bool read = bitmap && bitmap->GetLastStatus() == Gdiplus::Ok;
  picture.width = read ? static_cast<int>(bitmap->GetWidth()) : 0;
  picture.height = read ? static_cast<int>(bitmap->GetHeight()) : 0;
  picture.source = CRect(0, 0, picture.width, picture.height);
}

void CPicView::SetImage(const QString& path) {
  if (path == m_incoming.path) return;
  if (path.isEmpty() && m_incoming.path == m_strDefaultImage) return;
  QString shown = path;
  if (path.isEmpty() || !QFileInfo::exists(path)) {
    if (m_strDefaultImage.isEmpty()) return;
    shown = m_strDefaultImage;
  }
  GetClientRect(&m_rcClient);
  m_incoming.dest = m_outgoing.dest = m_rcClient;
  m_outgoing.path = m_incoming.path;
  m_incoming.path = shown;
  m_incoming.SetOpacity(m_incoming.step);
  m_outgoing.SetOpacity(1.0f);
  ReadSize(m_incoming);
  ReadSize(m_outgoing);
  ComputeTransitionFrame();
  Invalidate(FALSE);
  UpdateWindow();
  if (m_incoming.interval != 0) SetTimer(kTransitionTimer, static_cast<UINT>(m_incoming.interval));
}

void CPicView::ComputeTransitionFrame() {
  const double p = m_incoming.Opacity();
  const int W = m_rcClient.Width();
  const int H = m_rcClient.Height();
  Picture& in = m_incoming;
  Picture& out = m_outgoing;
  switch (m_nTransition) {
    case kTransitionZoom:
      in.dest = CRect(CPoint(Truncated(W * (1 - p) / 2), Truncated(H * (1 - p) / 2)), CSize(Truncated(W * p), Truncated(H * p)));
      out.dest = CRect(CPoint(Truncated(W * p / 2), Truncated(H * p / 2)), CSize(Truncated(W * (1 - p)), Truncated(H * (1 - p))));
      break;
    case kTransitionVerticalSlide:
      // The incoming picture's top part rises from the bottom; the outgoing one keeps its top.
      in.dest = CRect(0, Truncated(H * (1 - p)), W, H);
      in.source = CRect(0, 0, in.width, Truncated(in.height * p));
      out.dest = CRect(0, 0, W, Truncated(H * (1 - p)));
      out.source = CRect(0, 0, out.width, Truncated(out.height * (1 - p)));
      break;
    case kTransitionHorizontalSlide:
      in.dest = CRect(Truncated(W * (1 - p)), 0, W, H);
      in.source = CRect(0, 0, Truncated(in.width * p), in.height);
      out.dest = CRect(0, 0, Truncated(W * (1 - p)), H);
      out.source = CRect(0, 0, Truncated(out.width * (1 - p)), out.height);
      break;
    default:
      break;  // none and fade keep their rectangles
  }
}

void CPicView::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kClickTimer) {
    KillTimer(kClickTimer);
    if (!m_bDblClk) SendToParent(WM_VT_PICVIEW_CLICK, reinterpret_cast<WPARAM>(this), 0);
    return;
  }
  if (nIDEvent != kTransitionTimer) return CWnd::OnTimer(nIDEvent);
  if (m_incoming.Opacity() > 1.0f) {
    m_incoming.SetOpacity(1.0f);
    KillTimer(kTransitionTimer);
    m_outgoing.path.clear();
  } else {
    m_incoming.SetOpacity(m_incoming.Opacity() + m_incoming.step);
    m_outgoing.SetOpacity(m_outgoing.Opacity() - m_outgoing.step);
    ComputeTransitionFrame();
  }
  Invalidate(FALSE);
}

CRect CPicView::FitRect(const CRect& dest, int width, int height) {
  if (width <= 0 || height <= 0) return dest;
  const int dw = dest.Width();
  const int dh = dest.Height();
  // The largest size of the picture's shape that fits, centred.
  int w = dw;
  int h = dw * height / width;
  if (h > dh) {
    h = dh;
    w = dh * width / height;
  }
  const CPoint origin(dest.left + (dw - w) / 2, dest.top + (dh - h) / 2);
  return CRect(origin, CSize(w, h));
}

void CPicView::ReloadDefaultBitmap() {
  if (m_hDefaultBitmap) ::DeleteObject(m_hDefaultBitmap);
  m_hDefaultBitmap = m_strDefaultImage.isEmpty()
                         ? nullptr
                         : CVTSkinEngine::GetInstance()->LoadSkinBitmap(nullptr, m_strDefaultImage, 0, 0, LR_LOADFROMFILE);
}

std::unique_ptr<Gdiplus::Bitmap> CPicView::OpenPicture(const Picture& picture) const {
  if (picture.path.isEmpty()) return nullptr;
  // The default image is drawn from its recoloured bitmap, so it follows the theme.
  if (picture.path == m_strDefaultImage && m_hDefaultBitmap) {
    return std::make_unique<Gdiplus::Bitmap>(m_hDefaultBitmap, nullptr);
  }
  return std::make_unique<Gdiplus::Bitmap>(picture.path);
}

void CPicView::DrawPictures(CDC* dc) {
  if (m_incoming.path.isEmpty() || !IsWindowVisible()) return;
  ReloadDefaultBitmap();
  CRect client;
  GetClientRect(&client);
  if (client.IsRectEmpty()) return;
  BITMAP info{};
  if (m_memBitmap.m_hObject) m_memBitmap.GetBitmap(&info);
  if (!m_memBitmap.m_hObject || info.bmWidth != client.Width() || info.bmHeight != client.Height()) {
    m_memBitmap.DeleteObject();
    m_memBitmap.CreateCompatibleBitmap(dc, client.Width(), client.Height());
  }
  CBitmap* old = m_memDC.SelectObject(&m_memBitmap);
  m_memDC.FillSolidRect(&client, GetSkinColor(kBackgroundColor));
  {
    Gdiplus::Graphics graphics(m_memDC.m_hDC);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
    auto draw = [&](const Picture& picture, bool withMatrix) {
      std::unique_ptr<Gdiplus::Bitmap> bitmap = OpenPicture(picture);
      if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok || picture.source.IsRectEmpty()) return;
      const CRect target = FitRect(picture.dest, picture.source.Width(), picture.source.Height());
      Gdiplus::ImageAttributes attributes;
      if (withMatrix) attributes.SetColorMatrix(&picture.matrix, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
      graphics.DrawImage(bitmap.get(), Gdiplus::Rect(target.left, target.top, target.Width(), target.Height()),
                         picture.source.left, picture.source.top, picture.source.Width(), picture.source.Height(),
                         Gdiplus::UnitPixel, withMatrix ? &attributes : nullptr);
    };
    if (m_nTransition == kTransitionNone) {
      draw(m_incoming, false);
    } else {
      draw(m_outgoing, true);
      draw(m_incoming, true);
    }
  }
  dc->BitBlt(0, 0, client.Width(), client.Height(), &m_memDC, 0, 0, SRCCOPY);
  m_memDC.SelectObject(old);
}

void CPicView::OnPaint() {
  CPaintDC dc(this);
  DrawPictures(&dc);
}

BOOL CPicView::OnEraseBkgnd(CDC*) { return TRUE; }

void CPicView::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // A view that changes size fits its pictures into the new area.
  GetClientRect(&m_rcClient);
  m_incoming.dest = m_outgoing.dest = m_rcClient;
  ComputeTransitionFrame();
}

void CPicView::OnLButtonDown(UINT, CPoint) {
  m_bDblClk = FALSE;
  SetTimer(kClickTimer, kClickDelayMs);
}

void CPicView::OnLButtonDblClk(UINT, CPoint) {
  m_bDblClk = TRUE;
  SendToParent(WM_VT_PICVIEW_DBLCLK, 0, 0);
  KillTimer(kClickTimer);
}

void CPicView::OnRButtonUp(UINT, CPoint) { SendToParent(WM_VT_PICVIEW_RBUTTONUP, reinterpret_cast<WPARAM>(this), 0); }

void CPicView::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bTracking) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = 1;
    ::TrackMouseEvent(&track);
    m_bTracking = TRUE;
  }
  PostToParent(WM_VT_PICVIEW_MOUSEMOVE, nFlags, MAKELPARAM(point.x, point.y));
}

void CPicView::OnMouseHover(UINT, CPoint) {
  DestroyToolTip();
  SetToolTipText(m_strToolTip, TRUE);
  if (m_pToolTip && m_pToolTip->m_hWnd) m_pToolTip->Update();
  PostToParent(WM_VT_PICVIEW_MOUSEHOVER, 0, 0);
}

void CPicView::OnMouseLeave() {
  m_bTracking = FALSE;
  PostToParent(WM_VT_PICVIEW_MOUSELEAVE, 0, 0);
}

BOOL CPicView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (nHitTest != HTCLIENT) return CWnd::OnSetCursor(pWnd, nHitTest, message);
  ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
  return TRUE;
}

void CPicView::OnSysColorChange() {
  if (!CVTSkinEngine::GetInstance()->IsThemeApplied()) return;
  ReloadDefaultBitmap();
  Invalidate(FALSE);
}

void CPicView::SetToolTipText(const QString& text, BOOL activate) {
  if (text.isEmpty()) return;
  if (!m_pToolTip) {
    m_pToolTip = std::make_unique<CToolTipCtrl>();
    m_pToolTip->Create(this, 0);
    m_pToolTip->Activate(TRUE);
  }
  m_strToolTip = text;
  if (m_pToolTip->GetToolCount() == 0) {
    CRect client;
    GetClientRect(&client);
    m_pToolTip->AddTool(this, text, &client, kToolId);
  }
  m_pToolTip->UpdateTipText(text, this, kToolId);
  m_pToolTip->Activate(activate);
}

void CPicView::DestroyToolTip() {
  if (!m_pToolTip) return;
  if (m_pToolTip->m_hWnd) m_pToolTip->DestroyWindow();
  m_pToolTip.reset();
}

BOOL CPicView::PreTranslateMessage(MSG* pMsg) {
  if (m_pToolTip && m_pToolTip->m_hWnd) m_pToolTip->RelayEvent(pMsg);
  return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CPicView::SendToParent(UINT message, WPARAM wParam, LPARAM lParam) const {
  const HWND parent = ::GetParent(m_hWnd);
  return parent ? ::SendMessage(parent, message, wParam, lParam) : 0;
}

void CPicView::PostToParent(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (const HWND parent = ::GetParent(m_hWnd)) ::PostMessage(parent, message, wParam, lParam);
}
