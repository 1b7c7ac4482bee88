/*
 * Implements CWnd, the object side of a window, on top of records that tie a handle to a Qt
 * widget, its bridge and the one object bound to it. CreateEx builds the record and binds the
 * object; later calls look the record up by handle again, because window code may destroy the
 * window while it runs. A message passes from WindowProc through OnWndMsg to the message maps, and
 * on to DefWindowProc and the class procedure if no handler takes it. Commands, notifications,
 * scrolling, item drawing and colour requests are offered first to the control they concern. Much
 * of the rest forwards to the Win32-style functions.
 */
#include "platform/win/Wnd.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "platform/win/ScrollBar.h"
#include "platform/win/ScrollLogic.h"
#include "platform/win/WindowBounds.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WndBridge.h"

using namespace win::detail;

namespace {

// For these four messages a map entry must also fit the notification code and the id range; for
// other messages FindMessageEntry ignores both.
bool IsKindEntry(UINT message) {
  return message == WM_COMMAND || message == WM_NOTIFY ||
         message == WM_REFLECT_BASE + WM_COMMAND || message == WM_REFLECT_BASE + WM_NOTIFY;
}

// Destroys whatever windows are left when the application object goes, while Qt still works.
void DestroyWindowsAtExit() { DestroyAllWindows(); }

// Runs on every window creation but registers once per application object. Qt runs a post routine
// when the application object goes, so a later application object needs a registration of its own.
void EnsureExitCleanup() {
  static QCoreApplication* registeredFor = nullptr;
  QCoreApplication* app = QCoreApplication::instance();
  if (app && app != registeredFor) {
    registeredFor = app;
    qAddPostRoutine(&DestroyWindowsAtExit);
  }
}

}  // namespace

// ---- Message maps -------------------------------------------------------------------------

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The search loops stop at the entry whose pfn is null, so each table must end with one. The
  // null base pointer in the map below likewise ends the walk from derived to base class.
  static const AFX_MSGMAP_ENTRY kEntries[] = {{0, 0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP kMap = {nullptr, &kEntries[0]};
  return &kMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Walks the maps from the most derived class to the base, and the first fit wins, so a derived
// class's entry hides the base's entry for the same message.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  const bool kind = IsKindEntry(message);
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      // An entry covers a closed range of messages: the colour entry of CWnd's own map takes
      // WM_CTLCOLORMSGBOX, WM_CTLCOLORSTATIC and everything between.
      if (message < e->nMessage || message > e->nLastMessage) continue;
      if (kind && (e->nCode != code || id < e->nID || id > e->nLastID)) continue;
      return e;
    }
  }
  return nullptr;
}

// Returns TRUE as soon as a handler accepts, FALSE if none does. Unlike FindMessageEntry it
// compares nMessage exactly and goes on to the next entry after a refusal. A null pResult is
// replaced by a local, so handlers can write their result without checking.
BOOL CCmdTarget::OnCmdMsg(UINT nID, UINT nKind, UINT nCode, WPARAM wParam, LPARAM lParam,
                          LRESULT* pResult) {
  LRESULT local = 0;
  LRESULT* result = pResult ? pResult : &local;
  // Every matching entry in turn, so that an _EX handler returning FALSE passes it on.
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (e->nMessage != nKind || e->nCode != nCode || nID < e->nID || nID > e->nLastID) continue;
      if (e->pfn(this, nKind, wParam, lParam, result)) return TRUE;
    }
  }
  return FALSE;
}

// The colour entry serves seven messages with one handler. The distance from WM_CTLCOLORMSGBOX is
// the control type, so WM_CTLCOLORSTATIC arrives in OnCtlColor as 6. The handler gets a null
// device context, and lParam names the control.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_NCDESTROY()
  ON_WM_DRAWITEM()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  SONVIA_MSG_ENTRY(WM_CTLCOLORMSGBOX, WM_CTLCOLORSTATIC, 0, 0, 0,
                   *result = reinterpret_cast<LRESULT>(self->OnCtlColor(
                       nullptr, CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),
                       message - WM_CTLCOLORMSGBOX));
                   return TRUE;)
END_MESSAGE_MAP()

// ---- Objects and handles ------------------------------------------------------------------

const CWnd CWnd::wndTop(HWND_TOP);
// These objects hold one of Win32's special z-order values instead of a window's handle, so that
// SetWindowPos can take them where it takes a window to insert after.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

