/*
 * Builds a dialog window and its controls from a template, runs it modally or modeless, and gives
 * the "#32770" class its default behaviour. Create and DoModal both go through CreateFromTemplate,
 * which makes the window hidden, adds the controls, sends WM_INITDIALOG and only then deals with
 * focus and showing. User input arrives as WM_COMMAND: the class procedure turns WM_CLOSE into
 * IDCANCEL, IsDialogMessage turns Enter and Escape into ids, and the message map leads to OnOK or
 * OnCancel and from there to EndDialog. DoModal and EndDialog share the modal flags and the handle
 * of the disabled owner.
 */
#include "platform/win/Dialog.h"
#include "platform/win/LastActivePopup.h"

#include <QPainter>

#include "platform/win/DeviceContext.h"
#include "platform/win/StandardClasses.h"
#include "platform/win/WinApp.h"

using namespace win::detail;

namespace {

// The button kind is a number in the low style bits, not a set of flags, so it is masked out and
// compared whole; BS_PUSHBUTTON is 0 and could not be found with a plain bit test.
bool IsButtonOfType(HWND hwnd, DWORD type) {
  return GetClassName(hwnd).compare("BUTTON", Qt::CaseInsensitive) == 0 &&
         (static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK) == type;
}

// The dialog class "#32770": Win32's default dialog procedure.
class DialogWidget : public WndWidget<QWidget> {
 public:
  DialogWidget(const CREATESTRUCT&, QWidget* parent) : WndWidget<QWidget>(parent) {}

  LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    WindowRecord* record = Record();
    if (!record) return 0;
    switch (message) {
      case WM_ERASEBKGND:
        if (auto* dc = reinterpret_cast<HDC__*>(wParam); dc && dc->painter) {
          dc->painter->fillRect(rect(), palette().color(QPalette::Window));
        }
        return TRUE;
      case WM_CLOSE: {
        // The command is posted, not sent, so WM_CLOSE has returned before a handler ends the
        // dialog. Without a cancel button the control handle is null, but the command still goes
        // out.
        const HWND cancel = ::GetDlgItem(record->hwnd, IDCANCEL);
        ::PostMessage(record->hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                      reinterpret_cast<LPARAM>(cancel));
        return 0;
      }
      case DM_GETDEFID:
        return MAKELONG(static_cast<WORD>(DefaultId()), DC_HASDEFID);
      case DM_SETDEFID: {
        // The old default must be looked up before m_defId changes, because DefaultId reads it.
        // Only push buttons are restyled, so a check box with the given id keeps its kind.
        const HWND old = ::GetDlgItem(record->hwnd, DefaultId());
        if (old && IsButtonOfType(old, BS_DEFPUSHBUTTON)) ::SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        m_defId = static_cast<int>(wParam);
        const HWND now = ::GetDlgItem(record->hwnd, m_defId);
        if (now && IsButtonOfType(now, BS_PUSHBUTTON)) ::SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
      }
      default:
        return WndBridge::ClassProc(message, wParam, lParam);
    }
  }

 private:
  // An id set by DM_SETDEFID wins; otherwise the first child in z-order styled as default push
  // button counts, and IDOK if there is none.
  int DefaultId() const {
    if (m_defId) return m_defId;
    WindowRecord* record = Record();
    for (HWND child = record ? ::GetTopWindow(record->hwnd) : nullptr; child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (IsButtonOfType(child, BS_DEFPUSHBUTTON)) return ::GetDlgCtrlID(child);
    }
    return IDOK;
  }

  int m_defId = 0;
};

// The first control of a dialog that takes the focus by Tab.
HWND FirstTabStop(HWND dialog) {
  for (HWND child = ::GetTopWindow(dialog); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const DWORD style = static_cast<DWORD>(GetWindowLong(child, GWL_STYLE));
    // The child's own style bit is tested because the dialog itself is still hidden when
    // CreateFromTemplate asks.
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return child;
  }
  return nullptr;
}

}  // namespace

