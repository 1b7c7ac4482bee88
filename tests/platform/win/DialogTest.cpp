// Dialogs: templates in dialog units, modal loops and owners, keys, data exchange.

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "TestWindows.h"
#include "WinTestApp.h"
#include "platform/win/LastActivePopup.h"
#include "platform/win/ModalScript.h"

namespace wintest {
namespace {

using win::test::ModalScript;

// Drives dialogs made from registered templates through creation, modal loops, keys, data exchange
// and placement. FormDlg registers the shared templates in its constructor, before Create or
// DoModal needs one by id, and the tests use it or a class derived from it. DoModal blocks until
// the dialog ends, so a test queues its steps in a ModalScript beforehand; a step receives the
// modal dialog, acts on it or ends it, and stores what it saw in locals that are checked after
// DoModal returns.
constexpr UINT kFormTemplate = 9201;
constexpr UINT kSmallTemplate = 9202;
constexpr UINT kNotesTemplate = 9203;
constexpr int kEdit = 100, kCheck = 101, kRadioA = 102, kRadioB = 103, kRadioOther = 104;
constexpr int kAction = 1005, kNotes = 110;

// Positions and sizes are in dialog units, not pixels. This runs for each FormDlg constructed, so
// the same three ids are registered repeatedly with equal content.
void RegisterTemplates() {
  DialogTemplate form;
  form.id = kFormTemplate;
  form.caption = QStringLiteral("Form");
  form.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  form.cx = 200, form.cy = 100;
  form.fontFace = QStringLiteral("DejaVu Sans");
  form.pointSize = 9;
  // The order matters. WS_GROUP on A opens the group of A and B, the one on Other opens a second
  // group, and the one on Go closes that. DDX_Radio counts within the group from its first button,
  // so A is 0 and B is 1.
  form.items = {dlg::EditText(kEdit, 8, 16, 40, 16, ES_AUTOHSCROLL),
                dlg::AutoCheckBox(QStringLiteral("Check"), kCheck, 8, 40, 60, 10),
                dlg::AutoRadioButton(QStringLiteral("A"), kRadioA, 8, 52, 40, 10, WS_GROUP),
                dlg::AutoRadioButton(QStringLiteral("B"), kRadioB, 8, 64, 40, 10),
                dlg::AutoRadioButton(QStringLiteral("Other"), kRadioOther, 60, 52, 40, 10, WS_GROUP),
                dlg::DefPushButton(QStringLiteral("Go"), kAction, 140, 80, 50, 14, WS_GROUP),
                dlg::PushButton(QStringLiteral("Cancel"), IDCANCEL, 80, 80, 50, 14)};
  RegisterDialogTemplate(form);

  DialogTemplate small;
  small.id = kSmallTemplate;
  small.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  small.cx = 80, small.cy = 40;
  small.items = {dlg::PushButton(QStringLiteral("OK"), IDOK, 4, 4, 40, 14)};
  RegisterDialogTemplate(small);

  // The copy keeps the style and size of the small template, but its item list is replaced, so
  // this dialog has no OK button and a script has to end it.
  DialogTemplate notes = small;
  notes.id = kNotesTemplate;
  notes.items = {dlg::EditText(kNotes, 4, 4, 70, 30, ES_MULTILINE | ES_WANTRETURN)};
  RegisterDialogTemplate(notes);
}

class FormDlg : public CDialog {
 public:
  explicit FormDlg(UINT id = kFormTemplate, CWnd* parent = nullptr) : CDialog(id, parent) {
    RegisterTemplates();
  }
  QString text;
  int check = 0;
  // -1 stands for no button of the group being checked.
  int radio = -1;
  CEdit edit;
  int actions = 0;
  bool initSawControls = false;
  bool keepEnterAndEscape = false;