// Deleting the object destroys its window, but only while the record still names this object.
// After UnsubclassWindow, or once SubclassWindow has put another object in its place, m_hWnd is
// null and the window lives on.
CWnd::~CWnd() {
  // Objects outliving the application (the z-order placeholders) have nothing to destroy.
  if (!m_hWnd || !OnUiThread()) return;
  WindowRecord* record = WindowRegistry::Instance().Find(m_hWnd);
  if (record && record->object == this) {
    if (record->destroying) {
      record->object = nullptr;  // deleted from inside its own destruction
    } else {
      DestroyRecord(record);
    }
  }
  m_hWnd = nullptr;
}

// Makes nothing, in contrast to FromHandle, but it also returns an object that FromHandle made
// earlier.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  WindowRecord* record = RecordOf(hwnd);
  return record ? record->object : nullptr;
}

// Gives a window without an object one of the type its class asks for, or a plain CWnd. The record
// owns that object, so callers must not delete it, and SubclassWindow recognises it by its place
// in ownedObjects.
CWnd* CWnd::FromHandle(HWND hwnd) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record) return nullptr;
  if (record->object) return record->object;
  CWnd* object = record->wndClass && record->wndClass->makeObject ? record->wndClass->makeObject()
                                                                  : new CWnd;
  record->ownedObjects.emplace_back(object);
  object->BindHandle(hwnd);
  return object;
}

// Links both ways, object to handle and record to object. An object bound before keeps its m_hWnd,
// so callers must deal with it first: SubclassWindow clears it, Attach refuses.
void CWnd::BindHandle(HWND hwnd) {
  m_hWnd = hwnd;
  if (WindowRecord* record = WindowRegistry::Instance().Find(hwnd)) record->object = this;
}

// Forces WS_CHILD, so a parent with a live window is required. The last argument is ignored, and
// WM_CREATE gets a null lpCreateParams unless PreCreateWindow sets one.
BOOL CWnd::Create(const QString& lpszClassName, const QString& lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, void*) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// Turns the rectangle's edges into position and size: left 10, top 20, right 110, bottom 70
// becomes 100 x 50 at (10, 20).
BOOL CWnd::CreateEx(DWORD dwExStyle, const QString& lpszClassName, const QString& lpszWindowName,
                    DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, void* lpParam) {
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top,
                  pParentWnd ? pParentWnd->m_hWnd : nullptr, nID, lpParam);
}

