// Window objects and handles: relations, destruction, state, styles, geometry.

#include <gtest/gtest.h>
#include <vector>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <thread>

#include "TestWindows.h"
#include "WinTestApp.h"
#include "platform/win/MessageRecorder.h"

namespace wintest {
namespace {

using win::test::MessageRecorder;

// Notes WM_DESTROY and WM_NCDESTROY in a shared log, and deletes itself when asked to.
class LoggingWnd : public CWnd {
 public:
  // The log is only borrowed and the destructor writes to it too, so it must outlive each window
  // that uses it. Pass selfDeleting only for an object made with new.
  LoggingWnd(std::vector<std::string>* log, std::string name, bool selfDeleting = false)
      : m_log(log), m_name(std::move(name)), m_selfDeleting(selfDeleting) {}
  // Tells the end of the C++ object apart from the end of its window, which the two message
  // handlers record.
  ~LoggingWnd() override { m_log->push_back(m_name + " deleted"); }

 protected:
  afx_msg void OnDestroy() {
    m_log->push_back(m_name + " WM_DESTROY");
    CWnd::OnDestroy();
  }
  // The entry is written before the base call because CWnd::OnNcDestroy leads to PostNcDestroy.
  // With m_selfDeleting set, the object is gone when that call returns, and m_name must not be
  // touched any more.
  afx_msg void OnNcDestroy() {
    m_log->push_back(m_name + " WM_NCDESTROY");
    CWnd::OnNcDestroy();
  }
  // An object on the stack or held by a smart pointer must leave m_selfDeleting false, or it would
  // be deleted twice.
  void PostNcDestroy() override {
    if (m_selfDeleting) delete this;
  }
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<std::string>* m_log;
  std::string m_name;
  bool m_selfDeleting;
};

BEGIN_MESSAGE_MAP(LoggingWnd, CWnd)
  ON_WM_DESTROY()
  ON_WM_NCDESTROY()
END_MESSAGE_MAP()

TEST(Window, HandlesNameLiveWindowsOnlyAndAreNeverReused) {
  ProbeWnd a;
  ASSERT_TRUE(a.CreatePopup());
  // Kept as a copy, because DestroyWindow sets m_hWnd to null and the checks below need the old
  // value.
  const HWND first = a.m_hWnd;
  EXPECT_EQ(CWnd::FromHandle(first), &a);
  EXPECT_TRUE(IsWindow(first));
  bool seenFromWorker = false;
  // IsWindow has to answer on a thread that did not create the window. The join comes before the
  // result is read, so the shared bool needs no lock.
  std::thread([&] { seenFromWorker = IsWindow(first); }).join();
  EXPECT_TRUE(seenFromWorker);

  EXPECT_TRUE(a.DestroyWindow());
  EXPECT_EQ(a.m_hWnd, nullptr);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(CWnd::FromHandle(first), nullptr);
  EXPECT_FALSE(::ShowWindow(first, SW_SHOW));
  // The same object gets a second window. Its handle has to differ from the first, or code still
  // holding the old value would reach the new window.
  ASSERT_TRUE(a.CreatePopup());
  EXPECT_NE(a.m_hWnd, first);
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(0x1234)));
}

TEST(Window, ParentAndOwnerAreKeptApart) {
  ProbeWnd owner, popup, child;
  ASSERT_TRUE(owner.CreatePopup());
  ASSERT_TRUE(popup.CreatePopup(&owner));
  ASSERT_TRUE(child.CreateChild(&owner, CRect(0, 0, 10, 10), 7));
  EXPECT_EQ(child.GetParent(), &owner);
  // A child has a parent but no owner, so GW_OWNER gives null here, while for the popup below it
  // gives the owner.
  EXPECT_EQ(child.GetWindow(GW_OWNER), nullptr);
  EXPECT_TRUE(owner.IsChild(&child));
  EXPECT_EQ(child.GetDlgCtrlID(), 7);
  EXPECT_EQ(owner.GetDlgItem(7), &child);

  EXPECT_EQ(popup.GetWindow(GW_OWNER), &owner);
  EXPECT_EQ(popup.GetParent(), &owner);  // Win32's GetParent names a popup's owner
  EXPECT_FALSE(owner.IsChild(&popup));
  EXPECT_EQ(popup.GetWidget()->parentWidget(), nullptr);  // not a Qt child: own top-level
  EXPECT_EQ(child.GetTopLevelParent(), &owner);
}

