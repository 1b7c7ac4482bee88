/*
 * Turns a class's list of handler macros into a static table, in which each entry pairs the
 * message, code and id range it applies to with a small function that unpacks wParam and lParam
 * and calls the member function. GetMessageMap is virtual and yields the table of the object's
 * most derived class; each table leads to its base class's table through a function pointer. An
 * entry's function reports by its return value whether the message was handled, and passes the
 * message's own result separately through `result`. The handlers are called by name on the class
 * being mapped, so a missing handler or a wrong signature shows up when the class is compiled.
 */
#pragma once
// Message maps: a table per class that names the handler of each message, command and
// notification it takes, searched from the most derived class to CWnd. A class declares
//
//   class CMyDlg : public CDialog { ... DECLARE_MESSAGE_MAP() };
//
// and its source file holds
//
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//     ON_WM_TIMER()
//     ON_MESSAGE(WM_VT_PLAYSTATUS, &CMyDlg::OnPlayStatus)
//     ON_BN_CLICKED(1005, &CMyDlg::OnActionButton)
//   END_MESSAGE_MAP()
//
// ON_WM_<MESSAGE>() calls the handler with the class library's name and signature (OnTimer,
// OnSize, ...); the handler is found in the class or its bases. A handler that wants the
// default handling as well calls the base class's handler (CWnd::OnTimer(nIDEvent)), which
// runs Default().

#include "platform/win/WinStructs.h"
#include "platform/win/WinCodes.h"
#include "platform/win/WinMessages.h"

// Declarations are enough here, because the macros' bodies are compiled only where a map is
// written. A source file whose map uses CWnd::FromHandle or CDC::FromHandle needs the full class
// there.
class CCmdTarget;
class CWnd;
class CDC;  // the painting layer's device context; it provides CDC::FromHandle(HDC)
class CScrollBar;

// Marks message handlers in class declarations, as in the class library.
#define afx_msg

// A handler thunk: returns TRUE when the message was handled, with its result in *result.
using AFX_PMSG = BOOL (*)(CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT* result);

// The entry macro fills these fields by position, so their order here and in the macro must stay
// the same. Entries for plain messages leave the code and both ids at 0.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;      // a window message, WM_COMMAND, WM_NOTIFY, or WM_REFLECT_BASE + those
  UINT nLastMessage;  // the last message of a range (nMessage for one message)
  UINT nCode;         // the notification code of command and notify entries
  UINT nID;           // the control id range of command and notify entries
  UINT nLastID;
  AFX_PMSG pfn;       // null ends the table
};

// The base table is reached through a function and not by its address, so a map does not depend on
// the order in which the source files' static data is set up.
struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// The scroll bar control behind a WM_HSCROLL/WM_VSCROLL lParam (null for window scroll bars).
CScrollBar* AfxScrollBarFromHandle(HWND hwnd);

// The static function lets a derived class name this table without an object; the virtual one
// finds the table of the object's real class. The macro leaves the access at protected, so members
// declared after it need their own access specifier.
#define DECLARE_MESSAGE_MAP()                     \
 protected:                                       \
  static const AFX_MSGMAP* GetThisMessageMap();   \
  const AFX_MSGMAP* GetMessageMap() const override;

// Opens a function and an array that END_MESSAGE_MAP closes, so only entry macros may stand
// between the two. ThisClass is the type the entries cast the target to, and TheBaseClass is used
// by the closing macro. Because the entries' lambdas are written inside a member function, they
// can call protected and private handlers.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                   \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                               \
    using ThisClass = theClass;                                                  \
    using TheBaseClass = baseClass;                                              \
    static const AFX_MSGMAP_ENTRY kEntries[] = {

// Adds the row with the null function that ends the table, since no length is stored. Both the
// rows and the map are static, so the returned pointer stays valid for callers to keep.
#define END_MESSAGE_MAP()                                                           \
  { 0, 0, 0, 0, 0, nullptr }                                                        \
  }                                                                                 \
  ;                                                                                 \
  static const AFX_MSGMAP kMap = {&TheBaseClass::GetThisMessageMap, &kEntries[0]}; \
  return &kMap;                                                                     \
  }