namespace win::detail {
void RegisterDialogClass() {
  AddWindowClass(ControlClass<DialogWidget, CDialog>(QStringLiteral("#32770"), 0));
}
}  // namespace win::detail

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = nIDTemplate;
  m_nIDHelp = nIDTemplate;
  m_pParentWnd = pParentWnd;
  const DialogTemplate* dialogTemplate = FindDialogTemplate(nIDTemplate);
  return dialogTemplate && CreateIndirect(*dialogTemplate, pParentWnd);
}

BOOL CDialog::CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* pParentWnd) {
  // One object holds one window at a time; a second call fails and leaves the first window alone.
  if (m_hWnd) return FALSE;
  m_pParentWnd = pParentWnd;
  return CreateFromTemplate(dialogTemplate, pParentWnd ? pParentWnd->m_hWnd : nullptr, false);
}

BOOL CDialog::CreateFromTemplate(const DialogTemplate& t, HWND parentOrOwner, bool modal) {
  const QFont font = DialogTemplateFont(t);
  const CSize base = DialogBaseUnits(font);
  DWORD style = t.style & ~WS_VISIBLE;  // shown once initialised
  // A modal dialog has to be a top-level window: as a child of the disabled owner it would get no
  // input either.
  if (modal) style &= ~WS_CHILD;
  const bool child = style & WS_CHILD;
  // With base units of 7 by 15 pixels, x = 40 becomes 40 * 7 / 4 = 70 and y = 14 becomes 14 * 15 /
  // 8 = 26, rounded by MulDiv.
  POINT position{MulDiv(t.x, base.cx, 4), MulDiv(t.y, base.cy, 8)};
  // Template positions count from the owner's client area, while a top-level window is placed in
  // screen coordinates. A child's position is already relative to its parent.
  if (!child && parentOrOwner && !(style & DS_ABSALIGN)) ::ClientToScreen(parentOrOwner, &position);
  if (!CreateEx(t.exStyle, QStringLiteral("#32770"), t.caption, style, position.x, position.y,
                MulDiv(t.cx, base.cx, 4), MulDiv(t.cy, base.cy, 8), parentOrOwner, 0)) {
    return FALSE;
  }
  // The handle is kept in a local because m_hWnd becomes null if a handler destroys the window
  // below.
  const HWND hwnd = m_hWnd;
  GetWidget()->setFont(font);  // the controls inherit it
  for (const DialogItem& item : t.items) {
    // An unknown class, or one that cannot make an object, fails the whole dialog rather than
    // leaving a control out.
    const WindowClass* cls = FindWindowClass(item.className);
    CWnd* control = cls && cls->makeObject ? cls->makeObject() : nullptr;
    const bool made =
        control && control->CreateEx(item.exStyle, item.className, item.text, item.style | WS_CHILD,
                                     MulDiv(item.x, base.cx, 4), MulDiv(item.y, base.cy, 8),
                                     MulDiv(item.cx, base.cx, 4), MulDiv(item.cy, base.cy, 8), hwnd,
                                     static_cast<UINT>(item.id));
    if (!made) {
      // No record holds this control yet, so it is deleted here; the earlier ones go with the
      // dialog window.
      delete control;
      ::DestroyWindow(hwnd);
      return FALSE;
    }
    RecordOf(control->m_hWnd)->ownedObjects.emplace_back(control);
  }
  // A pop-up whose template names no place opens centred on its owner, as the desktop's own
  // dialogs do, rather than at the owner's (or the screen's) corner.
  if (!child && ((t.style & DS_CENTER) || (t.x == 0 && t.y == 0))) CenterWindow();
  const HWND focus = FirstTabStop(hwnd);
  const LRESULT setFocus = ::SendMessage(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), 0);
  // OnInitDialog may have destroyed the window. EndDialog alone only hides it, so that case
  // carries on and returns TRUE.
  if (!::IsWindow(hwnd)) return FALSE;
  // A FALSE from OnInitDialog means that it has placed the focus itself.
  if (setFocus && focus && ::IsWindow(focus)) ::SetFocus(focus);
  if ((t.style & WS_VISIBLE) && !modal) ::ShowWindow(hwnd, child ? SW_SHOWNA : SW_SHOWNORMAL);
  return TRUE;
}