  BOOL OnInitDialog() override {
    // Looked up before the base class runs, because CDialog::OnInitDialog already starts the data
    // exchange and needs the controls to exist.
    initSawControls = GetDlgItem(kEdit) && GetDlgItem(IDCANCEL);
    return CDialog::OnInitDialog();
  }
  // Serves both directions: UpdateData(FALSE) copies the members into the controls,
  // UpdateData(TRUE) reads them back.
  void DoDataExchange(CDataExchange* pDX) override {
    if (!GetDlgItem(kEdit)) return;  // the small templates exchange nothing
    DDX_Control(pDX, kEdit, edit);
    DDX_Text(pDX, kEdit, text);
    DDX_Check(pDX, kCheck, check);
    DDX_Radio(pDX, kRadioA, radio);
  }
  // What skinned dialogs do: neither key may close the dialog.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (keepEnterAndEscape && msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
      // TRUE marks the message as handled, so the dialog's own treatment of Enter and Escape never
      // sees it. Other messages still go to the base class.
      return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
  }

 protected:
  // The default button has its own id instead of IDOK, so the handler must call OnOK itself; that
  // reads the controls into the members and ends the dialog with IDOK.
  afx_msg void OnAction() {
    ++actions;
    OnOK();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FormDlg, CDialog)
  ON_BN_CLICKED(kAction, &FormDlg::OnAction)
END_MESSAGE_MAP()

QWidget* Item(CWnd& dialog, int id) { return dialog.GetDlgItem(id)->GetWidget(); }

TEST(Dialog, ControlsArePlacedInDialogUnitsOfTheTemplateFont) {
  FormDlg dialog;
  ASSERT_TRUE(dialog.Create(kFormTemplate));
  const QFont font = dialog.GetWidget()->font();
  EXPECT_EQ(font.pixelSize(), 12);  // 9 points at 96 dots per inch
  const CSize base = DialogBaseUnits(font);
  ASSERT_GT(base.cx, 0);
  // Four horizontal units make one base width and eight vertical units one base height, so (4, 8,
  // 8, 16) maps to one and two base units on each axis.
  CRect units(4, 8, 8, 16);
  dialog.MapDialogRect(&units);
  EXPECT_EQ(units, CRect(base.cx, base.cy, 2 * base.cx, 2 * base.cy));

  CRect edit;
  dialog.GetDlgItem(kEdit)->GetWindowRect(&edit);
  dialog.ScreenToClient(&edit);
  // The template places the edit at (8, 16) with a size of 40 by 16. Left is 8 / 4 = 2 base
  // widths, top 16 / 8 = 2 base heights, right (8 + 40) / 4 = 12 and bottom (16 + 16) / 8 = 4.
  EXPECT_EQ(edit, CRect(2 * base.cx, 2 * base.cy, 12 * base.cx, 4 * base.cy));
  CRect client;
  dialog.GetClientRect(&client);
  // The template's size is that of the client area; the frame and caption come on top of it.
  EXPECT_EQ(client.Width(), MulDiv(200, base.cx, 4));
  EXPECT_EQ(client.Height(), MulDiv(100, base.cy, 8));
  EXPECT_GT(DialogBaseUnits(QFont(font.family(), 18)).cx, base.cx);
}

TEST(Dialog, DoModalDisablesTheOwnerAndReturnsTheEndDialogCode) {
  ProbeWnd owner;
  ASSERT_TRUE(owner.CreatePopup(nullptr, WS_POPUP | WS_VISIBLE));
  FormDlg dialog(kSmallTemplate, &owner);
  bool ownerDisabledDuring = false;
  bool dialogShown = false;
  ModalScript script;
  // The owner's state has to be read inside the step, because it is enabled again by the time
  // DoModal returns.
  script.Then([&](CWnd& modal) {
    ownerDisabledDuring = !owner.IsWindowEnabled();
    dialogShown = modal.IsWindowVisible();
    static_cast<CDialog&>(modal).EndDialog(42);
  });
  EXPECT_EQ(dialog.DoModal(), 42);
  EXPECT_TRUE(ownerDisabledDuring);
  EXPECT_TRUE(dialogShown);
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_EQ(dialog.m_hWnd, nullptr);  // the window is gone, the object stays
  // No template is registered under 4242, so DoModal reports -1 instead of a code given to
  // EndDialog.
  FormDlg unknown(4242);
  EXPECT_EQ(unknown.DoModal(), -1);
}

// What activates the disabled owner of a modal dialog (its task-bar button, a click on it, a
// switch to it) makes the dialog the active window, which takes the keys; once the dialog is
// gone the owner is activated as any window.
TEST(Dialog, TheOwnerOfAModalDialogHandsItsActivationToTheDialog) {
  ProbeWnd owner, other;
  ASSERT_TRUE(owner.CreatePopup(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
  ASSERT_TRUE(other.CreatePopup(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, CRect(400, 0, 500, 100)));
  FormDlg dialog(kSmallTemplate, &owner);
  bool dialogTookIt = false;
  ModalScript script;
  script.Then([&](CWnd& modal) {
    // Another window is active, then the desktop activates the owner.
    other.SetActiveWindow();
    // On a timeout the step gives up and dialogTookIt stays false; the next step still ends the
    // dialog, so the test fails instead of hanging.
    if (!QTest::qWaitFor([&] { return ::GetActiveWindow() == other.m_hWnd; }, 20000)) return;
    // Activates through the Qt widget, as the desktop would, not through the program's own
    // SetActiveWindow.
    owner.GetWidget()->activateWindow();
    dialogTookIt = QTest::qWaitFor([&] { return ::GetActiveWindow() == modal.m_hWnd; }, 20000);
  });
  script.Then([&](CWnd& modal) { static_cast<CDialog&>(modal).EndDialog(IDOK); });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(dialogTookIt);
  // The other window is made active first, so that activating the owner afterwards is a real
  // change.
  other.SetActiveWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ::GetActiveWindow() == other.m_hWnd; }, 20000));
  owner.SetActiveWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ::GetActiveWindow() == owner.m_hWnd; }, 20000));
}

