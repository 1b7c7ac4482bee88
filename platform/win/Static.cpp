/*
 * Draws the STATIC control, a label or an area its parent draws. Style and text arrive through
 * ApplyStyle and SetText, which store them and schedule a repaint; Paint then reads both, lets the
 * parent choose a text colour or do the whole drawing, and draws the text. The same stored style
 * decides whether the control is transparent to the mouse and whether clicks are reported to the
 * parent.
 */
#include "platform/win/Static.h"

#include <QPainter>

#include "platform/win/DeviceContext.h"
#include "platform/win/StandardClasses.h"

namespace win::detail {
namespace {

// Gives WndWidget a plain QWidget base whose painting ends in one pure virtual, Paint.
class StaticFace : public QWidget {
 public:
  explicit StaticFace(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override { Paint(); }
  virtual void Paint() = 0;
};

class StaticWidget : public WndWidget<StaticFace> {
 public:
  StaticWidget(const CREATESTRUCT&, QWidget* parent) : WndWidget<StaticFace>(parent) {
    // ApplyStyle does not touch the focus policy, so WS_TABSTOP has no effect on it.
    setFocusPolicy(Qt::NoFocus);
  }

  void ApplyStyle(DWORD style, DWORD) override {
    m_style = style;
    update();
  }
  void SetText(const QString& text) override {
    m_text = text;
    update();
  }
  QString Text() const override { return m_text; }
  bool TransparentToMouse() const override { return !(m_style & SS_NOTIFY); }
  UINT DefaultDlgCode() const override { return DLGC_STATIC; }

  LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (m_style & SS_NOTIFY) {
      if (message == WM_LBUTTONUP) NotifyParent(STN_CLICKED);
      if (message == WM_LBUTTONDBLCLK) NotifyParent(STN_DBLCLK);
    }
    return WndBridge::ClassProc(message, wParam, lParam);
  }

 protected:
  void Paint() override {
    WindowRecord* record = Record();
    if (!record) return;
    const DWORD type = m_style & SS_TYPEMASK;
    QPainter painter(this);
    HDC__ dc;
    dc.painter = &painter;
    if (type == SS_OWNERDRAW) {
      // item and dc live on this stack frame, so the parent may use them only until SendMessage
      // returns. Nothing else is drawn for this type, even without a parent.
      DRAWITEMSTRUCT item{ODT_STATIC, record->id, 0, ODA_DRAWENTIRE, isEnabled() ? 0u : ODS_DISABLED,
                          record->hwnd, &dc, RECT{0, 0, width(), height()}, 0};
      if (record->parent) ::SendMessage(record->parent, WM_DRAWITEM, record->id, reinterpret_cast<LPARAM>(&item));
      return;
    }
    if (record->parent) {
      ::SendMessage(record->parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc),
                    reinterpret_cast<LPARAM>(record->hwnd));
    }
    const bool text = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT ||
                      type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
    if (!text || m_text.isEmpty()) return;
    // Font and pen are set after the parent had the painter through dc, so a font or pen it left
    // there is replaced; its colour choice comes through dc.textColor.
    painter.setFont(font());
    painter.setPen(dc.textColor != CLR_INVALID
                       ? QColor(GetRValue(dc.textColor), GetGValue(dc.textColor), GetBValue(dc.textColor))
                       : palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                         QPalette::WindowText));
    int flags = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    flags |= (m_style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    if (!(m_style & SS_NOPREFIX)) flags |= Qt::TextShowMnemonic;
    QString shown = m_text;
    const DWORD ellipsis = m_style & SS_ELLIPSISMASK;
    if (ellipsis) {
      const Qt::TextElideMode mode = ellipsis == SS_PATHELLIPSIS ? Qt::ElideMiddle : Qt::ElideRight;
      // flags go in so that an & hidden as a mnemonic mark is not measured as text. Elided text
      // skips the word wrap below.
      shown = painter.fontMetrics().elidedText(m_text, mode, width(), flags);
    } else if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) {
      flags |= Qt::TextWordWrap;
    }
    painter.drawText(rect(), flags, shown);
  }

 private:
  // Zero reads as SS_LEFT without SS_NOTIFY until ApplyStyle runs.
  DWORD m_style = 0;
  QString m_text;
};

}  // namespace

void RegisterStaticClass() {
  AddWindowClass(ControlClass<StaticWidget, CStatic>(QStringLiteral("STATIC"), CS_DBLCLKS | CS_PARENTDC));
}

}  // namespace win::detail

BOOL CStatic::Create(const QString& lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
  return CWnd::Create(QStringLiteral("STATIC"), lpszText, dwStyle, rect, pParentWnd, nID);
}