// Makes the widget and its record, binds this object, applies styles and geometry, then sends
// WM_CREATE and shows the window last. PreCreateWindow may rewrite the request, so everything
// after it reads cs and not the arguments. Returns FALSE if the object already has a window, the
// class cannot make a widget, the parent is not valid, or the window is gone before the end.
BOOL CWnd::CreateEx(DWORD dwExStyle, const QString& lpszClassName, const QString& lpszWindowName,
                    DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hWndParent,
                    UINT nIDorMenu, void* lpParam) {
  if (m_hWnd || !OnUiThread()) return FALSE;
  CREATESTRUCT cs{lpParam, AfxGetInstanceHandle(),
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nIDorMenu)),
                  hWndParent, nHeight, nWidth, y, x, static_cast<LONG>(dwStyle),
                  lpszWindowName, lpszClassName, dwExStyle};
  if (!PreCreateWindow(cs)) return FALSE;
  const WindowClass* wndClass = FindWindowClass(cs.lpszClass.isEmpty() ? "AfxWnd" : cs.lpszClass);
  if (!wndClass || !wndClass->makeWidget) return FALSE;
  const DWORD style = static_cast<DWORD>(cs.style);
  const bool child = style & WS_CHILD;
  const bool messageOnly = cs.hwndParent == HWND_MESSAGE;
  WindowRecord* parent = messageOnly ? nullptr : RecordOf(cs.hwndParent);
  // A child needs a live parent. A top-level window may have none, but a handle that names no
  // window is refused; HWND_MESSAGE is exempt, being a marker and not a window.
  if ((child && !parent) || (cs.hwndParent && !messageOnly && !parent)) return FALSE;

  WndBridge* bridge =
      wndClass->makeWidget(cs, child ? parent->bridge->ClientWidget() : nullptr);
  if (!bridge) return FALSE;
  auto* record = new WindowRecord;
  record->widget = bridge->Widget();
  record->bridge = bridge;
  record->wndClass = wndClass;
  record->style = style & ~WS_VISIBLE;  // shown after WM_CREATE
  record->exStyle = cs.dwExStyle;
  // The menu field does double duty: for a child it carries the control id, for a top-level window
  // it is a menu, so the id stays 0.
  record->id = child ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(cs.hMenu)) : 0;
  record->parent = child ? cs.hwndParent : nullptr;
  // Owners are top-level windows. If a popup is given a button as its parent, the window around
  // that button becomes the owner.
  record->owner = !child && parent ? ::GetAncestor(cs.hwndParent, GA_ROOT) : nullptr;
  record->messageOnly = messageOnly;
  // A window owned by a top-most one is top-most too, so that it opens above its owner.
  if (WindowRecord* owner = RecordOf(record->owner); owner && (owner->exStyle & WS_EX_TOPMOST)) {
    record->exStyle |= WS_EX_TOPMOST;
  }
  // The record has to be registered before BindHandle, which finds it by handle, and the object
  // bound before PreSubclassWindow, whose overrides may use m_hWnd.
  const HWND hwnd = WindowRegistry::Instance().Add(record);
  bridge->SetRecord(record);
  EnsureExitCleanup();
  BindHandle(hwnd);
  PreSubclassWindow();

  QWidget* widget = record->widget;
  // WM_MOUSEMOVE comes with or without a button held.
  widget->setMouseTracking(true);
  bridge->ClientWidget()->setMouseTracking(true);
  // Win32 puts a new child at the bottom of its siblings, so the first one made is on top.
  // A child is hidden until it is shown; Qt would show it together with its parent.
  if (child) {
    widget->lower();
    widget->hide();
  }
  // Reads the extended style from the record, so the top-most bit taken over from the owner must
  // already be there. It does nothing for a child.
  ApplyWindowFlags(record);
  widget->setEnabled(!(style & WS_DISABLED));
  bridge->SetText(cs.lpszName);
  bridge->ApplyStyle(record->style, record->exStyle);
  if (record->exStyle & WS_EX_LAYERED) ApplyLayeredStyle(record);
  record->settingGeometry = true;
  // Bounded before anything is drawn; every later resize of the widget keeps to the bound.
  widget->setMaximumSize(win::MaxWindowSize());
  const QSize asked = win::BoundedWindowSize(QSize(cs.cx, cs.cy));
  if (child) {
    widget->setGeometry(QRect(QPoint(cs.x, cs.y), bridge->WindowSizeFor(asked)));
  } else {
    widget->move(cs.x, cs.y);
    widget->resize(asked);
  }
  // Qt holds back move and resize events of a hidden widget until it is shown. They are delivered
  // here, while settingGeometry is still set, and not later in the middle of the first show.
  FlushPendingGeometryEvents(widget);
  record->settingGeometry = false;
  if (!child) QueryMinMaxInfo(record);
  // WM_GETMINMAXINFO has just run window code, which may have destroyed the window. The check goes
  // by handle because record could now dangle; the same holds for the checks further down.
  if (!::IsWindow(hwnd)) return FALSE;
  // Must follow QueryMinMaxInfo: both set the widget's minimum and maximum size, and the other
  // order would undo the fixed size of a captioned window without a sizing border.
  if (!child) KeepUnsizableFrame(record);

  const LRESULT created = Dispatch(record, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
  if (!::IsWindow(hwnd)) return FALSE;
  // A WM_CREATE handler vetoes the window by answering -1; any other value lets creation go on.
  if (created == -1) {
    ::DestroyWindow(hwnd);
    return FALSE;
  }
  record->created = true;
  record->bridge->ReportGeometry(false);
  if (!::IsWindow(hwnd)) return FALSE;
  // The local style still has the bit that was held back from the record. It is added to the
  // record's present style, so changes made during WM_CREATE survive. A top-level window is
  // activated on showing, a child is not.
  if (style & WS_VISIBLE) {
    record->style |= WS_VISIBLE;
    ApplyVisibility(record, !child);
  }
  return TRUE;
}

BOOL CWnd::DestroyWindow() { return ::DestroyWindow(m_hWnd); }

// Binds this object to an existing window. An object that FromHandle made gives way, but one bound
// by other code does not, and the call fails. It also fails if this object already has a window.
BOOL CWnd::SubclassWindow(HWND hwnd) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record || m_hWnd) return FALSE;
  if (CWnd* current = record->object) {
    bool layerMade = false;
    for (const auto& owned : record->ownedObjects) layerMade = layerMade || owned.get() == current;
    if (!layerMade) return FALSE;
    current->m_hWnd = nullptr;  // kept alive with the record; it may be on the stack
  }
  BindHandle(hwnd);
  PreSubclassWindow();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  return pParent && SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)));
}