// Decides in OnInitDialog that it has nothing to show.
class QuickDlg : public FormDlg {
 public:
  QuickDlg() : FormDlg(kSmallTemplate) {}
  BOOL OnInitDialog() override {
    FormDlg::OnInitDialog();
    EndDialog(3);
    return TRUE;
  }
};

TEST(Dialog, EndDialogFromOnInitDialogEndsDoModalAtOnce) {
  // There is no script to close this dialog, so a loop started despite the early EndDialog would
  // leave the test waiting.
  QuickDlg dialog;
  EXPECT_EQ(dialog.DoModal(), 3);  // returns without running a loop
}

TEST(Dialog, NestedModalDialogsDisableAndReEnableTheirOwners) {
  ProbeWnd owner;
  ASSERT_TRUE(owner.CreatePopup(nullptr, WS_POPUP | WS_VISIBLE));
  FormDlg outer(kSmallTemplate, &owner);
  std::vector<std::string> seen;
  ModalScript script;
  // This step stays inside inner.DoModal while the second step runs against the inner dialog, and
  // carries on once that one has ended with 7. The second step's entries therefore come first in
  // seen.
  script.Then([&](CWnd& first) {
    FormDlg inner(kSmallTemplate, &first);
    seen.push_back(inner.DoModal() == 7 ? "inner 7" : "inner ?");
    seen.push_back(first.IsWindowEnabled() ? "outer enabled" : "outer disabled");
    // Closing the inner dialog enables only its own owner, the outer dialog. The outer one is
    // still modal, so the window below it stays disabled.
    seen.push_back(owner.IsWindowEnabled() ? "owner enabled" : "owner disabled");
  });
  script.Then([&](CWnd& second) {
    seen.push_back(outer.IsWindowEnabled() ? "outer enabled" : "outer disabled");
    seen.push_back(owner.IsWindowEnabled() ? "owner enabled" : "owner disabled");
    static_cast<CDialog&>(second).EndDialog(7);
  });
  script.Then([&](CWnd& first) { static_cast<CDialog&>(first).EndDialog(IDOK); });
  EXPECT_EQ(outer.DoModal(), IDOK);
  const std::vector<std::string> expected = {"outer disabled", "owner disabled", "inner 7",
                                             "outer enabled", "owner disabled"};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST(Dialog, EnterRunsTheDefaultButtonAndEscapeCancels) {
  FormDlg dialog;
  ModalScript script;
  script.Then([&](CWnd& modal) {
    QTest::keyClicks(Item(modal, kEdit), QStringLiteral("typed"));
    // Return in the edit presses the default button, whose command reaches OnAction; OnOK then
    // reads the typed text into the member before the window goes.
    QTest::keyClick(Item(modal, kEdit), Qt::Key_Return);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.actions, 1);  // Enter went to the default button 1005
  EXPECT_EQ(dialog.text, QStringLiteral("typed"));

  FormDlg cancelled;
  ModalScript escape;
  // Escape ends the dialog with IDCANCEL and does not pass through the default button, so actions
  // stays 0.
  escape.Then([&](CWnd& modal) { QTest::keyClick(Item(modal, kEdit), Qt::Key_Escape); });
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.actions, 0);
}

TEST(Dialog, AMultiLineEditThatWantsReturnKeepsEnter) {
  FormDlg dialog(kNotesTemplate);
  QString notes;
  ModalScript script;
  script.Then([&](CWnd& modal) {
    QTest::keyClicks(Item(modal, kNotes), QStringLiteral("one"));
    QTest::keyClick(Item(modal, kNotes), Qt::Key_Return);
    QTest::keyClicks(Item(modal, kNotes), QStringLiteral("two"));
  });
  script.Then([&](CWnd& modal) {
    // The text is read before EndDialog, since the controls no longer exist after DoModal has
    // returned.
    notes = modal.GetDlgItemText(kNotes);
    static_cast<CDialog&>(modal).EndDialog(5);
  });
  EXPECT_EQ(dialog.DoModal(), 5);
  // The edit stores a line break as carriage return and line feed, so the one Return key shows up
  // as two characters.
  EXPECT_EQ(notes, QStringLiteral("one\r\ntwo"));
}

TEST(Dialog, PreTranslateMessageCanKeepEnterAndEscapeFromClosingIt) {
  FormDlg dialog;
  dialog.keepEnterAndEscape = true;
  bool stillOpen = false;
  ModalScript script;
  script.Then([&](CWnd& modal) {
    QTest::keyClick(Item(modal, kEdit), Qt::Key_Return);
    QTest::keyClick(Item(modal, kEdit), Qt::Key_Escape);
  });
  script.Then([&](CWnd& modal) {
    // ContinueModal stays true until EndDialog has been called, which shows that neither key got
    // through.
    stillOpen = modal.ContinueModal();
    modal.SendMessage(WM_CLOSE);  // the close box still cancels
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(dialog.actions, 0);
}

TEST(Dialog, DataExchangeFillsAndReadsTheControls) {
  FormDlg dialog;
  dialog.text = QStringLiteral("start");
  dialog.check = BST_CHECKED;
  // Index 1 is the second button of the group that starts at kRadioA, which is B.
  dialog.radio = 1;
  ASSERT_TRUE(dialog.Create(kFormTemplate));  // OnInitDialog fills the controls
  EXPECT_TRUE(dialog.initSawControls);
  EXPECT_EQ(dialog.edit.m_hWnd, ::GetDlgItem(dialog.m_hWnd, kEdit));  // DDX_Control bound it
  EXPECT_EQ(CWnd::FromHandle(dialog.edit.m_hWnd), &dialog.edit);
  EXPECT_EQ(dialog.GetDlgItemText(kEdit), QStringLiteral("start"));
  EXPECT_EQ(dialog.IsDlgButtonChecked(kCheck), BST_CHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioA), BST_UNCHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioB), BST_CHECKED);

  dialog.edit.SetWindowText(QStringLiteral("changed"));
  dialog.CheckDlgButton(kCheck, BST_UNCHECKED);
  // BM_CLICK acts like a user's click, so the automatic radio button also clears the others in its
  // group.
  dialog.GetDlgItem(kRadioA)->SendMessage(BM_CLICK);  // clears B, not the other group
  dialog.GetDlgItem(kRadioOther)->SendMessage(BM_CLICK);
  EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioB), BST_UNCHECKED);
  ASSERT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_EQ(dialog.text, QStringLiteral("changed"));
  EXPECT_EQ(dialog.check, BST_UNCHECKED);
  // A is checked now, which is index 0. The checked Other button does not count, because its
  // WS_GROUP puts it outside this group.
  EXPECT_EQ(dialog.radio, 0);
  EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioOther), BST_CHECKED);

  // An exchange naming a control the dialog lacks fails.
  struct Broken : FormDlg {
    void DoDataExchange(CDataExchange* pDX) override {
      // No control has the id 999, so the exchange fails here and the DDX_Check after it is not
      // reached.
      DDX_Text(pDX, 999, text);
      DDX_Check(pDX, kCheck, check);
    }
  } broken;
  ASSERT_TRUE(broken.Create(kFormTemplate));
  // Set only after Create, whose initial exchange runs the other way. A check box never yields 77,
  // so finding it unchanged proves that the member was not written.
  broken.check = 77;
  EXPECT_FALSE(broken.UpdateData(TRUE));
  EXPECT_EQ(broken.check, 77);  // the exchange stopped at the failure
}

