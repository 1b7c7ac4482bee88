/*
 * Implements the BUTTON window class on Qt's abstract button. Qt supplies press, release, click
 * and keyboard handling, while check state, painting and parent notifications are kept here. Style
 * bits reach the widget through ApplyStyle, and the cached type then steers the answers to
 * messages, the choice of style element and what a click does. Every click, from the user or from
 * BM_CLICK, ends in one handler that updates the check state and then notifies the parent.
 * Owner-drawn buttons send WM_DRAWITEM to the parent instead of painting, and CButton turns that
 * message into a DrawItem call.
 */
#include "platform/win/Button.h"

#include <QAbstractButton>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "platform/win/DeviceContext.h"
#include "platform/win/StandardClasses.h"

namespace win::detail {
namespace {

bool IsCheckType(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
         type == BS_AUTO3STATE;
}
bool IsRadioType(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

// The kind a style sheet selects the button by (QAbstractButton[buttonKind="push"]): Qt sees
// every kind as one class.
const char* ButtonKind(DWORD style) {
  // The type is a number in the low bits, not a set of flags, so it is masked out and compared
  // whole; BS_PUSHLIKE lies outside the mask and is tested on the full style.
  const DWORD type = style & BS_TYPEMASK;
  if (type == BS_OWNERDRAW) return "owner";
  if (type == BS_GROUPBOX) return "group";
  if (IsCheckType(type)) return (style & BS_PUSHLIKE) ? "push" : "check";
  if (IsRadioType(type)) return (style & BS_PUSHLIKE) ? "push" : "radio";
  return "push";
}

// Qt's button machinery (press, release, click, keyboard) with the painting left open.
class ButtonFace : public QAbstractButton {
 public:
  explicit ButtonFace(QWidget* parent) : QAbstractButton(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override { Paint(); }
  virtual void Paint() = 0;
};

class ButtonWidget : public WndWidget<ButtonFace> {
 public:
  ButtonWidget(const CREATESTRUCT&, QWidget* parent) : WndWidget<ButtonFace>(parent) {
    // click() emits this signal too, so BM_CLICK takes the same path as mouse and keyboard.
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { OnClicked(); });
  }

  // Also run by BM_SETSTYLE, so it must cope with a type that changes during the widget's life.
  // m_type and m_style are set together here and must stay in step.
  void ApplyStyle(DWORD windowStyle, DWORD) override {
    m_type = windowStyle & BS_TYPEMASK;
    m_style = windowStyle;
    ApplyTabStop(this, windowStyle);
    const QString kind = QString::fromLatin1(ButtonKind(windowStyle));
    if (property("buttonKind").toString() != kind) {
      // Repolishing is costly, so it happens only when the kind changes; the property has to be
      // set before polish, which matches the style sheet's selectors against it.
      setProperty("buttonKind", kind);
      // A style sheet reads the property when it polishes the widget.
      style()->unpolish(this);
      style()->polish(this);
    }
    update();
  }
  void SetText(const QString& text) override { setText(text); }
  QString Text() const override { return text(); }
  bool TransparentToMouse() const override { return m_type == BS_GROUPBOX; }
  UINT DefaultDlgCode() const override {
    if (m_type == BS_GROUPBOX) return DLGC_STATIC;
    if (IsRadioType(m_type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (IsCheckType(m_type)) return DLGC_BUTTON;
    return DLGC_BUTTON | (m_type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
  }

  LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case BM_GETCHECK:
        return IsCheckType(m_type) || IsRadioType(m_type) ? m_check : BST_UNCHECKED;
      case BM_SETCHECK:
        if (IsCheckType(m_type) || IsRadioType(m_type)) {
          // Changes the state without sending BN_CLICKED, so UncheckGroup can clear siblings
          // without the parent seeing clicks.
          m_check = static_cast<UINT>(wParam) & (BST_CHECKED | BST_INDETERMINATE);
          update();
        }
        return 0;
      case BM_GETSTATE:
        return (IsCheckType(m_type) || IsRadioType(m_type) ? m_check : 0) |
               (isDown() || m_highlighted ? BST_PUSHED : 0) | (hasFocus() ? BST_FOCUS : 0);
      case BM_SETSTATE:
        // Held apart from Qt's isDown(): either one shows the button as pressed, and clearing this
        // leaves a real mouse press alone.
        m_highlighted = wParam != 0;
        update();
        return 0;
      case BM_SETSTYLE:
        if (WindowRecord* record = Record()) {
          // The low word holds the button's own style bits and the high word the WS_ bits, which
          // must survive: 0x50010000 with wParam 9 becomes 0x50010009.
          record->style = (record->style & 0xFFFF0000) | (static_cast<DWORD>(wParam) & 0xFFFF);
          ApplyStyle(record->style, record->exStyle);
        }
        if (lParam) update();
        return 0;
      case BM_CLICK:
        if (isEnabled()) click();
        return 0;
      case WM_LBUTTONDBLCLK:
        if (m_type == BS_OWNERDRAW || IsRadioType(m_type) || (m_style & BS_NOTIFY)) {
          NotifyParent(BN_DOUBLECLICKED);
        }
        break;
      case WM_SETFOCUS:
        if (m_style & BS_NOTIFY) NotifyParent(BN_SETFOCUS);
        break;
      case WM_KILLFOCUS:
        if (m_style & BS_NOTIFY) NotifyParent(BN_KILLFOCUS);
        break;
      default:
        break;
    }
    return WndBridge::ClassProc(message, wParam, lParam);
  }

 protected:
  void Paint() override {
    // Must come before the style painter is created, because PaintOwnerDrawn opens its own painter
    // and a widget takes only one at a time.
    if (m_type == BS_OWNERDRAW) return PaintOwnerDrawn();
    QStylePainter painter(this);
    if (m_type == BS_GROUPBOX) {
      QStyleOptionGroupBox option;
      option.initFrom(this);
      option.text = text();
      option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
      option.textAlignment = Qt::AlignLeft;
      painter.drawComplexControl(QStyle::CC_GroupBox, option);
      return;
    }
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    if (isDown() || m_highlighted) option.state |= QStyle::State_Sunken;
    QStyle::ControlElement element = QStyle::CE_PushButton;
    if (IsCheckType(m_type) || IsRadioType(m_type)) {
      option.state |= m_check == BST_CHECKED         ? QStyle::State_On
                      : m_check == BST_INDETERMINATE ? QStyle::State_NoChange
                                                     : QStyle::State_Off;
      // A push-like check or radio button keeps the push button element, and State_On alone shows
      // that it is checked.
      if (!(m_style & BS_PUSHLIKE)) {
        element = IsRadioType(m_type) ? QStyle::CE_RadioButton : QStyle::CE_CheckBox;
      }
    } else {
      option.state |= QStyle::State_Raised;
      if (m_type == BS_DEFPUSHBUTTON) option.features |= QStyleOptionButton::DefaultButton;
    }
    painter.drawControl(element, option);
  }

 private:
  void PaintOwnerDrawn() {
    WindowRecord* record = Record();
    if (!record || !record->parent) return;
    QPainter painter(this);
    // The device context, the painter and the item are locals, valid only while SendMessage runs;
    // the parent must finish drawing before it returns and keep none of them.
    HDC__ dc;
    dc.painter = &painter;
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = record->id;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (isDown() || m_highlighted ? ODS_SELECTED : 0) | (hasFocus() ? ODS_FOCUS : 0) |
                     (isEnabled() ? 0 : ODS_DISABLED) |
                     ((m_style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? ODS_DEFAULT : 0);
    item.hwndItem = record->hwnd;
    item.hDC = &dc;
    item.rcItem = RECT{0, 0, width(), height()};
    ::SendMessage(record->parent, WM_DRAWITEM, record->id, reinterpret_cast<LPARAM>(&item));
  }

  // The new state is stored before BN_CLICKED goes out, so a handler that asks BM_GETCHECK gets
  // the value after the click. Types without automatic behaviour only notify, leaving the check to
  // the parent.
  void OnClicked() {
    WindowRecord* record = Record();
    if (!record) return;
    if (m_type == BS_AUTOCHECKBOX) {
      m_check = m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    } else if (m_type == BS_AUTO3STATE) {
      // Cycles unchecked 0, checked 1, indeterminate 2, then (2 + 1) % 3 = 0 again.
      m_check = (m_check + 1) % 3;
    } else if (m_type == BS_AUTORADIOBUTTON) {
      UncheckGroup(record->hwnd);
      m_check = BST_CHECKED;
    }
    update();
    NotifyParent(BN_CLICKED);
  }

  // Clears the other automatic radio buttons of this one's group (WS_GROUP to WS_GROUP).
  static void UncheckGroup(HWND self) {
    // Walks back to the nearest sibling with WS_GROUP, or to the first sibling, then forward to
    // the next WS_GROUP. With A (WS_GROUP), B, C, D (WS_GROUP), a click on C starts at A, clears A
    // and B, and stops at D.
    HWND first = self;
    while (!(GetWindowLong(first, GWL_STYLE) & WS_GROUP)) {
      const HWND previous = ::GetWindow(first, GW_HWNDPREV);
      if (!previous) break;
      first = previous;
    }
    for (HWND hwnd = first; hwnd; hwnd = ::GetWindow(hwnd, GW_HWNDNEXT)) {
      // The first window usually carries WS_GROUP itself, so it must not end the loop.
      if (hwnd != first && (GetWindowLong(hwnd, GWL_STYLE) & WS_GROUP)) break;
      // The class is checked as well, since the low style bits mean something else in other window
      // classes.
      const bool autoRadio = GetClassName(hwnd).compare("BUTTON", Qt::CaseInsensitive) == 0 &&
                             (GetWindowLong(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
      if (hwnd != self && autoRadio) ::SendMessage(hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }

  DWORD m_type = BS_PUSHBUTTON;
  DWORD m_style = 0;
  // Kept here rather than in Qt's checked flag, which has no third state.
  UINT m_check = BST_UNCHECKED;
  bool m_highlighted = false;
};

}  // namespace

void RegisterButtonClass() {
  // CS_DBLCLKS is what lets a window class receive WM_LBUTTONDBLCLK, which ClassProc turns into
  // BN_DOUBLECLICKED.
  AddWindowClass(ControlClass<ButtonWidget, CButton>(QStringLiteral("BUTTON"), CS_DBLCLKS | CS_PARENTDC));
}

}  // namespace win::detail

BOOL CButton::Create(const QString& lpszCaption, DWORD dwStyle, const RECT& rect,
                     CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(QStringLiteral("BUTTON"), lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// lParam points at the structure built in PaintOwnerDrawn, so DrawItem must not keep it.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  return TRUE;
}