// Parts object and window without destroying either. With m_hWnd null, the destructor leaves the
// window alone.
HWND CWnd::UnsubclassWindow() {
  const HWND hwnd = m_hWnd;
  if (WindowRecord* record = RecordOf(hwnd); record && record->object == this) {
    record->object = nullptr;
  }
  m_hWnd = nullptr;
  return hwnd;
}

// Stricter than SubclassWindow: it refuses a window with any bound object, even one made by
// FromHandle, and does not call PreSubclassWindow.
BOOL CWnd::Attach(HWND hwnd) {
  WindowRecord* record = RecordOf(hwnd);
  if (!record || m_hWnd || record->object) return FALSE;
  BindHandle(hwnd);
  return TRUE;
}

HWND CWnd::Detach() { return UnsubclassWindow(); }

QWidget* CWnd::GetWidget() const {
  WindowRecord* record = RecordOf(m_hWnd);
  return record ? record->widget : nullptr;
}

QWidget* CWnd::GetClientWidget() const {
  WindowRecord* record = RecordOf(m_hWnd);
  return record && record->bridge ? record->bridge->ClientWidget() : nullptr;
}

// ---- Messages -----------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// Goes through the children from top to bottom and, with bDeep, sends to each child before its own
// children. With bOnlyPerm a child without an object is passed over, though its descendants are
// still visited.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                    BOOL bOnlyPerm) const {
  for (HWND child = ::GetTopWindow(m_hWnd); child;) {
    // Read before sending, since the handler may destroy the child or move it among its siblings.
    const HWND next = ::GetWindow(child, GW_HWNDNEXT);
    if (!bOnlyPerm || FromHandlePermanent(child)) ::SendMessage(child, message, wParam, lParam);
    if (bDeep) {
      // FromHandle makes an object where there is none, so that the recursion has something to run
      // on. A child destroyed by the message gives null and ends that branch.
      if (CWnd* wnd = FromHandle(child)) wnd->SendMessageToDescendants(message, wParam, lParam, TRUE, bOnlyPerm);
    }
    child = next;
  }
}

// Passes on the message as it was dispatched, not the arguments the handler holds, so changing
// those has no effect here. Outside a dispatch for this window there is no frame and the answer is
// 0.
LRESULT CWnd::Default() {
  DispatchFrame* frame = CurrentFrame(m_hWnd);
  return frame ? DefWindowProc(frame->message, frame->wParam, frame->lParam) : 0;
}

// A handler that deletes this object must report the message as handled, since after FALSE
// DefWindowProc is called on the object. After TRUE just the local result is read.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

// Ends in the procedure of the window's class. A window that is already gone gives 0.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* record = RecordOf(m_hWnd);
  return record ? CallClassProcedure(record, message, wParam, lParam) : 0;
}

// WM_COMMAND and WM_NOTIFY take their own route, because their entries are picked by id and code;
// OnCommand and OnNotify take those out of the message. Other messages go to the first fitting map
// entry. A handled command answers 1.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    LRESULT result = 0;
    if (!OnNotify(wParam, lParam, &result)) return FALSE;
    *pResult = result;
    return TRUE;
  }
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0);
  // Nothing may touch this object after the handler: it may have deleted itself.
  return entry ? entry->pfn(this, message, wParam, lParam, pResult) : FALSE;
}

// The control itself is asked first, then this window's map. A button with id 1001 that is clicked
// sends wParam 0x03E9, which splits into id 1001 and code 0 (BN_CLICKED). A menu command has no
// control and goes straight to the map.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const HWND control = reinterpret_cast<HWND>(lParam);
  if (control) {
    if (ReflectToChild(control, WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
    // A control without an id cannot be told apart in the parent's map, so it has only its own
    // reflected handlers.
    if (id == 0) return FALSE;
  }
  return OnCmdMsg(id, WM_COMMAND, HIWORD(wParam), wParam, lParam, nullptr);
}

// Same order as OnCommand, but id and code come from the header, and the handler's result goes
// back to the sender through pResult.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return FALSE;
  if (header->hwndFrom && ReflectToChild(header->hwndFrom, WM_NOTIFY, wParam, lParam, pResult)) {
    return TRUE;
  }
  return OnCmdMsg(static_cast<UINT>(header->idFrom), WM_NOTIFY, header->code, wParam, lParam,
                  pResult);
}