// One entry whose thunk runs `body` with `self` (the object), `message`, `wParam`, `lParam`
// and `result` in scope, returning TRUE when handled.
#define SONVIA_MSG_ENTRY(msg_, lastMsg_, code_, id_, lastId_, body_)                     \
  {static_cast<UINT>(msg_), static_cast<UINT>(lastMsg_), static_cast<UINT>(code_),       \
   static_cast<UINT>(id_), static_cast<UINT>(lastId_),                                    \
   [](CCmdTarget* target_, UINT message_, WPARAM wParam_, LPARAM lParam_,                 \
      LRESULT* result_) -> BOOL {                                                         \
     [[maybe_unused]] auto* self = static_cast<ThisClass*>(target_);                      \
     [[maybe_unused]] const UINT message = message_;                                      \
     [[maybe_unused]] const WPARAM wParam = wParam_;                                      \
     [[maybe_unused]] const LPARAM lParam = lParam_;                                      \
     [[maybe_unused]] LRESULT* result = result_;                                          \
     body_                                                                                \
   }},
// An entry for one message, with no code or id. The preprocessor splits arguments at commas, so a
// body may contain commas only inside parentheses; braces do not protect them.
#define SONVIA_ON(msg_, body_) SONVIA_MSG_ENTRY(msg_, msg_, 0, 0, 0, body_)

// Any message: LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
  SONVIA_ON(message, *result = (self->*(memberFxn))(wParam, lParam); return TRUE;)

// Commands and control notifications (WM_COMMAND). ON_COMMAND also takes BN_CLICKED (0).
#define ON_COMMAND(id, memberFxn) \
  SONVIA_MSG_ENTRY(WM_COMMAND, WM_COMMAND, 0, id, id, (self->*(memberFxn))(); return TRUE;)
// The handler is told which command arrived: for ids 100 to 109, command 103 calls it with 103.
// The id is the low word of wParam; the high word holds the notification code.
#define ON_COMMAND_RANGE(id, lastId, memberFxn)                 \
  SONVIA_MSG_ENTRY(WM_COMMAND, WM_COMMAND, 0, id, lastId,       \
                   (self->*(memberFxn))(LOWORD(wParam)); return TRUE;)
// The handler gets no arguments, neither the control's id nor its handle; use the range form when
// one handler serves several controls.
#define ON_CONTROL(code, id, memberFxn) \
  SONVIA_MSG_ENTRY(WM_COMMAND, WM_COMMAND, code, id, id, (self->*(memberFxn))(); return TRUE;)
// One notification code for a run of control ids; the handler gets the sender's id, as with
// ON_COMMAND_RANGE.
#define ON_CONTROL_RANGE(code, id, lastId, memberFxn)           \
  SONVIA_MSG_ENTRY(WM_COMMAND, WM_COMMAND, code, id, lastId,    \
                   (self->*(memberFxn))(LOWORD(wParam)); return TRUE;)
// BN_CLICKED is 0, so this makes the same entry as ON_COMMAND: a menu command with the button's
// id, which also arrives with code 0, fits it too.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
// Win32's codes are distinct only within one kind of control: LBN_SELCHANGE and CBN_SELCHANGE are
// both 1. It is the id that ties an entry to the right control, so the macro must match the
// control's kind.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)

// Notifications (WM_NOTIFY): void handler(NMHDR*, LRESULT*); the _EX forms return BOOL,
// FALSE letting the notification go on to the next handler.
#define ON_NOTIFY(code, id, memberFxn)                                                   \
  SONVIA_MSG_ENTRY(WM_NOTIFY, WM_NOTIFY, code, id, id,                                   \
                   (self->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), result);       \
                   return TRUE;)
// The id comes from the notification header, not from wParam, and is passed ahead of the header so
// that a shared handler can tell its controls apart.
#define ON_NOTIFY_RANGE(code, id, lastId, memberFxn)                                     \
  SONVIA_MSG_ENTRY(WM_NOTIFY, WM_NOTIFY, code, id, lastId,                               \
                   (self->*(memberFxn))(                                                 \
                       static_cast<UINT>(reinterpret_cast<NMHDR*>(lParam)->idFrom),      \
                       reinterpret_cast<NMHDR*>(lParam), result);                        \
                   return TRUE;)
// The handler's own return value decides whether the notification counts as handled; what it
// writes to `result` is a separate matter.
#define ON_NOTIFY_EX(code, id, memberFxn)                                                \
  SONVIA_MSG_ENTRY(WM_NOTIFY, WM_NOTIFY, code, id, id,                                   \
                   return (self->*(memberFxn))(                                          \
                       static_cast<UINT>(reinterpret_cast<NMHDR*>(lParam)->idFrom),      \
                       reinterpret_cast<NMHDR*>(lParam), result);)