TEST(Dialog, AModelessDialogShowsAfterInitAndHidesOnEndDialog) {
  FormDlg dialog(kSmallTemplate);
  ASSERT_TRUE(dialog.Create(kSmallTemplate));
  EXPECT_TRUE(dialog.IsWindowVisible());
  // The focus may arrive only with later events, so the test runs the event loop until the OK
  // button has it.
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == ::GetDlgItem(dialog.m_hWnd, IDOK); }));
  dialog.GetDlgItem(IDOK)->SendMessage(BM_CLICK);  // OnOK -> EndDialog
  EXPECT_FALSE(dialog.IsWindowVisible());
  EXPECT_TRUE(IsWindow(dialog.m_hWnd));  // a modeless dialog is only hidden
}

// Without a parent a modal box belongs to the program's window that was active last, and opens
// above it even when that window is top-most (a bar over everything else).
TEST(Dialog, AModalBoxWithoutAParentOpensAboveTheWindowActiveLast) {
  CWinApp app(QStringLiteral("owners"));
  ProbeWnd hub, bar;
  // The hub is shown but has no area, so the bar is the window the user would see and work in.
  ASSERT_TRUE(hub.CreatePopup(nullptr, WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 0, 0)));
  app.m_pMainWnd = &hub;
  ASSERT_TRUE(bar.CreatePopup(&hub, WS_POPUP | WS_VISIBLE, 0, CRect(100, 100, 300, 130)));
  bar.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  bar.SetActiveWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ::GetActiveWindow() == bar.m_hWnd; }, 20000));
  EXPECT_EQ(::GetLastActivePopup(hub.m_hWnd), bar.m_hWnd);

  FormDlg box(kSmallTemplate);
  HWND owner = nullptr;
  bool topMost = false, aboveOwner = false;
  ModalScript script;
  script.Then([&](CWnd& modal) {
    owner = ::GetWindow(modal.m_hWnd, GW_OWNER);
    // The top-most state must be present both in the window's extended style and in the Qt flag
    // that the desktop acts on.
    topMost = (modal.GetExStyle() & WS_EX_TOPMOST) && (modal.GetWidget()->windowFlags() & Qt::WindowStaysOnTopHint);
    QWindow* window = modal.GetWidget()->windowHandle();
    // Being transient for the bar's window is what makes the desktop keep the box above it.
    aboveOwner = window && window->transientParent() == bar.GetWidget()->windowHandle();
    static_cast<CDialog&>(modal).EndDialog(IDOK);
  });
  EXPECT_EQ(box.DoModal(), IDOK);
  EXPECT_EQ(owner, bar.m_hWnd);
  EXPECT_TRUE(topMost);
  EXPECT_TRUE(aboveOwner);

  // A hidden popup gives way to the main window.
  bar.ShowWindow(SW_HIDE);
  EXPECT_EQ(::GetLastActivePopup(hub.m_hWnd), hub.m_hWnd);
  // The hub is declared after the app and so is destroyed first; without this reset the app would
  // be left pointing at a destroyed window.
  app.m_pMainWnd = nullptr;
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

