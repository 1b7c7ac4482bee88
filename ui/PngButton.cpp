/*
 * Draws a button from a strip of four frames and keeps its look in step with the mouse.
 * OnMouseMove arms the hover tracking once; the hover and leave messages then set and clear
 * m_bHover, which DrawItem weighs with the item state to choose a frame. Leave also clears
 * m_bTracking, or the next move would not arm the tracking again. Changes of look end in
 * RedrawUnder, so the parent's background is fresh under the new frame.
 */
#include "ui/PngButton.h"

#include "ui/ButtonHoverTracking.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace {

constexpr int kFrames = 4;
constexpr int kFrameNormal = 0;
constexpr int kFrameHover = 1;
constexpr int kFramePressed = 2;
constexpr int kFrameDisabled = 3;

}  // namespace

BEGIN_MESSAGE_MAP(CPngButton, CButton)
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSEHOVER()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CPngButton::~CPngButton() = default;

void CPngButton::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!m_pImage) return;
  // A picture 200 pixels wide gives frames of 50, and the pressed frame (2) is taken from x = 100.
  // A picture narrower than 4 pixels gives 0, and nothing is drawn.
  const int frameWidth = static_cast<int>(m_pImage->GetWidth()) / kFrames;
  const int frameHeight = static_cast<int>(m_pImage->GetHeight());
  if (frameWidth <= 0 || frameHeight <= 0) return;
  int frame = kFrameNormal;
  // Several states can hold at once: disabled wins over pressed, and pressed over hover.
  if (item->itemState & ODS_DISABLED) frame = kFrameDisabled;
  else if (item->itemState & ODS_SELECTED) frame = kFramePressed;
  else if (m_bHover) frame = kFrameHover;
  Gdiplus::Graphics graphics(item->hDC);
  graphics.DrawImage(m_pImage.get(), Gdiplus::Rect(0, 0, frameWidth, frameHeight), frame * frameWidth, 0,
                     frameWidth, frameHeight, Gdiplus::UnitPixel);
}

void CPngButton::RedrawUnder() {
  CWnd* parent = GetParent();
  if (!parent) return;
  CRect place;
  GetWindowRect(&place);
  parent->ScreenToClient(&place);
  parent->RedrawWindow(&place, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  // A parent that clips its children leaves the button's area out of its own repaint, so the
  // button needs a redraw of its own.
  if (parent->GetStyle() & WS_CLIPCHILDREN) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// TRUE reports the background as erased, so what the parent drew stays visible behind the frame.
BOOL CPngButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CPngButton::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bTracking) m_bTracking = TrackButtonHover(m_hWnd);
  CButton::OnMouseMove(nFlags, point);
}

void CPngButton::OnMouseHover(UINT, CPoint) {
  m_bHover = TRUE;
  m_toolTip.Renew(this);
  RedrawUnder();
}

void CPngButton::OnMouseLeave() {
  m_bTracking = FALSE;
  m_bHover = FALSE;
  RedrawUnder();
}

void CPngButton::OnLButtonDown(UINT nFlags, CPoint point) {
  CButton::OnLButtonDown(nFlags, point);
  RedrawUnder();
}

void CPngButton::OnLButtonUp(UINT nFlags, CPoint point) {
  CButton::OnLButtonUp(nFlags, point);
  RedrawUnder();
}

// A quick second click is a second press, not a double click: the button goes down as for a
// press, and no double-click notice reaches the parent.
void CPngButton::OnLButtonDblClk(UINT, CPoint point) {
  QWidget* widget = GetWidget();
  if (!widget) return;
  const QPointF at(point.x, point.y);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // sendEvent delivers the event before it returns, so an event on the stack is enough.
  QCoreApplication::sendEvent(widget, &press);
}

void CPngButton::OnSetFocus(CWnd* pOldWnd) {
  CButton::OnSetFocus(pOldWnd);
  RedrawUnder();
}

void CPngButton::OnKillFocus(CWnd* pNewWnd) {
  CButton::OnKillFocus(pNewWnd);
  RedrawUnder();
}

void CPngButton::SetToolTipText(const QString& text, BOOL activate) { m_toolTip.Set(this, text, activate); }

BOOL CPngButton::PreTranslateMessage(MSG* pMsg) {
  m_toolTip.Relay(pMsg);
  const BOOL handled = CButton::PreTranslateMessage(pMsg);
  // Owner drawing is what brings the calls of DrawItem, so the type is set again when it is found
  // to be another. The bits are ORed in: types 0 and 1 both become 0xB.
  if (m_hWnd && (GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW) ModifyStyle(0, BS_OWNERDRAW);
  return handled;
}