// Reflected to the control that sent them: the control's own map handles its notification.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                               \
  SONVIA_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, \
                   (self->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), result);       \
                   return TRUE;)
// The ids are 0 because the control is handling its own notification, so the code alone selects
// the entry. WM_REFLECT_BASE keeps a reflected notification apart from one that the control
// receives from a child of its own.
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                            \
  SONVIA_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, \
                   return (self->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), result);)
// The control's own WM_COMMAND notification, such as a button's click; the handler takes no
// arguments, as the object itself is the sender.
#define ON_CONTROL_REFLECT(code, memberFxn)                                                \
  SONVIA_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, \
                   (self->*(memberFxn))(); return TRUE;)
// As above, but the handler returns a BOOL, and FALSE marks the notification as not handled.
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                             \
  SONVIA_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, \
                   return (self->*(memberFxn))();)
#define ON_BN_CLICKED_REFLECT(memberFxn) ON_CONTROL_REFLECT(BN_CLICKED, memberFxn)
// One entry covers the whole run of colour messages, and the handler gets the offset within it:
// for a static control 0x0138 - 0x0132 = 6, which is CTLCOLOR_STATIC. A null brush makes the entry
// return FALSE, so a control can decline and leave its colours to others; ON_WM_CTLCOLOR has no
// such way out.
#define ON_WM_CTLCOLOR_REFLECT()                                                         \
  SONVIA_MSG_ENTRY(WM_REFLECT_BASE + WM_CTLCOLORMSGBOX, WM_REFLECT_BASE + WM_CTLCOLORSTATIC, \
                   0, 0, 0,                                                              \
                   *result = reinterpret_cast<LRESULT>(self->CtlColor(                   \
                       CDC::FromHandle(reinterpret_cast<HDC>(wParam)),                   \
                       message - (WM_REFLECT_BASE + WM_CTLCOLORMSGBOX)));                \
                   return *result != 0;)
// The handler gets the scroll code and the position but no scroll bar pointer, since the control
// receiving the message is the scroll bar itself.
#define ON_WM_HSCROLL_REFLECT() \
  SONVIA_ON(WM_REFLECT_BASE + WM_HSCROLL, self->HScroll(LOWORD(wParam), HIWORD(wParam)); return TRUE;)
#define ON_WM_VSCROLL_REFLECT() \
  SONVIA_ON(WM_REFLECT_BASE + WM_VSCROLL, self->VScroll(LOWORD(wParam), HIWORD(wParam)); return TRUE;)

// The standard messages with the class library's handler names and signatures.
#define ON_WM_CREATE() \
  SONVIA_ON(WM_CREATE, *result = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); return TRUE;)
// Handlers without a return value leave *result untouched, so the message's result stays what the
// caller put there before the call.
#define ON_WM_DESTROY() SONVIA_ON(WM_DESTROY, self->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() SONVIA_ON(WM_NCDESTROY, self->OnNcDestroy(); return TRUE;)
#define ON_WM_CLOSE() SONVIA_ON(WM_CLOSE, self->OnClose(); return TRUE;)
// The two halves of lParam are the client width and height, read as unsigned because a size is not
// negative.
#define ON_WM_SIZE() \
  SONVIA_ON(WM_SIZE, self->OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;)
// Positions are read as signed halves, since a window can lie left of or above the origin: 0xFFF6
// means -10, where LOWORD would give 65526.
#define ON_WM_MOVE() \
  SONVIA_ON(WM_MOVE, self->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return TRUE;)
// The handler gets the sender's own rectangle, so it can change the window's course by writing to
// it; nothing is put in *result.
#define ON_WM_MOVING() \
  SONVIA_ON(WM_MOVING, self->OnMoving(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam)); return TRUE;)
// The limits go back through the structure itself: the handler overwrites the fields it cares
// about and leaves the others as the sender filled them.
#define ON_WM_GETMINMAXINFO() \
  SONVIA_ON(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return TRUE;)
#define ON_WM_WINDOWPOSCHANGED() \
  SONVIA_ON(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); return TRUE;)
#define ON_WM_SHOWWINDOW() \
  SONVIA_ON(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return TRUE;)
// wParam carries two values: the activation state in the low word and the minimized flag in the
// high word. lParam names the other window involved.
#define ON_WM_ACTIVATE()                                                                  \
  SONVIA_ON(WM_ACTIVATE, self->OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), \
                                          HIWORD(wParam));                                \
            return TRUE;)