TEST(Window, DestructionReachesChildrenAndOwnedWindowsInWin32Order) {
  // Declared before the windows so that it is destroyed after them: the parent's destructor still
  // appends to it when the test ends.
  std::vector<std::string> log;
  // The parent stays with its unique_ptr and does not delete itself. The other two do, so their
  // raw pointers dangle once the parent's DestroyWindow has returned.
  auto parent = std::make_unique<LoggingWnd>(&log, "parent");
  ASSERT_TRUE(parent->CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
  auto* child = new LoggingWnd(&log, "child", true);
  ASSERT_TRUE(child->CreateEx(0, QString(), QString(), WS_CHILD, CRect(0, 0, 5, 5), parent.get(), 1));
  auto* owned = new LoggingWnd(&log, "owned", true);
  ASSERT_TRUE(owned->CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 5, 5), parent.get(), 0));

  EXPECT_TRUE(parent->DestroyWindow());
  // The parent hears WM_DESTROY first and WM_NCDESTROY last; in between, the child and then the
  // owned window each go through their whole end. There is no "parent deleted" entry because the
  // unique_ptr still holds the object when the logs are compared.
  const std::vector<std::string> expected = {
      "parent WM_DESTROY", "child WM_DESTROY", "child WM_NCDESTROY", "child deleted",
      "owned WM_DESTROY",  "owned WM_NCDESTROY", "owned deleted",    "parent WM_NCDESTROY"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(parent->m_hWnd, nullptr);
}