// Uses FromHandlePermanent so that asking does not make an object: a control without one has no
// handlers to offer the message to.
BOOL CWnd::ReflectToChild(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT* pResult) {
  CWnd* child = FromHandlePermanent(hWndChild);
  return child ? child->OnChildNotify(message, wParam, lParam, pResult) : FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Adds WM_REFLECT_BASE to the message, which lets a control's map tell what it sent its parent
// from what was sent to it. Commands and notifications are looked up with id 0, so a reflected
// entry's id range has to include 0. Messages not named here return FALSE and stay with the
// parent.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT local = 0;
  LRESULT* result = pResult ? pResult : &local;
  switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_PARENTNOTIFY:
      return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, result);
    case WM_COMMAND:
      if (!OnCmdMsg(0, WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), wParam, lParam, result)) {
        return FALSE;
      }
      *result = 1;
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      return header && OnCmdMsg(0, WM_REFLECT_BASE + WM_NOTIFY, header->code, wParam, lParam, result);
    }
    default:
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // A reflected colour request counts only when the control gives a brush.
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, result) && *result != 0;
      }
      return FALSE;
  }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers the message to the target window and then to each parent in turn, up to and including
// hWndStop, until one takes it. Windows without an object are skipped. If hWndStop is not on the
// way, the walk ends at the top.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  int depth = 0;
  // The depth limit ends the walk even if the parent chain should ever loop.
  for (HWND hwnd = pMsg->hwnd; hwnd && depth < 64; hwnd = ::GetParent(hwnd), ++depth) {
    CWnd* wnd = FromHandlePermanent(hwnd);
    if (wnd && wnd->PreTranslateMessage(pMsg)) return TRUE;
    if (hwnd == hWndStop) break;
  }
  return FALSE;
}

// ---- Base handlers that reflect -----------------------------------------------------------

void CWnd::OnNcDestroy() {
  // Default needs m_hWnd to find the current message, so it comes before FinishNcDestroy. The
  // record is looked up afterwards, not held across the call. An override should call this base
  // handler, or this last step is not reached.
  Default();
  if (WindowRecord* record = WindowRegistry::Instance().Find(m_hWnd)) FinishNcDestroy(record);
}

// Lets the control choose its own brush before the default does. The message and its raw
// parameters come from the current frame, since the handler's arguments no longer say which colour
// message it was.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
  if (DispatchFrame* frame = CurrentFrame(m_hWnd); frame && pWnd) {
    LRESULT result = 0;
    if (ReflectToChild(pWnd->m_hWnd, frame->message, frame->wParam, frame->lParam, &result)) {
      return reinterpret_cast<HBRUSH>(result);
    }
  }
  return reinterpret_cast<HBRUSH>(Default());
}

// The control that is to be drawn gets the request first; the default sees it only if the control
// does not take it.
void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (lpDrawItemStruct &&
      ReflectToChild(lpDrawItemStruct->hwndItem, WM_DRAWITEM, static_cast<WPARAM>(nIDCtl),
                     reinterpret_cast<LPARAM>(lpDrawItemStruct), nullptr)) {
    return;
  }
  Default();
}

// A null pScrollBar means that no scroll bar control is involved, and the default handles the
// message. Otherwise the control gets the raw parameters from the frame, not the decoded
// arguments.
void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
  DispatchFrame* frame = CurrentFrame(m_hWnd);
  if (pScrollBar && frame &&
      ReflectToChild(pScrollBar->m_hWnd, WM_HSCROLL, frame->wParam, frame->lParam, nullptr)) {
    return;
  }
  Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
  DispatchFrame* frame = CurrentFrame(m_hWnd);
  if (pScrollBar && frame &&
      ReflectToChild(pScrollBar->m_hWnd, WM_VSCROLL, frame->wParam, frame->lParam, nullptr)) {
    return;
  }
  Default();
}