#define ON_WM_ENABLE() SONVIA_ON(WM_ENABLE, self->OnEnable(static_cast<BOOL>(wParam)); return TRUE;)
// The timer id is passed at full pointer width, so an id made from an address survives.
#define ON_WM_TIMER() SONVIA_ON(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(wParam)); return TRUE;)
#define ON_WM_PAINT() SONVIA_ON(WM_PAINT, self->OnPaint(); return TRUE;)
#define ON_WM_NCPAINT() SONVIA_ON(WM_NCPAINT, self->OnNcPaint(); return TRUE;)
// The entry returns TRUE whatever OnEraseBkgnd returns. Its FALSE, meaning that the background was
// not erased, reaches the sender as the message's result and does not send the message on to
// another handler.
#define ON_WM_ERASEBKGND()                                                                \
  SONVIA_ON(WM_ERASEBKGND,                                                                \
            *result = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); \
            return TRUE;)
#define ON_WM_ICONERASEBKGND()                                                                \
  SONVIA_ON(WM_ICONERASEBKGND,                                                                \
            self->OnIconEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); return TRUE;)
// Covers the same run of messages as the reflected form, but in the parent: lParam is the control
// being coloured, and the last argument tells its kind, 1 for an edit control (0x0133 - 0x0132).
// The brush, null included, is the result, and the message counts as handled.
#define ON_WM_CTLCOLOR()                                                                  \
  SONVIA_MSG_ENTRY(WM_CTLCOLORMSGBOX, WM_CTLCOLORSTATIC, 0, 0, 0,                         \
                   *result = reinterpret_cast<LRESULT>(self->OnCtlColor(                  \
                       CDC::FromHandle(reinterpret_cast<HDC>(wParam)),                    \
                       CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),                  \
                       message - WM_CTLCOLORMSGBOX));                                     \
                   return TRUE;)
#define ON_WM_SYSCOLORCHANGE() SONVIA_ON(WM_SYSCOLORCHANGE, self->OnSysColorChange(); return TRUE;)
// wParam is the id of the control to draw, and the structure carries the device context, the
// rectangle and the item's state.
#define ON_WM_DRAWITEM()                                                                  \
  SONVIA_ON(WM_DRAWITEM, self->OnDrawItem(static_cast<int>(wParam),                       \
                                          reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));    \
            return TRUE;)
// The hit-test code is widened through SHORT because some codes are negative: 0xFFFE becomes
// 0xFFFFFFFE, which still compares equal to HTERROR (-2), where 65534 would not. The high word is
// the mouse message that caused the request.
#define ON_WM_SETCURSOR()                                                                 \
  SONVIA_ON(WM_SETCURSOR,                                                                 \
            *result = self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), \
                                        static_cast<UINT>(static_cast<SHORT>(LOWORD(lParam))), \
                                        HIWORD(lParam));                                  \
            return TRUE;)
// The point is in screen coordinates, unlike the client coordinates of the ordinary mouse
// messages, and the hit-test code returned is the message's result.
#define ON_WM_NCHITTEST() \
  SONVIA_ON(WM_NCHITTEST, *result = self->OnNcHitTest(CPoint(lParam)); return TRUE;)
#define ON_WM_GETDLGCODE() SONVIA_ON(WM_GETDLGCODE, *result = self->OnGetDlgCode(); return TRUE;)
// wParam is passed on whole. In Win32 its low four bits are reserved for the system, so a handler
// compares nID & 0xFFF0 with the SC_ codes.
#define ON_WM_SYSCOMMAND() \
  SONVIA_ON(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(wParam), lParam); return TRUE;)
#define ON_WM_QUERYDRAGICON() \
  SONVIA_ON(WM_QUERYDRAGICON, *result = reinterpret_cast<LRESULT>(self->OnQueryDragIcon()); return TRUE;)
// The argument is the window that loses the focus; for ON_WM_KILLFOCUS below it is the one that
// gains it.
#define ON_WM_SETFOCUS() \
  SONVIA_ON(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;)
#define ON_WM_KILLFOCUS() \
  SONVIA_ON(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;)