// Destroys its window from the handler of WM_TEST_A.
class ClosingWnd : public ProbeWnd {
 protected:
  // The window goes away while its own message is still being dispatched, so the code that called
  // this handler must cope with a window that no longer exists when it returns.
  afx_msg LRESULT OnClosingTest(WPARAM, LPARAM) {
    DestroyWindow();
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ClosingWnd, ProbeWnd)
  ON_MESSAGE(WM_TEST_A, &ClosingWnd::OnClosingTest)
END_MESSAGE_MAP()

TEST(Window, WindowDestroyedFromItsOwnHandlerIsSafe) {
  ClosingWnd wnd;
  ASSERT_TRUE(wnd.CreatePopup());
  // Copied because m_hWnd no longer holds the handle once the handler has run, and the wait below
  // asks about the old one.
  const HWND hwnd = wnd.m_hWnd;
  // Posted rather than sent, so the handler runs from the message loop inside PumpUntil and not
  // within this call.
  wnd.PostMessage(WM_TEST_A);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
  // Lets whatever is still queued run while wnd is in scope, so a late event for the dead window
  // would show up in this test.
  PumpPending();
}

TEST(Window, IconsAreKeptPerKindAndReachTheWindowSystem) {
  QTemporaryDir folder;
  const QString smallPath = folder.filePath(QStringLiteral("small.png"));
  const QString bigPath = folder.filePath(QStringLiteral("big.png"));
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(smallPath));
  ASSERT_TRUE(picture.scaled(32, 32).save(bigPath));
  // A width and height of 0 without LR_DEFAULTSIZE keep the picture's own size, which is why 16x16
  // and 32x32 can be expected further down.
  const auto small = static_cast<HICON>(::LoadImage(nullptr, smallPath, IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  const auto big = static_cast<HICON>(::LoadImage(nullptr, bigPath, IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  ASSERT_TRUE(small && big);

  ProbeWnd wnd;
  ASSERT_TRUE(wnd.CreatePopup(nullptr, WS_POPUP | WS_CAPTION));
  // SetIcon returns the previous icon of the same kind. Null for both calls shows that setting the
  // big icon did not fill the small one's place.
  EXPECT_EQ(wnd.SetIcon(big, TRUE), nullptr);
  EXPECT_EQ(wnd.SetIcon(small, FALSE), nullptr);
  EXPECT_EQ(wnd.GetIcon(TRUE), big);
  EXPECT_EQ(wnd.GetIcon(FALSE), small);
  // Qt has a single icon per window, so both kinds have to be merged into one QIcon holding both
  // sizes.
  const QList<QSize> sizes = wnd.GetWidget()->windowIcon().availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(32, 32)));
  // Setting one kind again hands back the one it replaces.
  EXPECT_EQ(wnd.SetIcon(nullptr, TRUE), big);
  // Clearing the big icon must rebuild the Qt icon from the small one alone.
  EXPECT_EQ(wnd.GetWidget()->windowIcon().availableSizes(), QList<QSize>{QSize(16, 16)});
  wnd.DestroyWindow();
  ::DestroyIcon(small);
  ::DestroyIcon(big);
}

TEST(Window, TextShowAndEnableState) {
  ProbeWnd wnd;
  ASSERT_TRUE(wnd.CreatePopup(nullptr, WS_POPUP | WS_CAPTION));
  wnd.SetWindowText(QStringLiteral("Sonvia test window"));
  EXPECT_EQ(wnd.GetWindowText(), QStringLiteral("Sonvia test window"));
  EXPECT_EQ(wnd.GetWidget()->windowTitle(), QStringLiteral("Sonvia test window"));
  EXPECT_EQ(FindWindow(QString(), QStringLiteral("Sonvia test window")), wnd.m_hWnd);
  // The start of a title is not enough: FindWindow compares the whole text.
  EXPECT_EQ(FindWindow(QString(), QStringLiteral("Sonvia test")), nullptr);

  ProbeWnd child;
  ASSERT_TRUE(child.CreateChild(&wnd, CRect(0, 0, 10, 10), 1));
  EXPECT_FALSE(child.IsWindowVisible());  // its parent is hidden
  // ShowWindow returns whether the window was visible before the call, not whether it worked:
  // false here, true for the SW_HIDE below.
  EXPECT_FALSE(wnd.ShowWindow(SW_SHOWNA));
  EXPECT_TRUE(wnd.IsWindowVisible());
  EXPECT_TRUE(child.IsWindowVisible());
  EXPECT_TRUE(wnd.ShowWindow(SW_HIDE));
  EXPECT_FALSE(wnd.GetWidget()->isVisible());

  // EnableWindow returns whether the window was disabled before the call, so disabling an enabled
  // child gives false and enabling it again gives true.
  EXPECT_FALSE(child.EnableWindow(FALSE));
  EXPECT_FALSE(child.IsWindowEnabled());
  EXPECT_TRUE(child.GetStyle() & WS_DISABLED);
  EXPECT_FALSE(child.GetWidget()->isEnabled());
  EXPECT_TRUE(child.EnableWindow(TRUE));
  EXPECT_TRUE(child.GetWidget()->isEnabled());
}

// A child made without WS_VISIBLE stays off the screen when its parent is shown, until it is
// shown itself; one made with it shows with its parent.
TEST(Window, ChildrenShowWithTheirParentOnlyWhenMadeVisible) {
  ProbeWnd wnd;
  ASSERT_TRUE(wnd.CreatePopup(nullptr, WS_POPUP));
  ProbeWnd hidden, visible;
  ASSERT_TRUE(hidden.CreateChild(&wnd, CRect(0, 0, 10, 10), 1, WS_CHILD));
  // No style is passed, so this one relies on CreateChild's default including WS_VISIBLE.
  ASSERT_TRUE(visible.CreateChild(&wnd, CRect(0, 10, 10, 20), 2));
  wnd.ShowWindow(SW_SHOWNA);
  EXPECT_FALSE(hidden.IsWindowVisible());
  // Checked on the widget as well, because showing a Qt parent also shows every child that was not
  // explicitly hidden.
  EXPECT_FALSE(hidden.GetWidget()->isVisible());
  EXPECT_TRUE(visible.IsWindowVisible());
  EXPECT_TRUE(visible.GetWidget()->isVisible());
  // Also once the parent is hidden and shown again.
  wnd.ShowWindow(SW_HIDE);
  wnd.ShowWindow(SW_SHOWNA);
  EXPECT_FALSE(hidden.GetWidget()->isVisible());
  hidden.ShowWindow(SW_SHOW);
  EXPECT_TRUE(hidden.GetWidget()->isVisible());
  // A child made under a shown parent likewise.
  ProbeWnd late;
  ASSERT_TRUE(late.CreateChild(&wnd, CRect(0, 20, 10, 30), 3, WS_CHILD));
  EXPECT_FALSE(late.GetWidget()->isVisible());
}

TEST(Window, ShowCommandsActivateOnlyWhenTheyShould) {
  ProbeWnd first, second;
  ASSERT_TRUE(first.CreatePopup(nullptr, WS_POPUP, 0, CRect(0, 0, 80, 80)));
  ASSERT_TRUE(second.CreatePopup(nullptr, WS_POPUP, 0, CRect(100, 0, 180, 80)));
  first.ShowWindow(SW_SHOW);
  // Activation arrives through the event loop, so it has to be waited for before the second window
  // is shown.
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == first.m_hWnd; }));
  // The headless platform activates whatever it shows, so only the request can be seen.
  second.ShowWindow(SW_SHOWNOACTIVATE);
  EXPECT_TRUE(second.GetWidget()->isVisible());
  EXPECT_TRUE(second.GetWidget()->testAttribute(Qt::WA_ShowWithoutActivating));
  second.ShowWindow(SW_HIDE);
  second.ShowWindow(SW_SHOW);
  // The attribute stays on a widget until it is cleared. If SW_SHOW left it set, one
  // SW_SHOWNOACTIVATE would affect later shows too.
  EXPECT_FALSE(second.GetWidget()->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == second.m_hWnd; }));
  second.ShowWindow(SW_MINIMIZE);
  EXPECT_TRUE(second.IsIconic());
  EXPECT_TRUE(second.GetStyle() & WS_MINIMIZE);
  second.ShowWindow(SW_RESTORE);
  EXPECT_FALSE(second.IsIconic());
}