INT_PTR CDialog::DoModal() {
  if (m_hWnd) return -1;
  const DialogTemplate* dialogTemplate = FindDialogTemplate(m_nIDTemplate);
  if (!dialogTemplate) return -1;
  HWND owner = nullptr;
  if (m_pParentWnd && ::IsWindow(m_pParentWnd->m_hWnd)) {
    // The parent may be a control deep inside a window; it is the top-level window that must be
    // disabled.
    owner = ::GetAncestor(m_pParentWnd->m_hWnd, GA_ROOT);
  } else if (CWnd* main = AfxGetMainWnd(); main && main != this) {
    // Without a parent the box belongs to the program's window that was active last, so that
    // it opens above it (a top-most bar included), as the class library does.
    owner = ::GetLastActivePopup(main->m_hWnd);
  }
  // The owner is disabled before the dialog exists, as Win32 does.
  if (owner && ::IsWindowEnabled(owner)) {
    ::EnableWindow(owner, FALSE);
    // Remembered only if this call disabled it, so an owner that an outer modal dialog had already
    // disabled stays so afterwards.
    m_hWndDisabledOwner = owner;
  }
  m_nModalResult = -1;
  m_bModal = true;
  // The result and both flags are set before the window is made, since OnInitDialog may already
  // call EndDialog.
  m_bEnded = false;
  if (!CreateFromTemplate(*dialogTemplate, owner, true)) {
    m_bModal = false;
    EnableOwner();
    return -1;
  }
  // OnInitDialog may have ended the dialog already.
  if (!m_bEnded) RunModalLoop(MLF_SHOWONIDLE);
  m_bModal = false;
  // Does nothing if EndDialog has enabled the owner; needed when the loop ends because the window
  // was destroyed.
  EnableOwner();
  if (m_hWnd) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    DestroyWindow();
  }
  if (owner && ::IsWindowVisible(owner)) ::SetActiveWindow(owner);
  return m_nModalResult;
}

void CDialog::EnableOwner() {
  if (m_hWndDisabledOwner) {
    ::EnableWindow(m_hWndDisabledOwner, TRUE);
    m_hWndDisabledOwner = nullptr;
  }
}

// The owner is enabled before the dialog is hidden; otherwise Windows could find no enabled window
// of this program to activate and bring another program forward. The window is not destroyed here:
// DoModal does that after its loop, and a modeless dialog stays hidden until its user destroys it.
void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  if (!m_hWnd) return;
  if (m_bModal) {
    m_bEnded = true;
    EnableOwner();
  }
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_bModal) EndModalLoop(nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // If the data exchange fails, the dialog stays open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
  // Only keys meant for this dialog or one of its controls.
  if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
  return ::IsDialogMessage(m_hWnd, pMsg);
}

void CDialog::MapDialogRect(LPRECT rect) const {
  if (QWidget* widget = GetWidget()) DialogUnitsToPixels(widget->font(), rect);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl) ::SetFocus(pWndCtrl->m_hWnd);
}

void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID); }

DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || !::IsWindow(dialog) || msg->message != WM_KEYDOWN) return FALSE;
  if (msg->wParam != VK_RETURN && msg->wParam != VK_ESCAPE) return FALSE;
  const HWND focus = msg->hwnd;
  // The focused control is asked first whether it wants the key itself, as a multi-line edit may
  // want Enter.
  const UINT code = focus && focus != dialog
                        ? static_cast<UINT>(::SendMessage(focus, WM_GETDLGCODE, msg->wParam,
                                                          reinterpret_cast<LPARAM>(msg)))
                        : 0;
  if (code & DLGC_WANTALLKEYS) return FALSE;
  int id = IDCANCEL;
  if (msg->wParam == VK_RETURN) {
    // Enter on a focused push button presses that button, not the dialog's default one.
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      id = ::GetDlgCtrlID(focus);
    } else {
      const DWORD defId = static_cast<DWORD>(::SendMessage(dialog, DM_GETDEFID, 0, 0));
      id = HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK;
    }
  }
  // With no control of that id the command is still sent, so Escape works in a dialog without a
  // cancel button.
  const HWND control = ::GetDlgItem(dialog, id);
  if (control && !::IsWindowEnabled(control)) return TRUE;  // a disabled button: nothing
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(control));
  return TRUE;
}