// The position has only the 16 bits of wParam's high word: 70000 would arrive as 4464. For longer
// ranges a handler has to ask the scroll bar for its position. The pointer is null when the
// window's own scroll bar sent the message.
#define ON_WM_HSCROLL()                                                                 \
  SONVIA_ON(WM_HSCROLL, self->OnHScroll(LOWORD(wParam), HIWORD(wParam),                 \
                                        AfxScrollBarFromHandle(reinterpret_cast<HWND>(lParam))); \
            return TRUE;)
#define ON_WM_VSCROLL()                                                                 \
  SONVIA_ON(WM_VSCROLL, self->OnVScroll(LOWORD(wParam), HIWORD(wParam),                 \
                                        AfxScrollBarFromHandle(reinterpret_cast<HWND>(lParam))); \
            return TRUE;)
#define ON_WM_DROPFILES() \
  SONVIA_ON(WM_DROPFILES, self->OnDropFiles(reinterpret_cast<HDROP>(wParam)); return TRUE;)

// Mouse messages in client coordinates: void handler(UINT nFlags, CPoint point).
#define SONVIA_ON_MOUSE(message, handler) \
  SONVIA_ON(message, self->handler(static_cast<UINT>(wParam), CPoint(lParam)); return TRUE;)
// The flags are wParam's MK_ bits, which tell the buttons and modifier keys held down when the
// event occurred.
#define ON_WM_MOUSEMOVE() SONVIA_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() SONVIA_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() SONVIA_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() SONVIA_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() SONVIA_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() SONVIA_ON_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() SONVIA_ON_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() SONVIA_ON_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() SONVIA_ON_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEHOVER() SONVIA_ON_MOUSE(WM_MOUSEHOVER, OnMouseHover)
// Leaving carries no position or key state, so this one does not go through the common mouse macro
// and its handler takes no arguments.
#define ON_WM_MOUSELEAVE() SONVIA_ON(WM_MOUSELEAVE, self->OnMouseLeave(); return TRUE;)
// wParam holds the key state in its low word and the signed rotation in its high word: 0xFF88 is
// -120, one notch towards the user. The point is in screen coordinates, unlike that of the other
// mouse messages in this group.
#define ON_WM_MOUSEWHEEL()                                                              \
  SONVIA_ON(WM_MOUSEWHEEL, *result = self->OnMouseWheel(GET_KEYSTATE_WPARAM(wParam),    \
                                                        GET_WHEEL_DELTA_WPARAM(wParam), \
                                                        CPoint(lParam));                \
            return TRUE;)
// The result is one of the MA_ codes, which say whether the click activates the window and whether
// the click itself is then discarded. The window passed is the top-level parent of the one
// clicked.
#define ON_WM_MOUSEACTIVATE()                                                             \
  SONVIA_ON(WM_MOUSEACTIVATE,                                                             \
            *result = self->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), \
                                            LOWORD(lParam), HIWORD(lParam));              \
            return TRUE;)

// Non-client mouse messages: void handler(UINT nHitTest, CPoint screenPoint).
#define SONVIA_ON_NCMOUSE(message, handler)                                              \
  SONVIA_ON(message, self->handler(static_cast<UINT>(static_cast<int>(wParam)), CPoint(lParam)); \
            return TRUE;)
// wParam is a hit-test code here and not key flags. Going through int keeps a negative code
// comparable with its HT constant after the conversion to UINT.
#define ON_WM_NCMOUSEMOVE() SONVIA_ON_NCMOUSE(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() SONVIA_ON_NCMOUSE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() SONVIA_ON_NCMOUSE(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() SONVIA_ON_NCMOUSE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() SONVIA_ON_NCMOUSE(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() SONVIA_ON_NCMOUSE(WM_NCRBUTTONUP, OnNcRButtonUp)

// Keys: void handler(UINT nChar, UINT nRepCnt, UINT nFlags).
#define SONVIA_ON_KEY(message, handler)                                        \
  SONVIA_ON(message, self->handler(static_cast<UINT>(wParam), LOWORD(lParam), \
                                   HIWORD(lParam));                            \
            return TRUE;)
// lParam is split into the repeat count (low word) and the flags (high word), so bit 30, set when
// the key was already down, is 0x4000 in nFlags.
#define ON_WM_KEYDOWN() SONVIA_ON_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() SONVIA_ON_KEY(WM_KEYUP, OnKeyUp)
// nChar is a character here, while for the key-down and key-up messages it is a virtual-key code;
// the two must not be compared with the same constants.
#define ON_WM_CHAR() SONVIA_ON_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() SONVIA_ON_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