// SW_RESTORE: a maximised window takes its normal size again; a minimised one comes back as it
// was before it was minimised.
TEST(Window, RestoreUndoesTheLastOfMaximiseAndMinimise) {
  // In the third case SW_RESTORE undoes only the minimising, so WS_MAXIMIZE must still be set at
  // the end.
  const struct {
    std::vector<int> commands;
    bool maximised;
  } cases[] = {{{SW_SHOWMAXIMIZED, SW_RESTORE}, false},
               {{SW_MINIMIZE, SW_RESTORE}, false},
               {{SW_SHOWMAXIMIZED, SW_MINIMIZE, SW_RESTORE}, true}};
  for (const auto& c : cases) {
    ProbeWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup(nullptr, WS_POPUP | WS_MAXIMIZEBOX, 0, CRect(0, 0, 80, 60)));
    for (int command : c.commands) wnd.ShowWindow(command);
    EXPECT_FALSE(wnd.IsIconic()) << c.commands.size();
    EXPECT_EQ((wnd.GetStyle() & WS_MAXIMIZE) != 0, c.maximised) << c.commands.size();
  }
}

TEST(Window, AWindowWithoutAreaIsVisibleButNotMapped) {
  ProbeWnd wnd;
  ASSERT_TRUE(wnd.CreatePopup(nullptr, WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 0, 0)));
  EXPECT_TRUE(wnd.IsWindowVisible());
  EXPECT_FALSE(wnd.GetWidget()->isVisible());
  // Gaining an area is enough to bring up the widget; neither SWP_SHOWWINDOW nor a ShowWindow call
  // is involved.
  wnd.SetWindowPos(nullptr, 0, 0, 60, 40, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(wnd.GetWidget()->isVisible());
}