// ---- State, geometry, relations -----------------------------------------------------------

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  // The minimized and maximized bits are masked out before comparing, so they count as a change
  // only when dwAdd names them.
  const DWORD style = GetStyle() & ~(WS_MINIMIZE | WS_MAXIMIZE);
  // Removal comes before adding, so a bit in both masks ends up set. With style 0110, remove 0100
  // and add 0001 the result is 0011.
  const DWORD changed = (style & ~dwRemove) | dwAdd;
  if (!m_hWnd || style == changed) return FALSE;
  ::SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
  // The fixed flags hold size, place, z-order and activation, which leaves the effect to what the
  // caller adds, such as SWP_FRAMECHANGED.
  if (nFlags) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  }
  return TRUE;
}

// Like ModifyStyle, FALSE means that nothing changed or there is no window; here no bits are
// masked out.
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  const DWORD style = GetExStyle();
  const DWORD changed = (style & ~dwRemove) | dwAdd;
  if (!m_hWnd || style == changed) return FALSE;
  ::SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(changed));
  if (nFlags) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  }
  return TRUE;
}

// Goes by message, as GetFont does, so a window that handles WM_SETFONT and WM_GETFONT itself
// stays in charge of its font.
void CWnd::SetFont(HFONT font, BOOL bRedraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), MAKELPARAM(bRedraw ? 1 : 0, 0));
}

HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0)); }

// A null pWndInsertAfter is the same value as HWND_TOP, so it raises the window unless nFlags has
// SWP_NOZORDER.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy,
                        nFlags);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL bRepaint) {
  if (rect) {
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left,
                 rect->bottom - rect->top, bRepaint);
  }
}

// A RECT is laid out as two POINTs, top left and bottom right, so both corners are mapped in one
// call. The null window stands for the screen.
void CWnd::ClientToScreen(LPRECT rect) const {
  if (rect) ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(rect), 2);
}

void CWnd::ScreenToClient(LPRECT rect) const {
  if (rect) ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2);
}

void CWnd::MapWindowPoints(CWnd* pWndTo, LPRECT rect) const {
  if (rect) {
    ::MapWindowPoints(m_hWnd, pWndTo ? pWndTo->m_hWnd : nullptr, reinterpret_cast<POINT*>(rect), 2);
  }
}

// Centres a child in its parent's client area, and a top-level window over its owner, else the
// active window, else the primary screen. The size stays as it is.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  WindowRecord* record = RecordOf(m_hWnd);
  if (!record) return;
  CRect window;
  GetWindowRect(&window);
  CRect area;
  const bool child = GetStyle() & WS_CHILD;
  HWND center = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd);
  // An owner the user cannot see (a hidden or empty window) gives way to the window they are
  // working in.
  auto seen = [this](HWND w) {
    CRect r;
    // The window itself is ruled out because it can be the active one, and centring it over itself
    // would leave it where it is.
    return w && w != m_hWnd && ::IsWindowVisible(w) && !::IsIconic(w) && ::GetWindowRect(w, &r) && !r.IsRectEmpty();
  };
  if (!child && !seen(center)) center = ::GetActiveWindow();
  // A child's area is in the parent's client coordinates and the others are in screen coordinates,
  // which is what SetWindowPos takes for each kind of window.
  if (child) {
    ::GetClientRect(center, &area);
  } else if (seen(center)) {
    ::GetWindowRect(center, &area);
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = FromQRect(screen->availableGeometry());
  }
  // In an area from 0 to 1920 a window 400 wide lands at 760. One wider than the area sticks out
  // evenly: 1000 in 800 gives -100.
  const int x = area.left + (area.Width() - window.Width()) / 2;
  const int y = area.top + (area.Height() - window.Height()) / 2;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
  return FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : nullptr));
}

// An owner set through SetOwner wins; without one the parent stands in.
CWnd* CWnd::GetOwner() const { return m_hWndOwner ? FromHandle(m_hWndOwner) : GetParent(); }

// Keeps two values: the object remembers the exact window given, for GetOwner, while the record of
// a top-level window gets that window's root. For a child just the first changes. ApplyVisibility
// brings the record's owner to the native window when it next shows a hidden one.
void CWnd::SetOwner(CWnd* pOwnerWnd) {
  m_hWndOwner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr;
  WindowRecord* record = RecordOf(m_hWnd);
  if (record && !(record->style & WS_CHILD)) {
    record->owner = m_hWndOwner ? ::GetAncestor(m_hWndOwner, GA_ROOT) : nullptr;
  }
}

void CWnd::CheckDlgButton(int nID, UINT nCheck) { SendDlgItemMessage(nID, BM_SETCHECK, nCheck); }

UINT CWnd::IsDlgButtonChecked(int nID) const {
  return static_cast<UINT>(SendDlgItemMessage(nID, BM_GETCHECK));
}