// Halves are rounded down to whole pixels: (300, 200, 700, 500) has its centre at (500, 350).
CPoint Centre(const CRect& r) { return CPoint(r.left + r.Width() / 2, r.top + r.Height() / 2); }

TEST(Dialog, APopUpWithoutAPlaceOpensCentredOnItsOwner) {
  ProbeWnd owner;
  ASSERT_TRUE(owner.CreatePopup(nullptr, WS_POPUP | WS_VISIBLE, 0, CRect(300, 200, 700, 500)));
  // The small template sets no x or y, which is what makes the dialog open centred.
  FormDlg dialog(kSmallTemplate, &owner);
  ASSERT_TRUE(dialog.Create(kSmallTemplate, &owner));
  CRect shown, around;
  dialog.GetWindowRect(&shown);
  owner.GetWindowRect(&around);
  const CPoint offset = Centre(shown) - Centre(around);
  EXPECT_LE(std::abs(offset.x), 4);  // the frames may differ by a few pixels
  EXPECT_LE(std::abs(offset.y), 4);
}

TEST(Dialog, APopUpWithAPlaceOpensThereAndAHiddenOwnerGivesWayToTheActiveWindow) {
  DialogTemplate placed;
  placed.id = 9204;
  placed.style = WS_POPUP | WS_CAPTION;
  placed.x = 10, placed.y = 10, placed.cx = 80, placed.cy = 40;
  RegisterDialogTemplate(placed);
  ProbeWnd owner;
  ASSERT_TRUE(owner.CreatePopup(nullptr, WS_POPUP | WS_VISIBLE, 0, CRect(300, 200, 700, 500)));
  FormDlg at(9204, &owner);
  ASSERT_TRUE(at.Create(9204, &owner));
  CRect shown;
  at.GetWindowRect(&shown);
  // The template's x is measured from the owner's client area: with a base width of 8, 10 units
  // are 10 * 8 / 4 = 20 pixels. Only the left edge is compared, so y is left at 0.
  POINT expected{MulDiv(10, DialogBaseUnits(at.GetWidget()->font()).cx, 4), 0};
  ::ClientToScreen(owner.m_hWnd, &expected);
  EXPECT_EQ(shown.left, expected.x);

  // Owned by a window nobody sees (the controller's hidden one): centred where the user works.
  ProbeWnd hidden;
  ASSERT_TRUE(hidden.CreatePopup(nullptr, WS_POPUP, 0, CRect(0, 0, 0, 0)));
  owner.SetActiveWindow();
  // Activation may complete later, and the dialog is placed by the active window, so the test
  // waits before creating it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ::GetActiveWindow() == owner.m_hWnd; }, 20000));
  FormDlg dialog(kSmallTemplate, &hidden);
  ASSERT_TRUE(dialog.Create(kSmallTemplate, &hidden));
  CRect around;
  dialog.GetWindowRect(&shown);
  owner.GetWindowRect(&around);
  // Measured against the active window, although the dialog's owner is the hidden one.
  const CPoint offset = Centre(shown) - Centre(around);
  EXPECT_LE(std::abs(offset.x), 4);  // the frames may differ by a few pixels
  EXPECT_LE(std::abs(offset.y), 4);
}

}  // namespace
}  // namespace wintest