TEST(Window, StylesChangedAtRunTimeTakeEffect) {
  ProbeWnd owner, owned;
  ASSERT_TRUE(owner.CreatePopup());
  ASSERT_TRUE(owned.CreatePopup(&owner));
  // The result says whether the style bits changed, which is why the identical call below returns
  // false.
  EXPECT_TRUE(owner.ModifyStyleEx(0, WS_EX_TOOLWINDOW));
  EXPECT_EQ(owner.GetWidget()->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_FALSE(owner.ModifyStyleEx(0, WS_EX_TOOLWINDOW));  // nothing changed

  owner.SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(owner.GetExStyle() & WS_EX_TOPMOST);
  EXPECT_TRUE(owner.GetWidget()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(owned.GetExStyle() & WS_EX_TOPMOST);  // owned windows go along
  owner.SetWindowPos(HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(owned.GetExStyle() & WS_EX_TOPMOST);

  MessageRecorder recorder(owner.m_hWnd);
  // Narrows the recorder to one message, as a style change may bring others along.
  recorder.Only({WM_STYLECHANGED});
  EXPECT_TRUE(owner.ModifyStyle(0, WS_CAPTION | WS_SYSMENU));
  EXPECT_FALSE(owner.GetWidget()->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(recorder.Count(WM_STYLECHANGED), 1u);
  // Setting the style bit alone has to show the widget, without a ShowWindow call.
  EXPECT_TRUE(owner.ModifyStyle(0, WS_VISIBLE));
  EXPECT_TRUE(owner.GetWidget()->isVisible());
}

// The window manager offers sizing (a handle below the frame) only where Qt's limits allow it.
TEST(Window, OnlyAThickFrameIsSizableByTheUser) {
  struct Case {
    const char* name;
    DWORD style;
    bool userSizable;
  };
  const Case cases[] = {
      {"a dialog frame", WS_POPUP | WS_CAPTION | WS_SYSMENU, false},
      {"a sizing frame", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, true},
      {"no frame (the skin sizes it)", WS_POPUP, true},
  };
  // Qt treats a widget as fixed when its minimum and maximum sizes are equal, so both are compared
  // with the given size.
  auto fixedAt = [](ProbeWnd& wnd, QSize size) {
    const QWidget* widget = wnd.GetWidget();
    return widget->minimumSize() == size && widget->maximumSize() == size;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup(nullptr, c.style, 0, CRect(10, 10, 210, 130)));
    // The limits apply to the widget without its frame, so its own size is read back instead of
    // using the 200x120 asked for the whole window.
    const QSize client = wnd.GetWidget()->size();
    EXPECT_EQ(fixedAt(wnd, client), !c.userSizable);
    // The program may still size it, and it keeps the new size.
    wnd.SetWindowPos(nullptr, 0, 0, 260, 170, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect rect;
    wnd.GetWindowRect(&rect);
    EXPECT_EQ(rect.Size(), CSize(260, 170));
    // For a fixed frame the limits must have moved to the new size; left at the old one, they
    // would have blocked the program's own resize.
    EXPECT_EQ(fixedAt(wnd, wnd.GetWidget()->size()), !c.userSizable);
  }
  // A frame that gains a sizing border becomes sizable; the frameless skin window too.
  ProbeWnd wnd;
  ASSERT_TRUE(wnd.CreatePopup(nullptr, WS_POPUP | WS_CAPTION, 0, CRect(10, 10, 210, 130)));
  wnd.ModifyStyle(0, WS_THICKFRAME);
  EXPECT_FALSE(fixedAt(wnd, wnd.GetWidget()->size()));
  wnd.ModifyStyle(WS_THICKFRAME, 0);
  EXPECT_TRUE(fixedAt(wnd, wnd.GetWidget()->size()));
  wnd.ModifyStyle(WS_CAPTION, 0);
  EXPECT_FALSE(fixedAt(wnd, wnd.GetWidget()->size()));
}

TEST(Window, ChildZOrderPutsTheFirstMadeOnTop) {
  ProbeWnd parent, a, b, c;
  ASSERT_TRUE(parent.CreatePopup());
  ASSERT_TRUE(a.CreateChild(&parent, CRect(0, 0, 10, 10), 1));
  ASSERT_TRUE(b.CreateChild(&parent, CRect(0, 0, 10, 10), 2));
  ASSERT_TRUE(c.CreateChild(&parent, CRect(0, 0, 10, 10), 3));
  // Walks from the topmost child downwards, so the first id in the list is the window on top.
  auto order = [&] {
    std::vector<int> ids;
    for (CWnd* w = parent.GetTopWindow(); w; w = w->GetWindow(GW_HWNDNEXT)) ids.push_back(w->GetDlgCtrlID());
    return ids;
  };
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 3}));
  c.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<int>{3, 1, 2}));
  c.SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 3}));
  a.SetWindowPos(&b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // a goes below b
  EXPECT_EQ(order(), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(parent.GetWindow(GW_CHILD), &b);
}

TEST(Window, RectanglesAndTheirMapping) {
  ProbeWnd parent, child, sibling;
  ASSERT_TRUE(parent.CreatePopup(nullptr, WS_POPUP, 0, CRect(100, 200, 400, 400)));
  ASSERT_TRUE(child.CreateChild(&parent, CRect(10, 20, 110, 70), 1));
  ASSERT_TRUE(sibling.CreateChild(&parent, CRect(50, 60, 70, 80), 2));
  CRect rect;
  child.GetClientRect(&rect);
  EXPECT_EQ(rect, CRect(0, 0, 100, 50));
  child.GetWindowRect(&rect);
  // The parent has no frame, so the child's place is simply added to its origin: 100 + 10 = 110
  // and 200 + 20 = 220, then 100 wide and 50 high.
  EXPECT_EQ(rect, CRect(110, 220, 210, 270));
  parent.ScreenToClient(&rect);
  EXPECT_EQ(rect, CRect(10, 20, 110, 70));
  CPoint point(5, 5);
  child.ClientToScreen(&point);
  EXPECT_EQ(point, CPoint(115, 225));
  CPoint other(0, 0);
  child.MapWindowPoints(&sibling, &other, 1);
  // Child origin minus sibling origin within the same parent: 10 - 50 = -40 and 20 - 60 = -40.
  EXPECT_EQ(other, CPoint(-40, -40));
  // MoveWindow takes a child's position in its parent's client area, so (0, 0) becomes (100, 200)
  // on the screen.
  child.MoveWindow(0, 0, 30, 30);
  child.GetWindowRect(&rect);
  EXPECT_EQ(rect, CRect(100, 200, 130, 230));
}

TEST(Window, SizeAndMoveAreReportedAtOnceEvenWhenHidden) {
  ProbeWnd parent, child;
  ASSERT_TRUE(parent.CreatePopup());
  ASSERT_TRUE(child.CreateChild(&parent, CRect(0, 0, 10, 10), 1, WS_CHILD));
  MessageRecorder recorder(child.m_hWnd);
  recorder.Only({WM_SIZE, WM_MOVE});
  // The counts are read straight after this call with no pumping, so both messages must be
  // delivered before MoveWindow returns.
  child.MoveWindow(5, 6, 70, 30);
  ASSERT_EQ(recorder.Count(WM_SIZE), 1u);
  // WM_SIZE packs the width in the low word and the height in the high word; WM_MOVE does the same
  // with x and y.
  EXPECT_EQ(recorder.Last(WM_SIZE)->lParam, MAKELPARAM(70, 30));
  EXPECT_EQ(recorder.Last(WM_MOVE)->lParam, MAKELPARAM(5, 6));
  child.MoveWindow(5, 6, 70, 30);  // no change, no new report
  EXPECT_EQ(recorder.Messages().size(), 2u);
}

TEST(Window, FocusFollowsSetFocus) {
  ProbeWnd parent, a, b;
  ASSERT_TRUE(parent.CreatePopup(nullptr, WS_POPUP | WS_VISIBLE));
  ASSERT_TRUE(a.CreateChild(&parent, CRect(0, 0, 10, 10), 1));
  ASSERT_TRUE(b.CreateChild(&parent, CRect(20, 0, 30, 10), 2));
  MessageRecorder recorderA(a.m_hWnd), recorderB(b.m_hWnd);
  recorderA.Only({WM_SETFOCUS, WM_KILLFOCUS});
  recorderB.Only({WM_SETFOCUS, WM_KILLFOCUS});
  a.SetFocus();
  // Wait until a really has the focus before moving on, or it might have none to lose and no
  // WM_KILLFOCUS would come.
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == a.m_hWnd; }));
  b.SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == b.m_hWnd; }));
  ASSERT_TRUE(recorderA.Last(WM_KILLFOCUS));
  // In wParam, WM_KILLFOCUS names the window gaining the focus and WM_SETFOCUS the one losing it.
  EXPECT_EQ(recorderA.Last(WM_KILLFOCUS)->wParam, reinterpret_cast<WPARAM>(b.m_hWnd));
  ASSERT_TRUE(recorderB.Last(WM_SETFOCUS));
  EXPECT_EQ(recorderB.Last(WM_SETFOCUS)->wParam, reinterpret_cast<WPARAM>(a.m_hWnd));
}

}  // namespace
}  // namespace wintest