// Both ends of the range are included. An nIDCheck outside it clears the whole group.
void CWnd::CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck) {
  for (int id = nIDFirst; id <= nIDLast; ++id) {
    SendDlgItemMessage(id, BM_SETCHECK, id == nIDCheck ? BST_CHECKED : BST_UNCHECKED);
  }
}

// ---- Window scroll bars -------------------------------------------------------------------

namespace {

// Gives null when the window is gone or has no such bar; the scroll methods below then answer
// FALSE or 0.
ScrollBarLogic* WindowBar(HWND hwnd, int nBar) {
  WindowRecord* record = RecordOf(hwnd);
  return record && record->bridge ? record->bridge->WindowScrollBar(nBar) : nullptr;
}

// Win32 shows a window's scroll bar while there is something to scroll (or keeps it,
// disabled, with SIF_DISABLENOSCROLL) and hides it otherwise, with its style bit.
void SyncScrollStyle(HWND hwnd, int nBar, bool keepDisabled) {
  WindowRecord* record = RecordOf(hwnd);
  ScrollBarLogic* logic = WindowBar(hwnd, nBar);
  if (!record || !logic) return;
  const DWORD bit = nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  const bool needed = logic->RangeNeeded();
  // Decided anew on every call: a range set without SIF_DISABLENOSCROLL hides an unneeded bar even
  // if an earlier call had kept it. SetScrollRange does not pass that flag.
  if (needed || keepDisabled) {
    record->style |= bit;
  } else {
    record->style &= ~bit;
  }
  logic->Bar()->setEnabled(needed);
  record->bridge->ApplyStyle(record->style, record->exStyle);
}

}  // namespace

// The new values go in first, because SyncScrollStyle asks the bar whether its range needs
// scrolling. TRUE means the bar exists, it is not the position.
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO info, BOOL bRedraw) {
  ScrollBarLogic* logic = WindowBar(m_hWnd, nBar);
  if (!logic || !info) return FALSE;
  logic->SetInfo(*info, bRedraw != FALSE);
  SyncScrollStyle(m_hWnd, nBar, info->fMask & SIF_DISABLENOSCROLL);
  return TRUE;
}

// What the caller put in fMask is overwritten by nMask, which alone picks the fields to fill.
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO info, UINT nMask) const {
  ScrollBarLogic* logic = WindowBar(m_hWnd, nBar);
  if (!logic || !info) return FALSE;
  info->fMask = nMask;
  logic->GetInfo(info);
  return TRUE;
}

// Leaves the bar's style bit and enabled state as they are. A result of 0 may be a position or a
// missing bar.
int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
  ScrollBarLogic* logic = WindowBar(m_hWnd, nBar);
  return logic ? logic->SetPos(nPos, bRedraw != FALSE) : 0;
}

int CWnd::GetScrollPos(int nBar) const {
  ScrollBarLogic* logic = WindowBar(m_hWnd, nBar);
  return logic ? logic->Pos() : 0;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  SetScrollInfo(nBar, &info, bRedraw);
}

// The structure starts zeroed, so a window without that bar reports the range 0 to 0. Either
// pointer may be null.
void CWnd::GetScrollRange(int nBar, LPINT minPos, LPINT maxPos) const {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  GetScrollInfo(nBar, &info, SIF_RANGE);
  if (minPos) *minPos = info.nMin;
  if (maxPos) *maxPos = info.nMax;
}

int CWnd::GetScrollLimit(int nBar) const {
  ScrollBarLogic* logic = WindowBar(m_hWnd, nBar);
  return logic ? logic->Limit() : 0;
}

// Touches only the bits of bars the window really has. The range is not looked at and the bar is
// not enabled or disabled, so the next SetScrollInfo decides again and may undo this.
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) {
  WindowRecord* record = RecordOf(m_hWnd);
  if (!record) return;
  DWORD bits = 0;
  if ((nBar == SB_VERT || nBar == SB_BOTH) && WindowBar(m_hWnd, SB_VERT)) bits |= WS_VSCROLL;
  if ((nBar == SB_HORZ || nBar == SB_BOTH) && WindowBar(m_hWnd, SB_HORZ)) bits |= WS_HSCROLL;
  if (bShow) {
    record->style |= bits;
  } else {
    record->style &= ~bits;
  }
  record->bridge->ApplyStyle(record->style, record->exStyle);
}
